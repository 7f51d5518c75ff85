// Font files and text: loading a ".fnt" table, drawing strings into the graphics plane (glyph by
// glyph, or where the processor allows, the glyphs of 64 columns gathered and each of their rows
// written at once), and measuring them.
#include "toolkit/font.h"

#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/video.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

uint8_t* acfnt = nullptr;
uint8_t bold[kFontBytes];

namespace {

constexpr int kFirstCode = 32;      // code of glyph 0 (the space)
constexpr int kLastGlyphCode = 159; // code of glyph 127
constexpr int kAccentedShift = 6;   // codes 160..165 borrow the glyphs of 154..159
constexpr int kAdvanceBits = 0x0F;  // metric bits 0-3
constexpr int kDropShift = 4;       // metric bits 4-7
constexpr int kGlyphColumns = 8;
constexpr uint8_t kLeftPixelBit = 0x80;
constexpr int kColourBits = 0x0F;
constexpr uint8_t kWriteModeColour = 2;
constexpr int kGroupLastPx = 7;

constexpr int64_t kWidthPx = pc::kScreenWidthPx;
constexpr int64_t kMaxY = pc::kScreenHeightPx - 1;

// Glyph of a byte of text, or -1 for the codes below 32, which have none.
int glyph_of(unsigned char code) {
    int c = code;
    if (c < kFirstCode) return -1;
    if (c > kLastGlyphCode) c -= kAccentedShift;
    if (c > kLastGlyphCode) c = kFirstCode;
    return c - kFirstCode;
}

uint8_t metric_of(int glyph) {
    return acfnt[kFontMetricsOffset + glyph];
}

// A glyph row's bits spread to one byte per pixel (0xFF where set), left pixel first: the
// software form of the adapter's bit mask, so that a whole row is blended in one 8-byte write.
constexpr int kRowPatterns = 1 << kGlyphColumns;
using RowMask = std::array<uint8_t, kGlyphColumns>;
constexpr std::array<RowMask, kRowPatterns> make_row_masks() {
    std::array<RowMask, kRowPatterns> masks{};
    for (int bits = 0; bits < kRowPatterns; ++bits)
        for (int col = 0; col < kGlyphColumns; ++col)
            masks[bits][col] = (bits & (kLeftPixelBit >> col)) ? 0xFF : 0x00;
    return masks;
}
constexpr std::array<RowMask, kRowPatterns> kRowMasks = make_row_masks();
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr int kByteBits = 8;
constexpr int kWordLastBit = 63;
static_assert(kGlyphRows * kByteBits == 64, "a glyph's rows fill one 64-bit word");

// An 8-byte word read from memory, as little-endian: byte i in bits 8i..8i+7.
uint64_t le_word(uint64_t w) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(w);
    return w;
}

// Sets the pixels of one glyph row lying wholly on the screen, leaving the others as they are.
void blend_row(uint8_t* dst, uint8_t bits, uint8_t colour) {
    uint64_t old, mask;
    std::memcpy(&old, dst, sizeof old);
    std::memcpy(&mask, kRowMasks[bits].data(), sizeof mask);
    old = (old & ~mask) | (colour * kEveryByte & mask);
    std::memcpy(dst, &old, sizeof old);
}

#if defined(__x86_64__) || defined(__i386__)
// A glyph row's bits with the left pixel in bit 0: the byte mask of a masked store.
constexpr std::array<uint8_t, kRowPatterns> make_store_masks() {
    std::array<uint8_t, kRowPatterns> out{};
    for (int bits = 0; bits < kRowPatterns; ++bits)
        for (int col = 0; col < kGlyphColumns; ++col)
            if (bits & (kLeftPixelBit >> col))
                out[bits] = static_cast<uint8_t>(out[bits] | 1 << col);
    return out;
}
constexpr std::array<uint8_t, kRowPatterns> kStoreMasks = make_store_masks();

// The eight rows of a glyph wholly on the screen, each as one masked store of the colour:
// only the pixels set are written, and no row is read back first (the next glyph's rows
// overlap this one's when its advance is under eight).
__attribute__((target("avx512bw,avx512vl"))) void glyph_masked(uint8_t* dst, const uint8_t* rows,
                                                               uint8_t colour) {
    const __m128i ink = _mm_set1_epi8(static_cast<char>(colour));
    for (int r = 0; r < kGlyphRows; ++r)
        _mm_mask_storeu_epi8(dst + r * kWidthPx, static_cast<__mmask16>(kStoreMasks[rows[r]]), ink);
}

