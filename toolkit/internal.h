// Private to toolkit/: what its routines share. The bell, the two colours packed in one byte,
// bounded copies into and out of the records' fixed text fields (so that no widget reads or
// writes past a field whatever its caller or a file put there), and the case of names.
#pragma once

#include "pc/field.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace toolkit_detail {

constexpr char kBell = 7;
constexpr int kNibble = 4;
constexpr int kColourBits = 0x0F;

// Sounds the bell: BEL written to standard output, at once.
inline void bell() {
    std::fputc(kBell, stdout);
    std::fflush(stdout);
}

// The bar or background colour of a packed pair (bits 4-7).
inline int pair_back(int pair) {
    return (pair >> kNibble) & kColourBits;
}
// The text colour of a packed pair (bits 0-3).
inline int pair_text(int pair) {
    return pair & kColourBits;
}

// The bounded copy into a fixed text field (pc/field.h).
using pc::field_set;

// A zero-terminated copy of at most max characters of a text (null: empty), max below N.
template <size_t N>
struct Text {
    char s[N];
};
template <size_t N>
Text<N> text_of(const char* src, size_t max) {
    Text<N> out;
    const size_t n = src ? strnlen(src, max < N - 1 ? max : N - 1) : 0;
    if (n > 0) std::memcpy(out.s, src, n);
    out.s[n] = '\0';
    return out;
}

// The part of the screen drawing is limited to (graph_clip), both ends included: the whole
// screen when no limit is set.
struct ClipRect {
    int64_t x1, y1, x2, y2;
};
ClipRect clip_limit();

// Upper case of the ASCII letters; every other byte stays as it is (names in files and keys
// are compared without regard to the case of letters).
inline unsigned char ascii_upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Bony's frame alone: its rings drawn and its face left as it is, the controller and the
// changed rows recorded as bony would; for a face that already holds its colour or that the
// caller covers wholly next.
void bony_frame(int x1, int y1, int x2, int y2, int st, int h);

// The set bits of n rows of 8 pixels (the left pixel in bit 7) drawn at x, y in colour c, each
// run of set bits as one span, the rows from the first to the last written recorded once: the
// pixels and the controller as ppixel of every set bit in turn (row by row, left to right)
// would leave them; no set bit, no change.
void bit_rows(int x, int y, const uint8_t* rows, int n, int c);

} // namespace toolkit_detail
