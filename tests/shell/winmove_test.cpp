// Moving and resizing folder windows: the rubber band's saved pixels in their layout and the
// screen restored exactly, rectangles partly or wholly off the screen, the move and the resize
// driven by queued mouse events (the band mid-drag, the right and bottom limits, the stored
// rectangle, the 101-pixel minimum, the pointer put back, windows anywhere in the int16 range),
// and no memory for the band.
#include "shell/winmove.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/desk_fixture.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shelltest::make_node;

using planetest::plane_is;
using Picture = planetest::Picture;

// Button number given to queue_button; the same button shows up as bit value 1 in mb once grab has
// run.
constexpr int kLeft = 0;
constexpr uint8_t kBand = 12;

// A colour from 0 to 15 that differs between neighbours: one step right adds 7 and one step down
// adds 3, modulo 16, so a pixel restored from the wrong place shows. At (10, 20) it is 70 + 60 =
// 130, which masks to 2.
uint8_t pattern(int x, int y) {
    return static_cast<uint8_t>((x * 7 + y * 3) & 0x0F);
}

void fill_pattern() {
    uint8_t* p = pc::video_plane();
    for (int y = 0; y < planetest::kHeightPx; ++y)
        for (int x = 0; x < planetest::kWidthPx; ++x)
            p[y * planetest::kWidthPx + x] = pattern(x, y);
}

Picture plane_copy() {
    const uint8_t* p = pc::video_plane();
    return Picture(p, p + planetest::kPlaneBytes);
}

uint8_t pixel(int x, int y) {
    return pc::video_plane()[y * planetest::kWidthPx + x];
}

// The caller keeps x and y inside the picture; nothing is checked here.
uint8_t at(const pc::Picture& pic, int x, int y) {
    return pic.pixels[y * pic.width_px + x];
}

using RecTest = shelltest::ShellTest;

TEST_F(RecTest, GetrecSavesTheOutlineInItsLayoutAndPutrecRestoresTheScreen) {
    fill_pattern();
    const Picture before = plane_copy();
    // Pattern bytes never exceed 15, so an 0xAA still in the buffer marks a byte that getrec did
    // not write.
    std::vector<uint8_t> buf(kRecBytes, 0xAA);
    EXPECT_EQ(getrec(10, 20, 13, 22, buf.data()), 0);
    // For x 10..13 the pairs (x, 20), (x, 22); then for y 20..22 the pairs (10, y), (13, y).
    std::vector<uint8_t> want;
    // Four columns give 8 bytes and three rows give 6, hence the 14 below. The first pair is
    // pattern(10, 20) = 2 and pattern(10, 22) = 8.
    for (int x = 10; x <= 13; ++x) want.insert(want.end(), {pattern(x, 20), pattern(x, 22)});
    for (int y = 20; y <= 22; ++y) want.insert(want.end(), {pattern(10, y), pattern(13, y)});
    ASSERT_EQ(want.size(), 14u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 14), want);
    // The corner's pattern is 2, not the band's 12, so this also fails if the top edge is drawn
    // before the sides are saved.
    EXPECT_EQ(buf[0], buf[8]) << "the top-left corner is saved twice";
    EXPECT_EQ(buf[7], buf[13]) << "and the bottom-right one";
    EXPECT_EQ(buf[14], 0xAA) << "nothing more";
    // The band: the outline in colour 12, nothing inside or outside it.
    Picture band = before;
    // Each entry is x1, y1, x2, y2 with both ends included, then the colour. The sides need only y
    // 21, since the top and bottom rows already cover the corners.
    planetest::paint(band, {{10, 20, 13, 20, kBand},
                            {10, 22, 13, 22, kBand},
                            {10, 21, 10, 21, kBand},
                            {13, 21, 13, 21, kBand}});
    EXPECT_TRUE(plane_is(band));
    EXPECT_EQ(putrec(10, 20, 13, 22, buf.data()), 0);
    EXPECT_TRUE(plane_is(before));

    // The whole screen's outline fills the buffer exactly.
    std::vector<uint8_t> full(kRecBytes + 1, 0xAA);
    // The 640 columns take bytes 0 to 1279 and the 480 rows take 1280 to 2239, so the last byte of
    // the vector is a guard that must stay 0xAA.
    getrec(0, 0, 639, 479, full.data());
    EXPECT_EQ(full[0], pattern(0, 0));
    EXPECT_EQ(full[1], pattern(0, 479));
    EXPECT_EQ(full[1279], pattern(639, 479));
    EXPECT_EQ(full[1280], pattern(0, 0));
    EXPECT_EQ(full[2239], pattern(639, 479));
    EXPECT_EQ(full[kRecBytes], 0xAA);
    EXPECT_EQ(pixel(320, 479), kBand);
    putrec(0, 0, 639, 479, full.data());
    EXPECT_TRUE(plane_is(before));
}

