// The desktop worked from the keyboard: the selection frame and its steps among the objects,
// Enter opening the selection, Tab walking the windows, Alt+F4 and Ctrl+arrows on the active
// window, and the pop-up menu and the message box answered by keys.
#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/events.h"
#include "shell/events_pass.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using shelltest::read_folder;
using shelltest::write_folder;

constexpr int16_t kMspeedMs = 500;
constexpr int kPassLimit = 20000;

// Key codes as the keyboard gives them.
constexpr uint16_t kKeyShiftF10 = 0x5D00;
constexpr uint16_t kKeyF10 = 0x4400;
constexpr uint16_t kKeyAltF4 = 0x6B00;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr uint16_t kKeyCtrlRight = 0x7400;
constexpr uint16_t kKeyCtrlUp = 0x8D00;

OBJECTE make_obj(int x, int y, uint16_t st, const char* pth) {
    return shelltest::patterned_obj(x, y, st, pth, "Obj", 5, 13);
}

// The pixel at (x, y).
int px(int x, int y) {
    return pc::video_plane()[y * 640 + x];
}

// True when the selection frame is drawn round the icon at (x, y) on the screen.
bool framed(int x, int y) {
    const int x1 = x - kSelInsetPx, y1 = y - kSelInsetPx;
    const int x2 = x + 31 + kSelInsetPx, y2 = y + 31 + kSelInsetPx;
    for (int i = x1; i <= x2; ++i)
        for (int j : {y1, y2})
            if (px(i, j) != (((i + j) & 1) == 0 ? kSelLightColour : kSelDarkColour)) return false;
    for (int j = y1; j <= y2; ++j)
        for (int i : {x1, x2})
            if (px(i, j) != (((i + j) & 1) == 0 ? kSelLightColour : kSelDarkColour)) return false;
    return true;
}

class KeyboardTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(kMspeedMs);
        ws_ = WAITSTATE{};
        sel = -1;
        selfol = nullptr;
        tabn = 0;
        pc::mouse_set_pos(600, 300); // on the desktop, on nothing
    }
    void TearDown() override {
        sel = -1;
        selfol = nullptr;
        tabn = 0;
        shelltest::HeapDeskTest::TearDown();
    }
    FOLDER* push(const char* file, int x1, int y1, int x2, int y2,
                 const std::vector<OBJECTE>& objs = {}) {
        write_folder(file, x1, y1, x2, y2, objs);
        return push_node(file, file, x1, y1, x2, y2);
    }
    void paint() {
        active = grp;
        drwdesktop(desk);
    }
    // Pushes key code and runs passes until one is not idle.
    int16_t key(uint16_t code) {
        EXPECT_TRUE(pc::key_push(code));
        for (int i = 0; i < kPassLimit; ++i) {
            const int16_t r = wait_pass(&ws_);
            if (r != kPassIdle) return r;
            if (!pc::key_waiting()) return kPassIdle;
        }
        return -100;
    }
    static std::vector<std::string> files() {
        std::vector<std::string> v;
        for (FOLDER* f = desk; f; f = f->next) v.push_back(f->file);
        return v;
    }
    WAITSTATE ws_{};
};

// Six objects on two rows of the desktop, one of them too far right to be drawn.
void six_objects() {
    write_folder(kDeskFile, 0, 0, 639, 459,
                 {make_obj(130, 40, 0, "B.EXE"), make_obj(50, 40, 0, "A.EXE"),
                  make_obj(210, 40, kStFolder, "C.GRP"), make_obj(50, 100, 0, "D.EXE"),
                  make_obj(220, 100, 0, "E.EXE"), make_obj(600, 40, 0, "HIDDEN.EXE")});
}

