// Drawing primitives over the board's graphics plane: every routine clips to the screen, fills
// rows with memset and records the graphics controller as the adapter would be left.
#include "toolkit/graph.h"

#include "pc/board.h"
#include "pc/video.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Coordinates are worked in 64 bits, so that no sum of two ints can overflow.
constexpr int64_t kWidthPx = pc::kScreenWidthPx;
constexpr int64_t kMaxX = pc::kScreenWidthPx - 1;
constexpr int64_t kMaxY = pc::kScreenHeightPx - 1;

constexpr int kColourBits = 0x0F; // only the low four bits of a colour reach the screen
constexpr uint8_t kWriteModeColour = 2;
constexpr uint8_t kWriteModePlain = 0;
constexpr uint8_t kAllBits = 0xFF;
constexpr uint8_t kLeftPixelBit = 0x80; // bit of the leftmost pixel of an 8-pixel group
constexpr int kGroupShift = 3;          // 8 pixels a video-memory byte
constexpr int kGroupLastPx = 7;
constexpr int64_t kBlendBytes = 16;        // image bytes one blend step takes
constexpr uint32_t kBlendAllBits = 0xFFFF; // a step's byte mask, one bit a byte

// The part of the screen the routines may write (graph_clip): the whole of it unless limited.
struct Clip {
    int64_t x1, y1, x2, y2;
};
Clip g_clip{0, 0, kMaxX, kMaxY};

// Shading of bony's frame by state: light for top and left, dark for bottom and right.
struct Bevel {
    int light, dark;
};
constexpr Bevel kBevels[] = {
    {15, 8}, // raised: white over dark grey
    {8, 15}, // sunken: dark grey over white
    {8, 7},  // pressed: dark grey over light grey
};
constexpr int kBevelStates = sizeof kBevels / sizeof kBevels[0];

// The work of one public routine: where it draws, whether it wrote a pixel, and the bit mask of
// its last masked write as the adapter would see it (clipped writes count: they are the part
// of the protocol a real adapter would still have carried out).
struct Pass {
    uint8_t* plane;
    uint8_t mask;
    bool mask_set;
    bool wrote;
    int64_t left, top, right, bottom; // what it wrote, on the screen, once wrote is set
};

Pass pass_begin() {
    return {pc::video_plane(), 0, false, false, 0, 0, 0, 0};
}

// Records that the pass wrote pixels within x1..x2 of rows y1..y2 (all on the screen).
void wrote(Pass& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!p.wrote) {
        p.left = x1, p.top = y1, p.right = x2, p.bottom = y2;
        p.wrote = true;
        return;
    }
    p.left = std::min(p.left, x1);
    p.top = std::min(p.top, y1);
    p.right = std::max(p.right, x2);
    p.bottom = std::max(p.bottom, y2);
}

// Leaves write mode 2 with the last mask, and tells the monitor what pixels changed.
void pass_end(const Pass& p) {
    pc::video_gc(kWriteModeColour, p.mask_set ? p.mask : pc::board().video.gc_bit_mask);
    if (p.wrote)
        pc::video_touch_rect(static_cast<int>(p.left), static_cast<int>(p.top),
                             static_cast<int>(p.right - p.left + 1),
                             static_cast<int>(p.bottom - p.top + 1));
}

void set_mask(Pass& p, uint8_t mask) {
    p.mask = mask;
    p.mask_set = true;
}

// Mask of pixel x within its group (x & 7 is x mod 8 for negative x too).
uint8_t pixel_mask(int64_t x) {
    return static_cast<uint8_t>(kLeftPixelBit >> (x & kGroupLastPx));
}

// Mask of the last group of the row span x1..x2: from the group's start to x2, cut to x1 when
// both ends share the group.
uint8_t span_end_mask(int64_t x1, int64_t x2) {
    uint8_t mask = static_cast<uint8_t>(kAllBits << (kGroupLastPx - (x2 & kGroupLastPx)));
    if ((x1 >> kGroupShift) == (x2 >> kGroupShift))
        mask &= static_cast<uint8_t>(kAllBits >> (x1 & kGroupLastPx));
    return mask;
}