TEST_F(RecTest, HostileRectanglesStayInTheBufferAndOnTheScreen) {
    struct Case {
        int16_t x1, y1, x2, y2;
    };
    // The cases mix rectangles that overlap the screen, lie wholly beyond it, have swapped
    // corners, shrink to one pixel or one line, or span more than an int16 can hold as a width.
    const Case cases[] = {
        {-100, -100, 800, 600},  {639, 479, 0, 0},        {-32768, -32768, 32767, 32767},
        {700, 500, 900, 900},    {-50, -50, -10, -10},    {5, 5, 5, 5},
        {-10, 100, 50, 100},     {32767, 0, -32768, 479}, {100, 600, 200, -600},
        {0, -32768, 639, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " +
                     std::to_string(c.x2) + "," + std::to_string(c.y2));
        // Refilled for each case, so that damage left by one rectangle is not reported again for
        // the next.
        fill_pattern();
        const Picture before = plane_copy();
        // Exactly kRecBytes from the heap: the sanitizer build reports any byte past it.
        std::vector<uint8_t> buf(kRecBytes);
        getrec(c.x1, c.y1, c.x2, c.y2, buf.data());
        putrec(c.x1, c.y1, c.x2, c.y2, buf.data());
        EXPECT_TRUE(plane_is(before));
    }
}

