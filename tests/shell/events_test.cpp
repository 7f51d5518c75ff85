// The event loop: what lies under the pointer and in which order it is looked for, the keys,
// and single passes of the loop on a desktop with windows: the close button, a press in a lower
// window that activates it and acts on its control at once, presses that only wait for the
// double-click time, the help line written only when the code changes, the middle button
// declined, a double click that opens a folder (of zero-hold clicks too); and the start-up glide
// of the pointer.
#include "shell/events.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/events_pass.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "tests/shell/desk_fixture.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using shelltest::write_folder;

using planetest::kBackground;
using planetest::kPlaneBytes;

constexpr int kLeft = 0, kRight = 1, kMiddle = 2;
constexpr int16_t kMspeedMs = 500; // longer than a glyph button's press (300 ms)
constexpr int kPassLimit = 20000;  // passes a test waits for a press before it gives up

// An object whose icon is patterned with transparent pixels and colours 1 to 13.
OBJECTE make_obj(int x, int y, uint16_t st, const char* pth) {
    return shelltest::patterned_obj(x, y, st, pth, "Obj", 5, 13);
}

std::vector<uint8_t> plane_copy() {
    return {pc::video_plane(), pc::video_plane() + kPlaneBytes};
}

// The help panel's pixels.
std::vector<uint8_t> help_panel() {
    std::vector<uint8_t> p;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
        for (int x = kHelpX1Px; x <= kHelpX2Px; ++x) p.push_back(pc::video_plane()[y * 640 + x]);
    return p;
}

// The shell as start-up leaves it: its memory from the far heap, the desktop folder, the
// configuration's defaults (a short double-click time).
class LoopTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(kMspeedMs);
        ws_ = WAITSTATE{};
    }
    // Opens a window on top of the list, its folder file written with objs.
    FOLDER* push(const char* file, int x1, int y1, int x2, int y2,
                 const std::vector<OBJECTE>& objs = {}) {
        write_folder(file, x1, y1, x2, y2, objs);
        return push_node(file, file, x1, y1, x2, y2);
    }
    // The screen as the loop finds it: everything drawn, the top window active.
    void paint() {
        active = grp;
        drwdesktop(desk);
    }
    // Runs passes until one is not idle: its answer, or -100 when none came.
    int16_t run_pass(int limit = kPassLimit) {
        for (int i = 0; i < limit; ++i) {
            const int16_t r = wait_pass(&ws_);
            if (r != kPassIdle) return r;
        }
        return -100;
    }
    // The list of open windows' files, desk first.
    static std::vector<std::string> files() {
        std::vector<std::string> v;
        for (FOLDER* f = desk; f; f = f->next) v.push_back(f->file);
        return v;
    }
    static void set_pointer(int x, int y) { pc::mouse_set_pos(x, y); }
    WAITSTATE ws_{};
};

TEST_F(LoopTest, OverwhatLooksForObjectsFirstAndStopsAfterTheMenuButtonOnTheDesktop) {
    // A window (100,100)-(300,250) with an object over its title bar and one, out of its
    // window, over the desktop menu button.
    FOLDER w{};
    w.x1 = 100, w.y1 = 100, w.x2 = 300, w.y2 = 250;
    obj[0] = make_obj(10, 30, 0, "A.EXE");
    obj[1] = make_obj(50, 0, 0, "B.EXE");
    obj[2] = make_obj(530, 365, 0, "C.EXE");
    nobj = 3;
    struct Case {
        int x, y;
        int16_t window, desktop; // the code with the window active, with the desktop active
    };
    const Case cases[] = {
        {110, 130, 1, 0},  {142, 162, 1, 0},   {143, 162, 0, 0},   {110, 163, 0, 0},
        {109, 130, 0, 0},  {160, 110, 2, 0},   {630, 470, 3, -5},  {540, 370, 0, 3},
        {10, 30, 0, 1},    {625, 462, -5, -5}, {629, 464, -5, -5}, {625, 479, -5, -5},
        {639, 479, 3, -5}, {624, 462, 0, 0},   {625, 461, 0, 0},   {275, 106, -2, 0},
        {290, 121, -2, 0}, {274, 106, -6, 0},  {260, 121, -6, 0},  {259, 106, -3, 0},
        {291, 106, -3, 0}, {290, 122, -3, 0},  {290, 123, 0, 0},   {104, 105, -3, 0},
        {296, 122, -3, 0}, {103, 105, 0, 0},   {104, 104, 0, 0},   {297, 122, 0, 0},
        {294, 244, -4, 0}, {300, 250, -4, 0},  {293, 244, 0, 0},   {300, 251, 0, 0},
        {301, 250, 0, 0},
    };
    for (const Case& c : cases) {
        mx = static_cast<int16_t>(c.x);
        my = static_cast<int16_t>(c.y);
        active = &w;
        EXPECT_EQ(overwhat(), c.window) << "window active at " << c.x << "," << c.y;
        active = desk;
        EXPECT_EQ(overwhat(), c.desktop) << "desktop active at " << c.x << "," << c.y;
    }
}

