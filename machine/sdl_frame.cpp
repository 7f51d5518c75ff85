// The window's picture without the window: fitting, mapping back, the pointer, the palette.
#include "machine/sdl_frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace machine {

namespace {

constexpr uint8_t kColourMask = 0x0F;     // a pixel's colour bits; a set mask bit is colour 15
constexpr uint16_t kLeftmostBit = 0x8000; // the pointer's leftmost pixel
constexpr int kPaletteColours = 16;

// The driver's arrow: 'X' black outline, '.' white inside, ' ' the screen shows through.
constexpr const char* kArrowArt[kPointerSidePx] = {
    "X          ", //
    "XX         ", //
    "X.X        ", //
    "X..X       ", //
    "X...X      ", //
    "X....X     ", //
    "X.....X    ", //
    "X......X   ", //
    "X.......X  ", //
    "X........X ", //
    "X.....XXXXX", //
    "X..X..X    ", //
    "X.X X..X   ", //
    "XX  X..X   ", //
    "     X..X  ", //
    "      XX   ", //
};

// AND words then XOR words of the art above.
constexpr std::array<uint16_t, pc::kMouseShapeWords> arrow_masks() {
    std::array<uint16_t, pc::kMouseShapeWords> m{};
    for (int row = 0; row < kPointerSidePx; ++row) {
        uint16_t and_bits = 0xFFFF, xor_bits = 0;
        for (int col = 0; col < kPointerSidePx && kArrowArt[row][col]; ++col) {
            uint16_t bit = static_cast<uint16_t>(kLeftmostBit >> col);
            char c = kArrowArt[row][col];
            if (c == 'X' || c == '.') and_bits = static_cast<uint16_t>(and_bits & ~bit);
            if (c == '.') xor_bits = static_cast<uint16_t>(xor_bits | bit);
        }
        m[row] = and_bits;
        m[kPointerSidePx + row] = xor_bits;
    }
    return m;
}

constexpr std::array<uint16_t, pc::kMouseShapeWords> kArrowMasks = arrow_masks();

} // namespace

View view_fit(int out_w_px, int out_h_px, int pic_w_px, int pic_h_px) {
    View v;
    if (pic_w_px > 0 && pic_h_px > 0)
        v.scale = std::max(1, std::min(out_w_px / pic_w_px, out_h_px / pic_h_px));
    v.w_px = pic_w_px * v.scale;
    v.h_px = pic_h_px * v.scale;
    v.x_px = (out_w_px - v.w_px) / 2; // negative when the window is smaller than the picture
    v.y_px = (out_h_px - v.h_px) / 2;
    return v;
}

void view_to_board(const View& v, int pic_w_px, int pic_h_px, int board_w, int board_h,
                   int win_x_px, int win_y_px, int& x, int& y) {
    int scale = std::max(1, v.scale);
    // The picture pixel under the point, kept on the picture (the bands around it count as
    // its nearest edge).
    int px = std::clamp(win_x_px - v.x_px, 0, std::max(0, pic_w_px * scale - 1)) / scale;
    int py = std::clamp(win_y_px - v.y_px, 0, std::max(0, pic_h_px * scale - 1)) / scale;
    x = pic_w_px > 0 ? std::clamp(px * board_w / pic_w_px, 0, std::max(0, board_w - 1)) : 0;
    y = pic_h_px > 0 ? std::clamp(py * board_h / pic_h_px, 0, std::max(0, board_h - 1)) : 0;
}

const uint16_t* pointer_arrow_masks() {
    return kArrowMasks.data();
}

void pointer_draw(pc::Picture& pic, int x, int y, int hot_x, int hot_y, const uint16_t* masks) {
    if (!masks) return;
    const int left = x - hot_x, top = y - hot_y;
    for (int row = 0; row < kPointerSidePx; ++row) {
        int py = top + row;
        if (py < 0 || py >= pic.height_px) continue;
        uint16_t and_bits = masks[row], xor_bits = masks[kPointerSidePx + row];
        for (int col = 0; col < kPointerSidePx; ++col) {
            int px = left + col;
            if (px < 0 || px >= pic.width_px) continue;
            uint16_t bit = static_cast<uint16_t>(kLeftmostBit >> col);
            uint8_t& p = pic.pixels[size_t(py) * size_t(pic.width_px) + size_t(px)];
            if (!(and_bits & bit)) p = 0;
            if (xor_bits & bit) p ^= kColourMask;
        }
    }
}

void pointer_draw_driver(pc::Picture& pic, uint8_t mode, const pc::MouseDriver& mouse) {
    if (mode != pc::kModeGraphics || !mouse.installed || mouse.hide != 0) return;
    if (mouse.custom_shape)
        pointer_draw(pic, mouse.x, mouse.y, mouse.hot_x, mouse.hot_y, mouse.shape);
    else
        pointer_draw(pic, mouse.x, mouse.y, 0, 0, pointer_arrow_masks());
}

