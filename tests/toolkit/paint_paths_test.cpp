// The quick paths of the drawing routines against the plain pixel-by-pixel work they stand
// for: a glyph button's picture drawn run by run, text whose glyphs overlap (each row written
// as a mask of its set pixels), images blended many bytes at a time at every width and
// clipping, and bevels drawn row by row. Each is drawn over an irregular ground, and the plane, the
// rows the board recorded (the whole set, not only its ends) and the controller must be what the
// plain work leaves.
#include "pc/board.h"
#include "pc/video.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using PaintPathsTest = planetest::ToolkitTest;

using Marks = std::array<uint32_t, pc::kDirtyRowWords>;

// What a drawing left: the plane, every row marked, and the controller.
struct Outcome {
    std::vector<uint8_t> plane;
    Marks marks{};
    uint8_t write_mode = 0, bit_mask = 0;
};

// Every colour in an irregular pattern, so that a write of a pixel that is not set shows.
void ground() {
    uint8_t* plane = pc::video_plane();
    for (int i = 0; i < planetest::kPlaneBytes; ++i)
        plane[i] = static_cast<uint8_t>((i * 5 + i / 643) % 16);
}

// Draws over the ground with the controller and the marks cleared first.
Outcome run(const std::function<void()>& draw) {
    ground();
    pc::video_gc(0, 0x5A);
    Marks none{};
    pc::video_take_dirty(reinterpret_cast<uint32_t(&)[pc::kDirtyRowWords]>(*none.data()));
    draw();
    Outcome o;
    o.plane.assign(pc::video_plane(), pc::video_plane() + planetest::kPlaneBytes);
    pc::video_take_dirty(reinterpret_cast<uint32_t(&)[pc::kDirtyRowWords]>(*o.marks.data()));
    o.write_mode = pc::board().video.gc_write_mode;
    o.bit_mask = pc::board().video.gc_bit_mask;
    return o;
}