// Appends the low 16 bits of v, low byte first. A negative number keeps its two's complement form:
// -100 becomes 9C FF, which stored() turns back into -100.
void put_word(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Builds a folder file: the magic byte, the object count, the four corners as words, then that
// many identical object records. The count is one byte, so objects must stay within 255. A failed
// open ends only this helper, not the test that called it.
void write_folder(const char* name, int x1, int y1, int x2, int y2, int objects = 0) {
    std::vector<uint8_t> b{kFolderMagic, static_cast<uint8_t>(objects)};
    for (int v : {x1, y1, x2, y2}) put_word(b, v);
    OBJECTE o{};
    o.x = 20;
    o.y = 40;
    std::memset(o.dat, 10, sizeof o.dat);
    shell::field_set(o.des1, "Obj");
    for (int i = 0; i < objects; ++i) {
        // The record is the first kObjecteBytes of the structure as it lies in memory.
        const auto* p = reinterpret_cast<const uint8_t*>(&o);
        b.insert(b.end(), p, p + kObjecteBytes);
    }
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

struct Rect {
    int x1, y1, x2, y2;
};
bool operator==(const Rect& a, const Rect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
// Lets a failed EXPECT_EQ print the corners of both rectangles.
std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

// The rectangle stored in a folder file, or all -1 when there is no file.
Rect stored(const char* name) {
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return {-1, -1, -1, -1};
    uint8_t h[kFolderHeaderBytes] = {};
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    // A file too short for a header gives the same mark as a missing one, so a test comparing
    // against a real rectangle fails either way.
    if (got < sizeof h) return {-1, -1, -1, -1};
    // The cast to int16_t brings the sign back: bytes 9C FF make 65436, which becomes -100.
    const auto word = [&](int i) { return static_cast<int16_t>(h[i] | h[i + 1] << 8); };
    // The words start at byte 2, after the magic byte and the object count.
    return {word(2), word(4), word(6), word(8)};
}

// The rectangle held in memory, compared in the tests beside the one stored() finds on disk.
Rect node_rect(const FOLDER& f) {
    return {f.x1, f.y1, f.x2, f.y2};
}

std::string read_text(const char* name) {
    std::string s;
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return s;
    int c;
    while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}

// A desktop and one window (100, 100)-(300, 250), active, its objects in obj; the left button
// held on the grab spot when the test calls the operation.
class WinMoveTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        shelltest::ShellTest::SetUp();
        objs_.fill(OBJECTE{});
        obj = objs_.data();
        desk_ = make_node("DeskTop", "MAIN.GRP");
        win_ = make_node("Win", "GF1.GRP");
        // The list runs from the desktop to the window, linked both ways, and must be in place
        // with desk and grp before the folder is loaded.
        desk_.next = &win_;
        win_.bef = &desk_;
        desk = &desk_;
        grp = &win_;
        cfg = CONFIG{};
        cfg.col[kColBackground] = 3;
        cfg.col[kColIconText] = 14;
        cfg.col[kColWindowBar] = 0x1F;
        write_folder("MAIN.GRP", 0, 0, 639, 459);
        // The window is 200 wide and 150 high from corner to corner; the expected rectangles in
        // the tests below follow from these numbers.
        write_folder("GF1.GRP", 100, 100, 300, 250, 1);
        ASSERT_EQ(loadfolder(&win_), 0);
        ASSERT_EQ(active, &win_);
    }
    void TearDown() override {
        // These globals point into the fixture's own members, which are destroyed with it, so they
        // are cleared before the next test can follow them.
        obj = nullptr;
        nobj = 0;
        desk = grp = active = nullptr;
        cfg = CONFIG{};
        shelltest::ShellTest::TearDown();
    }
    // The pointer at (x, y) with the left button down, as the event loop leaves it; the
    // clock's origin just after.
    void grab(int x, int y) {
        mouse_pos(x, y);
        start_clock();
        // Queued for time 0 and collected by mouse() after a delay of 1, so mb reads as pressed
        // before the operation under test begins.
        queue_button(0, kLeft, true);
        pc::delay(1);
        mouse();
        ASSERT_EQ(mb, 1);
        // Restarted so that the times a test queues afterwards count from the press and not from
        // the setup.
        start_clock();
    }
    std::array<OBJECTE, kMaxObjects> objs_;
    FOLDER desk_, win_;
};

TEST_F(WinMoveTest, TheBandFollowsThePointerAndTheWindowMovesOnRelease) {
    drwdesktop(desk);
    // Hiding and showing the pointer must balance, so the count is taken here and compared after
    // the move.
    const int16_t hides = pc::mouse_hide_count();
    grab(150, 110); // 50 right of the left edge, 10 below the top
    const std::string mid_png = (dir_ / "mid.png").string();
    // Queued positions are where the window's top-left corner goes, not the grabbed spot. The
    // snapshot at 20 falls between the two moves and so catches the band at (200, 150)-(400, 300).
    queue_move(10, 200, 150);
    queue_snapshot(20, mid_png);
    queue_move(30, 250, 180);
    queue_button(40, kLeft, false);
    EXPECT_EQ(movefolder(), 0);

    // The last position, (250, 180), is the new corner; adding 200 and 150 gives (450, 330).
    EXPECT_EQ(node_rect(win_), (Rect{250, 180, 450, 330}));
    EXPECT_EQ(stored("GF1.GRP"), (Rect{250, 180, 450, 330}));
    // Reads the pointer afresh, since mx and my are checked next: 250 + 50 = 300 and 180 + 10 =
    // 190.
    mouse();
    EXPECT_EQ(mx, 300) << "the pointer on the grabbed spot";
    EXPECT_EQ(my, 190);
    EXPECT_EQ(pc::mouse_hide_count(), hides);
    EXPECT_EQ(active, &win_);
    // This point and the next lie 10 right and 15 below the new and the old top-left corner.
    EXPECT_EQ(pixel(260, 195), 1) << "the window drawn at its new place";
    EXPECT_EQ(pixel(110, 115), 3) << "and the desktop where it was";
    EXPECT_NE(read_text("ERROR.LOG").find(">MoveFolder\r\n"), std::string::npos);

    pc::Picture mid;
    ASSERT_TRUE(pc::picture_read_png(mid_png.c_str(), mid));
    EXPECT_EQ(at(mid, 200, 150), kBand) << "the band at the pointer, the window's size";
    EXPECT_EQ(at(mid, 400, 300), kBand);
    EXPECT_EQ(at(mid, 300, 150), kBand);
    EXPECT_EQ(at(mid, 200, 225), kBand);
    EXPECT_EQ(at(mid, 110, 115), 1) << "the window itself stays where it was while dragged";
    EXPECT_EQ(at(mid, 100, 100), 0) << "its outline, the first band erased";
}

TEST_F(WinMoveTest, AMoveThatEndsWhereItStartedSavesAndRedrawsNothing) {
    drwdesktop(desk);
    // Put up before the copy is taken, so the comparison of the whole screen holds only if this
    // text is still on the help line afterwards.
    helpmsg("Move window");
    const Picture before = plane_copy();
    std::filesystem::remove("GF1.GRP"); // a save would write it again
    grab(180, 112);
    queue_move(10, 400, 300);
    // Position (100, 100) is the window's own corner, so the net move is zero although the band
    // has travelled.
    queue_move(20, 100, 100);
    queue_button(30, kLeft, false);
    movefolder();
    EXPECT_FALSE(std::filesystem::exists("GF1.GRP"));
    EXPECT_EQ(node_rect(win_), (Rect{100, 100, 300, 250}));
    EXPECT_TRUE(plane_is(before)) << "the band erased, nothing redrawn";
    mouse();
    // The grab was 80 right of and 12 below the corner, and the corner has not changed.
    EXPECT_EQ(mx, 180);
    EXPECT_EQ(my, 112);
}

TEST_F(WinMoveTest, TheWindowStopsAtTheRightEdgeAndAboveTheStatusBar) {
    struct Case {
        int x, y; // where the pointer (the window's top-left) is let go
        Rect want;
    };
    // For a 200 by 150 window the corner can reach x = 639 - 200 = 439 and y = 460 - 150 = 310.
    // Positions one pixel short of both limits and exactly on them are kept; those beyond are held
    // there, each axis by itself.
    const Case cases[] = {
        {600, 100, {439, 100, 639, 250}}, {100, 400, {100, 310, 300, 460}},
        {438, 309, {438, 309, 638, 459}}, {439, 310, {439, 310, 639, 460}},
        {639, 479, {439, 310, 639, 460}}, {0, 0, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The earlier case moved the node and its file, so both are put back to the starting
        // rectangle.
        write_folder("GF1.GRP", 100, 100, 300, 250, 1);
        ASSERT_EQ(loadfolder(&win_), 0);
        // Grabbed on the corner itself, so the pointer has no offset from the window.
        grab(100, 100);
        queue_move(10, c.x, c.y);
        queue_button(20, kLeft, false);
        movefolder();
        EXPECT_EQ(node_rect(win_), c.want);
        EXPECT_EQ(stored("GF1.GRP"), c.want);
    }
}

TEST_F(WinMoveTest, TheResizeFollowsTheCornerButNeverBelow101Pixels) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves;
        Rect want;
    };
    // A coordinate is taken only when it is more than 100 beyond the top-left corner; otherwise
    // the previous one stays. In the last case 500 and 400 are taken, then 150 is refused and 420
    // taken, then 180 and 120 are both refused, leaving (500, 420). The bottom may reach 479 here,
    // while a move stops at 460.
    const Case cases[] = {
        {"larger", {{400, 350}}, {100, 100, 400, 350}},
        {"100 pixels is too close", {{200, 200}}, {100, 100, 300, 250}},
        {"101 pixels is the least", {{201, 201}}, {100, 100, 201, 201}},
        {"into the status bar", {{639, 479}}, {100, 100, 639, 479}},
        {"left of the window", {{50, 50}}, {100, 100, 300, 250}},
        {"each dimension on its own", {{500, 400}, {150, 420}, {180, 120}}, {100, 100, 500, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_folder("GF1.GRP", 100, 100, 300, 250, 1);
        ASSERT_EQ(loadfolder(&win_), 0);
        std::filesystem::remove("GF1.GRP"); // saved always, changed or not
        grab(298, 248);
        uint64_t t = 10;
        // The time advances before each use, so the first move comes at 20 and the release 10
        // after the last move.
        for (const auto& [x, y] : c.moves) queue_move(t += 10, x, y);
        queue_button(t + 10, kLeft, false);
        EXPECT_EQ(sizefolder(), 0);
        EXPECT_EQ(node_rect(win_), c.want);
        EXPECT_EQ(stored("GF1.GRP"), c.want);
    }
}

TEST_F(WinMoveTest, TheResizeBandStartsAtTheCornerAndTheHelpLineIsClearedAfter) {
    drwdesktop(desk);
    const int16_t hides = pc::mouse_hide_count();
    grab(298, 248);
    const std::string start_png = (dir_ / "start.png").string();
    const std::string mid_png = (dir_ / "mid.png").string();
    // Taken before the first move at 10, so it shows the band as the operation first draws it,
    // though the grab was two pixels inside the corner.
    queue_snapshot(5, start_png);
    queue_move(10, 400, 350);
    queue_snapshot(20, mid_png);
    queue_button(30, kLeft, false);
    sizefolder();
    pc::Picture start, mid;
    ASSERT_TRUE(pc::picture_read_png(start_png.c_str(), start));
    ASSERT_TRUE(pc::picture_read_png(mid_png.c_str(), mid));
    EXPECT_EQ(at(start, 300, 250), kBand) << "the pointer put on the corner, the band round it";
    EXPECT_EQ(at(mid, 400, 350), kBand);
    // A point on the band's bottom edge, then one on its right edge.
    EXPECT_EQ(at(mid, 250, 350), kBand);
    EXPECT_EQ(at(mid, 400, 200), kBand);
    EXPECT_EQ(at(mid, 300, 250), 0) << "the first band erased: the outline again";
    EXPECT_EQ(pc::mouse_hide_count(), hides);
    EXPECT_NE(read_text("ERROR.LOG").find(">ReSizeFolder\r\n"), std::string::npos);

    Picture panel = plane_copy();
    // Clearing the help line again must change no pixel, which shows that the resize had already
    // left it empty.
    helpmsg("");
    EXPECT_TRUE(plane_is(panel)) << "the help line is empty";
}

TEST_F(WinMoveTest, AWindowAnywhereInTheRangeMovesAndResizesAndEnds) {
    // Rectangles from files may be anything: both operations follow the pointer, end on the
    // release and store a rectangle, whatever the window's corners were.
    const int16_t kMin = -32768, kMax = 32767;
    // The first rectangle is 65535 across, more than an int16 can hold; the second has its corners
    // swapped to the same extent, and the last is a small swapped one reaching below the status
    // bar's top.
    const int16_t rects[][4] = {{kMin, kMin, kMax, kMax},
                                {kMax, kMax, kMin, kMin},
                                {kMin, 0, kMax, 459},
                                {600, 470, 20, 10}};
    for (const auto& r : rects) {
        for (const bool move : {true, false}) {
            SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + " " +
                         (move ? "move" : "resize"));
            write_folder("GF1.GRP", r[0], r[1], r[2], r[3], 1);
            ASSERT_EQ(loadfolder(&win_), 0);
            grab(320, 200);
            queue_move(10, 0, 0);
            queue_move(20, 639, 479);
            queue_move(30, 300, 300);
            queue_button(40, kLeft, false);
            EXPECT_EQ(move ? movefolder() : sizefolder(), 0);
            // The release is queued for 40, so the bound leaves ample room while still failing an
            // operation that misses it and runs on.
            EXPECT_LT(pc::clock_ms() - t0_, uint64_t{1000}) << "ended on the release";
            // All -1 would mean that the file is missing or shorter than its header.
            EXPECT_NE(stored("GF1.GRP"), (Rect{-1, -1, -1, -1}));
            EXPECT_EQ(active, &win_);
            pc::delay(100);
        }
    }
}

// A board whose conventional memory has no room for the band's buffer.
class NoMemoryTest : public WinMoveTest {
  protected:
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        // One byte less than the band's buffer needs, so a request for it cannot be met.
        o.mem_budget_bytes = kRecBytes - 1;
        return o;
    }
};