TEST_F(KeyboardTest, TheArrowsStepTheFrameInReadingOrderAndByRows) {
    six_objects();
    paint();
    const std::vector<uint8_t> before(pc::video_plane(), pc::video_plane() + 640 * 480);
    struct Step {
        uint16_t code;
        int16_t sel; // the object selected after it
    };
    const Step steps[] = {
        {pc::kKeyDown, 1},  // no selection: the first in reading order (A at 50,40)
        {pc::kKeyRight, 0}, // B
        {pc::kKeyRight, 2}, // C (the hidden one at x 600 is passed over)
        {pc::kKeyRight, 3}, // D, the next row
        {pc::kKeyRight, 4}, // E
        {pc::kKeyUp, 2},    // the row above, nearest in x: C (210)
        {pc::kKeyLeft, 0},  // B
        {pc::kKeyDown, 3},  // the row below, nearest in x to 130: D (50) before E (220)
        {pc::kKeyDown, 3},  // no row below: stays
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sel);
        const int16_t r = key(s.code);
        EXPECT_EQ(sel, s.sel);
        EXPECT_EQ(selfol, desk);
        if (r == kPassKey) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(framed(obj[i].x, obj[i].y), i == s.sel) << "object " << i;
        }
    }
    // A mouse press takes the selection away, and the frame with it.
    start_clock();
    queue_click(10, 600, 300);
    for (int i = 0; i < kPassLimit && wait_pass(&ws_) == kPassIdle; ++i) {
    }
    EXPECT_EQ(sel, -1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(framed(obj[i].x, obj[i].y));
    // Only the help line may differ from the screen before any key.
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(px(x, y), before[y * 640 + x]) << x << "," << y;
}

TEST_F(KeyboardTest, EnterOpensTheSelectedFolderAndTheHelpLineTellsTheKeys) {
    write_folder(kDeskFile, 0, 0, 639, 459, {make_obj(20, 20, kStFolder, "GF7.GRP")});
    write_folder("GF7.GRP", 200, 150, 400, 350, {});
    paint();
    EXPECT_EQ(key(pc::kKeyEnter), kPassIdle) << "nothing selected: nothing";
    EXPECT_EQ(key(pc::kKeyRight), kPassKey);
    int ink = 0; // the help line says what the keys do
    for (int y = kHelpTextYPx; y < kHelpY2Px; ++y)
        for (int x = kHelpTextXPx; x < kHelpX2Px; ++x) ink += px(x, y) == 0;
    EXPECT_GT(ink, 0);
    EXPECT_EQ(key(pc::kKeyEnter), kPassKey);
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF7.GRP"}));
    EXPECT_EQ(active, grp);
    EXPECT_NE(px(300, 250), cfg.col[kColBackground]) << "the window drawn";
    EXPECT_FALSE(framed(20, 20)) << "the selection stays with the desktop";
}

TEST_F(KeyboardTest, TabWalksEveryWindowOnceAndTheDesktopAndShiftTabGoesBack) {
    push("GF1.GRP", 50, 50, 250, 200);
    push("GF2.GRP", 100, 100, 300, 250);
    push("GF3.GRP", 150, 150, 350, 300);
    paint();
    const std::vector<std::string> seen_forward = {"GF1.GRP", "GF2.GRP", kDeskFile,
                                                   "GF3.GRP", "GF1.GRP", "GF2.GRP"};
    for (const std::string& f : seen_forward) {
        EXPECT_EQ(key(pc::kKeyTab), kPassKey);
        EXPECT_EQ(std::string(active->file), f);
        if (active != desk) {
            EXPECT_EQ(active, grp) << "raised to the top";
        }
    }
    EXPECT_EQ(key(kKeyShiftTab), kPassKey);
    EXPECT_EQ(std::string(active->file), "GF1.GRP") << "one step back";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile, "GF2.GRP", "GF3.GRP", "GF1.GRP"}));
}

TEST_F(KeyboardTest, AltF4ClosesTheActiveWindowButNeverTheDesktop) {
    push("GF1.GRP", 50, 50, 250, 200);
    paint();
    EXPECT_EQ(key(kKeyAltF4), kPassKey);
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile}));
    EXPECT_EQ(active, desk);
    EXPECT_EQ(key(kKeyAltF4), kPassIdle) << "the desktop stays";
    EXPECT_EQ(files(), (std::vector<std::string>{kDeskFile}));
}