bool on_screen(int64_t x, int64_t y) {
    return x >= g_clip.x1 && x <= g_clip.x2 && y >= g_clip.y1 && y <= g_clip.y2;
}

void put(Pass& p, int64_t x, int64_t y, int c) {
    set_mask(p, pixel_mask(x));
    if (!on_screen(x, y)) return;
    p.plane[y * kWidthPx + x] = static_cast<uint8_t>(c & kColourBits);
    wrote(p, x, y, x, y);
}

// Sets bytes pixels from dst to colour c. A short row (a narrow strip of a window) is written
// with two overlapping stores rather than a call to memset, which costs more than the row.
inline void fill_row(uint8_t* dst, uint8_t c, size_t bytes) {
    constexpr size_t kWordBytes = 8, kVectorBytes = 16;
#if defined(__SSE2__)
    if (bytes >= kVectorBytes && bytes <= 2 * kVectorBytes) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + bytes - kVectorBytes), v);
        return;
    }
#endif
    if (bytes >= kWordBytes && bytes <= kVectorBytes) {
        const uint64_t v = c * 0x0101010101010101ull;
        std::memcpy(dst, &v, kWordBytes);
        std::memcpy(dst + bytes - kWordBytes, &v, kWordBytes);
        return;
    }
    if (bytes < kWordBytes) {
        for (size_t i = 0; i < bytes; ++i) dst[i] = c;
        return;
    }
    std::memset(dst, c, bytes);
}

// Row y from x1 to x2, both included; nothing when x2 < x1.
void span(Pass& p, int64_t x1, int64_t y, int64_t x2, int c) {
    if (x2 < x1) return;
    set_mask(p, span_end_mask(x1, x2));
    if (y < g_clip.y1 || y > g_clip.y2) return;
    int64_t from = std::max(x1, g_clip.x1), to = std::min(x2, g_clip.x2);
    if (from > to) return;
    fill_row(p.plane + y * kWidthPx + from, static_cast<uint8_t>(c & kColourBits),
             static_cast<size_t>(to - from + 1));
    wrote(p, from, y, to, y);
}

// Column x from y1 + 1 to y2: the adapter steps down a row before each write.
void column(Pass& p, int64_t x, int64_t y1, int64_t y2, int c) {
    set_mask(p, pixel_mask(x));
    if (x < g_clip.x1 || x > g_clip.x2) return;
    int64_t from = std::max(y1 + 1, g_clip.y1), to = std::min(y2, g_clip.y2);
    // The plane and the colour held in locals: a byte store may alias the pass itself, which
    // would make the compiler read p.plane again at every row.
    uint8_t* const plane = p.plane;
    const auto colour = static_cast<uint8_t>(c & kColourBits);
    for (int64_t y = from; y <= to; ++y) plane[y * kWidthPx + x] = colour;
    if (from <= to) wrote(p, x, from, x, to);
}

// Column xa in colour ca and then column xb in cb, both from y1 + 1 to y2, as column() twice
// would draw them, in one walk down the rows.
void columns(Pass& p, int64_t xa, int64_t xb, int64_t y1, int64_t y2, int ca, int cb) {
    set_mask(p, pixel_mask(xb));
    const bool a_on = xa >= g_clip.x1 && xa <= g_clip.x2, b_on = xb >= g_clip.x1 && xb <= g_clip.x2;
    if (!a_on || !b_on) { // one of them off the screen: each on its own
        if (a_on) column(p, xa, y1, y2, ca);
        if (b_on) column(p, xb, y1, y2, cb);
        set_mask(p, pixel_mask(xb));
        return;
    }
    const int64_t from = std::max(y1 + 1, g_clip.y1), to = std::min(y2, g_clip.y2);
    uint8_t* const plane = p.plane;
    const auto a = static_cast<uint8_t>(ca & kColourBits),
               b = static_cast<uint8_t>(cb & kColourBits);
    for (int64_t y = from; y <= to; ++y) {
        plane[y * kWidthPx + xa] = a;
        plane[y * kWidthPx + xb] = b;
    }
    if (from <= to) wrote(p, std::min(xa, xb), from, std::max(xa, xb), to);
}