TEST_F(NoMemoryTest, WithoutTheBufferNothingMovesAndNothingIsSaved) {
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "resize");
        // The file is expected to be unchanged, so loading it again also undoes the 310 that the
        // previous round put in the node.
        ASSERT_EQ(loadfolder(&win_), 0);
        // Changed in memory only: the file still says 300, so the check on the stored rectangle
        // can tell whether a save took place.
        win_.x2 = 310; // a save would store this
        grab(150, 110);
        // "Not enough memory" / "" / " Ok ": the button spans 292..335 x 220..238.
        const std::string box_png = (dir_ / "box.png").string();
        queue_snapshot(5, box_png);
        // The button held since the grab is let go first; the press at 20 and release at 300 then
        // click at (300, 228), inside the Ok button, to dismiss the box.
        queue_move(10, 300, 228);
        queue_button(15, kLeft, false);
        queue_button(20, kLeft, true);
        queue_button(300, kLeft, false);
        EXPECT_EQ(move ? movefolder() : sizefolder(), 0);
        EXPECT_EQ(stored("GF1.GRP"), (Rect{100, 100, 300, 250})) << "nothing saved";
        EXPECT_EQ(win_.x1, 100);
        EXPECT_EQ(win_.y1, 100);
        pc::Picture box;
        ASSERT_TRUE(pc::picture_read_png(box_png.c_str(), box));
        EXPECT_EQ(at(box, 300, 140), 4) << "the message box";
        if (move) {
            // The point is right of the window even with x2 at 310, so only the desktop or the box
            // can be there.
            EXPECT_EQ(pixel(400, 200), 3) << "repainted: the desktop where the box was";
        } else {
            EXPECT_EQ(pixel(400, 200), 7) << "the box stays: the caller repaints";
        }
        // The last event was queued for 300, so this carries the clock past it before the next
        // round queues its own.
        pc::delay(400);
    }
}

} // namespace
