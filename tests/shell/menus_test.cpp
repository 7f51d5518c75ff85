// The pop-up menu and the desktop and folder menus: the panel, the entries and the highlight
// that follows the pointer with its help line, the answer of a left press alone; creating
// program and folder objects (on the desktop from the desktop menu even while a window is
// active), arranging on the grid, cascading the windows, a full folder; the grid itself.
#include "shell/menus.h"

#include "pc/clock.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::plane_is;
using shelltest::Folder;
using shelltest::make_node;
using shelltest::read_file;
using shelltest::read_folder;
using shelltest::write_folder;

// Button numbers as queue_button takes them. Only the left one can choose a menu entry; the tests
// press the right one to show that it closes a menu without a choice.
constexpr int kLeft = 0, kRight = 1;

// Pixels lie row after row, so (x, y) is at y * width + x. Nothing checks the range: the caller
// keeps the point inside the picture.
uint8_t at(const pc::Picture& pic, int x, int y) {
    return pic.pixels[y * pic.width_px + x];
}

// Appends the low 16 bits of v, least significant byte first, the order the icon library uses:
// 0x1234 goes in as 34 12. Higher bits are dropped.
void put_word(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// All fields not set here stay zero, so the object has an empty path, parameters and icon names
// and state 0. The transparent icon leaves the desktop's colour visible where the object is drawn,
// which keeps pixel checks simple.
OBJECTE make_obj(int x, int y, const char* d1) {
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    std::memset(o.dat, kIconTransparent, sizeof o.dat);
    shell::field_set(o.des1, d1);
    return o;
}

// An icon library with the named icons, each filled with its colour.
void write_icn(const char* name, const std::vector<std::pair<const char*, uint8_t>>& icons) {
    std::vector<uint8_t> b;
    // The version and the number of icons come first, then for each icon its fixed-size name field
    // and its kIconBytes pixels.
    put_word(b, kIcnVersion);
    put_word(b, static_cast<int>(icons.size()));
    for (const auto& [nm, colour] : icons) {
        char field[kIcnNameBytes] = {};
        // The field starts zeroed, so a short name is padded with zeros. A name that fills the
        // field is cut to its size and has no terminator.
        std::memcpy(field, nm, std::min(std::strlen(nm), sizeof field));
        b.insert(b.end(), field, field + kIcnNameBytes);
        b.insert(b.end(), kIconBytes, colour);
    }
    shelltest::write_host_file(name, b);
}

class MenusTest : public shelltest::DeskStateTest {
  protected:
    void SetUp() override {
        // The base set-up comes first; the desk and the icon libraries are built on top of it.
        shelltest::DeskStateTest::SetUp();
        set_up_desk(3, 14, 0x1F);
        // Each icon has a colour of its own, so one byte of a created object tells which icon was
        // taken: 9 can come only from "3 " and 11 only from "1" of FOLDERS.ICN. The blank after
        // the digit is part of the name.
        write_icn("VL9TMP.ICN", {{"1 ", 4}, {"3 ", 9}});
        write_icn("FOLDERS.ICN", {{"0", 2}, {"1", 11}});
        start_clock();
    }
    // A left click at (x, y): the pointer there at at_ms, pressed at press_ms, released 100
    // ms later.
    void click(uint64_t at_ms, uint64_t press_ms, int x, int y, int button = kLeft) {
        // This only queues the events; they take effect while popmenu or foldermenu runs, so click
        // must come before the call.
        queue_move(at_ms, x, y);
        queue_button(press_ms, button, true);
        queue_button(press_ms + 100, button, false);
    }
};

// popmenu answers with an index into this array, and kHlp runs parallel to it: entry i shows
// kHlp[i] while it is lit.
const char* const kOpt[] = {"First", "Second", "Third"};
const char* const kHlp[] = {"Help one", "Help two", "Help three"};

// The menu at (100, 50), 120 wide, entries drawn plain, entry lit (or -1) highlighted, and the
// help line help; built here from the documented geometry.
void draw_menu(int lit, const char* help) {
    // Three entries of 17 rows plus 10 put the bottom edge at 50 + 51 + 10 = 111, the same row the
    // outline below uses.
    bony(100, 50, 220, 50 + 17 * 3 + 10, 7, 0, 2);
    rectagle(100, 50, 220, 111, 0);
    // text draws with the active font, so it has to be set before the entries are written.
    acfnt = bold;
    for (int i = 0; i < 3; ++i) text(115, 50 + 17 * i + 10, 0, kOpt[i]);
    // The highlight box covers the plain caption, so the caption is written again over it in
    // colour 15. For lit = 1 the box spans rows 50 + 17 + 7 = 74 to 50 + 17 + 21 = 88.
    if (lit >= 0) {
        box(102, 50 + 17 * lit + 7, 218, 50 + 17 * lit + 21, 1);
        text(115, 50 + 17 * lit + 10, 15, kOpt[lit]);
    }
    helpmsg(help);
}

// popmenu blocks until a press, so its intermediate states are caught by snapshots queued between
// the pointer moves. Afterwards each expected state is drawn on the emptied plane with draw_menu
// and compared with its snapshot.
TEST_F(MenusTest, TheHighlightAndTheHelpLineFollowThePointer) {
    const std::string lit_png = (dir_ / "lit.png").string();
    const std::string off_png = (dir_ / "off.png").string();
    const std::string relit_png = (dir_ / "relit.png").string();
    queue_move(100, 150, 80); // entry 1 spans rows 74..88, columns 102..218
    // Taken at 350 ms because popmenu first looks at the pointer after 300 ms; an earlier picture
    // would show no highlight yet.
    queue_snapshot(350, lit_png);
    // Entry 1 ends on row 88 and entry 2 begins on 50 + 34 + 7 = 91, so row 90 belongs to neither.
    queue_move(600, 150, 90); // between entries 1 and 2
    queue_snapshot(650, off_png);
    queue_move(700, 218, 105); // entry 2's last row and column
    queue_snapshot(750, relit_png);
    queue_button(1000, kLeft, true);
    queue_button(1100, kLeft, false);
    EXPECT_EQ(popmenu(100, 50, kOpt, kHlp, 120, 3), 2);
    // The final screen has to be copied now: the comparisons below paint over the same plane.
    const pc::Picture final_pic = pc::snapshot_picture();

    pc::Picture lit, off, relit;
    ASSERT_TRUE(pc::picture_read_png(lit_png.c_str(), lit));
    ASSERT_TRUE(pc::picture_read_png(off_png.c_str(), off));
    ASSERT_TRUE(pc::picture_read_png(relit_png.c_str(), relit));
    // Opposite corners of the highlight are checked by number, with the row just above and just
    // below it still in the panel's colour 7. This fixes the geometry without relying on
    // draw_menu.
    EXPECT_EQ(at(lit, 102, 74), 1);
    EXPECT_EQ(at(lit, 218, 88), 1);
    EXPECT_EQ(at(lit, 102, 73), 7);
    EXPECT_EQ(at(lit, 218, 89), 7);

    planetest::fill_plane(kBackground);
    draw_menu(1, "Help two");
    EXPECT_TRUE(plane_is(lit.pixels)) << "entry 1 lit, its help shown";
    planetest::fill_plane(kBackground);
    draw_menu(-1, "");
    EXPECT_TRUE(plane_is(off.pixels)) << "off every entry: nothing lit, the help cleared";
    planetest::fill_plane(kBackground);
    draw_menu(2, "Help three");
    EXPECT_TRUE(plane_is(relit.pixels));
    planetest::fill_plane(kBackground);
    draw_menu(2, "");
    EXPECT_TRUE(plane_is(final_pic.pixels)) << "the menu stays, the help line is cleared";
}

// Each case queues one press at 800 ms. Any press closes the menu, but only the left button on an
// entry gives its index; the others give -1.
TEST_F(MenusTest, OnlyALeftPressAloneOnAnEntryChoosesIt) {
    struct Case {
        const char* name;
        int x, y, button;
        int16_t answer;
    };
    const Case cases[] = {
        {"left on the first entry", 110, 60, kLeft, 0},
        {"right on an entry", 110, 80, kRight, -1},
        {"left outside every entry", 300, 300, kLeft, -1},
        {"left on the panel between entries", 150, 90, kLeft, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop restarts the clock so that the times given to click, and the duration measured
        // from t0_, count from this case and not from the first one.
        start_clock();
        click(50, 800, c.x, c.y, c.button);
        EXPECT_EQ(popmenu(100, 50, kOpt, kHlp, 120, 3), c.answer);
        EXPECT_EQ(mb, 0) << "the closing press is used up";
        // The press comes at 800 ms and its release at 900, so a duration of at least 900 shows
        // that popmenu waits for the release before it returns.
        EXPECT_GE(pc::clock_ms() - t0_, 900u);
        EXPECT_EQ(pc::events_pending(), 0u);
    }
}

TEST_F(MenusTest, ThePressThatOpenedTheMenuIsDroppedAndTheFirstLookWaits300Ms) {
    // The press that opened the menu, seen by the read that led here, is let go on the first
    // entry within the first 300 ms: it is never taken as a choice.
    queue_move(0, 110, 60);
    // Queued at 0 and read by mouse() before the menu opens, so popmenu starts with mb already 1,
    // as when a press on the desktop brings up a menu.
    queue_button(0, kLeft, true);
    mouse();
    ASSERT_EQ(mb, 1);
    queue_button(200, kLeft, false);
    // The pointer leaves the entries before the second press. An answer of -1 at 500 ms or later
    // therefore shows that the menu outlived the first press, which lay on entry 0 and would have
    // answered 0.
    queue_move(400, 300, 300);
    queue_button(500, kRight, true);
    queue_button(600, kRight, false);
    // The help texts may be null: the menu then works without a help line.
    EXPECT_EQ(popmenu(100, 50, kOpt, nullptr, 120, 3), -1);
    EXPECT_GE(pc::clock_ms() - t0_, 500u);
}

// The desktop menu's entry i: the pointer on its highlight, (466.., 354 + 17 i ..).
int desk_entry_y(int i) {
    // The menu's top is row 347 and a highlight runs from 7 to 21 rows below its entry's start, so
    // 12 falls inside it: entry 0 gives 359, within 354..368.
    return 347 + 17 * i + 12;
}

// The active window's objects fill the object array when the desktop menu opens. The new object
// must still go to MAIN.GRP, and afterwards the window, its two objects and its place on top must
// be back.
TEST_F(MenusTest, CreateAnObjectFromTheDesktopMenuActsOnTheDesktop) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {make_obj(60, 40, "Old")});
    write_folder("GF1.GRP", 100, 100, 400, 300, {make_obj(20, 40, "In"), make_obj(100, 40, "B")});
    FOLDER win = make_node("Win", "GF1.GRP");
    link({&win});
    ASSERT_EQ(loadfolder(&win), 0);
    const size_t before = read_folder("MAIN.GRP").bytes;

    click(10, 600, 500, desk_entry_y(0));
    EXPECT_EQ(foldermenu(kDeskMenu), 0);

    const Folder main = read_folder("MAIN.GRP");
    // Growing by exactly one record shows that the object was appended and nothing else in the
    // file was resized.
    EXPECT_EQ(main.bytes, before + kObjecteBytes);
    ASSERT_EQ(main.n, 2);
    // Must stop the test here if it fails, since the next line indexes the second object.
    ASSERT_EQ(main.objs.size(), 2u);
    const OBJECTE& o = main.objs[1];
    // Slot 1 of a 639-wide desktop: 7 columns, margin 39.
    EXPECT_EQ(int{o.x}, 140);
    EXPECT_EQ(int{o.y}, 40);
    EXPECT_EQ(o.dat[0], 9) << "the icon \"3 \" of VL9TMP.ICN";
    // First and last byte together show that the whole icon was copied, not just its start.
    EXPECT_EQ(o.dat[kIconBytes - 1], 9);
    EXPECT_STREQ(o.icn, "VL9TMP.ICN");
    EXPECT_STREQ(o.ico, "3 ");
    EXPECT_STREQ(o.des1, "New");
    EXPECT_STREQ(o.des2, "Object");
    EXPECT_STREQ(o.pth, "COMMAND.COM");
    EXPECT_STREQ(o.par, "");
    EXPECT_EQ(int{o.st}, 0);
    EXPECT_EQ(read_folder("GF1.GRP").n, 2) << "the window's folder is untouched";

    EXPECT_EQ(active, &win) << "the window is active again";
    // The array holds the window's objects again: "In" is its first one, while the desktop's first
    // is "Old".
    EXPECT_EQ(nobj, 2);
    EXPECT_STREQ(obj[0].des1, "In");
    EXPECT_EQ(grp, &win);
    // The plane is 640 bytes a row, so this is the point (110, 115), in the title bar of the
    // window whose corner is (100, 100).
    EXPECT_EQ(pc::video_plane()[115 * 640 + 110], 1) << "repainted: the window's bar, active";
    // The new object is drawn on the desktop.
    EXPECT_EQ(pc::video_plane()[40 * 640 + 140], 9);

    const std::vector<uint8_t> log = read_file("ERROR.LOG");
    const std::string text(log.begin(), log.end());
    EXPECT_EQ(text, ">FolderMenu\r\n>>CreateObj\r\n");
}