// Rows y1..y2 of x1..x2; only the rows on the screen are visited. Rows that span the whole
// screen width lie end to end in the plane and are filled with one memset.
void fill(Pass& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int c) {
    if (y2 < y1 || x2 < x1) return;
    int64_t from = std::max(y1, g_clip.y1), to = std::min(y2, g_clip.y2);
    set_mask(p, span_end_mask(x1, x2));
    if (from > to) return;
    if (x1 <= 0 && x2 >= kMaxX && g_clip.x1 == 0 && g_clip.x2 == kMaxX) {
        std::memset(p.plane + from * kWidthPx, c & kColourBits,
                    static_cast<size_t>((to - from + 1) * kWidthPx));
        wrote(p, 0, from, kMaxX, to);
        return;
    }
    // Every row has the same clipped span and end mask: clip once, record once.
    const int64_t left = std::max(x1, g_clip.x1), right = std::min(x2, g_clip.x2);
    if (left > right) return;
    const size_t bytes = static_cast<size_t>(right - left + 1);
    for (int64_t y = from; y <= to; ++y)
        fill_row(p.plane + y * kWidthPx + left, static_cast<uint8_t>(c & kColourBits), bytes);
    wrote(p, left, from, right, to);
}

// What fill(x1, y1, x2, y2) records, the mask and the rows, without writing a pixel.
void fill_marks(Pass& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (y2 < y1 || x2 < x1) return;
    const int64_t from = std::max(y1, g_clip.y1), to = std::min(y2, g_clip.y2);
    set_mask(p, span_end_mask(x1, x2));
    if (from > to) return;
    const int64_t left = std::max(x1, g_clip.x1), right = std::min(x2, g_clip.x2);
    if (left > right) return;
    wrote(p, left, from, right, to);
}

// Bresenham's walk from (x1, y1): count = major + 1 pixels; while d < 0 the straight step
// (along the major axis), else (d = 0 included) the diagonal one.
struct Line {
    int64_t x, y;
    int64_t sx, sy; // -1 when the end lies left of / above the start, else +1
    bool x_major;   // dx > dy; dx = dy walks y-major
    bool moves_x, moves_y;
    int64_t major;
    int64_t d, straight, diagonal;
};

Line line_begin(int x1, int y1, int x2, int y2) {
    const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
    Line l{};
    l.x = x1;
    l.y = y1;
    l.sx = x1 > x2 ? -1 : 1;
    l.sy = y1 > y2 ? -1 : 1;
    l.x_major = dx > dy;
    l.moves_x = dx != 0;
    l.moves_y = dy != 0;
    l.major = l.x_major ? dx : dy;
    const int64_t minor = l.x_major ? dy : dx;
    l.d = 2 * minor - l.major;
    l.straight = 2 * minor;
    l.diagonal = 2 * (minor - l.major);
    return l;
}

// Both ends on the screen, so every pixel between is: the walk runs over plane offsets without
// clipping and chooses each step without a branch. The pixels lie in the ends' rectangle.
void walk_on_screen(Pass& p, Line& l, int x2, int y2, int c) {
    wrote(p, std::min<int64_t>(l.x, x2), std::min<int64_t>(l.y, y2), std::max<int64_t>(l.x, x2),
          std::max<int64_t>(l.y, y2));
    const int64_t straight_offset = l.x_major ? l.sx : l.sy * kWidthPx;
    const int64_t diagonal_offset = l.sx + l.sy * kWidthPx;
    const uint8_t colour = static_cast<uint8_t>(c & kColourBits);
    int64_t offset = l.y * kWidthPx + l.x;
    for (int64_t n = 0; n <= l.major; ++n) {
        p.plane[offset] = colour;
        const bool straight_step = l.d < 0;
        offset += straight_step ? straight_offset : diagonal_offset;
        l.d += straight_step ? l.straight : l.diagonal;
    }
}

// A coordinate that has left the screen on the side it is moving to (or does not move at all)
// never comes back.
bool gone(int64_t v, int64_t max, int64_t step, bool moves) {
    return (v > max && (step > 0 || !moves)) || (v < 0 && (step < 0 || !moves));
}