void expect_same(const Outcome& want, const Outcome& got) {
    int differ = 0, first = -1;
    for (int i = 0; i < planetest::kPlaneBytes; ++i)
        if (want.plane[i] != got.plane[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0) << "pixels differ, the first at (" << first % planetest::kWidthPx << ","
                         << first / planetest::kWidthPx << ")";
    for (int w = 0; w < pc::kDirtyRowWords; ++w)
        EXPECT_EQ(want.marks[w], got.marks[w]) << "rows " << w * 32 << ".." << w * 32 + 31;
    EXPECT_EQ(want.write_mode, got.write_mode);
    EXPECT_EQ(want.bit_mask, got.bit_mask);
}

// A glyph button as bony, rectagle and a ppixel for every set bit of its picture draw it.
void gbtn_by_pixels(const GBUTTON& g) {
    mouse_off();
    bony(g.x, g.y, g.x + 15, g.y + 15, 7, g.st, 2);
    rectagle(g.x, g.y, g.x + 15, g.y + 15, 0);
    const int d = g.st == kBtnRaised ? 4 : 5;
    for (int r = 0; r < kGlyphBytes; ++r)
        for (int col = 0; col < 8; ++col)
            if (g.dat[r] & (0x80 >> col)) ppixel(g.x + d + col, g.y + d + r, 0);
    mouse_on();
}

TEST_F(PaintPathsTest, AGlyphButtonsPictureDrawnByRunsIsItsPixels) {
    static const uint8_t kGaps[kGlyphBytes] = {0x81, 0, 0, 0x3C, 0, 0xFF, 0, 0x01};
    static const uint8_t kNone[kGlyphBytes] = {};
    static const uint8_t kLastRowEmpty[kGlyphBytes] = {0x10, 0xAA, 0x55, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        int x, y, st;
        const uint8_t* dat;
    };
    const Case cases[] = {
        {"the arrow down", 100, 100, kBtnRaised, dwn},
        {"the cross, sunken", 300, 33, kBtnSunken, not_},
        {"rows with gaps between", 50, 200, kBtnRaised, kGaps},
        {"the last rows empty", 51, 201, kBtnSunken, kLastRowEmpty},
        {"no picture", 400, 300, kBtnRaised, kNone},
        {"cut at the right", 628, 60, kBtnRaised, kGaps},
        {"cut at the top left", -9, -8, kBtnRaised, up},
        {"cut at the bottom", 200, 470, kBtnSunken, kGaps},
        {"its picture off the screen", 700, 10, kBtnRaised, dwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GBUTTON g{};
        gbtnset(&g, c.x, c.y, c.dat, c.st);
        const Outcome want = run([&] { gbtn_by_pixels(g); });
        const Outcome got = run([&] { gbtndrw(&g); });
        expect_same(want, got);
    }
}

// A font whose glyphs are wider than their advances, so that neighbours overlap: glyph 33 ('A')
// a frame of eight columns, glyph 34 ('B') a checker, glyph 35 ('C') one pixel per row.
void overlap_font(uint8_t* font, int advance) {
    std::memset(font, 0, kFontBytes);
    for (int r = 0; r < kGlyphRows; ++r) {
        font[('A' - 32) * kGlyphRows + r] = (r == 0 || r == 7) ? 0xFF : 0x81;
        font[('B' - 32) * kGlyphRows + r] = r % 2 ? 0xAA : 0x55;
        font[('C' - 32) * kGlyphRows + r] = static_cast<uint8_t>(0x80 >> r);
    }
    for (int g = 0; g < kFontGlyphs; ++g)
        font[kFontMetricsOffset + g] = static_cast<uint8_t>(advance | (g % 3) << 4); // drops 0-2
}

// Text as the font's bits say, pixel by pixel: the set bits in the colour, the rows changed
// marked, the controller left with the last glyph's bottom row as the adapter writes it.
void text_by_pixels(int x, int y, int c, const char* s) {
    uint8_t* plane = pc::video_plane();
    int64_t pen = x;
    int first = -1, last = -1, last_glyph = -1;
    int64_t last_pen = 0;
    for (; *s; ++s) {
        const int g = static_cast<unsigned char>(*s) - 32;
        const uint8_t metric = acfnt[kFontMetricsOffset + g];
        const int64_t top = y + (metric >> 4);
        for (int r = 0; r < kGlyphRows; ++r)
            for (int col = 0; col < 8; ++col) {
                const int64_t px = pen + col, py = top + r;
                if (!(acfnt[g * kGlyphRows + r] & (0x80 >> col))) continue;
                if (px < 0 || px >= planetest::kWidthPx || py < 0 || py >= planetest::kHeightPx)
                    continue;
                plane[py * planetest::kWidthPx + px] = static_cast<uint8_t>(c & 0x0F);
                if (first < 0 || py < first) first = static_cast<int>(py);
                if (py > last) last = static_cast<int>(py);
            }
        last_glyph = g;
        last_pen = pen;
        pen += metric & 0x0F;
    }
    uint8_t mask = pc::board().video.gc_bit_mask;
    if (last_glyph >= 0) {
        const uint8_t bits = acfnt[last_glyph * kGlyphRows + 7];
        const int shift = static_cast<int>(last_pen & 7);
        mask = shift ? static_cast<uint8_t>(bits << (8 - shift)) : bits;
    }
    pc::video_gc(2, mask);
    if (first >= 0) pc::video_touch_rect(0, first, planetest::kWidthPx, last - first + 1);
}

TEST_F(PaintPathsTest, OverlappingGlyphsSetTheirPixelsAndLeaveTheRest) {
    static uint8_t font[kFontBytes];
    struct Case {
        const char* name;
        int advance, x, y, c;
        const char* s;
    };
    const Case cases[] = {
        {"advance 3, a long run", 3, 10, 20, 14, "ABCABCABCABCBBBAAACCC"},
        {"advance 5 across a word of the rows", 5, 250, 27, 1, "ABABABABCBA"},
        {"advance 0, all on one pen", 0, 100, 300, 9, "ABC"},
        {"advance 8", 8, 0, 100, 3, "CBACBA"},
        {"running off the right", 6, 600, 200, 12, "ABCABCABCABC"},
        {"from off the left", 4, -13, 60, 5, "ABCABCAB"},
        {"cut at the bottom", 7, 40, 474, 15, "ABCBA"},
        {"colour with high bits", 2, 300, 400, 0x3B, "AABBCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlap_font(font, c.advance);
        acfnt = font;
        const Outcome want = run([&] { text_by_pixels(c.x, c.y, c.c, c.s); });
        const Outcome got = run([&] { text(c.x, c.y, c.c, c.s); });
        expect_same(want, got);
    }
}

// An image pixel by pixel: every byte that is not skip in its low four bits, the rows from the
// first to the last written marked, the controller left with the last drawn pixel's mask.
void image_by_pixels(int x, int y, int w, int h, const uint8_t* src, uint8_t skip) {
    uint8_t* plane = pc::video_plane();
    int first = -1, last = -1;
    int64_t last_drawn = -1;
    for (int64_t i = 0; i < int64_t{w} * h; ++i) {
        if (src[i] == skip) continue;
        last_drawn = i;
        const int64_t px = x + i % w, py = y + i / w;
        if (px < 0 || px >= planetest::kWidthPx || py < 0 || py >= planetest::kHeightPx) continue;
        plane[py * planetest::kWidthPx + px] = static_cast<uint8_t>(src[i] & 0x0F);
        if (first < 0) first = static_cast<int>(py);
        last = static_cast<int>(py);
    }
    uint8_t mask = pc::board().video.gc_bit_mask;
    if (last_drawn >= 0) mask = static_cast<uint8_t>(0x80 >> ((x + last_drawn % w) & 7));
    pc::video_gc(2, mask);
    if (first >= 0) pc::video_touch_rect(0, first, planetest::kWidthPx, last - first + 1);
}

TEST_F(PaintPathsTest, ImagesOfEveryWidthBlendAsPixelByPixel) {
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {
        {10, 10, 1, 5},     {20, 30, 15, 4},    {40, 50, 16, 3},  {60, 70, 17, 6},
        {80, 90, 31, 2},    {100, 110, 32, 32}, {150, 20, 33, 3}, {200, 40, 64, 5},
        {300, 60, 69, 7},   {-7, 100, 32, 32},  {620, 8, 32, 32}, {-40, -10, 100, 20},
        {600, 470, 50, 20}, {5, 200, 640, 2},
    };
    for (const Case& c : cases) {
        for (const uint8_t skip : {uint8_t{0}, uint8_t{0xFF}}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                         std::to_string(c.x) + "," + std::to_string(c.y) + " skip " +
                         std::to_string(skip));
            // Runs of skipped bytes and drawn ones of irregular lengths, some rows all skipped,
            // colours with stray high bits.
            std::vector<uint8_t> img(size_t(c.w) * size_t(c.h));
            for (size_t i = 0; i < img.size(); ++i) {
                const size_t row = i / size_t(c.w);
                const bool skipped = row % 3 == 1 || (i * 7 + row) % 5 < 2;
                img[i] =
                    skipped ? skip : static_cast<uint8_t>((i % 15 + 1) | (i % 4 == 0 ? 0x40 : 0));
            }
            const Outcome want =
                run([&] { image_by_pixels(c.x, c.y, c.w, c.h, img.data(), skip); });
            const Outcome got = run([&] { pimage(c.x, c.y, c.w, c.h, img.data(), skip); });
            expect_same(want, got);
        }
    }
}

// Bony as its rings drawn line by line (top, left, right, bottom), then its face as a box; for
// a frame without a face, a span off the screen leaves the controller as the face's fill would.
void bevel_by_lines(int x1, int y1, int x2, int y2, int face, int st, int d) {
    static const int kLight[] = {15, 8, 8}, kDark[] = {8, 15, 7};
    mouse_off();
    for (int i = 0; i < d; ++i) {
        hline(x1 + i, y1 + i, x2 - i, kLight[st]);
        vline(x1 + i, y1 + i, y2 - i, kLight[st]);
        vline(x2 - i, y1 + i, y2 - i, kDark[st]);
        hline(x1 + i, y2 - i, x2 - i, kDark[st]);
    }
    if (face >= 0)
        box(x1 + d, y1 + d, x2 - d, y2 - d, face);
    else
        hline(x1 + d, -1, x2 - d, 0);
    mouse_on();
}

TEST_F(PaintPathsTest, BevelsDrawnRowByRowAreTheirRingsLineByLine) {
    struct Case {
        int x1, y1, x2, y2, st, d;
    };
    const Case cases[] = {
        {100, 100, 300, 200, 0, 2}, // a window's frame
        {10, 20, 11, 21, 1, 1},     // two pixels square: just room for the ring
        {10, 20, 12, 22, 2, 1},     // a face of one pixel
        {50, 60, 55, 80, 0, 3},     // no room for a face across: ring by ring
        {50, 60, 56, 66, 1, 3},     // one pixel of face
        {0, 0, 639, 479, 0, 5},     // the whole screen
        {0, 0, 639, 479, 2, 40},    {-3, 100, 200, 150, 0, 2}, // cut at the left
        {400, 470, 500, 490, 1, 2},                            // cut at the bottom
        {200, 200, 230, 230, 0, 0},                            // no ring
    };
    for (const Case& c : cases) {
        for (const bool with_face : {true, false}) {
            // A frame of no ring still records its face's rows, which no line would.
            if (c.d == 0 && !with_face) continue;
            SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " +
                         std::to_string(c.x2) + "," + std::to_string(c.y2) + " state " +
                         std::to_string(c.st) + " depth " + std::to_string(c.d) +
                         (with_face ? " with its face" : " frame alone"));
            const int face = with_face ? 9 : -1;
            const Outcome want =
                run([&] { bevel_by_lines(c.x1, c.y1, c.x2, c.y2, face, c.st, c.d); });
            const Outcome got = run([&] {
                if (with_face)
                    bony(c.x1, c.y1, c.x2, c.y2, face, c.st, c.d);
                else
                    toolkit_detail::bony_frame(c.x1, c.y1, c.x2, c.y2, c.st, c.d);
            });
            expect_same(want, got);
        }
    }
}

} // namespace