TEST_F(KeyboardTest, CtrlArrowsMoveTheWindowOnTheGridAndStoreIt) {
    push("GF1.GRP", 53, 27, 253, 177);
    paint();
    EXPECT_EQ(key(kKeyCtrlRight), kPassKey);
    EXPECT_EQ(grp->x1, 60);
    EXPECT_EQ(grp->x2, 260);
    EXPECT_EQ(key(kKeyCtrlUp), kPassKey);
    EXPECT_EQ(grp->y1, 20);
    EXPECT_EQ(grp->y2, 170);
    const shelltest::Folder f = read_folder("GF1.GRP");
    EXPECT_EQ(f.x1, 60);
    EXPECT_EQ(f.y1, 20);
    EXPECT_EQ(px(60 + 130, 20 + 10), 1) << "drawn at its new place, title bar colour";
    // Up to the top edge, then no further.
    EXPECT_EQ(key(kKeyCtrlUp), kPassKey);
    EXPECT_EQ(key(kKeyCtrlUp), kPassKey);
    EXPECT_EQ(grp->y1, 0);
    EXPECT_EQ(key(kKeyCtrlUp), kPassIdle);
    EXPECT_EQ(grp->y1, 0);
    active = desk;
    EXPECT_EQ(key(kKeyCtrlRight), kPassIdle) << "the desktop does not move";
}

TEST_F(KeyboardTest, ShiftF10OpensTheObjectMenuAndItsKeysDeleteTheObject) {
    cfg.chk[kChkDelete] = 1; // no question
    write_folder(kDeskFile, 0, 0, 639, 459,
                 {make_obj(50, 40, 0, "A.EXE"), make_obj(130, 40, 0, "B.EXE")});
    paint();
    EXPECT_EQ(key(kKeyShiftF10), kPassIdle) << "no selection: no menu";
    EXPECT_EQ(key(pc::kKeyRight), kPassKey);
    // The menu's "Delete" by its letter, queued for the menu's first look.
    start_clock();
    queue_key(400, 0x2064); // "d"
    EXPECT_EQ(key(kKeyShiftF10), kPassKey);
    const shelltest::Folder f = read_folder(kDeskFile);
    ASSERT_EQ(f.n, 1);
    EXPECT_STREQ(f.objs[0].pth, "B.EXE");
}

TEST_F(KeyboardTest, F10OpensTheDesktopMenuAndEscClosesIt) {
    paint();
    start_clock();
    queue_key(400, pc::kKeyEsc);
    EXPECT_EQ(key(kKeyF10), kPassKey);
    EXPECT_EQ(read_folder(kDeskFile).n, 0) << "nothing created";
    start_clock();
    queue_key(400, pc::kKeyDown); // "Create an object"
    queue_key(420, pc::kKeyEnter);
    EXPECT_EQ(key(kKeyF10), kPassKey);
    EXPECT_EQ(read_folder(kDeskFile).n, 1);
}

// Entries whose first letters repeat ("Create ...") and one that does not.
constexpr const char* kEntries[] = {"Create an object", "Create a folder", "Arrange objects",
                                    "Quit to DOS"};