// Any line: pixel by pixel with clipping, stopping once the walk has left the screen for good.
void walk_clipped(Pass& p, Line& l, int c) {
    for (int64_t n = 0; n <= l.major; ++n) {
        put(p, l.x, l.y, c);
        if (gone(l.x, kMaxX, l.sx, l.moves_x) || gone(l.y, kMaxY, l.sy, l.moves_y)) break;
        if (l.d < 0) {
            l.d += l.straight;
            if (l.x_major)
                l.x += l.sx;
            else
                l.y += l.sy;
        } else {
            l.d += l.diagonal;
            l.x += l.sx;
            l.y += l.sy;
        }
    }
}

// Writes every byte of src[0..n) but the skip value into dst as its low four bits; true when it
// wrote any. Sixteen bytes at a time: a compare with the skip value chooses, byte by byte, the
// plane's own byte or the image's.
bool blend_row(uint8_t* dst, const uint8_t* src, int64_t n, uint8_t skip) {
    bool any = false;
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i skip16 = _mm_set1_epi8(static_cast<char>(skip));
    const __m128i low16 = _mm_set1_epi8(kColourBits);
    for (; i + kBlendBytes <= n; i += kBlendBytes) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i keep = _mm_cmpeq_epi8(px, skip16);
        if (static_cast<uint32_t>(_mm_movemask_epi8(keep)) == kBlendAllBits) continue;
        auto* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i old = _mm_loadu_si128(at);
        const __m128i colour = _mm_and_si128(px, low16);
        _mm_storeu_si128(at,
                         _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, colour)));
        any = true;
    }
#endif
    for (; i < n; ++i) {
        if (src[i] == skip) continue;
        dst[i] = static_cast<uint8_t>(src[i] & kColourBits);
        any = true;
    }
    return any;
}

// The rows of an image's blend that wrote any pixel; first < 0 when none did. The board keeps
// whole rows, so the columns written need no record.
struct ImageRows {
    int64_t first = -1, last = -1;
};

// Takes in a row that wrote or not.
void rows_add(ImageRows& s, bool any, int64_t row) {
    if (!any) return;
    if (s.first < 0) s.first = row;
    s.last = row;
}

// Blends rows r0..r1-1 of an image w wide, columns c0..c1-1, into the plane from column left
// of row y + r0 (all on the screen).
ImageRows blend_image(uint8_t* plane, const uint8_t* src, int64_t w, int64_t y, int64_t left,
                      int64_t c0, int64_t c1, int64_t r0, int64_t r1, uint8_t skip) {
    ImageRows s;
    for (int64_t r = r0; r < r1; ++r) {
        const int64_t row = y + r;
        rows_add(s, blend_row(plane + row * kWidthPx + left, src + r * w + c0, c1 - c0, skip), row);
    }
    return s;
}

#if defined(__x86_64__) || defined(__i386__)
constexpr int64_t kWideBlendBytes = 32;

// blend_image 32 bytes at a time (an icon's row in one step), the rest of a row as blend_row
// does it.
__attribute__((target("avx2"))) ImageRows blend_image_avx2(uint8_t* plane, const uint8_t* src,
                                                           int64_t w, int64_t y, int64_t left,
                                                           int64_t c0, int64_t c1, int64_t r0,
                                                           int64_t r1, uint8_t skip) {
    const __m256i skip32 = _mm256_set1_epi8(static_cast<char>(skip));
    const __m256i low32 = _mm256_set1_epi8(kColourBits);
    const int64_t n = c1 - c0;
    ImageRows s;
    for (int64_t r = r0; r < r1; ++r) {
        uint8_t* dst = plane + (y + r) * kWidthPx + left;
        const uint8_t* from = src + r * w + c0;
        bool any = false;
        int64_t i = 0;
        for (; i + kWideBlendBytes <= n; i += kWideBlendBytes) {
            const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
            const __m256i keep = _mm256_cmpeq_epi8(px, skip32);
            if (_mm256_movemask_epi8(keep) == -1) continue;
            auto* at = reinterpret_cast<__m256i*>(dst + i);
            const __m256i old = _mm256_loadu_si256(at);
            _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_and_si256(px, low32), old, keep));
            any = true;
        }
        if (i < n) any |= blend_row(dst + i, from + i, n - i, skip);
        rows_add(s, any, y + r);
    }
    return s;
}