namespace {

// Boxes and bevels of every width a short row can have, at every column within a group,
// limited and not: the rows written as stores of the row's length set exactly the box's pixels.
TEST_F(PaintPathsTest, RowsOfEveryShortWidthFillExactlyTheirPixels) {
    const int limits[][4] = {{0, 0, 639, 479}, {13, 0, 40, 479}};
    for (const auto& l : limits)
        for (int w = 1; w <= 70; ++w)
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE("width " + std::to_string(w) + " at column " + std::to_string(x) +
                             ", limit from " + std::to_string(l[0]));
                const Outcome got = run([&] {
                    graph_clip(l[0], l[1], l[2], l[3]);
                    box(x, 10, x + w - 1, 12, 9);
                    bony(x, 20, x + w + 3, 25, 4, 0, 2); // face w wide
                    graph_unclip();
                });
                const Outcome ground_only = run([] {});
                // The box's rows, and the middle rows of the bevel's face.
                const auto inside = [&](int px, int y) {
                    if (px < l[0] || px > l[2]) return -1;
                    if (y >= 10 && y <= 12 && px >= x && px < x + w) return 9;
                    if (y >= 22 && y <= 23 && px >= x + 2 && px < x + w + 2) return 4;
                    return -1;
                };
                for (int y = 0; y < 24; ++y) {
                    if (y >= 13 && y < 22) continue; // the bevel's rings are tested elsewhere
                    for (int px = 0; px < 120; ++px) {
                        const int i = y * planetest::kWidthPx + px;
                        const bool ring = y >= 20 && (px < x + 2 || px >= x + w + 2);
                        if (ring && px >= x && px <= x + w + 3) continue;
                        const int paint = inside(px, y);
                        ASSERT_EQ(got.plane[i], paint >= 0 ? paint : ground_only.plane[i])
                            << "(" << px << "," << y << ")";
                    }
                }
            }
}

} // namespace
