// Pictures of the board's screen and their PNG files.
//
// A picture is what the monitor shows, as palette indices: in mode 0x12 the graphics plane,
// in mode 3 the text screen drawn with the console font (640x400), in any other mode a black
// 640x480 frame. The files are indexed PNGs of bit depth 4 carrying the 16-colour palette.
// libpng reports errors by longjmp: every routine that calls it keeps only plain C data in its
// own frame, so an error unwinds nothing that has a destructor.
#include "pc/snapshot.h"

#include "pc/board.h"
#include "pc/console_font.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <string>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pc {

const uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, // 0 black
    {0x00, 0x00, 0xAA}, // 1 blue
    {0x00, 0xAA, 0x00}, // 2 green
    {0x00, 0xAA, 0xAA}, // 3 cyan
    {0xAA, 0x00, 0x00}, // 4 red
    {0xAA, 0x00, 0xAA}, // 5 magenta
    {0xAA, 0x55, 0x00}, // 6 brown
    {0xAA, 0xAA, 0xAA}, // 7 light grey
    {0x55, 0x55, 0x55}, // 8 dark grey
    {0x55, 0x55, 0xFF}, // 9 light blue
    {0x55, 0xFF, 0x55}, // 10 light green
    {0x55, 0xFF, 0xFF}, // 11 light cyan
    {0xFF, 0x55, 0x55}, // 12 light red
    {0xFF, 0x55, 0xFF}, // 13 light magenta
    {0xFF, 0xFF, 0x55}, // 14 yellow
    {0xFF, 0xFF, 0xFF}, // 15 white
};

namespace {

constexpr int kPaletteColours = 16;
constexpr uint8_t kColourMask = 0x0F;
constexpr int kTextWidthPx = kTextCols * kConsoleGlyphWidthPx;   // 640
constexpr int kTextHeightPx = kTextRows * kConsoleGlyphHeightPx; // 400
constexpr int kCursorFirstRowPx = 14; // the cursor underlines the last two rows of its cell
constexpr int kCursorLastRowPx = 15;
constexpr int kUnderlineRowPx = 15;            // an underlined cell: its last row in the foreground
constexpr int kPngBitDepth = 4;                // what we write: two pixels a byte
constexpr uint32_t kMaxPngSidePx = 4096;       // larger images are refused on reading
constexpr size_t kMaxPngChunkBytes = 1u << 20; // ancillary chunks beyond this are refused

Picture black_picture(int width_px, int height_px) {
    Picture pic;
    pic.width_px = width_px;
    pic.height_px = height_px;
    pic.pixels.assign(size_t(width_px) * size_t(height_px), 0);
    return pic;
}

// The text screen drawn cell by cell with the console font.
Picture render_text(const Video& v) {
    Picture pic = black_picture(kTextWidthPx, kTextHeightPx);
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            const uint8_t* cell = &v.text[(row * kTextCols + col) * 2];
            const uint8_t* glyph = kConsoleFont16[cell[0]];
            uint8_t fg = cell[1] & kColourMask;
            uint8_t bg = cell[1] >> 4; // bit 7 is a bright background (the VGA, blink off)
            bool cursor = v.cursor_shown && v.cursor_row == row && v.cursor_col == col;
            bool underline = v.text_marks[row * kTextCols + col] & kTextMarkUnderline;
            for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
                uint8_t bits = glyph[y];
                if (underline && y == kUnderlineRowPx) bits = 0xFF;
                if (cursor && y >= kCursorFirstRowPx && y <= kCursorLastRowPx) bits = 0xFF;
                uint8_t* out = &pic.pixels[size_t(row * kConsoleGlyphHeightPx + y) * kTextWidthPx +
                                           col * kConsoleGlyphWidthPx];
                for (int x = 0; x < kConsoleGlyphWidthPx; ++x)
                    out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    return pic;
}

// out[i] = in[i] & 0x0F for n bytes, one byte at a time.
void keep_colour_bits_plain(const uint8_t* in, uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = in[i] & kColourMask;
}

#if defined(__x86_64__) || defined(__i386__)
// The same 128 bytes at a time with 32-byte vector ands (stores as wide as memcpy's).
__attribute__((target("avx2"))) void keep_colour_bits_avx2(const uint8_t* in, uint8_t* out,
                                                           size_t n) {
    constexpr size_t kStepBytes = 128;
    const __m256i mask = _mm256_set1_epi8(kColourMask);
    size_t i = 0;
    for (; i + kStepBytes <= n; i += kStepBytes) {
        const auto* src = reinterpret_cast<const __m256i*>(in + i);
        auto* dst = reinterpret_cast<__m256i*>(out + i);
        const __m256i a = _mm256_loadu_si256(src), b = _mm256_loadu_si256(src + 1);
        const __m256i c = _mm256_loadu_si256(src + 2), d = _mm256_loadu_si256(src + 3);
        _mm256_storeu_si256(dst, _mm256_and_si256(a, mask));
        _mm256_storeu_si256(dst + 1, _mm256_and_si256(b, mask));
        _mm256_storeu_si256(dst + 2, _mm256_and_si256(c, mask));
        _mm256_storeu_si256(dst + 3, _mm256_and_si256(d, mask));
    }
    keep_colour_bits_plain(in + i, out + i, n - i);
}
#endif

// out[i] = in[i] & 0x0F for n bytes at the widest vectors this processor has; in and out are
// the same buffer or do not overlap.
void keep_colour_bits(const uint8_t* in, uint8_t* out, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return keep_colour_bits_avx2(in, out, n);
#endif
    keep_colour_bits_plain(in, out, n);
}

void png_error_jump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void png_warning_ignore(png_structp, png_const_charp) {}

// Writes already packed rows to an open file. Plain data only in this frame (see the top).
bool png_write_rows(FILE* f, int width_px, int height_px, png_bytepp rows) {
    png_color palette[kPaletteColours];
    for (int i = 0; i < kPaletteColours; ++i) {
        palette[i].red = kPalette[i][0];
        palette[i].green = kPalette[i][1];
        palette[i].blue = kPalette[i][2];
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_warning_ignore);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width_px), png_uint_32(height_px), kPngBitDepth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kPaletteColours);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// What the header of a PNG being read says.
struct PngHeader {
    png_uint_32 width_px, height_px;
    int bit_depth, colour_type;
};