constexpr __mmask8 kAllLanes = 0xFF; // (the masked forms: GCC 12 warns on the plain ones)
constexpr int kWindowPx = 64;        // the pixels of a row one masked store covers
constexpr int kWindowRows = 32;      // a window's rows below the pen: the deepest drop (15) and a
                                     // glyph, and room for eight rows read at any drop
constexpr int kRowsPerVector = 8;    // window rows one 64-byte register holds
constexpr long long kReverseBits = 0x8040201008040201ll; // the affine matrix that mirrors a byte

// The set pixels of the glyphs gathered in a window of 64 columns from base: the rows below
// the pen, each a mask of its 64 pixels.
struct Window {
    alignas(64) uint64_t rows[kWindowRows];
    int64_t base;
    int lo, hi; // the rows a glyph was gathered into: lo..hi (none when hi < lo)
};

// The window's columns from base that lie within k's columns, one bit a column.
uint64_t window_columns(int64_t base, const toolkit_detail::ClipRect& k) {
    const int64_t lo = std::max<int64_t>(k.x1 - base, 0);
    const int64_t hi = std::min<int64_t>(k.x2 - base, kWindowPx - 1);
    if (hi < lo) return 0;
    return (~uint64_t{0} >> (kWindowPx - 1 - hi)) & (~uint64_t{0} << lo);
}

// Writes a window's rows within the limit k, each as one masked store of the colour limited to
// k's columns (only glyphs wholly on the screen are gathered, so no pixel off it is set), and
// takes in the rows written.
__attribute__((target("avx512bw,avx512vl"))) void
window_write(const Window& w, int64_t y, const toolkit_detail::ClipRect& k, __m512i ink,
             uint8_t* plane, bool& wrote, int64_t& first, int64_t& last) {
    const uint64_t columns = window_columns(w.base, k);
    const int r0 = std::max(w.lo, static_cast<int>(std::clamp<int64_t>(k.y1 - y, 0, kWindowRows)));
    const int r1 =
        std::min(w.hi + 1, static_cast<int>(std::clamp<int64_t>(k.y2 - y + 1, 0, kWindowRows)));
    // Kept in registers: the plane's stores could otherwise be taken to change them.
    bool any = false;
    int64_t top = first, bottom = last;
    for (int r = r0; r < r1; ++r) {
        const uint64_t bits = w.rows[r] & columns;
        if (bits == 0) continue;
        _mm512_mask_storeu_epi8(plane + (y + r) * kWidthPx + w.base, bits, ink);
        any = true;
        top = std::min(top, y + r);
        bottom = std::max(bottom, y + r);
    }
    if (!any) return;
    wrote = true;
    first = top;
    last = bottom;
}

