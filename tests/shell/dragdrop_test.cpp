// Moving, copying and dropping objects: the drag images' pixels at the screen's edges, moves
// that land on the grid at each limit of a window and of the desktop, the picture during and
// after a drag, Ctrl copies, drops on closed folders at their next grid slot, the target
// indicator (from VL9TMP.ICN or the one of its own), which target a drop goes to, drops
// refused (an open folder, a folder into its own window, full folders), folder files that
// cannot be written or read, no memory for the drag buffers, a drop on a program that takes
// drops, and a drag started by the event loop.
#include "shell/dragdrop.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/events_pass.h"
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using planetest::kPlaneBytes;
using planetest::plane_is;
using shelltest::Bytes;
using shelltest::Folder;
using shelltest::read_file;
using shelltest::read_folder;
using shelltest::read_text;
using shelltest::write_folder;

constexpr int kLeft = 0;
// Double-click time handed to set_up_heap_desk. The last test holds a press 100 ms longer than
// this so that the event loop takes it for a drag.
constexpr int16_t kMspeedMs = 500;
constexpr uint64_t kStepMs = 20;          // between a drag's queued moves
constexpr uint64_t kBoxAfterMs = 100;     // a box is answered this long after the drop
constexpr uint64_t kBoxSnapBeforeMs = 40; // and pictured this long before its answer
// The first box is clicked here by drag(), so a box that put its button elsewhere would leave the
// click unused.
constexpr int kOkXPx = 320, kOkYPx = 229; // on the " Ok " of a one-button box
constexpr int kBoxLine1YPx = 175;         // the box's two lines (its top 120, + 55 and + 75)
constexpr int kBoxLine2YPx = 195;
constexpr int kBoxFace = 7;
constexpr int kBoxTextColour = 1;
constexpr uint8_t kDeskBg = 3; // the desktop colour of the heap desktop
constexpr uint8_t kFace = 7;   // a folder window's client area

struct Pt {
    int x, y;
};

// The first description lines of a folder's objects, in order.
std::vector<std::string> names(const Folder& f) {
    // Copies the strings out, so the result can be compared with a literal list. Order matters: a
    // moved object is expected at the end of its folder, and the tests read that from this list.
    std::vector<std::string> v;
    for (const OBJECTE& o : f.objs) v.push_back(o.des1);
    return v;
}

// An object whose icon is colour with a transparent diagonal pattern.
OBJECTE make_obj(int x, int y, const char* d1, uint16_t st = 0, const char* pth = "C:\\PROG.EXE",
                 uint8_t colour = 9) {
    // Value-initialised because same() compares the whole record byte for byte: a byte that
    // nothing below sets must still be equal in two objects built alike.
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    // The holes run along the diagonals where row + column divides by 5. Row 0, column 0 is a
    // hole, while row 21, column 20 (41, remainder 1) is opaque; the tests that probe a single
    // pixel pick an opaque one.
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c)
            o.dat[r * kIconSidePx + c] = (r + c) % 5 == 0 ? kIconTransparent : colour;
    shell::field_set(o.icn, "VL9.ICN");
    shell::field_set(o.des1, d1);
    shell::field_set(o.des2, "two");
    shell::field_set(o.pth, pth);
    o.st = st;
    return o;
}

OBJECTE folder_obj(int x, int y, const char* d1, const char* pth) {
    // Colour 11 instead of the default 9 keeps a folder's icon apart from a dragged program's in
    // the pictures.
    return make_obj(x, y, d1, kStFolder, pth, 11);
}

// o at another place.
OBJECTE placed(OBJECTE o, int x, int y) {
    // Takes o by value, so the caller's object stays as the original to compare with. Everything
    // but x and y is carried over, which lets same() prove that a drop changed nothing else.
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    return o;
}

// An object's place, read through copies (the record is packed).
std::string pos(const OBJECTE& o) {
    const int16_t x = o.x, y = o.y;
    return std::to_string(x) + "," + std::to_string(y);
}