TEST_F(MenusTest, NoChoiceDoesNothing) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {make_obj(60, 40, "Old")});
    const std::vector<uint8_t> before = read_file("MAIN.GRP");
    struct Case {
        const char* name;
        int x, y, button;
    };
    const Case cases[] = {
        {"the right button on an entry", 500, desk_entry_y(0), kRight},
        {"the left button off the menu", 200, 200, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_clock();
        click(10, 600, c.x, c.y, c.button);
        EXPECT_EQ(foldermenu(kDeskMenu), 0);
        EXPECT_EQ(read_file("MAIN.GRP"), before);
        EXPECT_EQ(nobj, 1);
        EXPECT_EQ(active, desk);
        // The point (500, 400) lies within the menu's entry 2, rows 388..402, so the desktop's
        // colour 3 there shows that the menu has been painted over.
        EXPECT_EQ(pc::video_plane()[400 * 640 + 500], 3) << "repainted over the menu";
        pc::delay(200);
    }
}

// The folder menu of the window (100, 100)-(400, 300): at (225, 121), 150 wide; entry i's
// highlight spans rows 128 + 17 i .. 142 + 17 i.
int folder_entry_y(int i) {
    // Works like desk_entry_y from a top row of 121: entry 1 gives 150, within its highlight's
    // rows 145..159.
    return 121 + 17 * i + 12;
}