TEST_F(LoopTest, KeysOtherThanEscDoNothingAndExtendedOnesPutThePointerBack) {
    paint();
    struct Case {
        uint16_t code;
        bool pointer_back;
    };
    // "R" (0x1352) starts the resident prompt, and Alt+F5 shows SCREEN.BAK when there is one
    // (there is none here): their own tests are in resident_test.cpp.
    for (const Case c : {Case{0x1372, false}, Case{pc::kKeyEnter, false}, Case{pc::kKeyAltF5, true},
                         Case{pc::kKeyUp, true}}) {
        SCOPED_TRACE(c.code);
        const std::vector<uint8_t> before = plane_copy();
        mx = 200, my = 300;
        set_pointer(10, 20);
        ASSERT_TRUE(pc::key_push(c.code));
        EXPECT_EQ(keyb(), 0);
        EXPECT_FALSE(pc::key_waiting()) << "the key was read";
        EXPECT_TRUE(plane_copy() == before);
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
        EXPECT_EQ(pc::board().mouse.x, c.pointer_back ? 200 : 10);
        EXPECT_EQ(pc::board().mouse.y, c.pointer_back ? 300 : 20);
    }
    EXPECT_EQ(keyb(), 0) << "no key waiting";
}

using LoopDeathTest = LoopTest;

TEST_F(LoopDeathTest, EscLeavesAtOnceWithExitCodeFour) {
    paint();
    ASSERT_TRUE(pc::key_push(pc::kKeyEsc));
    EXPECT_EXIT(shelltest::dying([] { keyb(); }), ::testing::ExitedWithCode(kExitStop), "");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
}

TEST_F(LoopTest, TheCloseButtonClosesTheTopWindowAndActivatesTheOneBelow) {
    push("GF1.GRP", 50, 50, 250, 200);
    push("GF2.GRP", 300, 100, 500, 300);
    paint();
    const uint32_t free_before = pc::farcoreleft();
    start_clock();
    queue_click(10, 480, 110); // GF2's close button: (475,106)-(490,121)
    EXPECT_EQ(run_pass(), kPassClosed);
    EXPECT_LT(pc::clock_ms() - t0_, uint64_t{kMspeedMs}) << "the control acts at once";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF1.GRP"}));
    EXPECT_EQ(grp, desk->next);
    EXPECT_EQ(active, grp);
    EXPECT_EQ(grp->next, nullptr);
    EXPECT_GT(pc::farcoreleft(), free_before) << "the node given back";
    EXPECT_EQ(pc::video_plane()[250 * 640 + 400], cfg.col[kColBackground]) << "repainted";
    EXPECT_EQ(pc::video_plane()[60 * 640 + 180], 1) << "GF1's title bar in the active colour";
}

