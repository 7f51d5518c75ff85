// The console font: 256 glyphs of 8x16 pixels in code page 437, drawn for this system
// (data/fonts/console16.txt, compiled at build time by data/tools/mkfont16).
//
// kConsoleFont16[c][y] is row y (0 = top) of character c; bit 7 is the leftmost pixel.
// The text screen of mode 3 is shown with it. Codes the art does not draw are blank.
#pragma once

#include <cstdint>

namespace pc {

constexpr int kConsoleGlyphs = 256;
constexpr int kConsoleGlyphWidthPx = 8;
constexpr int kConsoleGlyphHeightPx = 16;

extern const uint8_t kConsoleFont16[kConsoleGlyphs][kConsoleGlyphHeightPx];

} // namespace pc
