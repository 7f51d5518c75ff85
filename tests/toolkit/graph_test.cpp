// Drawing primitives, judged by the pixels they leave on the graphics plane: exact lines,
// rectangles and bevels, clipping at any coordinates and to a limit, the video mode, the adapter
// state and the pointer hides around drawing.
#include "toolkit/graph.h"

#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/font.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::paint;
using planetest::picture;
using planetest::plane_is;
using planetest::Rect;

// White and dark grey are the edge colours of a raised bony. Light grey is the face where a case
// passes colour 7, and also the dark edge of state 2.
constexpr int kWhite = 15, kDarkGrey = 8, kLightGrey = 7;

// One drawing and the plane it must leave. An empty want list means that the call must colour
// nothing at all.
struct DrawCase {
    const char* name;
    std::function<void()> draw;
    // Later rectangles cover earlier ones, so where two edges share a corner the order in the list
    // decides its colour.
    std::vector<Rect> want; // painted over kBackground, in order
};

// Single pixels as rectangles.
std::vector<Rect> pixels(std::initializer_list<std::pair<int, int>> points, int c) {
    // Each point becomes a rectangle whose two corners coincide, since a Rect includes both ends:
    // (2, 1) gives {2, 1, 2, 1, c}.
    std::vector<Rect> out;
    for (auto [x, y] : points) out.push_back({x, y, x, y, c});
    return out;
}

// Runs every case on a freshly filled plane and compares the whole plane, not just the area drawn.
// A pixel too many anywhere on the screen therefore fails as surely as a missing one, and no case
// can lean on what an earlier one drew.
void check_cases(const std::vector<DrawCase>& cases) {
    for (const DrawCase& dc : cases) {
        SCOPED_TRACE(dc.name);
        planetest::fill_plane(kBackground);
        dc.draw();
        // The expectation starts from the same background as the plane and is painted by the
        // test's own helper, so it does not depend on the routines being judged.
        planetest::Picture want = picture();
        paint(want, dc.want);
        EXPECT_TRUE(plane_is(want));
    }
}

using GraphTest = planetest::ToolkitTest;

// The horizontal routines colour both end columns, whereas vline leaves its start row out:
// vline(20, 10, 12, 4) colours rows 11 and 12 only, which is why equal rows colour nothing.
// Reversed ends are an empty range here and are not swapped. The hline cases are picked around
// groups of eight pixels: 3 to 5 stays in one group, 6 to 9 crosses into the next, and 7 to 24 has
// one pixel on each side of two whole groups.
TEST_F(GraphTest, LinesAndRectanglesColourExactlyTheirPixels) {
    check_cases({
        {"ppixel", [] { ppixel(5, 7, 12); }, {{5, 7, 5, 7, 12}}},
        {"ppixel keeps the colour's low bits",
         [] { ppixel(639, 479, 0x1C); },
         {{639, 479, 639, 479, 12}}},
        {"pimage leaves its skip bytes alone",
         [] {
             // The skip value is compared with the whole byte, before the colour is cut to four
             // bits. Byte 16 is skipped although its low bits are 0, a real colour, while 0x14
             // differs from 16 and is drawn as colour 4.
             const uint8_t img[6] = {1, 16, 2, 16, 3, 0x14};
             pimage(10, 20, 3, 2, img, 16);
         },
         {{10, 20, 10, 20, 1}, {12, 20, 12, 20, 2}, {11, 21, 11, 21, 3}, {12, 21, 12, 21, 4}}},
        {"hline inside one group", [] { hline(3, 50, 5, 9); }, {{3, 50, 5, 50, 9}}},
        {"hline across a group boundary", [] { hline(6, 50, 9, 9); }, {{6, 50, 9, 50, 9}}},
        {"hline over whole groups", [] { hline(7, 51, 24, 10); }, {{7, 51, 24, 51, 10}}},
        {"hline of one pixel", [] { hline(5, 52, 5, 2); }, {{5, 52, 5, 52, 2}}},
        {"hline of the whole row", [] { hline(0, 460, 639, 8); }, {{0, 460, 639, 460, 8}}},
        {"hline with x2 < x1", [] { hline(9, 50, 3, 2); }, {}},
        {"vline with y1 = y2", [] { vline(20, 10, 10, 4); }, {}},
        {"vline skips its start row", [] { vline(20, 10, 12, 4); }, {{20, 11, 20, 12, 4}}},
        {"vline with y2 < y1", [] { vline(20, 12, 10, 4); }, {}},
        {"rectagle closes all four corners",
         [] { rectagle(0, 0, 9, 9, 0); },
         {{0, 0, 9, 0, 0}, {0, 9, 9, 9, 0}, {0, 0, 0, 9, 0}, {9, 0, 9, 9, 0}}},
        {"rectagle of one pixel", [] { rectagle(30, 40, 30, 40, 1); }, {{30, 40, 30, 40, 1}}},
        {"rectagle one row high", [] { rectagle(30, 40, 35, 40, 1); }, {{30, 40, 35, 40, 1}}},
        {"box", [] { box(100, 100, 103, 102, 5); }, {{100, 100, 103, 102, 5}}},
        {"box with y2 < y1", [] { box(100, 20, 110, 19, 5); }, {}},
        {"box of whole rows", [] { box(0, 30, 639, 31, 5); }, {{0, 30, 639, 31, 5}}},
        {"boxes one pixel short of whole rows",
         [] {
             // Each box is 639 pixels wide and misses one column. A fill that took them for whole
             // rows would also colour column 0 on rows 30 and 31, or column 639 on rows 32 and 33.
             box(1, 30, 639, 31, 5);
             box(0, 32, 638, 33, 5);
         },
         {{1, 30, 639, 31, 5}, {0, 32, 638, 33, 5}}},
    });
}