TEST_F(LoopTest, APressInALowerWindowActivatesItAndActsOnItsControl) {
    struct Case {
        const char* what;
        int x, y;
        int16_t result;
        std::vector<std::string> after; // the list afterwards, desk first
    };
    const Case cases[] = {
        {"close button", 230, 60, kPassClosed, {kDeskFile, "GF2.GRP"}},
        {"title bar", 120, 60, kPassMoved, {kDeskFile, "GF2.GRP", "GF1.GRP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FOLDER* const w1 = push("GF1.GRP", 50, 50, 250, 200);
        FOLDER* const w2 = push("GF2.GRP", 300, 100, 500, 300);
        paint();
        ws_ = WAITSTATE{};
        start_clock();
        queue_click(10, c.x, c.y);
        EXPECT_EQ(run_pass(), c.result);
        EXPECT_GE(pc::clock_ms() - t0_, uint64_t{kMspeedMs}) << "counted as a click first";
        EXPECT_EQ(files(), c.after);
        EXPECT_EQ(active, grp);
        if (c.result == kPassMoved) {
            EXPECT_EQ(grp, w1) << "brought to the top";
            EXPECT_EQ(w1->x1, 50) << "a press without a drag moves nothing";
        } else {
            EXPECT_EQ(grp, w2);
        }
        // Back to the desktop alone.
        while (grp != desk) {
            FOLDER* const b = grp->bef;
            pc::farfree(grp);
            grp = b;
        }
        desk->next = nullptr;
        active = desk;
        pc::delay(500);
    }
}

TEST_F(LoopTest, APressInAWindowWhoseFileWentBadLeavesTheActiveFolderAndTheFileAlone) {
    write_folder(kDeskFile, 0, 0, 639, 459, {});
    push("GF1.GRP", 50, 50, 250, 200);
    FOLDER* const top = push("GF2.GRP", 300, 100, 500, 300);
    paint();
    // GF1's file is overwritten with something that is no folder file while it is open.
    const std::string junk = "not a folder at all";
    {
        FILE* f = std::fopen("GF1.GRP", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(junk.c_str(), f);
        std::fclose(f);
    }
    start_clock();
    queue_click(10, 120, 60);    // GF1's title bar
    queue_click(800, 300, 229);  // " Ok " of "This is not a valid folder"
    queue_click(1200, 300, 229); // and once more for the repaint, which finds the file again
    EXPECT_EQ(run_pass(), kPassNothing);
    EXPECT_EQ(pc::events_pending(), 0u) << "the boxes were shown and answered";
    EXPECT_EQ(active, top);
    EXPECT_STREQ(grp->file, "GF2.GRP");
    FILE* f = std::fopen("GF1.GRP", "rb");
    ASSERT_NE(f, nullptr);
    char back[64] = {};
    const size_t got = std::fread(back, 1, sizeof back - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(back, got), junk) << "nothing saved over the refused file";
}

TEST_F(LoopTest, APressOnEmptySpaceWaitsTheDoubleClickTimeAndDoesNothing) {
    write_folder(kDeskFile, 0, 0, 639, 459, {make_obj(20, 20, 0, "A.EXE")});
    push("GF1.GRP", 300, 100, 500, 300);
    paint();
    for (int button : {kLeft, kRight}) {
        SCOPED_TRACE(button);
        const std::vector<uint8_t> before = plane_copy();
        start_clock();
        queue_click(10, 400, 200, button); // GF1's client area
        EXPECT_EQ(run_pass(), kPassNothing);
        const uint64_t took = pc::clock_ms() - t0_;
        EXPECT_GE(took, uint64_t{kMspeedMs});
        EXPECT_LT(took, uint64_t{kMspeedMs} + 50);
        EXPECT_TRUE(plane_copy() == before) << "nothing drawn";
        EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF1.GRP"}));
        pc::delay(100);
    }
    // The right button on an object of the active folder: its menu, closed by a press beside
    // it.
    start_clock();
    queue_click(10, 30, 30, kRight);
    queue_click(1000, 400, 300);
    active = desk;
    loadfolder(desk);
    EXPECT_EQ(run_pass(), kPassObjectMenu);
    EXPECT_EQ(pc::events_pending(), 0u) << "the menu took the press that closed it";
}

TEST_F(LoopTest, TheHelpLineIsWrittenOnlyWhenTheCodeChanges) {
    write_folder(kDeskFile, 0, 0, 639, 459,
                 {make_obj(20, 20, 0, "A.EXE"), make_obj(100, 20, 0, "B.EXE"),
                  make_obj(200, 20, kStFolder, "GF9.GRP")});
    paint();
    struct Step {
        int x, y;
        const char* help; // null: the panel is not written
    };
    const Step steps[] = {
        {400, 300, nullptr},        {30, 30, "Executable"}, {35, 35, nullptr},
        {110, 30, "Executable"},    {210, 30, "Folder"},    {400, 300, kHelpIdle},
        {630, 470, "DeskTop menu"}, {639, 479, nullptr},    {400, 300, kHelpIdle},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        box(kHelpX1Px, kHelpY1Px, kHelpX2Px, kHelpY2Px, 13); // a mark the help line covers
        const std::vector<uint8_t> marked = help_panel();
        set_pointer(s.x, s.y);
        EXPECT_EQ(wait_pass(&ws_), kPassIdle);
        const std::vector<uint8_t> got = help_panel();
        if (!s.help) {
            EXPECT_TRUE(got == marked) << "not written";
            continue;
        }
        helpmsg(s.help);
        EXPECT_TRUE(got == help_panel()) << "written with " << s.help;
    }
}

TEST_F(LoopTest, TheHelpLineOfAWindowsControls) {
    push("GF1.GRP", 100, 100, 300, 250);
    paint();
    struct Step {
        int x, y;
        const char* help;
    };
    for (const Step& s : {Step{280, 110, "Close the window"}, Step{265, 110, "Folder menu"},
                          Step{150, 110, "Move the window"}, Step{298, 248, "Resize the window"},
                          Step{200, 200, kHelpIdle}}) {
        SCOPED_TRACE(s.help);
        set_pointer(s.x, s.y);
        EXPECT_EQ(wait_pass(&ws_), kPassIdle);
        const std::vector<uint8_t> got = help_panel();
        helpmsg(s.help);
        EXPECT_TRUE(got == help_panel());
    }
}

TEST_F(LoopTest, TheMiddleButtonAsksAndNoLeavesTheShellInTheLoop) {
    push("GF1.GRP", 50, 50, 150, 150);
    paint();
    start_clock();
    queue_click(10, 400, 300, kMiddle);
    // The box "Quit to DOS" / "are you sure?": the second button " No ".
    acfnt = bold;
    const int lt = std::max(txtlen("Quit to DOS"), txtlen("are you sure?"));
    const int x1 = 320 - lt / 2 - 70, x2 = lt / 2 + 320 + 70;
    const int no_x = x2 - (x2 - x1) / 3 - (4 + 3) * 4 + 4;
    queue_click(200, no_x, 229);
    EXPECT_EQ(run_pass(), kPassQuitDeclined);
    EXPECT_EQ(pc::events_pending(), 0u) << "the box took the press";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF1.GRP"}));
    const int env = pc::dos_open(kEnvironFile, pc::OpenMode::Read);
    EXPECT_GE(env, 0) << "the windows saved all the same";
    pc::dos_close(env);
    EXPECT_EQ(pc::video_plane()[160 * 640 + 320], cfg.col[kColBackground]) << "repainted";
    EXPECT_EQ(run_pass(1000), -100) << "no press left: the loop just polls";
}

TEST_F(LoopTest, APressStillHeldAfterItsOperationIsNotTakenAgain) {
    push("GF1.GRP", 50, 50, 250, 200);
    paint();
    start_clock();
    // Held on empty space far longer than the double-click time, then a click on the close
    // button once it is let go.
    queue_move(10, 400, 300);
    queue_button(20, kLeft, true);
    queue_button(20 + 3 * kMspeedMs, kLeft, false);
    queue_click(40 + 3 * kMspeedMs, 230, 60); // GF1's close button: (225,56)-(240,71)
    EXPECT_EQ(run_pass(), kPassNothing);
    EXPECT_EQ(run_pass(), kPassClosed) << "the held press counted once";
    EXPECT_GE(pc::clock_ms() - t0_, uint64_t{3 * kMspeedMs});
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile}));
}