// blend_image_avx2 with the rest of each row (fewer than 32 columns: an image cut by the
// limit) as one masked step: only the image's own bytes are read, only its drawn ones written.
__attribute__((target("avx2,avx512bw,avx512vl"))) ImageRows
blend_image_avx512(uint8_t* plane, const uint8_t* src, int64_t w, int64_t y, int64_t left,
                   int64_t c0, int64_t c1, int64_t r0, int64_t r1, uint8_t skip) {
    const __m256i skip32 = _mm256_set1_epi8(static_cast<char>(skip));
    const __m256i low32 = _mm256_set1_epi8(kColourBits);
    const int64_t n = c1 - c0;
    const int64_t whole = n - n % kWideBlendBytes;
    const __mmask32 tail = static_cast<__mmask32>((uint64_t{1} << (n - whole)) - 1);
    ImageRows s;
    for (int64_t r = r0; r < r1; ++r) {
        uint8_t* dst = plane + (y + r) * kWidthPx + left;
        const uint8_t* from = src + r * w + c0;
        bool any = false;
        for (int64_t i = 0; i < whole; i += kWideBlendBytes) {
            const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
            const __mmask32 draw = _mm256_cmpneq_epi8_mask(px, skip32);
            if (draw == 0) continue;
            _mm256_mask_storeu_epi8(dst + i, draw, _mm256_and_si256(px, low32));
            any = true;
        }
        if (tail != 0) {
            const __m256i px = _mm256_maskz_loadu_epi8(tail, from + whole);
            const __mmask32 draw = _mm256_mask_cmpneq_epi8_mask(tail, px, skip32);
            if (draw != 0) {
                _mm256_mask_storeu_epi8(dst + whole, draw, _mm256_and_si256(px, low32));
                any = true;
            }
        }
        rows_add(s, any, y + r);
    }
    return s;
}
#endif

// The index of the last byte of an image that is not the skip value, or -1.
int64_t last_drawn(const uint8_t* src, int64_t n, uint8_t skip) {
    for (int64_t i = n - 1; i >= 0; --i)
        if (src[i] != skip) return i;
    return -1;
}

} // namespace

void graph_clip(int x1, int y1, int x2, int y2) {
    g_clip = {std::max<int64_t>(x1, 0), std::max<int64_t>(y1, 0), std::min<int64_t>(x2, kMaxX),
              std::min<int64_t>(y2, kMaxY)};
}

void graph_unclip() {
    g_clip = {0, 0, kMaxX, kMaxY};
}

toolkit_detail::ClipRect toolkit_detail::clip_limit() {
    return {g_clip.x1, g_clip.y1, g_clip.x2, g_clip.y2};
}

void igraph(unsigned char mde) {
    if (pc::video_mode() != mde) pc::video_set_mode(mde);
}

void ppixel(int x, int y, int c) {
    Pass p = pass_begin();
    put(p, x, y, c);
    pass_end(p);
}