// The counterpart of the desktop menu's test: with the folder menu the new object goes to the
// active window's file, and the desktop's file stays empty.
TEST_F(MenusTest, CreateAFolderFromTheFolderMenuActsOnTheWindow) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 100, 100, 400, 300, {make_obj(50, 40, "A")});
    FOLDER win = make_node("Win", "GF1.GRP");
    link({&win});
    ASSERT_EQ(loadfolder(&win), 0);
    const size_t before = read_folder("GF1.GRP").bytes;

    click(10, 600, 300, folder_entry_y(1));
    EXPECT_EQ(foldermenu(kFolderMenu), 0);

    const Folder f = read_folder("GF1.GRP");
    EXPECT_EQ(f.bytes, before + kObjecteBytes);
    ASSERT_EQ(f.objs.size(), 2u);
    const OBJECTE& o = f.objs[1];
    EXPECT_EQ(int{o.x}, 130); // slot 1 of a 300-wide window
    EXPECT_EQ(int{o.y}, 40);
    EXPECT_EQ(o.dat[0], 11) << "the icon \"1\" of FOLDERS.ICN";
    EXPECT_STREQ(o.icn, "FOLDERS.ICN");
    EXPECT_STREQ(o.ico, "1");
    EXPECT_STREQ(o.des1, "New");
    EXPECT_STREQ(o.des2, "Folder");
    EXPECT_STREQ(o.par, "");
    EXPECT_EQ(int{o.st}, kStFolder);
    // The file name is made up by the shell, so only its shape is checked: it begins with GF and
    // ends in .GRP.
    const std::string pth = o.pth;
    EXPECT_EQ(pth.rfind("GF", 0), 0u) << pth;
    EXPECT_EQ(pth.substr(pth.size() - 4), ".GRP");
    EXPECT_TRUE(read_file(o.pth).empty()) << "no folder file is written yet";
    EXPECT_EQ(read_folder("MAIN.GRP").n, 0);
    EXPECT_EQ(active, &win);
    EXPECT_EQ(nobj, 2);
}