void picture_to_xrgb(const pc::Picture& pic, uint32_t* out, int pitch_px) {
    View whole;
    whole.w_px = pic.width_px;
    whole.h_px = pic.height_px;
    picture_rect_to_pixels(pic, Rect{0, 0, pic.width_px, pic.height_px}, whole, pixel_table_xrgb(),
                           out, pitch_px, pitch_px, pic.height_px);
}

PixelTable pixel_table_xrgb() {
    PixelTable t{};
    for (int i = 0; i < kPaletteColours; ++i)
        t[size_t(i)] = uint32_t(pc::kPalette[i][0]) << 16 | uint32_t(pc::kPalette[i][1]) << 8 |
                       pc::kPalette[i][2];
    return t;
}

Rect pointer_square(const pc::Picture& pic, uint8_t mode, const pc::MouseDriver& mouse) {
    if (mode != pc::kModeGraphics || !mouse.installed || mouse.hide != 0) return Rect{};
    const int hot_x = mouse.custom_shape ? mouse.hot_x : 0;
    const int hot_y = mouse.custom_shape ? mouse.hot_y : 0;
    const int left = std::max(0, mouse.x - hot_x), top = std::max(0, mouse.y - hot_y);
    const int right = std::min(pic.width_px, mouse.x - hot_x + kPointerSidePx);
    const int bottom = std::min(pic.height_px, mouse.y - hot_y + kPointerSidePx);
    if (right <= left || bottom <= top) return Rect{};
    return Rect{left, top, right - left, bottom - top};
}

namespace {

// The picture columns or rows first..last (last excluded) of r that lie wholly in a window
// span of out_px pixels at offset origin_px and scale.
void visible_span(int from, int count, int origin_px, int scale, int out_px, int& first,
                  int& last) {
    // Picture pixel c covers window pixels origin + c * scale .. origin + (c + 1) * scale - 1.
    const int lowest = origin_px >= 0 ? 0 : (-origin_px + scale - 1) / scale;
    const int highest = (out_px - origin_px) / scale; // first pixel that does not fit
    first = std::max(from, lowest);
    last = std::min(from + count, highest);
}

// The table split into its four bytes, plane k holding byte k of every entry: the form the
// vector lookups shuffle from.
struct Lookup {
    const uint32_t* table;
    alignas(16) uint8_t planes[4][kPaletteColours];
};

Lookup lookup_of(const PixelTable& t) {
    Lookup l{};
    l.table = t.data();
    for (int i = 0; i < kPaletteColours; ++i)
        for (int k = 0; k < 4; ++k) l.planes[k][i] = uint8_t(t[size_t(i)] >> (8 * k));
    return l;
}

// dst[i * scale .. i * scale + scale - 1] = table[src[i] & 15] for n pixels.
void convert_row_plain(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale) {
    const uint32_t* table = lookup.table;
    if (scale == 1) {
        for (int i = 0; i < n; ++i) dst[i] = table[src[i] & kColourMask];
        return;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t px = table[src[i] & kColourMask];
        for (int k = 0; k < scale; ++k) dst[i * scale + k] = px;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same 16 pixels at a time: each byte of the 16 table entries is looked up with one
// shuffle, and the four byte planes are interleaved back into pixels. Scales 1 and 2.
__attribute__((target("ssse3"))) void
convert_row_ssse3(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale) {
    const auto& planes = lookup.planes;
    const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
    const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
    const __m128i p2 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
    const __m128i p3 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
    const __m128i low = _mm_set1_epi8(kColourMask);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i idx =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), low);
        const __m128i b0 = _mm_shuffle_epi8(p0, idx), b1 = _mm_shuffle_epi8(p1, idx);
        const __m128i b2 = _mm_shuffle_epi8(p2, idx), b3 = _mm_shuffle_epi8(p3, idx);
        const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i lo23 = _mm_unpacklo_epi8(b2, b3), hi23 = _mm_unpackhi_epi8(b2, b3);
        const __m128i px[4] = {_mm_unpacklo_epi16(lo01, lo23), _mm_unpackhi_epi16(lo01, lo23),
                               _mm_unpacklo_epi16(hi01, hi23), _mm_unpackhi_epi16(hi01, hi23)};
        if (scale == 1) {
            auto* out = reinterpret_cast<__m128i*>(dst + i);
            for (int k = 0; k < 4; ++k) _mm_storeu_si128(out + k, px[k]);
        } else {
            auto* out = reinterpret_cast<__m128i*>(dst + 2 * i);
            for (int k = 0; k < 4; ++k) {
                _mm_storeu_si128(out + 2 * k, _mm_unpacklo_epi32(px[k], px[k]));
                _mm_storeu_si128(out + 2 * k + 1, _mm_unpackhi_epi32(px[k], px[k]));
            }
        }
    }
    convert_row_plain(src + i, n - i, lookup, dst + i * scale, scale);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same 32 pixels at a time with 32-byte vectors. Each half of a vector works on its own
// 16 pixels, so the pixels come out of the interleave in quarters of both halves and are put
// back in order with lane permutes. Scales 1 and 2.
__attribute__((target("avx2"))) void
convert_row_avx2(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale) {
    const auto& planes = lookup.planes;
    __m256i p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(planes[k])));
    const __m256i low = _mm256_set1_epi8(kColourMask);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i idx =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), low);
        const __m256i b0 = _mm256_shuffle_epi8(p[0], idx), b1 = _mm256_shuffle_epi8(p[1], idx);
        const __m256i b2 = _mm256_shuffle_epi8(p[2], idx), b3 = _mm256_shuffle_epi8(p[3], idx);
        const __m256i lo01 = _mm256_unpacklo_epi8(b0, b1), hi01 = _mm256_unpackhi_epi8(b0, b1);
        const __m256i lo23 = _mm256_unpacklo_epi8(b2, b3), hi23 = _mm256_unpackhi_epi8(b2, b3);
        // q0: pixels 0-3 and 16-19, q1: 4-7 and 20-23, q2: 8-11 and 24-27, q3: 12-15, 28-31
        const __m256i q0 = _mm256_unpacklo_epi16(lo01, lo23),
                      q1 = _mm256_unpackhi_epi16(lo01, lo23);
        const __m256i q2 = _mm256_unpacklo_epi16(hi01, hi23),
                      q3 = _mm256_unpackhi_epi16(hi01, hi23);
        if (scale == 1) {
            auto* out = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(out, _mm256_permute2x128_si256(q0, q1, 0x20));
            _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
            _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
            _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
        } else {
            auto* out = reinterpret_cast<__m256i*>(dst + 2 * i);
            const __m256i q[4] = {q0, q1, q2, q3};
            for (int k = 0; k < 4; ++k) {
                // each pixel twice: a = 4k, 4k, 4k+1, 4k+1 | the same of the upper half, b the
                // next two
                const __m256i a = _mm256_unpacklo_epi32(q[k], q[k]);
                const __m256i b = _mm256_unpackhi_epi32(q[k], q[k]);
                _mm256_storeu_si256(out + k, _mm256_permute2x128_si256(a, b, 0x20));
                _mm256_storeu_si256(out + 4 + k, _mm256_permute2x128_si256(a, b, 0x31));
            }
        }
    }
    convert_row_ssse3(src + i, n - i, lookup, dst + i * scale, scale);
}
#endif