// The usual error term starts at 2*dy - dx. For (0,0) to (4,1) that is 2 - 4 = -2: the first step
// goes right and adds 2, giving 0, and 0 already counts as a diagonal step, so the next pixel is
// (2,1). The term then falls by 6 and the rest stays on row 1. Drawn from the other end, the same
// tie falls at (2,0), so the two directions colour different pixels and the ends must not be
// swapped to simplify the code.
TEST_F(GraphTest, XlineFollowsBresenhamStepByStep) {
    check_cases({
        {"diagonal", [] { xline(0, 0, 3, 3, 14); }, pixels({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 14)},
        {"single point", [] { xline(5, 5, 5, 5, 14); }, pixels({{5, 5}}, 14)},
        {"d = 0 takes the diagonal step", [] { xline(0, 0, 4, 1, 14); },
         pixels({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}, 14)},
        {"the same line drawn backwards", [] { xline(4, 1, 0, 0, 14); },
         pixels({{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}, 14)},
        {"shallow", [] { xline(0, 0, 7, 3, 14); },
         pixels({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}, 14)},
        {"steep", [] { xline(0, 0, 1, 4, 14); },
         pixels({{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}, 14)},
        {"steep backwards", [] { xline(1, 4, 0, 0, 14); },
         pixels({{1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}, 14)},
        {"anti-diagonal", [] { xline(3, 0, 0, 3, 14); },
         pixels({{3, 0}, {2, 1}, {1, 2}, {0, 3}}, 14)},
        {"horizontal right to left", [] { xline(14, 5, 10, 5, 14); }, {{10, 5, 14, 5, 14}}},
        {"vertical upwards includes both ends", [] { xline(7, 3, 7, 0, 14); }, {{7, 0, 7, 3, 14}}},
    });
}

// Each ring is a top and a left edge in the light colour and a right and a bottom edge in the dark
// one. The top-right corner belongs to the light top edge and the bottom-left corner to the dark
// bottom edge. The face fills what is left inside the rings.
TEST_F(GraphTest, BonyDrawsRingsFaceAndCorners) {
    // A 4 x 4 rectangle has room for two rings. Ring 0 runs from 0 to 3 and ring 1 from 1 to 2; on
    // row 2 the dark bottom edge of ring 1 covers its own left edge, which leaves only column 0
    // white. Ring 2 would run from 2 to 1, so it is empty, and so is the face.
    const std::vector<Rect> deep = {{0, 0, 3, 0, kWhite},    {0, 1, 2, 1, kWhite},
                                    {3, 1, 3, 3, kDarkGrey}, {0, 2, 0, 2, kWhite},
                                    {1, 2, 3, 2, kDarkGrey}, {0, 3, 3, 3, kDarkGrey}};
    // Depths 5 and INT_MAX share one expectation, because rings past the middle add nothing. The
    // INT_MAX case also requires the depth to be bounded before it is added to a coordinate or
    // used as a loop count, or the sum would overflow and the loop would run for billions of
    // turns.
    check_cases({
        {"raised, two rings",
         [] { bony(10, 10, 25, 25, 7, 0, 2); },
         {{10, 10, 25, 10, kWhite},
          {11, 11, 24, 11, kWhite},
          {10, 11, 10, 24, kWhite},
          {11, 12, 11, 23, kWhite},
          {25, 11, 25, 25, kDarkGrey},
          {24, 12, 24, 24, kDarkGrey},
          {10, 25, 25, 25, kDarkGrey},
          {11, 24, 24, 24, kDarkGrey},
          {12, 12, 23, 23, kLightGrey}}},
        {"h = 0 fills the whole rectangle",
         [] { bony(50, 60, 57, 65, 9, 0, 0); },
         {{50, 60, 57, 65, 9}}},
        {"h < 0 draws as h = 0", [] { bony(50, 60, 57, 65, 9, 0, -3); }, {{50, 60, 57, 65, 9}}},
        {"rings deeper than half the rectangle", [] { bony(0, 0, 3, 3, 7, 0, 5); }, deep},
        {"a huge depth stops where rings are empty", [] { bony(0, 0, 3, 3, 7, 0, INT_MAX); }, deep},
    });
}

// States 1 and 2 have looks of their own, and the other values tried, negative and large ones
// among them, fall back to the raised look of state 0.
TEST_F(GraphTest, BonyShadesByState) {
    // Here light is the colour of the top and left edges and dark that of the right and bottom
    // ones, whatever their real brightness: in state 1 the top and left are the darker pair.
    struct Look {
        int st, light, dark;
    };
    const Look looks[] = {{0, kWhite, kDarkGrey},     {1, kDarkGrey, kWhite},
                          {2, kDarkGrey, kLightGrey}, {3, kWhite, kDarkGrey},
                          {-1, kWhite, kDarkGrey},    {255, kWhite, kDarkGrey}};
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "st " << look.st);
        planetest::fill_plane(kBackground);
        // A 5 x 4 rectangle with one ring keeps a face of 3 x 2, columns 41 to 43 and rows 41 to
        // 42, so the edges and the face are all visible in one small shape.
        bony(40, 40, 44, 43, 3, look.st, 1);
        planetest::Picture want = picture();
        paint(want, {{40, 40, 44, 40, look.light},
                     {40, 41, 40, 43, look.light},
                     {44, 41, 44, 43, look.dark},
                     {40, 43, 44, 43, look.dark},
                     {41, 41, 43, 42, 3}});
        EXPECT_TRUE(plane_is(want));
    }
}

// Whatever the coordinates, only pixels of the screen change, and nothing around the plane.
TEST_F(GraphTest, ClipsAtAnyCoordinates) {
    // The line between the INT16 corners passes through every point with x = y. The screen is 480
    // rows high, so just 480 of those points are on it, and the columns from 480 on keep the
    // background.
    std::vector<Rect> diagonal;
    for (int i = 0; i < planetest::kHeightPx; ++i) diagonal.push_back({i, i, i, i, 4});
    // Clipping has to give the visible part of the unclipped shape, not a new shape fitted to the
    // screen. The xline from (-4,-1) to (3,2) is the shallow line (0,0) to (7,3) moved by (-4,-1),
    // so its first visible pixel is (0,1) with the error term already advanced. In the same way a
    // bevel whose rings lie outside the screen shows only its face, and a rectagle around the
    // screen shows nothing.
    const std::vector<DrawCase> cases = {
        {"pixels just outside and far outside",
         [] {
             ppixel(-1, 0, 1);
             ppixel(640, 0, 1);
             ppixel(0, -1, 1);
             ppixel(0, 480, 1);
             ppixel(INT16_MIN, INT16_MAX, 1);
             ppixel(INT_MAX, INT_MIN, 1);
         },
         {}},
        {"pimage over the corner",
         [] {
             // With its corner at (638, 478) only the top-left 2 x 2 of the 3 x 3 image is on the
             // screen. The second call lies entirely outside it and must add nothing.
             const uint8_t img[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
             pimage(638, 478, 3, 3, img, 16);
             pimage(INT_MIN, INT_MIN, 3, 3, img, 16);
         },
         {{638, 478, 639, 479, 5}}},
        {"hline past both sides", [] { hline(-100, 5, 700, 3); }, {{0, 5, 639, 5, 3}}},
        {"hline from INT16_MIN to INT16_MAX",
         [] { hline(INT16_MIN, 479, INT16_MAX, 3); },
         {{0, 479, 639, 479, 3}}},
        {"hlines above and below the screen",
         [] {
             // The first two lines miss by one row. The third spans every column there is, so only
             // the check on the row can keep it off the screen.
             hline(0, -1, 639, 3);
             hline(0, 480, 639, 3);
             hline(INT_MIN, INT_MAX, INT_MAX, 3);
         },
         {}},
        {"vline over the whole column",
         [] { vline(639, INT16_MIN, INT16_MAX, 3); },
         {{639, 0, 639, 479, 3}}},
        {"vlines left and right of the screen",
         [] {
             vline(-1, 0, 479, 3);
             vline(640, 0, 479, 3);
         },
         {}},
        {"box of INT16 extremes",
         [] { box(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 2); },
         {{0, 0, 639, 479, 2}}},
        {"box of int extremes",
         [] { box(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 2); },
         {{0, 0, 639, 479, 2}}},
        {"rectagle around the screen", [] { rectagle(-5, -5, 644, 484, 1); }, {}},
        {"rectagle wider than the screen",
         [] { rectagle(-5, 10, 700, 20, 1); },
         {{0, 10, 639, 10, 1}, {0, 20, 639, 20, 1}}},
        {"bony of INT16 extremes",
         [] { bony(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 7, 0, 2); },
         {{0, 0, 639, 479, 7}}},
        {"bony one pixel around the screen",
         [] { bony(-1, -1, 640, 480, 7, 0, 2); },
         {{0, 0, 639, 0, kWhite},
          {0, 1, 0, 479, kWhite},
          {639, 1, 639, 479, kDarkGrey},
          {0, 479, 639, 479, kDarkGrey},
          {1, 1, 638, 478, 7}}},
        {"bony far off the screen with a huge depth",
         [] { bony(INT16_MIN, INT16_MIN, -30000, -30000, 7, 0, INT16_MAX); },
         {}},
        {"xline of INT16 extremes", [] { xline(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 4); },
         diagonal},
        {"xline past both sides", [] { xline(-10, 5, 700, 5, 4); }, {{0, 5, 639, 5, 4}}},
        {"xline leaving through the top", [] { xline(5, 2, 5, -30000, 4); }, {{5, 0, 5, 2, 4}}},
        {"xline wholly outside", [] { xline(700, 10, 800, 300, 4); }, {}},
        {"shallow xline starting off the screen", [] { xline(-4, -1, 3, 2, 4); },
         pixels({{0, 1}, {1, 1}, {2, 2}, {3, 2}}, 4)},
        {"steep xline ending off the screen", [] { xline(1, 2, 0, -2, 4); },
         pixels({{1, 2}, {1, 1}, {0, 0}}, 4)},
    };

    // Sentinels on both sides of the plane in the board record.
    pc::Video& video = pc::board().video;
    // The fill value is put in before any case runs, so one changed byte shows that some drawing
    // wrote into the text screen.
    std::memset(video.text, 0x5A, sizeof video.text);
    // The mode and the cursor are copied first because the cases run on the live board; the
    // comparison at the end is with these copies.
    const uint8_t mode_before = video.mode;
    const uint8_t cursor_before[] = {video.cursor_row, video.cursor_col, video.cursor_shown};
    check_cases(cases);
    // The ASSERT ends the test at the first damaged byte, so a long overrun gives one message and
    // not one for each byte.
    for (size_t i = 0; i < sizeof video.text; ++i)
        ASSERT_EQ(video.text[i], 0x5A) << "text screen byte " << i;
    EXPECT_EQ(video.mode, mode_before);
    EXPECT_EQ(video.cursor_row, cursor_before[0]);
    EXPECT_EQ(video.cursor_col, cursor_before[1]);
    EXPECT_EQ(video.cursor_shown, cursor_before[2]);
}

// Asking for the mode that is already set must leave the screen alone, and only a change of mode
// clears it. Both modes are tried, because each has its own memory: a pixel marks the graphics
// plane and a character marks the text screen.
TEST_F(GraphTest, IgraphKeepsThePictureOfTheSameModeAndClearsOnASwitch) {
    ppixel(1, 1, 9);
    igraph(pc::kModeGraphics);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_EQ(pc::video_read_pixel(1, 1), 9);
    // The neighbour of the marked pixel still has the fixture's background, so the call neither
    // cleared the plane nor refilled it.
    EXPECT_EQ(pc::video_read_pixel(2, 1), kBackground);

    igraph(pc::kModeText);
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
    pc::video_text()[0] = 'A';
    igraph(pc::kModeText);
    EXPECT_EQ(pc::video_text()[0], 'A') << "the same text mode again cleared the screen";

    igraph(pc::kModeGraphics);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    // After text and back, both the marked pixel and the background are gone: every pixel is 0.
    EXPECT_TRUE(plane_is(picture(0)));
}

// The adapter is left in write mode 2 with the mask of the last write; txtbios restores it.
TEST_F(GraphTest, LeavesTheGraphicsControllerAsTheAdapterWould) {
    // The two register values a routine must leave behind. The mask covers a group of eight
    // pixels, with the leftmost pixel in bit 0x80.
    struct Gc {
        const char* name;
        std::function<void()> draw;
        uint8_t write_mode, bit_mask;
    };
    // The mask is that of the last group written. Pixel 13 is number 5 of its group, so 0x80 >> 5
    // = 0x04. The hline from 0 to 10 ends with pixels 8 to 10, which gives 0xE0. In the image the
    // fourth byte is skipped, so the last pixel drawn is column 10, mask 0x20.
    const Gc cases[] = {
        {"ppixel", [] { ppixel(13, 0, 1); }, 2, 0x04},
        {"pimage: its last pixel drawn",
         [] {
             const uint8_t img[4] = {1, 1, 1, 16};
             pimage(8, 0, 4, 1, img, 16);
         },
         2, 0x20},
        {"hline inside one group", [] { hline(3, 0, 5, 1); }, 2, 0x1C},
        {"hline ending in a later group", [] { hline(0, 0, 10, 1); }, 2, 0xE0},
        {"vline", [] { vline(9, 0, 5, 1); }, 2, 0x40},
        {"box ending on a group's last pixel", [] { box(0, 0, 15, 3, 1); }, 2, 0xFF},
        {"txtbios", [] { txtbios(); }, 0, 0xFF},
    };
    for (const Gc& gc : cases) {
        SCOPED_TRACE(gc.name);
        // The start mask 0x33 is not the answer of any case, so a routine that never set the mask
        // cannot pass by luck.
        pc::video_gc(0, 0x33);
        gc.draw();
        EXPECT_EQ(pc::board().video.gc_write_mode, gc.write_mode);
        EXPECT_EQ(pc::board().video.gc_bit_mask, gc.bit_mask);
    }
}

// Every routine that hides the pointer shows it again exactly once, after hiding it: from a
// shown pointer a show-first order would leave it hidden, from a hidden one an unmatched show
// would reveal it.
TEST_F(GraphTest, HidingRoutinesBalanceThePointer) {
    // A routine to run once with the pointer shown and once with it hidden.
    struct Hider {
        const char* name;
        std::function<void()> draw;
    };
    // An all-zero font is enough for text here, because only the pointer's count is judged and not
    // the pixels.
    uint8_t font[kFontBytes] = {};
    // The box with y2 < y1 draws nothing but is listed all the same: a way out for empty shapes
    // must not leave a hide or a show without its partner.
    const Hider hiders[] = {
        {"xline", [] { xline(0, 0, 30, 9, 1); }},
        {"box", [] { box(1, 1, 5, 5, 1); }},
        {"box with y2 < y1", [] { box(1, 20, 5, 19, 1); }},
        {"rectagle", [] { rectagle(1, 1, 5, 5, 1); }},
        {"bony", [] { bony(1, 1, 20, 20, 7, 0, 2); }},
        {"text", [] { text(1, 1, 1, "ab"); }},
    };
    // text reads its glyphs through this global pointer, so it has to be set before the first case
    // that draws text.
    acfnt = font;
    ASSERT_EQ(mouse_beg(), -1);
    for (const Hider& h : hiders) {
        SCOPED_TRACE(h.name);
        while (pc::mouse_hide_count() < 0) mouse_on();
        h.draw();
        EXPECT_EQ(pc::mouse_hide_count(), 0);
        EXPECT_TRUE(pc::mouse_visible());
        // One mouse_off takes the count to -1, and the routine's own hide and show must bring it
        // back to exactly -1. The loop at the head of the next round raises the count to 0 again,
        // so every routine starts from a shown pointer.
        mouse_off();
        h.draw();
        EXPECT_EQ(pc::mouse_hide_count(), -1);
        EXPECT_FALSE(pc::mouse_visible());
    }
}

// What drawing an image left: the plane, the controller and what the monitor was told.
struct ImageResult {
    // A copy of the plane, not a pointer to it, because the next drawing reuses the same memory
    // and two results are compared side by side.
    std::vector<uint8_t> plane;
    uint8_t write_mode, bit_mask;
    // True when the drawing moved the board's change counter.
    bool changed;
    // The changed rows as the board reported them after the drawing, taken apart from the pixels
    // so that wrong reporting shows even when the picture is right.
    uint32_t rows[pc::kDirtyRowWords];
};

// Runs one drawing from a fixed start and gathers all its effects, so that two ways of drawing the
// same image can be compared field by field.
ImageResult draw_image(const std::function<void()>& draw) {
    planetest::fill_plane(kBackground);
    // With the mask set to 0x33 beforehand, a drawing that writes no pixel can be recognised by
    // finding that value still there.
    pc::video_gc(2, 0x33);
    uint32_t rows[pc::kDirtyRowWords];
    pc::video_take_dirty(rows); // start from no changed rows
    // Sampled after the fill and after the old changed rows are taken, so the difference measured
    // below comes from the drawing alone.
    const uint32_t before = pc::board().video.changes.load();
    draw();
    ImageResult r{};
    r.plane.assign(pc::video_plane(), pc::video_plane() + pc::kScreenWidthPx * pc::kScreenHeightPx);
    r.write_mode = pc::board().video.gc_write_mode;
    r.bit_mask = pc::board().video.gc_bit_mask;
    r.changed = pc::board().video.changes.load() != before;
    pc::video_take_dirty(r.rows);
    return r;
}

// The blend of whole 16-byte steps and the bytes after them gives the plain loop's pixels, at
// every alignment of the plane and the image, clipped on every side of the screen.
TEST_F(GraphTest, ImageBlendMatchesThePixelLoopAtEveryAlignmentAndClip) {
    // Where the image goes and its size; the bytes are made up in the loop below for each shift.
    struct ImageCase {
        const char* name;
        int x, y, w, h;
    };
    // The widths 15, 16 and 17 lie just below, on and just above one 16-byte step. The image of
    // width 40 at -19 loses more than a whole step on the left and keeps 21 columns, a step and
    // five bytes. The image of 646 x 486 at (-3, -3) overhangs all four edges at once.
    const ImageCase cases[] = {
        {"one pixel", 5, 5, 1, 1},
        {"shorter than a step", 3, 9, 15, 2},
        {"one step", 16, 10, 16, 3},
        {"a step and a byte", 1, 11, 17, 3},
        {"an icon", 100, 50, 32, 32},
        {"an icon at an odd column", 101, 50, 32, 32},
        {"wide", 7, 300, 77, 4},
        {"cut on the left", -5, 20, 32, 32},
        {"cut on the left past a step", -19, 20, 40, 3},
        {"cut on the right", 620, 20, 32, 32},
        {"cut at the top", 200, -7, 32, 32},
        {"cut at the bottom", 200, 470, 32, 32},
        {"over every edge", -3, -3, 646, 486},
        {"wholly off the screen", 640, 480, 32, 32},
        {"far off the screen", INT_MIN, INT_MIN, 20, 20},
    };
    const uint8_t skip = 0x10;
    for (const ImageCase& ic : cases) {
        // The shift starts the image at each of 16 successive bytes, and for most cases it also
        // moves the drawing by 0 to 2 columns, so the offsets of image and plane vary against each
        // other.
        for (int shift = 0; shift < 16; ++shift) {
            SCOPED_TRACE(std::string(ic.name) + ", image shifted by " + std::to_string(shift));
            // Skip bytes in runs and alone, colours with high bits the screen drops.
            std::vector<uint8_t> store(static_cast<size_t>(ic.w) * ic.h + shift);
            uint8_t* img = store.data() + shift;
            // The first condition skips every fifth byte and the second a run of nine in every 36,
            // such as bytes 9 to 17. Other bytes often have high bits set: byte 1 holds 40, or
            // 0x28, and has to appear as colour 8. In the one-pixel case shifts 0, 5, 10 and 15
            // make the only byte a skip byte, so drawing nothing is compared too.
            for (int i = 0; i < ic.w * ic.h; ++i)
                img[i] = (i * 7 + shift) % 5 == 0 || (i / 9) % 4 == 1
                             ? skip
                             : static_cast<uint8_t>(i * 37 + 3);
            const int x = ic.x == INT_MIN ? ic.x : ic.x + (ic.w > 600 ? 0 : shift % 3);
            // The reference is one ppixel for each byte that is not skipped, row by row from the
            // left. That order matters for the controller as well as the picture: the last pixel
            // drawn decides the mask that pimage has to match. The sums are made in 64 bits so
            // that an extreme coordinate cannot overflow in the addition.
            const ImageResult want = draw_image([&] {
                for (int r = 0; r < ic.h; ++r)
                    for (int c = 0; c < ic.w; ++c)
                        if (img[r * ic.w + c] != skip)
                            ppixel(static_cast<int>(int64_t{x} + c),
                                   static_cast<int>(int64_t{ic.y} + r), img[r * ic.w + c]);
            });
            const ImageResult got = draw_image([&] { pimage(x, ic.y, ic.w, ic.h, img, skip); });
            EXPECT_TRUE(got.plane == want.plane);
            EXPECT_EQ(got.write_mode, want.write_mode);
            EXPECT_EQ(got.bit_mask, want.bit_mask);
            EXPECT_EQ(got.changed, want.changed);
            // The reported rows must agree word for word, so reporting too many rows fails just as
            // reporting too few does.
            for (int i = 0; i < pc::kDirtyRowWords; ++i) EXPECT_EQ(got.rows[i], want.rows[i]) << i;
        }
    }
}

// An image of nothing but skip bytes draws nothing and tells the monitor nothing.
TEST_F(GraphTest, ImageOfSkipBytesChangesNothing) {
    const std::vector<uint8_t> img(32 * 32, 0x10);
    const ImageResult got = draw_image([&] { pimage(10, 10, 32, 32, img.data(), 0x10); });
    EXPECT_FALSE(got.changed);
    // The mask is still the one draw_image put in, so pimage did not set it for a group in which
    // nothing was to be drawn.
    EXPECT_EQ(got.bit_mask, 0x33);
    for (uint32_t w : got.rows) EXPECT_EQ(w, 0u);
    EXPECT_TRUE(std::all_of(got.plane.begin(), got.plane.end(),
                            [](uint8_t b) { return b == kBackground; }));
}

} // namespace

namespace {

// A font whose glyphs all differ and set pixels on every row, with advances of 5 to 8 and drops
// of 0 to 2, so that glyphs overlap and straddle any limit's edges.
struct PatternFont {
    // The rows of all glyphs come first, kGlyphRows bytes for each, and then one metrics byte per
    // glyph from kFontMetricsOffset on.
    uint8_t bytes[kFontBytes];
    PatternFont() {
        for (int g = 0; g < kFontGlyphs; ++g) {
            // Or-ing with 0x81 sets the first and the last pixel of each row, so every glyph
            // reaches its full width of eight. With an advance below 8 the next glyph then starts
            // on top of it.
            for (int r = 0; r < kGlyphRows; ++r)
                bytes[g * kGlyphRows + r] = static_cast<uint8_t>((g * 37 + r * 11) | 0x81);
            // The low four bits hold the advance and the high four the drop. Glyph 5 gets 5 % 3 =
            // 2 and 5 + 5 % 4 = 6, which makes 0x26.
            bytes[kFontMetricsOffset + g] = static_cast<uint8_t>((g % 3) << 4 | (5 + g % 4));
        }
    }
};
// A global object, so the font pointer can be set to its bytes for the whole test.
PatternFont g_pattern_font;

// A w x h image of every colour with a third of it transparent (byte 16).
std::vector<uint8_t> pattern_image(int w, int h) {
    std::vector<uint8_t> img(static_cast<size_t>(w) * h);
    // Bytes 0, 3, 6 and so on are transparent. The others go through the colours in steps of 7:
    // byte 1 is 7 and byte 2 is 14.
    for (size_t i = 0; i < img.size(); ++i) img[i] = static_cast<uint8_t>(i % 3 ? i * 7 % 16 : 16);
    return img;
}

// Drawing limited by graph_clip leaves inside the limit what the unlimited drawing leaves there,
// and outside it the plane as it was; the controller ends as unlimited drawing leaves it. Every
// routine the limit covers, text and images among them, over limits that take a corner, a band,
// a single pixel, nothing of the drawing, the whole screen and more.
TEST_F(GraphTest, ALimitedDrawingIsTheWholeOneInsideTheLimitAndNothingOutside) {
    // A group of calls that is run twice for each limit, once free and once limited, and so must
    // draw the same thing each time.
    struct Draw {
        const char* name;
        std::function<void()> draw;
    };
    // Most groups also run off the screen, so the limit has to work together with the clipping at
    // the screen's edges and not in place of it.
    const Draw draws[] = {
        {"pixels",
         [] {
             for (int i = 0; i < 640; i += 3) ppixel(i, i % 480, i % 16);
         }},
        {"hline and vline",
         [] {
             hline(-20, 100, 700, 3);
             vline(300, -20, 500, 4);
         }},
        {"xline in and off the screen",
         [] {
             xline(10, 10, 600, 470, 5);
             xline(-100, 300, 700, 20, 6);
         }},
        {"box", [] { box(-50, 50, 700, 300, 9); }},
        {"rectagle", [] { rectagle(100, 100, 500, 400, 10); }},
        {"bony on the screen, deep and off it",
         [] {
             bony(100, 100, 500, 400, 7, 0, 2);
             bony(200, 150, 260, 170, 3, 1, 5);
             bony(-30, 400, 100, 520, 12, 2, 3);
         }},
        {"text in long lines, at the screen's edges and off it",
         [] {
             std::string line;
             // With advances of 5 or more, these 134 characters take at least 670 pixels, wider
             // than the screen, so a line can be cut by a limit at any glyph.
             for (int c = 32; c < 166; ++c) line += static_cast<char>(c);
             for (int y = -5; y < 480; y += 37) text((y * 7) % 90 - 40, y, y % 16, line.c_str());
             text(600, 470, 14, "edge of the screen");
             text(-3000, 200, 11, line.c_str());
         }},
        {"images and icons at any place",
         [] {
             const std::vector<uint8_t> icon = pattern_image(kIconSidePx, kIconSidePx);
             // Adding y % 7 to the column gives the rows of icons different offsets, so a limit's
             // edges cut the images at many different bytes.
             for (int y = -20; y < 480; y += 45)
                 for (int x = -20; x < 640; x += 61) icodrw(x + y % 7, y, icon.data());
             const std::vector<uint8_t> wide = pattern_image(300, 70);
             pimage(180, 250, 300, 70, wide.data(), 16);
             pimage(500, -30, 300, 70, wide.data(), 16);
         }},
    };
    // The font pointer is shared by the whole program. It is put back after the loops, which
    // contain only EXPECT checks and so cannot leave the test early.
    uint8_t* const font_before = acfnt;
    acfnt = g_pattern_font.bytes;
    // Each limit is left, top, right and bottom, both ends included, so {300, 300, 300, 300} lets
    // one pixel through. Two of them reach past the screen and one is exactly the screen.
    const int limits[][4] = {{0, 0, 639, 479},     {250, 120, 420, 390},   {0, 200, 639, 210},
                             {300, 300, 300, 300}, {-100, -100, 150, 160}, {600, 0, 700, 900},
                             {3, 5, 612, 470}};
    for (const Draw& d : draws) {
        for (const auto& l : limits) {
            SCOPED_TRACE(std::string(d.name) + " within " + std::to_string(l[0]) + "," +
                         std::to_string(l[1]) + "-" + std::to_string(l[2]) + "," +
                         std::to_string(l[3]));
            planetest::fill_plane(kBackground);
            pc::video_gc(0, 0x33);
            // The free drawing comes first and serves as the reference. Its plane is copied out
            // because the second pass uses the same memory.
            d.draw();
            const uint8_t* p = pc::video_plane();
            const planetest::Picture whole(p, p + planetest::kPlaneBytes);
            const uint8_t mask = pc::board().video.gc_bit_mask;

            planetest::fill_plane(kBackground);
            // The second pass starts from the same background and the same registers, so the limit
            // is the only difference between the two.
            pc::video_gc(0, 0x33);
            graph_clip(l[0], l[1], l[2], l[3]);
            d.draw();
            // The limit stays in force until it is lifted, and the next round begins with a
            // drawing that must be free of it.
            graph_unclip();
            planetest::Picture want = picture();
            // The expected plane is background everywhere, with the free drawing copied in where
            // the limit and the screen overlap. For {600, 0, 700, 900} that is columns 600 to 639
            // and rows 0 to 479.
            for (int y = std::max(l[1], 0); y <= std::min(l[3], 479); ++y)
                for (int x = std::max(l[0], 0); x <= std::min(l[2], 639); ++x)
                    want[y * 640 + x] = whole[y * 640 + x];
            EXPECT_TRUE(plane_is(want));
            // The mask must match even where the limit lets no pixel of the drawing through: it
            // follows the drawing as it would be without the limit.
            EXPECT_EQ(pc::board().video.gc_bit_mask, mask);
        }
    }
    acfnt = font_before;
    // Lifted, the whole screen is drawn again.
    planetest::fill_plane(kBackground);
    // A small limit set and lifted again must leave no trace, so the box that follows has to reach
    // all four corners of the screen.
    graph_clip(10, 10, 20, 20);
    graph_unclip();
    box(0, 0, 639, 479, 2);
    EXPECT_TRUE(plane_is(picture(2)));
}

} // namespace