// One pass over a PNG from the start of an open file. Without pixels it reads only the
// header into hdr; with pixels (sized by the caller from a first, header-only pass) it reads
// the indices, and refuses a file whose header differs from hdr or that is cut short. Plain
// data only in this frame (see the top).
bool png_read_pass(FILE* f, PngHeader& hdr, uint8_t* pixels) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_warning_ignore);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_user_limits(png, kMaxPngSidePx, kMaxPngSidePx);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);
    png_uint_32 w, h;
    int depth, type, interlace;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    bool ok = true;
    if (!pixels) {
        hdr = PngHeader{w, h, depth, type};
    } else if (w != hdr.width_px || h != hdr.height_px || type != PNG_COLOR_TYPE_PALETTE ||
               depth > 8) {
        ok = false;
    } else {
        png_set_packing(png); // 1, 2 and 4 bit indices become one byte each
        int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        ok = png_get_rowbytes(png, info) == w;
        for (int pass = 0; ok && pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels + size_t(y) * w, nullptr);
        if (ok) png_read_end(png, nullptr); // a file cut short after its pixels is refused too
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

} // namespace

bool operator==(const PictureBytes& a, const PictureBytes& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const PictureBytes& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

Picture snapshot_picture() {
    Picture pic;
    snapshot_picture_into(pic);
    return pic;
}

void snapshot_picture_into(Picture& pic) {
    // No lock: drawing writes the plane without one too, so the picture is simply what the
    // screen holds at this moment (a frame being drawn shows half drawn, as on the monitor).
    const Video& v = board().video;
    switch (v.mode) {
    case kModeGraphics: {
        constexpr size_t kPlaneBytes = sizeof v.plane;
        pic.width_px = kScreenWidthPx;
        pic.height_px = kScreenHeightPx;
        if (pic.pixels.size() != kPlaneBytes) {
            // A buffer of another size is dropped first, so that growing it copies nothing;
            // the new bytes are left unwritten (PictureBytes) for the one masked copy below.
            pic.pixels.clear();
            pic.pixels.resize(kPlaneBytes);
        }
        keep_colour_bits(v.plane, pic.pixels.data(), kPlaneBytes);
        return;
    }
    case kModeText: pic = render_text(v); return;
    default: pic = black_picture(kScreenWidthPx, kScreenHeightPx); return;
    }
}

void snapshot_rect_into(Picture& pic, int x, int y, int w, int h) {
    if (pic.width_px != kScreenWidthPx || pic.height_px != kScreenHeightPx ||
        pic.pixels.size() != sizeof board().video.plane)
        return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, kScreenWidthPx));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, kScreenHeightPx));
    if (x1 <= x0 || y1 <= y0) return;
    const uint8_t* plane = board().video.plane;
    uint8_t* out = pic.pixels.data();
    if (x0 == 0 && x1 == kScreenWidthPx) { // whole rows lie end to end
        const size_t from = size_t(y0) * kScreenWidthPx;
        keep_colour_bits(plane + from, out + from, size_t(y1 - y0) * kScreenWidthPx);
        return;
    }
    for (int row = y0; row < y1; ++row) {
        const size_t from = size_t(row) * kScreenWidthPx + size_t(x0);
        keep_colour_bits(plane + from, out + from, size_t(x1 - x0));
    }
}