void convert_row(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (avx2 && (scale == 1 || scale == 2)) return convert_row_avx2(src, n, lookup, dst, scale);
    if (ssse3 && (scale == 1 || scale == 2)) return convert_row_ssse3(src, n, lookup, dst, scale);
#endif
    convert_row_plain(src, n, lookup, dst, scale);
}

} // namespace

Rect view_rect(const View& v, const Rect& r, int pic_w_px, int pic_h_px, int out_w_px,
               int out_h_px) {
    const int scale = std::max(1, v.scale);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const int rx = std::max(0, r.x), ry = std::max(0, r.y);
    visible_span(rx, std::min(r.x + r.w, pic_w_px) - rx, v.x_px, scale, out_w_px, x0, x1);
    visible_span(ry, std::min(r.y + r.h, pic_h_px) - ry, v.y_px, scale, out_h_px, y0, y1);
    if (x1 <= x0 || y1 <= y0) return Rect{};
    return Rect{v.x_px + x0 * scale, v.y_px + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
}

void picture_rect_to_pixels(const pc::Picture& pic, const Rect& r, const View& v,
                            const PixelTable& table, uint32_t* out, int pitch_px, int out_w_px,
                            int out_h_px) {
    const int scale = std::max(1, v.scale);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const int rx = std::max(0, r.x), ry = std::max(0, r.y);
    visible_span(rx, std::min(r.x + r.w, pic.width_px) - rx, v.x_px, scale, out_w_px, x0, x1);
    visible_span(ry, std::min(r.y + r.h, pic.height_px) - ry, v.y_px, scale, out_h_px, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;
    const size_t row_bytes = size_t(x1 - x0) * size_t(scale) * sizeof(uint32_t);
    const Lookup lookup = lookup_of(table);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = &pic.pixels[size_t(y) * size_t(pic.width_px) + size_t(x0)];
        uint32_t* first =
            out + size_t(v.y_px + y * scale) * size_t(pitch_px) + size_t(v.x_px + x0 * scale);
        convert_row(src, x1 - x0, lookup, first, scale);
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + size_t(k) * size_t(pitch_px), first, row_bytes);
    }
}

} // namespace machine