bool same(const OBJECTE& a, const OBJECTE& b) {
    // Covers the whole record: place, icon pixels, icon name, both descriptions, path and state. A
    // file that came back with one stray byte fails here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An icon library holding icon nm.
void write_icn(const char* file, const char* nm, const uint8_t* img) {
    // The file is a four-byte header that starts with the low byte of kIcnVersion, then one name
    // field, then the icon's pixels.
    Bytes b{static_cast<uint8_t>(kIcnVersion & 0xFF), 0, 1, 0};
    // Zero-filled first, so a short name is padded with zeros. A name as long as the field fills
    // it with no terminator, and a longer one is cut.
    char field[kIcnNameBytes] = {};
    std::memcpy(field, nm, std::min(std::strlen(nm), sizeof field));
    b.insert(b.end(), field, field + kIcnNameBytes);
    b.insert(b.end(), img, img + kIconBytes);
    shelltest::write_host_file(file, b);
}

void read_only(const char* file) {
    // Clears the three write bits and leaves the read bits alone, so the folder can still be
    // loaded and painted and it is the save that fails.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

uint8_t at(const pc::Picture& p, int x, int y) {
    // Row-major with no padding between rows. Nothing is checked here, so x and y must lie inside
    // the picture.
    return p.pixels[static_cast<size_t>(y) * p.width_px + x];
}

// Whether picture p shows the opaque pixels of icon dat with its corner at (x, y).
::testing::AssertionResult icon_at(const pc::Picture& p, int x, int y, const uint8_t* dat) {
    // Transparent pixels are skipped, since whatever was under the icon shows through them.
    // Nothing is clipped either: the icon must lie wholly inside the picture.
    for (int i = 0; i < kIconBytes; ++i) {
        const int px = x + i % kIconSidePx, py = y + i / kIconSidePx;
        if (dat[i] != kIconTransparent && at(p, px, py) != dat[i])
            return ::testing::AssertionFailure() << "pixel " << px << "," << py << " is "
                                                 << int(at(p, px, py)) << " not " << int(dat[i]);
    }
    return ::testing::AssertionSuccess();
}

// The plane as it is now.
Bytes plane() {
    // A copy, not a view: later drawing changes the live plane but not the bytes kept for
    // comparison.
    return Bytes(pc::video_plane(), pc::video_plane() + kPlaneBytes);
}

// ---------------------------------------------------------------------------------------
// getico and putico.

using IconTest = shelltest::ShellTest;

// Runs getico and putico as a pair on one buffer. getico must save what it covers and draw the
// icon, and putico, given the same buffer, place and icon, must restore the plane exactly.
TEST_F(IconTest, GetIcoSavesAndDrawsOnlyOpaquePixelsOnTheScreenAboveTheBarAndPutIcoPutsThemBack) {
    uint8_t icon[kIconBytes];
    for (int i = 0; i < kIconBytes; ++i)
        icon[i] = (i / 32 * 3 + i % 32) % 4 == 0 ? kIconTransparent : static_cast<uint8_t>(i % 15);
    // Two places are wholly on the screen and the others cross an edge. At (600, 465) every row is
    // below the limit, so nothing may be drawn. At (639, 459) just the icon's pixel 0 is on the
    // screen, and the pattern makes it transparent, so nothing may change there either.
    const Pt cases[] = {{100, 100}, {0, 0},     {620, 50},  {30, 440},
                        {625, 450}, {639, 459}, {600, 465}, {-10, -12}};
    for (const Pt c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << "," << c.y);
        uint8_t* const pl = pc::video_plane();
        // Neighbouring pixels differ, so a pixel restored one place off is seen: offset 0 holds 0,
        // offset 1 holds 7, and offset 640, the pixel below the first, holds 4481 mod 16 = 1.
        for (int i = 0; i < kPlaneBytes; ++i) pl[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
        const Bytes before = plane();
        uint8_t saved[kDragImageBytes];
        // The plane holds values 0 to 15, so 0xEE cannot be a saved pixel. A slot still holding it
        // was left alone by getico.
        std::memset(saved, 0xEE, sizeof saved);

        EXPECT_EQ(getico(saved, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), icon), 0);
        // The expected plane is built from the untouched copy, pixel by pixel, with the clipping
        // rule written out independently of getico.
        Bytes want = before;
        for (int r = 0; r < kIconSidePx; ++r)
            for (int k = 0; k < kIconSidePx; ++k) {
                const int i = r * kIconSidePx + k, x = c.x + k, y = c.y + r;
                // One condition decides both results: a drawn pixel changes on the plane and has
                // its old value saved, and any other pixel does neither. kStatusY1Px is the first
                // row that must stay untouched.
                const bool drawn =
                    icon[i] != kIconTransparent && x >= 0 && x < 640 && y >= 0 && y < kStatusY1Px;
                if (drawn) want[y * 640 + x] = icon[i];
                // Stops at the first wrong slot, because a shifted buffer would otherwise report
                // nearly every pixel.
                ASSERT_EQ(saved[i], drawn ? before[y * 640 + x] : 0xEE)
                    << "saved " << k << "," << r;
            }
        EXPECT_TRUE(plane_is(want)) << "drawn where opaque, left of 640 and above 460 only";

        EXPECT_EQ(putico(saved, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), icon), 0);
        EXPECT_TRUE(plane_is(before)) << "put back exactly";
    }
}

// ---------------------------------------------------------------------------------------
// Drags.

// The shell as start-up leaves it, with folder files written by the test and a drag queued
// on the board's clock.
class DragTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        // The base fixture goes first because the heap desktop is built on what it sets up. The
        // shift state is cleared last so that each test starts as a plain move and not a Ctrl
        // copy.
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(kMspeedMs);
        pc::key_set_shift(0);
    }
    void TearDown() override {
        // Cleared again here because a test that leaves early could have left Ctrl held.
        pc::key_set_shift(0);
        shelltest::HeapDeskTest::TearDown();
    }
    // The desktop's folder file.
    static void desk_file(const std::vector<OBJECTE>& objs) {
        write_folder(kDeskFile, kDeskX1, kDeskY1, kDeskX2, kDeskY2, objs);
    }
    // A window on top of the list, its folder file written with objs.
    static FOLDER* window(const char* file, const char* title, int x1, int y1, int x2, int y2,
                          const std::vector<OBJECTE>& objs = {}) {
        // The file is written before the node is pushed, and both get the same rectangle, so the
        // record in memory and the folder on disk agree. The node stays on the list until
        // close_windows() frees it.
        write_folder(file, x1, y1, x2, y2, objs);
        return push_node(file, title, x1, y1, x2, y2);
    }
    // Makes f active and paints everything, as the loop leaves the screen before a press.
    static void show(FOLDER* f) {
        // moveobj() takes its object from the active folder, so f decides which folder is the
        // source of the next drag, whatever window is on top of the list.
        active = f;
        drwdesktop(desk);
    }
    // Back to the desktop alone, with no log.
    static void close_windows() {
        // Walks down from the top of the list to the desktop, which is not freed. The link to the
        // record below is read before farfree(), since the record cannot be used afterwards.
        while (grp != desk) {
            FOLDER* const below = grp->bef;
            pc::farfree(grp);
            grp = below;
        }
        // This link pointed at a record that has just been freed, and the next repaint starts from
        // desk.
        desk->next = nullptr;
        active = desk;
        // The error_code overload keeps a missing log from throwing. Removing the log between
        // cases matters because logged() searches the whole file and would find a line from the
        // case before.
        std::error_code ec;
        fs::remove("ERROR.LOG", ec);
    }
    std::string step_png(size_t i) const {
        return (dir_ / ("step" + std::to_string(i) + ".png")).string();
    }
    std::string box_png(int i) const {
        return (dir_ / ("box" + std::to_string(i) + ".png")).string();
    }

    // Drags object n of the active folder: the left button down now, the pointer through path
    // (a move every kStepMs, pictured in step<i>.png half a step later), the release; then a
    // press on " Ok " for each box expected, each pictured first in box<i>.png. Ctrl is held
    // for a copy. moveobj's answer.
    int16_t drag(int16_t n, const std::vector<Pt>& path, int boxes = 0, bool copy = false) {
        // Everything is queued before moveobj() is called, because it runs the whole drag itself
        // and returns after the last box. With two points and one box: down at 0, moves at 20 and
        // 40, pictures at 30 and 50, release at 60, the box pictured at 120 and answered at 160.
        start_clock();
        queue_button(0, kLeft, true);
        uint64_t t = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            t += kStepMs;
            queue_move(t, path[i].x, path[i].y);
            // Half a step after the move the shell has had time to draw it and the next move has
            // not come yet, so the picture shows exactly this point of the path.
            queue_snapshot(t + kStepMs / 2, step_png(i));
        }
        t += kStepMs;
        queue_button(t, kLeft, false);
        // A click is queued for each expected box. Tests check events_pending() afterwards, so an
        // answer that no box took is noticed.
        for (int i = 0; i < boxes; ++i) {
            t += kBoxAfterMs;
            queue_snapshot(t - kBoxSnapBeforeMs, box_png(i));
            queue_click(t, kOkXPx, kOkYPx);
        }
        // The shift state is not part of the queued events: it is set for the whole of moveobj()
        // and cleared straight after, so the next drag is a move again.
        pc::key_set_shift(copy ? pc::kShiftCtrl : 0);
        const int16_t r = moveobj(n);
        pc::key_set_shift(0);
        return r;
    }
    static pc::Picture picture(const std::string& png) {
        pc::Picture p;
        EXPECT_TRUE(pc::picture_read_png(png.c_str(), p)) << png;
        return p;
    }
    // Whether box picture i shows the lines t1 and t2: each is drawn here as the box draws it
    // (bold, colour 1 on the light grey face, centred on 320) and compared with the picture.
    ::testing::AssertionResult box_shows(int i, const char* t1, const char* t2) {
        const pc::Picture pic = picture(box_png(i));
        // A picture that could not be read has no pixels, and the comparison below would index
        // past its end.
        if (pic.pixels.size() != static_cast<size_t>(kPlaneBytes))
            return ::testing::AssertionFailure() << "no picture of box " << i;
        // The expected lines are drawn on the live plane, so its contents are kept here and put
        // back at the end. Tests that compare the screen later must not see this drawing.
        const Bytes keep = plane();
        bool ok = true;
        // Set before txtlen(), because the width of a line depends on the current font and the
        // centring depends on the width.
        acfnt = bold;
        for (const auto& [t, y] : {std::pair{t1, kBoxLine1YPx}, std::pair{t2, kBoxLine2YPx}}) {
            const int l = txtlen(t), x0 = 320 - l / 2;
            box(x0 - 3, y, x0 + l + 3, y + kGlyphRows - 1, kBoxFace);
            text(x0, y, kBoxTextColour, t);
            // Covers the rectangle just painted, both edges included. One differing pixel is
            // enough to fail, so spelling, font, colour and position are all tested at once.
            for (int yy = y; yy < y + kGlyphRows; ++yy)
                for (int xx = x0 - 3; xx <= x0 + l + 3; ++xx)
                    if (pc::video_plane()[yy * 640 + xx] != at(pic, xx, yy)) ok = false;
        }
        std::memcpy(pc::video_plane(), keep.data(), keep.size());
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "box " << i << " is not \"" << t1 << "\" / \"" << t2 << "\"";
    }
    static std::string log() { return read_text("ERROR.LOG"); }
    static bool logged(const char* line) {
        // The line end is part of the search, so a longer line that merely begins with this text
        // does not match. The start is not tied to the start of a line.
        return log().find(std::string(line) + "\r\n") != std::string::npos;
    }
};