bool picture_write_png(const Picture& pic, const char* host_path) {
    if (pic.width_px <= 0 || pic.height_px <= 0 || pic.width_px > int(kMaxPngSidePx) ||
        pic.height_px > int(kMaxPngSidePx) ||
        pic.pixels.size() != size_t(pic.width_px) * size_t(pic.height_px)) {
        errno = EINVAL;
        return false;
    }
    size_t row_bytes = (size_t(pic.width_px) + 1) / 2;
    std::vector<png_byte> packed(row_bytes * size_t(pic.height_px), 0);
    std::vector<png_bytep> rows(size_t(pic.height_px));
    for (int y = 0; y < pic.height_px; ++y) {
        png_bytep out = &packed[size_t(y) * row_bytes];
        rows[size_t(y)] = out;
        const uint8_t* in = &pic.pixels[size_t(y) * size_t(pic.width_px)];
        for (int x = 0; x < pic.width_px; ++x)
            out[x / 2] |= png_byte((in[x] & kColourMask) << (x % 2 ? 0 : 4));
    }

    // Written beside its place and renamed there whole: whoever waits for the picture (a script
    // that ends once its snapshots exist) never finds a half-written one, even when the writer
    // is ended in the middle.
    const std::string part = std::string(host_path) + ".part" + std::to_string(getpid());
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    errno = 0;
    bool ok = png_write_rows(f, pic.width_px, pic.height_px, rows.data());
    ok = std::fflush(f) == 0 && !std::ferror(f) && ok;
    int saved = errno ? errno : EIO; // libpng's own errors leave errno alone
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        saved = errno ? errno : EIO;
    }
    if (ok && std::rename(part.c_str(), host_path) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        std::remove(part.c_str()); // no half-written picture is left behind
        errno = saved;
    }
    return ok;
}

bool picture_read_png(const char* host_path, Picture& pic) {
    FILE* f = std::fopen(host_path, "rb");
    if (!f) return false;
    PngHeader hdr{};
    bool ok = png_read_pass(f, hdr, nullptr) && hdr.colour_type == PNG_COLOR_TYPE_PALETTE &&
              hdr.bit_depth <= 8 && hdr.width_px <= kMaxPngSidePx && hdr.height_px <= kMaxPngSidePx;
    Picture read;
    if (ok) {
        read.width_px = int(hdr.width_px);
        read.height_px = int(hdr.height_px);
        read.pixels.assign(size_t(hdr.width_px) * size_t(hdr.height_px), 0);
        std::rewind(f);
        ok = png_read_pass(f, hdr, read.pixels.data());
    }
    std::fclose(f);
    if (!ok) {
        errno = EINVAL;
        return false;
    }
    pic = std::move(read);
    return true;
}

bool snapshot_png(const char* host_path) {
    return picture_write_png(snapshot_picture(), host_path);
}

} // namespace pc