// The objects start off the grid, one of them far outside the window. Slots are given by their
// order in the folder, not by where they lay.
TEST_F(MenusTest, ArrangeObjectsPutsEveryObjectOnItsGridSlot) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 100, 100, 400, 300,
                 {make_obj(7, 3, "A"), make_obj(250, 140, "B"), make_obj(-40, 900, "C"),
                  make_obj(33, 33, "D")});
    FOLDER win = make_node("Win", "GF1.GRP");
    link({&win});
    ASSERT_EQ(loadfolder(&win), 0);

    click(10, 600, 300, folder_entry_y(2));
    EXPECT_EQ(foldermenu(kFolderMenu), 0);

    const Folder f = read_folder("GF1.GRP");
    ASSERT_EQ(f.objs.size(), 4u);
    // A 300-wide window has three columns 80 apart, so the fourth object wraps to the first
    // column, 60 rows lower.
    const int want[4][2] = {{50, 40}, {130, 40}, {210, 40}, {50, 100}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(int{f.objs[k].x}, want[k][0]) << k;
        EXPECT_EQ(int{f.objs[k].y}, want[k][1]) << k;
    }
    EXPECT_STREQ(f.objs[3].des1, "D") << "the order is kept";
}

// The windows start with different sizes and all end up 350 by 200, each 5 to the right of and 28
// below the one before. The order is that of the list, although the middle window is the active
// one.
TEST_F(MenusTest, TileFoldersCascadesTheWindowsAndStoresThem) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 300, 200, 500, 400, {make_obj(20, 40, "A")});
    write_folder("GF2.GRP", 10, 10, 100, 100, {});
    write_folder("GF3.GRP", 0, 0, 639, 459, {});
    FOLDER a = make_node("A", "GF1.GRP"), b = make_node("B", "GF2.GRP"),
           c = make_node("C", "GF3.GRP");
    link({&a, &b, &c});
    ASSERT_EQ(loadfolder(&b), 0);

    click(10, 600, 500, desk_entry_y(3));
    EXPECT_EQ(foldermenu(kDeskMenu), 0);

    const int want[3][4] = {{5, 28, 355, 228}, {10, 56, 360, 256}, {15, 84, 365, 284}};
    const char* files[3] = {"GF1.GRP", "GF2.GRP", "GF3.GRP"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        const Folder f = read_folder(files[i]);
        EXPECT_EQ(f.x1, want[i][0]);
        EXPECT_EQ(f.y1, want[i][1]);
        EXPECT_EQ(f.x2, want[i][2]);
        EXPECT_EQ(f.y2, want[i][3]);
    }
    EXPECT_EQ(read_folder("GF1.GRP").n, 1) << "each keeps its own objects";
    EXPECT_EQ(active, &b);
    EXPECT_EQ(grp, &b) << "the active window is drawn on top";
    // The rectangle in memory must follow the one stored in the file, otherwise the window would
    // be drawn at its old place.
    EXPECT_EQ(b.x1, 10);
    const Folder main = read_folder("MAIN.GRP");
    EXPECT_EQ(main.x2, 639);
}

