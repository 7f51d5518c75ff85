// What the widget tests share: a font of one-pixel glyphs whose pen positions are easy to
// see, the bevelled rectangle painted into an expected picture, glyph bits painted likewise,
// and the screen as it stood in the middle of a press animation.
#pragma once

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/snapshot.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace widgettest {

using planetest::Picture;
using planetest::Rect;

constexpr int kWhite = 15, kDarkGrey = 8, kLightGrey = 7, kBlack = 0, kBlue = 1;

// The dot font: every character from '!' up draws one pixel, at the top-left of its cell; the
// space draws none. Every advance is kDotAdvancePx, so a string of n characters is 5n wide.
constexpr int kDotAdvancePx = 5;
inline void make_dot_font(uint8_t* font, int advance_px = kDotAdvancePx) {
    std::memset(font, 0, kFontBytes);
    for (int g = 1; g < kFontGlyphs; ++g) font[g * kGlyphRows] = 0x80;
    std::memset(font + kFontMetricsOffset, advance_px, kFontGlyphs);
}

// The dots of a string drawn in the dot font with its pen at (x, y): one for each character
// other than the space.
inline void paint_dots(Picture& pic, int x, int y, const char* s, int c,
                       int advance_px = kDotAdvancePx) {
    for (int i = 0; s[i]; ++i)
        if (s[i] != ' ') planetest::paint(pic, {{x + advance_px * i, y, x + advance_px * i, y, c}});
}

// A bevelled rectangle as the drawing primitive leaves it: h rings, light top and left edges
// (the top corners light), dark right and bottom edges (the bottom corners dark), then the fill.
inline void paint_bony(Picture& pic, int x1, int y1, int x2, int y2, int clr, int st, int h) {
    const int light = st == 0 ? kWhite : kDarkGrey;
    const int dark = st == 0 ? kDarkGrey : st == 1 ? kWhite : kLightGrey;
    for (int i = 0; i < h; ++i)
        planetest::paint(pic, {{x1 + i, y1 + i, x2 - i, y1 + i, light},
                               {x1 + i, y1 + i + 1, x1 + i, y2 - i, light},
                               {x2 - i, y1 + i + 1, x2 - i, y2 - i, dark},
                               {x1 + i, y2 - i, x2 - i, y2 - i, dark}});
    planetest::paint(pic, {{x1 + h, y1 + h, x2 - h, y2 - h, clr}});
}

// A one-pixel outline.
inline void paint_outline(Picture& pic, int x1, int y1, int x2, int y2, int c) {
    planetest::paint(
        pic, {{x1, y1, x2, y1, c}, {x1, y2, x2, y2, c}, {x1, y1, x1, y2, c}, {x2, y1, x2, y2, c}});
}

// The set bits of an 8x8 glyph with its top-left at (x, y).
inline void paint_glyph(Picture& pic, const uint8_t* rows, int x, int y, int c) {
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
            if (rows[r] & (0x80 >> col))
                planetest::paint(pic, {{x + col, y + r, x + col, y + r, c}});
}

// The screen as it stands at_ms after the call that draws: a snapshot event falls due during
// the press animation's wait, and the program delivering it writes the screen at that moment.
// draw() runs between queueing and reading.
template <typename Draw>
Picture screen_during(uint64_t at_ms, Draw draw) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("widget-press-" + std::to_string(getpid()) + ".png"))
                                 .string();
    pc::Event ev{};
    ev.kind = pc::EventKind::Snapshot;
    std::snprintf(ev.path, sizeof ev.path, "%s", path.c_str());
    EXPECT_TRUE(pc::event_queue_in(at_ms, ev));
    draw();
    pc::Picture shot;
    EXPECT_TRUE(pc::picture_read_png(path.c_str(), shot)) << "no snapshot was written";
    std::filesystem::remove(path);
    if (shot.width_px != planetest::kWidthPx || shot.height_px != planetest::kHeightPx)
        return planetest::picture(0xFF);
    return shot.pixels;
}

// Whether two pictures are the same, naming the first differences.
inline ::testing::AssertionResult same_picture(const Picture& got, const Picture& want) {
    int differ = 0;
    std::string out;
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (differ++ < planetest::kReportedDifferences)
            out += " (" + std::to_string(i % planetest::kWidthPx) + "," +
                   std::to_string(i / planetest::kWidthPx) + "): " + std::to_string(got[i]) +
                   " not " + std::to_string(want[i]) + ";";
    }
    if (differ == 0 && got.size() == want.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ:" << out;
}

} // namespace widgettest