// Checks where a free move lands: the pointer's place relative to the window, rounded down to tens
// and held inside limits. Pointer (237, 196) in a window at (100, 80) is (137, 116), so the object
// lands at (130, 110).
TEST_F(DragTest, AMoveLandsOnTheGridInsideTheLimitsOfItsWindowOrTheDesktop) {
    struct Case {
        const char* what;
        bool on_desk;
        int x1, y1, x2, y2; // the window's rectangle
        int ax, ay;         // the object's place in it
        std::vector<Pt> path;
        int rx, ry; // where it lands, relative to the window
    };
    // The expected limits fit 70 px kept free on the right and 60 at the bottom: a 300 by 220
    // window gives 230 and 160, and the desktop gives 569 and 399, hence 560 and 390. At the top
    // left a window starts at (10, 30) and the desktop at (10, 10). In the 70 by 60 window the far
    // limits would be 0, and the near ones win.
    const Case cases[] = {
        {"past the right and bottom edges",
         false,
         100,
         80,
         400,
         300,
         57,
         63,
         {{250, 200}, {395, 295}},
         230,
         160},
        {"past the left and top edges", false, 100, 80, 400, 300, 57, 63, {{102, 82}}, 10, 30},
        {"between grid lines", false, 100, 80, 400, 300, 57, 63, {{237, 196}}, 130, 110},
        {"released where it was", false, 100, 80, 400, 300, 57, 63, {}, 50, 60},
        {"a window too small for both limits",
         false,
         100,
         80,
         170,
         140,
         17,
         23,
         {{160, 130}},
         10,
         30},
        {"the desktop's top-left", true, 0, 0, 639, 459, 57, 63, {{3, 2}}, 10, 10},
        {"the desktop's bottom-right", true, 0, 0, 639, 459, 57, 63, {{635, 455}}, 560, 390},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJECTE a = make_obj(c.ax, c.ay, "A");
        const OBJECTE b = make_obj(130, 60, "B");
        const char* const file = c.on_desk ? kDeskFile : "GF1.GRP";
        if (c.on_desk) {
            desk_file({a, b});
            show(desk);
        } else {
            // The desktop is left empty, so both objects are in the window's file and nothing on
            // the desktop can act as a target.
            desk_file({});
            show(window(file, "Win", c.x1, c.y1, c.x2, c.y2, {a, b}));
        }
        EXPECT_EQ(drag(0, c.path), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "no box";
        const Folder f = read_folder(file);
        // The list must read B, A: the moved record leaves its old slot and is appended, even when
        // it is released where it was.
        ASSERT_EQ(names(f), (std::vector<std::string>{"B", "A"})) << "moved to the end";
        EXPECT_TRUE(same(f.objs[1], placed(a, c.rx, c.ry))) << "at " << pos(f.objs[1]);
        // The exact file size shows that the move left no stale third record behind the two live
        // ones.
        EXPECT_EQ(f.bytes, size_t{kFolderHeaderBytes + 2 * kObjecteBytes});
        EXPECT_TRUE(logged(">MoveObject"));
        EXPECT_TRUE(logged(">Correct move/copy operation"));
        EXPECT_FALSE(logged(">CopyObject"));
        EXPECT_EQ(nobj, 2);
        close_windows();
    }
}

// Looks at the pictures taken during the drag and then at the final screen, for an image that
// hangs over the window's edge.
TEST_F(DragTest, TheImageFollowsThePointerOverAClearedPlaceAndLeavesNothingBehind) {
    desk_file({});
    const OBJECTE a = make_obj(57, 63, "A");
    show(window("GF1.GRP", "Win", 100, 80, 400, 300, {a, make_obj(130, 60, "B")}));
    // Past the window's bottom-right corner the image hangs over the desktop.
    EXPECT_EQ(drag(0, {{250, 200}, {390, 290}}), 0);

    const pc::Picture mid = picture(step_png(0));
    EXPECT_TRUE(icon_at(mid, 250, 200, a.dat)) << "the image's corner at the pointer";
    // The old place (157, 143): icon and description lines painted over in the window face.
    for (int y = 143; y <= 192; ++y)
        for (int x = 150; x <= 196; ++x) ASSERT_EQ(at(mid, x, y), kFace) << x << "," << y;
    const pc::Picture hanging = picture(step_png(1));
    // The pixel is (410, 311), beyond the window's corner at (400, 300). Row 21, column 20 of the
    // icon is opaque, so colour 9 must show.
    EXPECT_EQ(at(hanging, 390 + 20, 290 + 21), 9) << "over the desktop while dragged";

    // Dropped at (330, 240), the window's limits: the screen is the repaint of the files.
    const Folder f = read_folder("GF1.GRP");
    ASSERT_EQ(f.objs.size(), 2u);
    EXPECT_EQ(pos(f.objs[1]), "230,160");
    // The screen that the drop left is kept and then compared with a full repaint. Any difference
    // is a leftover of the dragged image or a place the drop failed to redraw.
    const Bytes after = plane();
    EXPECT_EQ(pc::video_plane()[(290 + 21) * 640 + 390 + 20], kDeskBg) << "the image is gone";
    drwdesktop(desk);
    EXPECT_TRUE(plane_is(after)) << "nothing of the drag left on the screen";
}

// With Ctrl held the source record must not move: a copy to another folder leaves the source file
// identical to the byte, and a copy within one folder appends a third record after the untouched
// two.
TEST_F(DragTest, ACtrlCopyKeepsTheOriginalAndAddsTheCopy) {
    struct Case {
        const char* what;
        bool into_window;
        Pt to;
        int rx, ry;
    };
    const Case cases[] = {
        {"into an open window", true, {237, 196}, 130, 110},
        {"within its own folder", false, {300, 300}, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJECTE a = make_obj(57, 63, "A"), b = make_obj(130, 60, "B");
        desk_file({a, b});
        const Bytes desk_before = read_file(kDeskFile);
        if (c.into_window) window("GF1.GRP", "Win", 100, 80, 400, 300);
        // The window was pushed on top of the list, but the desktop is made active here, so object
        // 0 is A on the desktop.
        show(desk);
        EXPECT_EQ(drag(0, {c.to}, 0, true), 0);
        const Folder d = read_folder(kDeskFile);
        if (c.into_window) {
            EXPECT_EQ(read_file(kDeskFile), desk_before) << "the original stays as it was";
            const Folder w = read_folder("GF1.GRP");
            ASSERT_EQ(w.objs.size(), 1u);
            EXPECT_TRUE(same(w.objs[0], placed(a, c.rx, c.ry)));
        } else {
            ASSERT_EQ(names(d), (std::vector<std::string>{"A", "B", "A"}));
            EXPECT_TRUE(same(d.objs[0], a));
            EXPECT_TRUE(same(d.objs[2], placed(a, c.rx, c.ry)));
        }
        EXPECT_TRUE(logged(">CopyObject"));
        EXPECT_FALSE(logged(">MoveObject"));
        EXPECT_TRUE(logged(">Correct move/copy operation"));
        close_windows();
    }
}

// Drops X on the icon of a folder with no open window. The record goes straight into that folder's
// file, at a place computed from how many objects it holds and not from the pointer.
TEST_F(DragTest, ADropOnAClosedFolderAddsTheObjectAtItsNextGridSlot) {
    struct Case {
        const char* what;
        bool file;
        int count; // objects already there
        int rx, ry;
    };
    // Slots count from 0. With seven objects the new one is number 7: column 7 mod 5 = 2 and row 7
    // / 5 = 1. Columns 80 px apart and rows 60 px apart, starting at (20, 40), give 20 + 160 = 180
    // and 40 + 60 = 100.
    const Case cases[] = {
        {"an empty folder 400 wide", true, 0, 20, 40},
        {"seven objects in five columns", true, 7, 180, 100},
        {"no folder file yet (created 300 wide)", false, 0, 50, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<OBJECTE> inside;
        // All of them sit at (0, 0), so the expected slot can come from their number alone.
        for (int i = 0; i < c.count; ++i) inside.push_back(make_obj(0, 0, "In"));
        std::error_code ec;
        // The case before left this file behind, and the last case needs it to be absent.
        fs::remove("GF7.GRP", ec);
        if (c.file) write_folder("GF7.GRP", 100, 100, 500, 300, inside);
        const OBJECTE f = folder_obj(60, 40, "F", "GF7.GRP"), x = make_obj(140, 40, "X");
        desk_file({f, x});
        show(desk);
        // Taken after the repaint and compared after the drop: the shell may open a record for the
        // closed folder meanwhile, but must have freed it when moveobj() returns.
        const uint32_t free_before = pc::farcoreleft();

        // F stands at (60, 40), so the pointer at (62, 42) is on its icon and the drop goes to the
        // folder instead of being a free one.
        EXPECT_EQ(drag(1, {{62, 42}}), 0);
        const Folder t = read_folder("GF7.GRP");
        ASSERT_EQ(t.objs.size(), static_cast<size_t>(c.count + 1));
        EXPECT_TRUE(same(t.objs.back(), placed(x, c.rx, c.ry))) << "at " << pos(t.objs.back());
        EXPECT_EQ(names(read_folder(kDeskFile)), (std::vector<std::string>{"F"}));
        EXPECT_EQ(grp, desk) << "the folder's record is closed again";
        EXPECT_EQ(desk->next, nullptr);
        EXPECT_EQ(active, desk);
        EXPECT_EQ(pc::farcoreleft(), free_before);
        EXPECT_TRUE(logged(">>Drag&Drop"));
        EXPECT_TRUE(logged(">FolderSet"));
        // This log line belongs to free drops. A drop on a folder icon logs the two lines above
        // instead.
        EXPECT_FALSE(logged(">Correct move/copy operation"));
        close_windows();
    }
}

// The drag first goes over a folder and then off it, with one picture at each point: the indicator
// must replace the dragged icon over the target and give way to it again afterwards.
TEST_F(DragTest, TheTargetIndicatorShowsOverAFolderAndTheIconComesBackOffIt) {
    uint8_t lib[kIconBytes];
    // Colours 4 and 5 occur in neither the program's icon (9) nor the folder's (11), so a match
    // can only come from the library.
    for (int i = 0; i < kIconBytes; ++i)
        lib[i] = i % 3 == 0 ? kIconTransparent : static_cast<uint8_t>(4 + i % 2);
    for (bool with_library : {true, false}) {
        SCOPED_TRACE(with_library ? "VL9TMP.ICN" : "no VL9TMP.ICN");
        std::error_code ec;
        // Removed in both rounds, so the second one really runs without the library that the first
        // one wrote.
        fs::remove("VL9TMP.ICN", ec);
        if (with_library) write_icn("VL9TMP.ICN", "1 ", lib);
        const OBJECTE x = make_obj(140, 40, "X");
        desk_file({folder_obj(60, 40, "F", "GF7.GRP"), x});
        show(desk);
        // The release comes at the second point, away from the folder, so having passed over a
        // target must not count as a drop on it.
        EXPECT_EQ(drag(1, {{62, 42}, {300, 300}}), 0);

        const pc::Picture over = picture(step_png(0)), off = picture(step_png(1));
        if (with_library) {
            EXPECT_TRUE(icon_at(over, 62, 42, lib));
        } else {
            EXPECT_EQ(at(over, 62, 42), 0) << "the arrow's tip";
            EXPECT_EQ(at(over, 62 + 5, 42 + 8), 15) << "inside the arrow";
            EXPECT_EQ(at(over, 62 + 10, 42 + 20), 0) << "the frame's outer ring";
            EXPECT_EQ(at(over, 62 + 11, 42 + 20), 15) << "its inner ring";
            EXPECT_EQ(at(over, 62 + 20, 42 + 20), 12) << "its centre";
        }
        EXPECT_TRUE(icon_at(off, 300, 300, x.dat)) << "the object's icon again";
        const Folder d = read_folder(kDeskFile);
        ASSERT_EQ(d.objs.size(), 2u) << "dropped off the folder: a free drop";
        EXPECT_TRUE(same(d.objs[1], placed(x, 300, 300)));
        close_windows();
    }
}

// Follows the choice of target along a path. The file that received the record tells which target
// was chosen, so both candidate files start empty.
TEST_F(DragTest, TheFirstTargetEnteredStaysAndAnotherWindowsTargetIsItsOwn) {
    write_folder("GF1.GRP", 100, 100, 500, 300, {});
    write_folder("GF2.GRP", 100, 100, 500, 300, {});
    struct Case {
        const char* what;
        bool window;
        std::vector<Pt> path;
        const char* into;
    };
    const Case cases[] = {
        // F1 at (60, 40), F2 at (80, 40): at (78, 42) only F2 is near, but F1 came first.
        {"two folders side by side", false, {{62, 42}, {70, 42}, {78, 42}}, "GF1.GRP"},
        // From F1 on the desktop straight onto F2, object 1 of a window whose object 0 is a
        // program that takes no drops.
        {"from the desktop into a window", true, {{62, 42}, {302, 192}}, "GF2.GRP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJECTE x = make_obj(300, 100, "X");
        if (c.window) {
            desk_file({folder_obj(60, 40, "F1", "GF1.GRP"), x});
            // F2 at (100, 40) in a window at (200, 150) is at (300, 190) on the screen, which puts
            // the path's last point (302, 192) on it.
            window("GF3.GRP", "Win", 200, 150, 500, 350,
                   {make_obj(20, 40, "P"), folder_obj(100, 40, "F2", "GF2.GRP")});
        } else {
            desk_file(
                {folder_obj(60, 40, "F1", "GF1.GRP"), folder_obj(80, 40, "F2", "GF2.GRP"), x});
        }
        show(desk);
        // X is the last object on the desktop: index 1 after one folder, index 2 after two.
        EXPECT_EQ(drag(c.window ? 1 : 2, c.path), 0);
        const Folder t = read_folder(c.into);
        ASSERT_EQ(t.objs.size(), 1u);
        EXPECT_TRUE(same(t.objs[0], placed(x, 20, 40)));
        EXPECT_EQ(read_folder(kDeskFile).objs.size(), c.window ? 1u : 2u) << "moved out";
        // The drop has just filled one of these files. Both are emptied again so that the next
        // case can expect exactly one object.
        write_folder("GF1.GRP", 100, 100, 500, 300, {});
        write_folder("GF2.GRP", 100, 100, 500, 300, {});
        close_windows();
    }
}

TEST_F(DragTest, ADropOnAFolderWhoseWindowIsOpenIsRefusedAndTheObjectGoesBackToTheEnd) {
    struct Case {
        const char* pth;
        bool copy;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"GF7.GRP", false, "You can't add a folder to", "an open folder"},
        {"gf7.grp", false, "You can't add a folder to", "an open folder"},
        {"C:\\GF7.GRP", false, "You can't add a folder to", "an open folder"},
        {"GF7.GRP", true, "You can't add a folder to", "an open folder"},
        {"C:\\ELSE\\GF7.GRP", false, "I can't add to this folder",
         "Its file is not in Volpane's directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pth << (c.copy ? " copied" : " moved"));
        const OBJECTE f = folder_obj(60, 40, "F", c.pth), x = make_obj(140, 40, "X"),
                      y = make_obj(220, 40, "Y");
        desk_file({f, x, y});
        const Bytes desk_before = read_file(kDeskFile);
        // The window lies well away from (62, 42), so the drop can only meet the icon F.
        window("GF7.GRP", "Seven", 300, 200, 600, 400, {make_obj(20, 40, "Q")});
        const Bytes seven_before = read_file("GF7.GRP");
        show(desk);

        EXPECT_EQ(drag(1, {{62, 42}}, 1, c.copy), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "one box";
        EXPECT_TRUE(box_shows(0, c.line1, c.line2));
        EXPECT_EQ(read_file("GF7.GRP"), seven_before);
        if (c.copy) {
            EXPECT_EQ(read_file(kDeskFile), desk_before);
        } else {
            const Folder d = read_folder(kDeskFile);
            // X keeps its coordinates but not its rank: a refused move appends it again, so F, X,
            // Y becomes F, Y, X. A refused copy leaves the file as it was.
            ASSERT_EQ(names(d), (std::vector<std::string>{"F", "Y", "X"}));
            EXPECT_TRUE(same(d.objs[2], x)) << "at its old place";
        }
        // The window pushed above is the one record over the desktop, so the top of the list must
        // still be it.
        EXPECT_EQ(grp, desk->next) << "no record left open";
        EXPECT_TRUE(logged(">>Drag&Drop"));
        EXPECT_FALSE(logged(">Correct move/copy operation"));
        close_windows();
    }
}

// One drop is made twice, first as a move and then as a copy. The move would put the folder inside
// itself and is refused; the copy is allowed because it makes a new folder with a file name of its
// own.
TEST_F(DragTest, AFolderIntoItsOwnWindowIsRefusedAndItsCopyIsANewEmptyFolder) {
    for (const char* pth : {"GF4.GRP", "C:\\gf4.grp"}) {
        SCOPED_TRACE(pth);
        const OBJECTE s = folder_obj(60, 100, "Self", pth), z = make_obj(140, 100, "Z");
        desk_file({s, z});
        window("GF4.GRP", "Self Folder", 330, 170, 630, 320);
        const Bytes own_before = read_file("GF4.GRP");
        show(desk);

        EXPECT_EQ(drag(0, {{450, 250}}, 1), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "one box";
        EXPECT_TRUE(box_shows(0, "You can't move/copy", "a folder inside itself"));
        EXPECT_EQ(read_file("GF4.GRP"), own_before);
        Folder d = read_folder(kDeskFile);
        ASSERT_EQ(names(d), (std::vector<std::string>{"Z", "Self"}));
        EXPECT_TRUE(same(d.objs[1], s)) << "back at the end at its old place";
        EXPECT_EQ(active, desk) << "the source is active again";
        EXPECT_TRUE(logged(">Error! Copying folder over itself"));
        // Checked before the second drag, which logs this very line. The log is not cleared until
        // close_windows().
        EXPECT_FALSE(logged(">Correct move/copy operation"));

        const Bytes desk_before = read_file(kDeskFile);
        // Index 1 now, since the refused move put the folder back behind Z.
        EXPECT_EQ(drag(1, {{450, 250}}, 0, true), 0);
        EXPECT_EQ(read_file(kDeskFile), desk_before);
        const Folder own = read_folder("GF4.GRP");
        ASSERT_EQ(own.objs.size(), 1u);
        const OBJECTE& c = own.objs[0];
        EXPECT_STREQ(c.des1, "Carpeta");
        // The new folder's second description line is its file name. The icon and its name come
        // from the source, while the first line and the path are new.
        EXPECT_STREQ(c.des2, c.pth);
        EXPECT_TRUE(std::regex_match(c.pth, std::regex("GF[0-9]{3,6}\\.GRP"))) << c.pth;
        EXPECT_FALSE(fs::exists(c.pth)) << "its file comes when it is first opened";
        // Pointer (450, 250) in a window at (330, 170) gives (120, 80), already on the grid.
        EXPECT_EQ(pos(c), "120,80");
        // Copied to a local because the record is packed and the comparison macro binds its
        // arguments by reference.
        const uint16_t st = c.st;
        EXPECT_EQ(st, kStFolder);
        EXPECT_EQ(std::memcmp(c.dat, s.dat, sizeof c.dat), 0);
        EXPECT_STREQ(c.icn, s.icn);
        EXPECT_TRUE(logged(">Correct move/copy operation"));
        close_windows();
    }
}

// A folder that holds kMaxObjects records takes no more, whichever way the drop arrives. A free
// drop and a drop on the icon are refused with different texts, and just the free drop writes the
// log line.
TEST_F(DragTest, TheTwentySixthObjectIsRefusedOnAFreeDropAndOnAFolderIcon) {
    std::vector<OBJECTE> full;
    for (int i = 0; i < kMaxObjects; ++i) full.push_back(make_obj(0, 0, "In"));
    struct Case {
        const char* what;
        int how; // 0 a free drop in its window, 1 its icon, 2 a copy within a full desktop
        const char* line1;
        const char* line2;
        bool logs_full;
    };
    const Case cases[] = {
        {"a free drop into its window", 0, "Sorry, the folder is full", "Full", true},
        {"its icon", 1, "This folder is full", "", false},
        {"a copy within the full desktop", 2, "Sorry, the folder is full", "DeskTop", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_folder("GF9.GRP", 100, 100, 500, 300, full);
        const OBJECTE f = folder_obj(60, 40, "F", "GF9.GRP"), x = make_obj(140, 40, "X");
        int16_t n = 1;
        std::vector<Pt> path = {{62, 42}};
        if (c.how == 0) {
            desk_file({x});
            window("GF9.GRP", "Full", 330, 170, 630, 320, full);
            n = 0;
            path = {{450, 250}};
        } else if (c.how == 1) {
            desk_file({f, x});
        } else {
            // One of the objects is replaced by X, so the count stays at the maximum. The drag has
            // to be a copy: a move within the folder would not raise the count.
            std::vector<OBJECTE> many = full;
            many[0] = x;
            desk_file(many);
            n = 0;
            path = {{300, 300}};
        }
        // Read after the set-up above, since window() writes GF9.GRP again with another rectangle.
        const Bytes desk_before = read_file(kDeskFile), full_before = read_file("GF9.GRP");
        show(desk);

        EXPECT_EQ(drag(n, path, 1, c.how == 2), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "one box";
        EXPECT_TRUE(box_shows(0, c.line1, c.line2));
        EXPECT_EQ(read_file("GF9.GRP"), full_before);
        const Folder d = read_folder(kDeskFile);
        if (c.how == 2) {
            EXPECT_EQ(read_file(kDeskFile), desk_before);
        } else {
            ASSERT_FALSE(d.objs.empty());
            EXPECT_TRUE(same(d.objs.back(), x)) << "back at the end at its old place";
            EXPECT_EQ(d.objs.size(), c.how == 0 ? 1u : 2u);
        }
        EXPECT_EQ(logged(">Folder is full"), c.logs_full);
        EXPECT_FALSE(logged(">Correct move/copy operation"));
        close_windows();
    }
}

// Makes one file of the drop unusable and checks that no object is lost or doubled. The box's
// second line names the folder that failed: a window by its title, a closed folder by its two
// description lines, here "F two".
TEST_F(DragTest, AFolderFileThatCannotBeWrittenOrReadLeavesEveryObjectWhereItWas) {
    enum Kind {
        kIntoReadOnlyWindow,
        kIntoWindowFromReadOnlySource,
        kWithinReadOnlyFolder,
        kOntoReadOnlyFolder,
        kOntoFolderFromReadOnlySource,
        kCopyIntoReadOnlyWindow,
        kSourceBecameADirectory,
        kOntoFolderThatIsADirectory,
    };
    struct Case {
        const char* what;
        Kind kind;
        Pt to;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"a move into a read-only window",
         kIntoReadOnlyWindow,
         {450, 300},
         "I can't save the folder",
         "Win"},
        {"a move from a read-only source",
         kIntoWindowFromReadOnlySource,
         {450, 300},
         "I can't save the folder",
         "DeskTop"},
        {"a move within a read-only folder",
         kWithinReadOnlyFolder,
         {200, 150},
         "I can't save the folder",
         "DeskTop"},
        {"a move onto a read-only folder",
         kOntoReadOnlyFolder,
         {62, 42},
         "I can't save the folder",
         "F two"},
        {"a move onto a folder from a read-only source",
         kOntoFolderFromReadOnlySource,
         {62, 42},
         "I can't save the folder",
         "DeskTop"},
        {"a copy into a read-only window",
         kCopyIntoReadOnlyWindow,
         {450, 300},
         "I can't save the folder",
         "Win"},
        {"a source whose file became a directory",
         kSourceBecameADirectory,
         {450, 300},
         "I can't save the folder",
         "DeskTop"},
        {"a folder whose file is a directory",
         kOntoFolderThatIsADirectory,
         {62, 42},
         "This is not a valid folder",
         "F two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJECTE f = folder_obj(60, 40, "F", "GF7.GRP"), x = make_obj(140, 40, "X"),
                      y = make_obj(220, 40, "Y");
        desk_file({f, x, y});
        write_folder("GF7.GRP", 100, 100, 500, 300, {make_obj(0, 0, "R")});
        window("GF1.GRP", "Win", 300, 200, 600, 400, {make_obj(20, 40, "Q")});
        show(desk);
        // All three files are read before one is spoiled, because two of the cases replace a file
        // by a directory.
        const Bytes desk_before = read_file(kDeskFile), seven_before = read_file("GF7.GRP"),
                    win_before = read_file("GF1.GRP");
        switch (c.kind) {
        case kIntoReadOnlyWindow:
        case kCopyIntoReadOnlyWindow: read_only("GF1.GRP"); break;
        // MAIN.GRP is the desktop's file and the desktop is the source in every case, so these
        // three fail on saving the source.
        case kIntoWindowFromReadOnlySource:
        case kWithinReadOnlyFolder:
        case kOntoFolderFromReadOnlySource: read_only("MAIN.GRP"); break;
        case kOntoReadOnlyFolder: read_only("GF7.GRP"); break;
        case kSourceBecameADirectory:
            // Done after show(), so the desktop was painted from a good file and the fault first
            // meets the drop.
            fs::remove("MAIN.GRP");
            fs::create_directory("MAIN.GRP");
            break;
        case kOntoFolderThatIsADirectory:
            fs::remove("GF7.GRP");
            fs::create_directory("GF7.GRP");
            break;
        }

        EXPECT_EQ(drag(1, {c.to}, 1, c.kind == kCopyIntoReadOnlyWindow), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "one box";
        EXPECT_TRUE(box_shows(0, c.line1, c.line2));
        EXPECT_EQ(read_file("GF1.GRP"), win_before);
        if (c.kind == kOntoFolderThatIsADirectory) {
            // Refused: the moved object goes back to the end of its source.
            EXPECT_TRUE(fs::is_directory("GF7.GRP"));
            const Folder d = read_folder(kDeskFile);
            ASSERT_EQ(names(d), (std::vector<std::string>{"F", "Y", "X"}));
            EXPECT_TRUE(same(d.objs[2], x));
        } else if (c.kind == kSourceBecameADirectory) {
            EXPECT_TRUE(fs::is_directory("MAIN.GRP"));
            EXPECT_EQ(read_file("GF7.GRP"), seven_before);
        } else {
            // A failed save leaves the source identical to the byte, so X keeps even its rank.
            // That differs from the refused drop above, which moves it to the end.
            EXPECT_EQ(read_file(kDeskFile), desk_before);
            EXPECT_EQ(read_file("GF7.GRP"), seven_before);
        }
        // No temporary file may be left behind by a save that failed.
        EXPECT_FALSE(fs::exists("VL9GRP.TMP"));
        EXPECT_FALSE(logged(">Correct move/copy operation"));
        EXPECT_EQ(grp, desk->next) << "no record left open";

        // remove_all also takes the directories that two of the cases made, and the error code
        // covers a file that is not there. The next case writes all three afresh.
        for (const char* file : {"MAIN.GRP", "GF7.GRP", "GF1.GRP"}) {
            std::error_code ec;
            fs::remove_all(file, ec);
        }
        close_windows();
    }
}

// The drag needs two buffers. With nothing free the first request fails; with room for one image
// the first succeeds and the second fails. The two headings differ by a space, which tells the
// failures apart.
TEST_F(DragTest, NoMemoryForTheDragBuffersEndsTheDragAsARefusedDrop) {
    struct Case {
        const char* what;
        uint32_t leave; // bytes of the budget left free
        const char* line1;
        bool copy;
    };
    const Case cases[] = {
        {"none for the first, a move", 0, "Atention !", false},
        {"none for the second, a move", kDragImageBytes, "Atention!", false},
        {"none for the first, a copy", 0, "Atention !", true},
        {"none for the second, a copy", kDragImageBytes, "Atention!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJECTE x = make_obj(57, 63, "X"), y = make_obj(140, 40, "Y");
        desk_file({x, y});
        const Bytes desk_before = read_file(kDeskFile);
        show(desk);
        const uint32_t free_before = pc::farcoreleft();
        // Whole paragraphs only: what is left free stays below the next paragraph.
        const uint32_t take = (free_before - c.leave) / 16 * 16;
        void* const grab = pc::farmalloc(take);
        ASSERT_NE(grab, nullptr);

        EXPECT_EQ(drag(0, {{300, 300}}, 1, c.copy), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "one box";
        EXPECT_TRUE(box_shows(0, c.line1, "Not enough memory"));
        // Given back before the comparison, so a difference can only be memory kept by the drag,
        // such as the first buffer when the second one failed.
        pc::farfree(grab);
        EXPECT_EQ(pc::farcoreleft(), free_before) << "nothing kept";
        if (c.copy) {
            EXPECT_EQ(read_file(kDeskFile), desk_before);
        } else {
            const Folder d = read_folder(kDeskFile);
            ASSERT_EQ(names(d), (std::vector<std::string>{"Y", "X"}));
            EXPECT_TRUE(same(d.objs[1], x)) << "back at the end at its old place";
        }
        // The screen after the refused drop must already equal a full repaint, which shows that
        // the box was painted over.
        const Bytes after = plane();
        drwdesktop(desk);
        EXPECT_TRUE(plane_is(after)) << "the whole desktop repainted, the box gone";
        close_windows();
    }
}

using DragDeathTest = DragTest;

// Each drop runs in a child process, because the launch may end it. The parent sees none of the
// child's changes in memory and judges by the files in the test's directory.
TEST_F(DragDeathTest, ADropOnAProgramThatTakesDropsLaunchesItWithThePath) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        pc::video_set_mode(pc::kModeGraphics); // a launch before went back to text mode
        // The mouse is started again after the mode change, since each round needs a graphics
        // screen with a working pointer before the drag.
        mouse_beg();
        const OBJECTE p = make_obj(60, 40, "P", kStDragDrop, "C:\\SHOW.BAT");
        const OBJECTE x = make_obj(140, 40, "X", 0, "C:\\DOCS\\NOTE.TXT"),
                      y = make_obj(220, 40, "Y");
        desk_file({p, x, y});
        const Bytes desk_before = read_file(kDeskFile);
        show(desk);
        // The launch may end the process (a full-screen launch leaves through the batch loop)
        // or come back: either way the files tell what the drop did.
        const auto drop = [&] { drag(1, {{62, 42}}, 0, copy); };
        EXPECT_EXIT(shelltest::dying(drop, shelltest::kDeathAlarmS, 0),
                    ::testing::ExitedWithCode(0), "");
        std::string log_text;
        // The log can be under either name after a launch, so the text of both is joined. Names
        // are compared in capitals because their letter case on disk is not fixed.
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            if (name == "ERROR.LOG" || name == "ELOG.TXT") log_text += read_text(e.path());
        }
        EXPECT_NE(log_text.find(">>Drag&Drop\r\n"), std::string::npos);
        EXPECT_NE(log_text.find(copy ? ">CopyObject\r\n" : ">MoveObject\r\n"), std::string::npos);
        EXPECT_EQ(log_text.find(">Correct move/copy operation"), std::string::npos);
        if (copy) {
            EXPECT_EQ(read_file(kDeskFile), desk_before);
        } else {
            const Folder d = read_folder(kDeskFile);
            // The moved object must be in the source again before the program starts: launching
            // uses its path but does not take the object away.
            ASSERT_EQ(names(d), (std::vector<std::string>{"P", "Y", "X"}));
            EXPECT_TRUE(same(d.objs[2], x)) << "back at the end before the launch";
        }
        // What the launch left (the log, ENVIRON, the batch file) goes before the next one.
        std::vector<fs::path> left;
        // Paths are collected first and removed afterwards, because deleting entries while
        // iterating leaves it unspecified whether the iterator still returns them. The .GRP files
        // may stay, as the next round rewrites the desktop's.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() != ".GRP") left.push_back(e.path());
        for (const fs::path& f : left) fs::remove_all(f);
    }
}

// Calls dragdrop() directly, without a drag. The answer is 0 whether or not something was added,
// so the target's file is what tells the cases apart.
TEST_F(DragTest, DragdropAddsARecordToAClosedFolderAndNothingForAnIndexOutsideTheObjects) {
    write_folder("GF7.GRP", 100, 100, 500, 300, {});
    desk_file({folder_obj(60, 40, "F", "GF7.GRP"), make_obj(140, 40, "X")});
    show(desk);
    const Bytes desk_before = read_file(kDeskFile);
    OBJECTE rec = make_obj(5, 5, "New");
    // The desktop has two objects, so valid indexes are 0 and 1: -1 is below them, 2 is the first
    // one past the end, and 25 is far past it.
    for (int16_t base : {int16_t{-1}, int16_t{2}, int16_t{25}}) {
        EXPECT_EQ(dragdrop(&rec, base), 0);
        EXPECT_EQ(read_folder("GF7.GRP").objs.size(), 0u) << base;
    }
    EXPECT_EQ(dragdrop(&rec, 0), 0);
    const Folder t = read_folder("GF7.GRP");
    ASSERT_EQ(t.objs.size(), 1u);
    // The record's own (5, 5) is replaced by the first slot of a 400 px wide folder.
    EXPECT_TRUE(same(t.objs[0], placed(rec, 20, 40)));
    EXPECT_EQ(read_file(kDeskFile), desk_before) << "nothing taken from the active folder";
    EXPECT_EQ(active, desk);
    EXPECT_EQ(grp, desk);
}

// Goes through wait_pass() instead of calling moveobj(), to show that the loop itself turns a long
// press into a drag of the object under the pointer.
TEST_F(DragTest, APressHeldPastTheDoubleClickTimeDragsTheObject) {
    const OBJECTE x = make_obj(57, 63, "X"), y = make_obj(140, 40, "Y");
    desk_file({x, y});
    show(desk);
    start_clock();
    // The pointer is put 3 px inside X, which stands at (57, 63), before the button goes down.
    queue_move(10, 60, 66);
    queue_button(20, kLeft, true);
    // The move comes at 620 ms, 600 ms after the press and so beyond the 500 ms double-click time.
    // The release follows at 670 ms.
    queue_move(20 + kMspeedMs + 100, 300, 300);
    queue_button(20 + kMspeedMs + 150, kLeft, false);
    // One state is kept for the whole loop, because the press and the time it is held are spread
    // over many passes.
    WAITSTATE ws{};
    int16_t r = kPassIdle;
    // Ends at the first pass that is not idle. The bound keeps a press that is never recognised
    // from looping for ever.
    for (int i = 0; i < 5000 && r == kPassIdle; ++i) r = wait_pass(&ws);
    EXPECT_EQ(r, kPassDrag);
    const Folder d = read_folder(kDeskFile);
    ASSERT_EQ(names(d), (std::vector<std::string>{"Y", "X"}));
    // The drop goes by the pointer alone: if the 3 px between press and corner were kept, (297,
    // 297) would round down to (290, 290).
    EXPECT_TRUE(same(d.objs[1], placed(x, 300, 300)));
}

} // namespace
