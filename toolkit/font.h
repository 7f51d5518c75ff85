// Proportional 8x8 bitmap fonts (".fnt" files) and the text routines that draw and measure
// strings with the active font.
//
// A font table is 1152 bytes: 128 glyphs of 8 rows (bit 7 the leftmost pixel), then one metric
// byte per glyph, advance in bits 0-3 and drop (rows drawn below the pen's y) in bits 4-7.
// Glyph g is the image of code g + 32 for codes 32..159; codes 160..165 use glyphs 122..127
// and every code from 166 up is taken as a space. Codes below 32 have no glyph: text() skips
// them without drawing or moving the pen, and txtlen() counts them as 0.
#pragma once

#include <cstdint>

// Bytes of a font table, and its parts.
constexpr int kFontBytes = 1152;
constexpr int kFontGlyphs = 128;
constexpr int kGlyphRows = 8;
constexpr int kFontMetricsOffset = kFontGlyphs * kGlyphRows; // 1024
// Metric given to every glyph of a file shorter than kFontBytes: advance 8, drop 0.
constexpr uint8_t kShortFontMetric = 8;

// The active font used by text() and txtlen(); null until the first loadfont().
extern uint8_t* acfnt;
// The library's own table for the bold font of titles, buttons and lists.
extern uint8_t bold[kFontBytes];

// Reads up to kFontBytes of font file fitx into p and makes p active (a shorter file keeps what
// it held, leaves the rest of the glyphs as they were and gets every metric kShortFontMetric): 0.
// -1 when the file cannot be opened, or fitx or p is null (nothing changes).
int16_t loadfont(const char* fitx, uint8_t* p);
// Draws txt with its pen at (x, y), the top-left of the first character cell, in colour c.
// Only glyph pixels are set, and only within graph_clip's limit; nothing is drawn without an
// active font. Hides the pointer.
void text(int x, int y, int c, const char* txt);
// Width of txt in pixels in the active font (0 without one).
int16_t txtlen(const char* txt);
