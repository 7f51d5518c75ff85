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

// dst[i * scale .. i * scale + scale - 1] = table[src[i] & 15] for n pixels, and the same into
// twin when it is not null (the next row of a scaled picture, written from the same values
// rather than copied back out of dst).
void convert_row_plain(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale,
                       uint32_t* twin) {
    const uint32_t* table = lookup.table;
    for (int i = 0; i < n; ++i) {
        const uint32_t px = table[src[i] & kColourMask];
        for (int k = 0; k < scale; ++k) dst[i * scale + k] = px;
        if (twin)
            for (int k = 0; k < scale; ++k) twin[i * scale + k] = px;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Stores v as vector k of out, and of out2 when it is not null.
__attribute__((target("ssse3"))) inline void put128(__m128i* out, __m128i* out2, int k, __m128i v) {
    _mm_storeu_si128(out + k, v);
    if (out2) _mm_storeu_si128(out2 + k, v);
}
// The same for 32-byte vectors; with stream (out and out2 then 32-byte aligned) the stores go
// around the caches, straight to memory.
__attribute__((target("avx2"))) inline void put256(__m256i* out, __m256i* out2, int k, __m256i v,
                                                   bool stream) {
    if (stream) {
        _mm256_stream_si256(out + k, v);
        if (out2) _mm256_stream_si256(out2 + k, v);
        return;
    }
    _mm256_storeu_si256(out + k, v);
    if (out2) _mm256_storeu_si256(out2 + k, v);
}

// The same 16 pixels at a time: each byte of the 16 table entries is looked up with one
// shuffle, and the four byte planes are interleaved back into pixels. Scales 1 and 2.
__attribute__((target("ssse3"))) void convert_row_ssse3(const uint8_t* src, int n,
                                                        const Lookup& lookup, uint32_t* dst,
                                                        int scale, uint32_t* twin) {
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
        auto* out = reinterpret_cast<__m128i*>(dst + i * scale);
        auto* out2 = twin ? reinterpret_cast<__m128i*>(twin + i * scale) : nullptr;
        if (scale == 1) {
            for (int k = 0; k < 4; ++k) put128(out, out2, k, px[k]);
        } else {
            for (int k = 0; k < 4; ++k) {
                put128(out, out2, 2 * k, _mm_unpacklo_epi32(px[k], px[k]));
                put128(out, out2, 2 * k + 1, _mm_unpackhi_epi32(px[k], px[k]));
            }
        }
    }
    convert_row_plain(src + i, n - i, lookup, dst + i * scale, scale,
                      twin ? twin + i * scale : nullptr);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same 32 pixels at a time with 32-byte vectors. Each half of a vector works on its own
// 16 pixels, so the pixels come out of the interleave in quarters of both halves and are put
// back in order with lane permutes. Scales 1 and 2. With stream, dst and twin are 32-byte
// aligned and the whole vectors are stored around the caches.
__attribute__((target("avx2"))) void convert_row_avx2(const uint8_t* src, int n,
                                                      const Lookup& lookup, uint32_t* dst,
                                                      int scale, uint32_t* twin, bool stream) {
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
        auto* out = reinterpret_cast<__m256i*>(dst + i * scale);
        auto* out2 = twin ? reinterpret_cast<__m256i*>(twin + i * scale) : nullptr;
        if (scale == 1) {
            put256(out, out2, 0, _mm256_permute2x128_si256(q0, q1, 0x20), stream);
            put256(out, out2, 1, _mm256_permute2x128_si256(q2, q3, 0x20), stream);
            put256(out, out2, 2, _mm256_permute2x128_si256(q0, q1, 0x31), stream);
            put256(out, out2, 3, _mm256_permute2x128_si256(q2, q3, 0x31), stream);
        } else {
            const __m256i q[4] = {q0, q1, q2, q3};
            for (int k = 0; k < 4; ++k) {
                // each pixel twice: a = 4k, 4k, 4k+1, 4k+1 | the same of the upper half, b the
                // next two
                const __m256i a = _mm256_unpacklo_epi32(q[k], q[k]);
                const __m256i b = _mm256_unpackhi_epi32(q[k], q[k]);
                put256(out, out2, k, _mm256_permute2x128_si256(a, b, 0x20), stream);
                put256(out, out2, 4 + k, _mm256_permute2x128_si256(a, b, 0x31), stream);
            }
        }
    }
    convert_row_ssse3(src + i, n - i, lookup, dst + i * scale, scale,
                      twin ? twin + i * scale : nullptr);
}
#endif

// Whether this processor has AVX2.
bool have_avx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Converts a row at the widest vectors this processor has; twin as convert_row_plain, stream
// as convert_row_avx2 (only asked for when AVX2 is there).
void convert_row(const uint8_t* src, int n, const Lookup& lookup, uint32_t* dst, int scale,
                 uint32_t* twin, bool stream) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (have_avx2() && (scale == 1 || scale == 2))
        return convert_row_avx2(src, n, lookup, dst, scale, twin, stream);
    if (ssse3 && (scale == 1 || scale == 2))
        return convert_row_ssse3(src, n, lookup, dst, scale, twin);
#endif
    (void)stream;
    convert_row_plain(src, n, lookup, dst, scale, twin);
}

// Output of at least this many bytes is streamed to memory: a whole frame (1.2 MB at scale
// 1, 4.9 MB at 2) is read next by the X server, never again by us, and is larger than a
// core's cache, so storing it through the caches only adds a read of every line first.
constexpr size_t kStreamBytes = size_t{1} << 20;
constexpr uintptr_t kStreamAlign = 32;

bool aligned_for_stream(const uint32_t* p) {
    return p == nullptr || (reinterpret_cast<uintptr_t>(p) & (kStreamAlign - 1)) == 0;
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
    const bool big = have_avx2() && (scale == 1 || scale == 2) &&
                     row_bytes * size_t(scale) * size_t(y1 - y0) >= kStreamBytes;
    bool streamed = false;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = &pic.pixels[size_t(y) * size_t(pic.width_px) + size_t(x0)];
        uint32_t* first =
            out + size_t(v.y_px + y * scale) * size_t(pitch_px) + size_t(v.x_px + x0 * scale);
        // At scale 2 both window rows are written from the converted pixels; larger scales
        // copy the first row down.
        uint32_t* twin = scale == 2 ? first + size_t(pitch_px) : nullptr;
        const bool stream = big && aligned_for_stream(first) && aligned_for_stream(twin);
        streamed = streamed || stream;
        convert_row(src, x1 - x0, lookup, first, scale, twin, stream);
        for (int k = twin ? 2 : 1; k < scale; ++k)
            std::memcpy(first + size_t(k) * size_t(pitch_px), first, row_bytes);
    }
#if defined(__x86_64__) || defined(__i386__)
    if (streamed) _mm_sfence(); // the streamed stores are seen before the window is sent
#endif
}

} // namespace machine