// Starting from (290, 240) the first window would be at (295, 268) and reach to 645 and 468. It is
// moved back to 639 - 350 = 289 and 459 - 200 = 259, and the second window ends in the same place.
TEST_F(MenusTest, TileKeepsTheWindowsLeftOf639AndAbove459) {
    // The desktop's stored corner decides where the cascade starts.
    write_folder("MAIN.GRP", 290, 240, 639, 459, {});
    write_folder("GF1.GRP", 0, 0, 50, 50, {});
    write_folder("GF2.GRP", 0, 0, 50, 50, {});
    FOLDER a = make_node("A", "GF1.GRP"), b = make_node("B", "GF2.GRP");
    link({&a, &b});
    // No window is loaded in this test, so the desktop is made the active folder by hand.
    active = desk;
    click(10, 600, 500, desk_entry_y(3));
    foldermenu(kDeskMenu);
    for (const char* file : {"GF1.GRP", "GF2.GRP"}) {
        SCOPED_TRACE(file);
        const Folder f = read_folder(file);
        EXPECT_EQ(f.x1, 289);
        EXPECT_EQ(f.x2, 639);
        EXPECT_EQ(f.y1, 259);
        EXPECT_EQ(f.y2, 459);
    }
}

TEST_F(MenusTest, AFullFolderGetsNoNewObject) {
    std::vector<OBJECTE> objs;
    for (int i = 0; i < kMaxObjects; ++i) objs.push_back(make_obj(20, 40, "X"));
    write_folder("MAIN.GRP", 0, 0, 639, 459, objs);
    const std::vector<uint8_t> before = read_file("MAIN.GRP");
    // Entry 0 creates a program and entry 1 a folder; both must refuse when the folder already
    // holds kMaxObjects.
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        start_clock();
        click(10, 600, 500, desk_entry_y(entry));
        // "Sorry, the folder is full" / "" / " Ok ": the button spans 292..335 x 220..238.
        const std::string box_png = (dir_ / "box.png").string();
        // At 850 ms the menu's click is over, released at 700, and the button of the message box
        // is not yet pressed, so the picture shows the box open.
        queue_snapshot(850, box_png);
        click(800, 900, 300, 228);
        EXPECT_EQ(foldermenu(kDeskMenu), 0);
        EXPECT_EQ(read_file("MAIN.GRP"), before);
        EXPECT_EQ(nobj, kMaxObjects);
        pc::Picture box;
        ASSERT_TRUE(pc::picture_read_png(box_png.c_str(), box));
        EXPECT_EQ(at(box, 300, 140), 4) << "the message box's title bar";
        // The message box answers without waiting for the release, queued at 1000 ms. The delay
        // carries the clock past it, so that it does not reach the next case.
        pc::delay(300);
    }
}