void pimage(int x, int y, int w, int h, const uint8_t* src, uint8_t skip) {
    if (src == nullptr || w <= 0 || h <= 0) return;
    Pass p = pass_begin();
    // The adapter is left with the mask of the last pixel drawn, on the screen or not.
    const int64_t last = last_drawn(src, int64_t{w} * h, skip);
    if (last >= 0) set_mask(p, pixel_mask(int64_t{x} + last % w));
    // Only the columns and rows within the limit (the screen, unless graph_clip narrows it) are
    // visited.
    const int64_t c0 = std::max<int64_t>(0, g_clip.x1 - x);
    const int64_t c1 = std::min<int64_t>(w, g_clip.x2 + 1 - x);
    const int64_t r0 = std::max<int64_t>(0, g_clip.y1 - y);
    const int64_t r1 = std::min<int64_t>(h, g_clip.y2 + 1 - y);
    // The rows written are gathered here and recorded once.
    const int64_t left = int64_t{x} + c0;
    ImageRows s;
    if (r0 < r1 && c0 < c1) {
#if defined(__x86_64__) || defined(__i386__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        static const bool avx512 =
            avx2 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
        if (avx512 && (c1 - c0) % kWideBlendBytes != 0)
            s = blend_image_avx512(p.plane, src, w, y, left, c0, c1, r0, r1, skip);
        else if (avx2)
            s = blend_image_avx2(p.plane, src, w, y, left, c0, c1, r0, r1, skip);
        else
            s = blend_image(p.plane, src, w, y, left, c0, c1, r0, r1, skip);
#else
        s = blend_image(p.plane, src, w, y, left, c0, c1, r0, r1, skip);
#endif
    }
    if (s.first >= 0) wrote(p, left, s.first, left + (c1 - c0) - 1, s.last);
    pass_end(p);
}

void hline(int x1, int y1, int x2, int c) {
    Pass p = pass_begin();
    span(p, x1, y1, x2, c);
    pass_end(p);
}

void vline(int x1, int y1, int y2, int c) {
    Pass p = pass_begin();
    column(p, x1, y1, y2, c);
    pass_end(p);
}

void xline(int x1, int y1, int x2, int y2, int c) {
    mouse_off();
    Pass p = pass_begin();
    Line line = line_begin(x1, y1, x2, y2);
    if (on_screen(x1, y1) && on_screen(x2, y2))
        walk_on_screen(p, line, x2, y2, c);
    else
        walk_clipped(p, line, c);
    set_mask(p, pixel_mask(x2)); // the last pixel, even when the walk stopped off the screen
    pass_end(p);
    mouse_on();
}

void box(int x1, int y1, int x2, int y2, int c) {
    mouse_off();
    Pass p = pass_begin();
    fill(p, x1, y1, x2, y2, c);
    pass_end(p);
    mouse_on();
}

void rectagle(int x1, int y1, int x2, int y2, int c) {
    mouse_off();
    Pass p = pass_begin();
    // The side columns leave the top row alone; the top and bottom rows close the corners.
    columns(p, x1, x2, y1, y2, c, c);
    span(p, x1, y1, x2, c);
    span(p, x1, y2, x2, c);
    pass_end(p);
    mouse_on();
}