// The glyphs of s from pen_x while each lies wholly on the screen, gathered as many as lie
// within 64 pixels into the masks of their rows, each row of those 64 pixels then written by
// one masked store limited to k: glyphs of one colour only ever set pixels, so the order of the
// writes changes nothing. Answers where it stopped (the end, or a glyph not wholly on the screen),
// with the pen, the last glyph drawn and its pen, and the rows written brought up to date.
__attribute__((target("avx512bw,avx512vl,gfni"))) const unsigned char*
glyphs_gathered(const unsigned char* s, int64_t y, uint8_t colour, uint8_t* plane,
                const toolkit_detail::ClipRect& k, int64_t& pen_x_io, int& last_glyph_io,
                int64_t& last_pen_x_io, bool& wrote, int64_t& first, int64_t& last) {
    const __m512i ink = _mm512_set1_epi8(static_cast<char>(colour));
    // The font, the limit and what is answered are kept in registers for the loop.
    const uint8_t* const font = acfnt;
    int last_glyph = last_glyph_io;
    int64_t last_pen_x = last_pen_x_io;
    const __m128i mirror = _mm_set1_epi64x(kReverseBits);
    const __m512i zero = _mm512_setzero_si512();
    Window w;
    bool open = false;
    int64_t pen_x = pen_x_io;
    for (; *s; ++s) {
        const int glyph = glyph_of(*s);
        if (glyph < 0) continue;
        const uint8_t metric = font[kFontMetricsOffset + glyph];
        const int drop = metric >> kDropShift;
        if (pen_x < 0 || pen_x + kGlyphColumns > kWidthPx || y + drop < 0 ||
            y + drop + kGlyphRows - 1 > kMaxY)
            break;
        last_glyph = glyph;
        last_pen_x = pen_x;
        const __m128i rows =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(font + glyph * kGlyphRows));
        // A glyph wholly outside the limit has nothing to write.
        const bool outside = pen_x > k.x2 || pen_x + kGlyphColumns - 1 < k.x1 || y + drop > k.y2 ||
                             y + drop + kGlyphRows - 1 < k.y1;
        if (!outside && !_mm_testz_si128(rows, rows)) {
            if (!open || pen_x + kGlyphColumns > w.base + kWindowPx) {
                if (open) window_write(w, y, k, ink, plane, wrote, first, last);
                for (int i = 0; i < kWindowRows; i += kRowsPerVector)
                    _mm512_store_si512(w.rows + i, zero);
                w.base = pen_x;
                w.lo = kWindowRows;
                w.hi = -1;
                open = true;
            }
            w.lo = std::min(w.lo, drop);
            w.hi = std::max(w.hi, drop + kGlyphRows - 1);
            // Row r's pixels, left one in bit 0, in lane r, moved to the glyph's column.
            __m512i lanes =
                _mm512_maskz_cvtepu8_epi64(kAllLanes, _mm_gf2p8affine_epi64_epi8(rows, mirror, 0));
            lanes = _mm512_maskz_sll_epi64(kAllLanes, lanes, _mm_cvtsi64_si128(pen_x - w.base));
            uint64_t* at = w.rows + drop;
            _mm512_storeu_si512(at, _mm512_or_si512(_mm512_loadu_si512(at), lanes));
        }
        pen_x += metric & kAdvanceBits;
    }
    if (open) window_write(w, y, k, ink, plane, wrote, first, last);
    pen_x_io = pen_x;
    last_glyph_io = last_glyph;
    last_pen_x_io = last_pen_x;
    return s;
}

// True when this processor gathers glyphs in windows (masked stores and the affine byte
// instruction).
bool gathers() {
    static const bool has = __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("gfni");
    return has;
}

// True when this processor has the masked byte stores.
bool masked_stores() {
    static const bool has =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return has;
}
#endif

} // namespace

int16_t loadfont(const char* fitx, uint8_t* p) {
    if (fitx == nullptr || p == nullptr) return -1;
    const int handle = pc::dos_open(fitx, pc::OpenMode::Read);
    if (handle < 0) return -1;
    // The end, or a read error: keep what arrived.
    const uint32_t got = pc::dos_read_full(handle, p, kFontBytes);
    // A short file is a fixed-pitch font: whatever glyphs it had, every advance 8.
    if (got < static_cast<uint32_t>(kFontBytes))
        std::memset(p + kFontMetricsOffset, kShortFontMetric, kFontBytes - kFontMetricsOffset);
    pc::dos_close(handle);
    acfnt = p;
    return 0;
}