TEST_F(KeyboardTest, TheMenuAnswersArrowsEnterEscAndFirstLetters) {
    struct Case {
        std::vector<uint16_t> keys;
        int16_t answer;
    };
    const Case cases[] = {
        {{pc::kKeyDown, pc::kKeyDown, pc::kKeyEnter}, 1},
        {{pc::kKeyUp, pc::kKeyEnter}, 3},               // round the top to the last
        {{pc::kKeyDown, pc::kKeyUp, pc::kKeyEnter}, 3}, // 0, then round to the last
        {{pc::kKeyEnter, pc::kKeyEsc}, -1},             // nothing lit: Enter waits; Esc closes
        {{0x1071}, 3},                                  // "q": the only entry with Q
        {{0x1E41}, 2},                                  // "A" too
        {{0x2E63, 0x2E63, pc::kKeyEnter}, 1},           // "c" twice: the second C entry
        {{pc::kKeyEnd, pc::kKeyEnter}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        start_clock();
        uint64_t at = 350;
        for (uint16_t k : c.keys) {
            queue_key(at, k);
            at += 10;
        }
        EXPECT_EQ(popmenu(100, 100, kEntries, nullptr, 150, 4), c.answer);
        while (pc::key_waiting()) pc::key_read();
    }
    // A key's highlight is the pointer's: entry 1 lit in colour 1 with its text in 15.
    start_clock();
    queue_key(350, pc::kKeyDown);
    queue_key(360, pc::kKeyDown);
    queue_key(370, pc::kKeyEnter);
    EXPECT_EQ(popmenu(100, 100, kEntries, nullptr, 150, 4), 1);
    EXPECT_EQ(px(100 + 3, 100 + 17 + 8), 1);
    EXPECT_EQ(px(100 + 3, 100 + 8), 7) << "entry 0 unlit again";
}

TEST_F(KeyboardTest, TheBoxAnswersEnterEscArrowsAndFirstLetters) {
    struct Case {
        std::vector<uint16_t> keys;
        const char* op2;
        int16_t answer;
    };
    const Case cases[] = {
        {{pc::kKeyEnter}, "Cancel", 1},
        {{pc::kKeyEsc}, "Cancel", 0},                  // the last button
        {{pc::kKeyRight, pc::kKeyEnter}, "Cancel", 0}, // the focus moved
        {{pc::kKeyTab, pc::kKeyTab, pc::kKeyEnter}, "Cancel", 1},
        {{0x2E63}, "Cancel", 0},         // "c"
        {{0x2064}, "Cancel", 1},         // "d": Delete
        {{0x1579, 0x2064}, "Cancel", 1}, // "y" is no caption's: waits
        {{pc::kKeyEsc}, nullptr, 1},     // one button: it is the last
        {{pc::kKeyRight, pc::kKeyEnter}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        start_clock();
        uint64_t at = 10;
        for (uint16_t k : c.keys) {
            queue_key(at, k);
            at += 10;
        }
        EXPECT_EQ(missatge("Are you sure you", "want to delete this object ?", "Delete", c.op2),
                  c.answer);
    }
}

TEST_F(KeyboardTest, AnArrowMarksTheFocusedButtonWithADottedFrame) {
    // The box of one line of 10 bold glyphs: 50 pixels, so x1 = 320 - 25 - 70 = 225, x2 = 415;
    // d = 63; "Delete" at 225 + 63 - 36 = 252, "Cancel" at 415 - 63 - 36 = 316; both at y 220.
    // The focus goes to Cancel, then a click answers on Delete, leaving Cancel's mark drawn.
    const auto [dx, dy] = shelltest::box_button("0123456789", "", "Delete", "Cancel", 1);
    start_clock();
    queue_key(10, pc::kKeyRight);
    queue_click(30, dx, dy);
    EXPECT_EQ(missatge("0123456789", "", "Delete", "Cancel"), 1);
    EXPECT_EQ(px(316 + 5, 220 + 3), 0);
    EXPECT_EQ(px(316 + 7, 220 + 3), 0);
    EXPECT_EQ(px(316 + 5, 220 + 5), 0);
    EXPECT_NE(px(316 + 6, 220 + 3), 0) << "dotted";
    EXPECT_NE(px(252 + 5, 220 + 3), 0) << "Delete has no mark";
}

// The help line's pixels, as the shell left them or as helpmsg(text) alone draws them.
std::vector<uint8_t> help_pixels() {
    std::vector<uint8_t> v;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
        for (int x = kHelpX1Px; x <= kHelpX2Px; ++x) v.push_back(static_cast<uint8_t>(px(x, y)));
    return v;
}
std::vector<uint8_t> help_pixels_of(const char* text) {
    const std::vector<uint8_t> saved(pc::video_plane(), pc::video_plane() + 640 * 480);
    helpmsg(text);
    std::vector<uint8_t> v = help_pixels();
    std::copy(saved.begin(), saved.end(), pc::video_plane());
    return v;
}

TEST_F(KeyboardTest, TheKeysHelpLineNamesTheUndoTheWastebasketAndTheLastScreen) {
    write_folder(kDeskFile, 0, 0, 639, 459, {make_obj(20, 20, 0, "A.EXE")});
    push("GF1.GRP", 300, 100, 500, 300, {make_obj(20, 40, kStFolder, "GF2.GRP")});
    paint();
    struct Step {
        uint16_t code;
        const char* help;
    };
    const Step steps[] = {
        {pc::kKeyRight, "Folder: Enter opens, Shift+F10 menu"},
        {pc::kKeyTab, "Arrows select, F10 menu, Tab window, Ctrl+Z undo, Ctrl+W bin"},
        {pc::kKeyRight, "Executable: Enter launches, Shift+F10 menu, Ctrl+F5 last screen"},
        {pc::kKeyTab, "Arrows, Ctrl+arrows move, Alt+F4 close, Ctrl+Z undo, Ctrl+W bin"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.help);
        ASSERT_EQ(key(s.code), kPassKey);
        EXPECT_EQ(help_pixels(), help_pixels_of(s.help));
    }
}

} // namespace