namespace {

// Bony's rings (and its face, in colour face unless it is -1) on a rectangle wholly on the
// screen, deeper and wider than twice the depth d: the pixels, mask and rows that the rings
// drawn one after the other (top, left, right, bottom) and then the face's fill leave. Top row
// i is light to x2 - i and dark after it (the right columns of the outer rings), bottom row i
// light up to x1 + i - 1 and dark from there, and every row between is d light pixels, the
// face, and d dark ones.
void bevel_rows(Pass& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Bevel& bevel,
                int64_t d, int face) {
    uint8_t* const plane = p.plane;
    const auto light = static_cast<uint8_t>(bevel.light & kColourBits);
    const auto dark = static_cast<uint8_t>(bevel.dark & kColourBits);
    for (int64_t i = 0; i < d; ++i) {
        uint8_t* top = plane + (y1 + i) * kWidthPx;
        fill_row(top + x1, light, static_cast<size_t>(x2 - i - x1 + 1));
        fill_row(top + x2 - i + 1, dark, static_cast<size_t>(i));
        uint8_t* bottom = plane + (y2 - i) * kWidthPx;
        fill_row(bottom + x1, light, static_cast<size_t>(i));
        fill_row(bottom + x1 + i, dark, static_cast<size_t>(x2 - x1 - i + 1));
    }
    const auto inner = static_cast<size_t>(x2 - x1 + 1 - 2 * d);
    const auto colour = static_cast<uint8_t>(face & kColourBits);
    for (int64_t y = y1 + d; y <= y2 - d; ++y) {
        uint8_t* row = plane + y * kWidthPx;
        for (int64_t j = 0; j < d; ++j) {
            row[x1 + j] = light;
            row[x2 - j] = dark;
        }
        if (face >= 0) fill_row(row + x1 + d, colour, inner);
    }
    set_mask(p, span_end_mask(x1 + d, x2 - d)); // the face's fill, drawn or not, comes last
    wrote(p, x1, y1, x2, y2);
}

// Bony's work with or without its face: the rings, then the face filled with clr or, when
// with_face is false, left as it is but recorded (mask and rows) as the fill would have been.
void bevel_rect(int x1, int y1, int x2, int y2, int clr, int st, int h, bool with_face) {
    const Bevel& bevel = st >= 0 && st < kBevelStates ? kBevels[st] : kBevels[0];
    const int64_t depth = std::max(h, 0);
    // Rings past the middle of the rectangle are empty, and rings past every edge of the
    // screen are invisible: neither needs visiting, whatever h is.
    const int64_t middle = std::max(int64_t{x2} - x1, int64_t{y2} - y1) / 2 + 1;
    const int64_t reach = std::max({kMaxY - y1, kMaxX - x1, int64_t{x2}, int64_t{y2}}) + 1;
    const int64_t rings = std::clamp<int64_t>(std::min({depth, middle, reach}), 0, depth);

    mouse_off();
    Pass p = pass_begin();
    if (rings > 0 && rings == depth && x1 >= g_clip.x1 && y1 >= g_clip.y1 && x2 <= g_clip.x2 &&
        y2 <= g_clip.y2 && int64_t{x2} - x1 >= 2 * depth && int64_t{y2} - y1 >= 2 * depth) {
        // Wholly on the screen with room for every ring and a face: the rings meet nowhere but
        // at their corners, and the rectangle is drawn row by row, each row's pixels once.
        bevel_rows(p, x1, y1, x2, y2, bevel, depth, with_face ? clr : -1);
        pass_end(p);
        mouse_on();
        return;
    }
    for (int64_t i = 0; i < rings; ++i) {
        span(p, x1 + i, y1 + i, x2 - i, bevel.light);                        // top
        columns(p, x1 + i, x2 - i, y1 + i, y2 - i, bevel.light, bevel.dark); // left, right
        span(p, x1 + i, y2 - i, x2 - i, bevel.dark); // bottom, over the lower corners
    }
    if (with_face) {
        // The face is a box of its own, hiding the pointer again inside the frame's hide.
        mouse_off();
        fill(p, x1 + depth, y1 + depth, x2 - depth, y2 - depth, clr);
        mouse_on();
    } else {
        fill_marks(p, x1 + depth, y1 + depth, x2 - depth, y2 - depth);
    }
    pass_end(p);
    mouse_on();
}

} // namespace

void bony(int x1, int y1, int x2, int y2, int clr, int st, int h) {
    bevel_rect(x1, y1, x2, y2, clr, st, h, true);
}

void toolkit_detail::bony_frame(int x1, int y1, int x2, int y2, int st, int h) {
    bevel_rect(x1, y1, x2, y2, 0, st, h, false);
}

void toolkit_detail::bit_rows(int x, int y, const uint8_t* rows, int n, int c) {
    if (rows == nullptr || n <= 0) return;
    Pass p = pass_begin();
    int64_t last_px = 0; // the last set pixel in row order, whose mask the controller keeps
    bool any = false;
    for (int r = 0; r < n; ++r) {
        const int64_t row = int64_t{y} + r;
        for (unsigned bits = rows[r]; bits != 0;) {
            // The run of set bits that starts at the leftmost one still to draw.
            const int start = std::countl_zero(static_cast<uint8_t>(bits));
            const int len = std::countl_one(static_cast<uint8_t>(bits << start));
            span(p, int64_t{x} + start, row, int64_t{x} + start + len - 1, c);
            last_px = int64_t{x} + start + len - 1;
            any = true;
            bits &= kAllBits >> (start + len);
        }
    }
    if (!any) return; // no pixel drawn: the controller is left as it was
    set_mask(p, pixel_mask(last_px));
    pass_end(p);
}

void txtbios() {
    pc::video_gc(kWriteModePlain, kAllBits);
}