// Columns are 80 apart and rows 60. Width 80 gives one column, so slot 1 is already on the second
// row; below 80 the slots do not wrap and run on to the right: 60 + 2 * 80 = 220 for width 79. A
// negative slot counts as slot 0.
TEST_F(MenusTest, GetposavailFollowsTheGridForAnyWidth) {
    struct Case {
        int width;
        int16_t num;
        int16_t x, y;
    };
    const Case cases[] = {
        {300, 0, 50, 40},  {300, 1, 130, 40},  {300, 2, 210, 40}, {300, 3, 50, 100},
        {400, 0, 20, 40},  {400, 7, 180, 100}, {639, 0, 60, 40},  {639, 7, 60, 100},
        {79, 0, 60, 40},   {79, 2, 220, 40},   {80, 1, 20, 100},  {0, 0, 20, 40},
        {0, 3, 260, 40},   {-100, 0, 10, 40},  {-100, 1, 90, 40}, {-50, 0, 0, 40},
        {300, -5, 50, 40},
    };
    // Static because active still points to it when the test body has ended.
    static FOLDER f = make_node("W", "GF1.GRP");
    active = &f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " slot " + std::to_string(c.num));
        f.x1 = 100;
        f.x2 = static_cast<int16_t>(100 + c.width);
        // No case expects -1, so an output that is not written shows up as a failure.
        int16_t x = -1, y = -1;
        EXPECT_EQ(getposavail(&x, &y, c.num), 0);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // The widest rectangles and the last slot: no division by zero, no endless walk.
    const int16_t extremes[][2] = {{-32768, 32767}, {32767, -32768}, {0, 0}};
    for (const auto& e : extremes) {
        // The first pair makes a width of 65535, which does not fit in 16 bits. Only the return is
        // checked here; the position has no expected value.
        f.x1 = e[0];
        f.x2 = e[1];
        int16_t x = 0, y = 0;
        EXPECT_EQ(getposavail(&x, &y, 32767), 0);
    }
}

} // namespace