TEST_F(LoopTest, ADoubleClickOpensAFolderAndASingleClickDoesNothing) {
    write_folder(kDeskFile, 0, 0, 639, 459, {make_obj(20, 20, kStFolder, "GF7.GRP")});
    write_folder("GF7.GRP", 200, 150, 400, 350, {});
    paint();
    start_clock();
    queue_click(10, 30, 30);
    EXPECT_EQ(run_pass(), kPassDrag) << "one click: the drag, not built yet";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile}));

    pc::delay(100);
    start_clock();
    queue_click(10, 30, 30);
    queue_click(100, 30, 30);
    EXPECT_EQ(run_pass(), kPassOpened);
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF7.GRP"}));
    EXPECT_EQ(active, grp);
    EXPECT_NE(pc::video_plane()[250 * 640 + 300], cfg.col[kColBackground])
        << "the window drawn at its place";
}

// Clicks whose press and release arrive together, with no read between them.
TEST_F(LoopTest, ZeroHoldClicksReachTheLoopAsClicksAndTwoOpenAFolder) {
    write_folder(kDeskFile, 0, 0, 639, 459, {make_obj(20, 20, kStFolder, "GF7.GRP")});
    write_folder("GF7.GRP", 200, 150, 400, 350, {});
    paint();
    const auto zero_hold_click = [this](uint64_t at_ms, int x, int y) {
        queue_move(at_ms, x, y);
        queue_button(at_ms, kLeft, true);
        queue_button(at_ms, kLeft, false);
    };
    start_clock();
    zero_hold_click(10, 30, 30);
    EXPECT_EQ(run_pass(), kPassDrag) << "one click on the object";
    EXPECT_EQ(run_pass(1000), -100) << "and only one";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile}));

    start_clock();
    zero_hold_click(10, 30, 30);
    zero_hold_click(100, 30, 30);
    EXPECT_EQ(run_pass(), kPassOpened) << "a double click of two zero-hold clicks";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF7.GRP"}));
    EXPECT_EQ(run_pass(1000), -100) << "the second click is not taken again";
}

TEST_F(LoopTest, MouseMovieGlidesOntoTheDesktopMenuButton) {
    set_pointer(5, 5);
    const uint64_t t = pc::clock_ms();
    mouse_movie();
    EXPECT_EQ(pc::board().mouse.x, 630);
    EXPECT_EQ(pc::board().mouse.y, 465);
    EXPECT_EQ(pc::clock_ms() - t, 300u) << "300 reads of the mouse";
}

TEST_F(LoopTest, MouseMovieStopsOnAButton) {
    start_clock();
    queue_button(100, kLeft, true);
    mouse_movie();
    const int x = pc::board().mouse.x, y = pc::board().mouse.y;
    EXPECT_EQ(x - y, 330 - 165) << "on the diagonal";
    EXPECT_GT(y, 165 + 95);
    EXPECT_LT(y, 165 + 105);
    EXPECT_EQ(mb, 1);
}

} // namespace
