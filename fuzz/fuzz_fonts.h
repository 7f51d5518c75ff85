// Fonts for the targets that draw: every glyph of the bold table and of the small font gets a
// pattern of its own and a small advance, so that drawn text really sets pixels.
#pragma once

#include "shell/globals.h"
#include "toolkit/font.h"

#include <cstdint>

namespace fuzzfonts {

constexpr uint8_t kAdvancePx = 5;

// Fills the bold table and the small font and makes the bold one active.
inline void install() {
    static uint8_t small[kTinyFontBytes];
    for (int g = 0; g < kFontGlyphs; ++g) {
        for (int r = 0; r < kGlyphRows; ++r) {
            bold[g * kGlyphRows + r] = static_cast<uint8_t>(((g + r) * 37 + 11) & 0xF8);
            small[g * kGlyphRows + r] = static_cast<uint8_t>(((g * 3 + r) * 29 + 5) & 0xF0);
        }
        bold[kFontMetricsOffset + g] = kAdvancePx;
        small[kFontMetricsOffset + g] = kAdvancePx - 1;
    }
    tiny = small;
    acfnt = bold;
}

} // namespace fuzzfonts