void text(int x, int y, int c, const char* txt) {
    if (acfnt == nullptr || txt == nullptr) return;
    const uint8_t colour = static_cast<uint8_t>(c & kColourBits);
    uint8_t* plane = pc::video_plane();
    bool wrote = false;
    int64_t first_row = kMaxY, last_row = 0; // the rows written, once wrote is set
    // The glyph drawn last and its pen: the adapter is left with the mask of its last row.
    int last_glyph = -1;
    int64_t last_pen_x = 0;

#if defined(__x86_64__) || defined(__i386__)
    const bool masked = masked_stores();
    const bool gather = gathers();
#endif

    // The limit (the screen unless graph_clip narrows it), read once for the whole string.
    const toolkit_detail::ClipRect k = toolkit_detail::clip_limit();
    mouse_off();
    int64_t pen_x = x; // 64 bits: advances may carry the pen past any int
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(txt); *s; ++s) {
#if defined(__x86_64__) || defined(__i386__)
        if (gather) { // up to the end or the next glyph not wholly on the screen
            s = glyphs_gathered(s, y, colour, plane, k, pen_x, last_glyph, last_pen_x, wrote,
                                first_row, last_row);
            if (*s == 0) break;
        }
#endif
        const int glyph = glyph_of(*s);
        if (glyph < 0) continue;
        const uint8_t metric = metric_of(glyph);
        const uint8_t* rows = acfnt + glyph * kGlyphRows;
        const int64_t top = int64_t{y} + (metric >> kDropShift);
        last_glyph = glyph;
        last_pen_x = pen_x;
        if (pen_x >= k.x1 && pen_x + kGlyphColumns - 1 <= k.x2 && top >= k.y1 &&
            top + kGlyphRows - 1 <= k.y2) {
            // Wholly within the limit: all eight rows blended (an empty row's mask keeps every
            // pixel), the rows written read off the glyph's eight bytes as one word, row r in
            // byte r.
            uint8_t* dst = plane + top * kWidthPx + pen_x;
#if defined(__x86_64__) || defined(__i386__)
            if (masked)
                glyph_masked(dst, rows, colour);
            else
#endif
                for (int r = 0; r < kGlyphRows; ++r) blend_row(dst + r * kWidthPx, rows[r], colour);
            uint64_t glyph_rows;
            std::memcpy(&glyph_rows, rows, sizeof glyph_rows);
            glyph_rows = le_word(glyph_rows);
            if (glyph_rows != 0) {
                wrote = true;
                first_row = std::min(first_row, top + std::countr_zero(glyph_rows) / kByteBits);
                last_row = std::max(last_row, top + (kWordLastBit - std::countl_zero(glyph_rows)) /
                                                        kByteBits);
            }
            pen_x += metric & kAdvanceBits;
            continue;
        }
        if (pen_x > k.x2 || pen_x + kGlyphColumns - 1 < k.x1 || top > k.y2 ||
            top + kGlyphRows - 1 < k.y1) { // wholly outside the limit: nothing to write
            pen_x += metric & kAdvanceBits;
            continue;
        }
        for (int r = 0; r < kGlyphRows; ++r) {
            const uint8_t bits = rows[r];
            const int64_t row = top + r;
            if (bits == 0 || row < k.y1 || row > k.y2) continue;
            if (pen_x >= k.x1 && pen_x + kGlyphColumns - 1 <= k.x2) {
                blend_row(plane + row * kWidthPx + pen_x, bits, colour);
                wrote = true;
                first_row = std::min(first_row, row);
                last_row = std::max(last_row, row);
                continue;
            }
            // Near the edges of the limit, pixel by pixel.
            for (int col = 0; col < kGlyphColumns; ++col) {
                if (!(bits & (kLeftPixelBit >> col))) continue;
                const int64_t px = pen_x + col;
                if (px < k.x1 || px > k.x2) continue;
                plane[row * kWidthPx + px] = colour;
                wrote = true;
                first_row = std::min(first_row, row);
                last_row = std::max(last_row, row);
            }
        }
        pen_x += metric & kAdvanceBits;
    }
    // The adapter writes a glyph row as two masked bytes; the second one is the last mask.
    uint8_t last_mask = pc::board().video.gc_bit_mask;
    if (last_glyph >= 0) {
        const uint8_t bits = acfnt[last_glyph * kGlyphRows + kGlyphRows - 1];
        const int shift = static_cast<int>(last_pen_x & kGroupLastPx);
        last_mask = shift ? static_cast<uint8_t>(bits << (kGlyphColumns - shift)) : bits;
    }
    pc::video_gc(kWriteModeColour, last_mask);
    if (wrote)
        pc::video_touch_rect(0, static_cast<int>(first_row), static_cast<int>(kWidthPx),
                             static_cast<int>(last_row - first_row + 1));
    mouse_on();
}

int16_t txtlen(const char* txt) {
    if (acfnt == nullptr || txt == nullptr) return 0;
    uint16_t width = 0; // 16-bit like the system's ints, wrapping rather than overflowing
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(txt); *s; ++s) {
        const int glyph = glyph_of(*s);
        if (glyph >= 0) width = static_cast<uint16_t>(width + (metric_of(glyph) & kAdvanceBits));
    }
    return static_cast<int16_t>(width);
}
