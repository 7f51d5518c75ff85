// Contact sheets as 4-bit indexed PNGs. libpng reports errors by longjmp, so the routine
// that calls it keeps only plain data in its own frame.
#include "sheet.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace sheet {

namespace {

// The VGA default palette, the colours the system draws with.
const png_color kVga[kColours] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// Two pixels share a byte at this depth; the packing in write_rows and the row buffer in
// sheet_write_png both depend on that.
constexpr int kBitDepth = 4;

bool write_rows(FILE* f, const Sheet& s, png_bytep packed) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass. An error in a later libpng call lands back here with a
    // nonzero value, so this one branch frees both structs for each failure. The caller closes the
    // file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width_px),
                 static_cast<png_uint_32>(s.height_px), kBitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, kVga, kColours);
    png_write_info(png, info);
    // Rounds up so that an odd width keeps its last pixel: 5 pixels take 3 bytes, the last low
    // half being 0.
    const int row_bytes = (s.width_px + 1) / 2;
    for (int y = 0; y < s.height_px; ++y) {
        for (int b = 0; b < row_bytes; ++b) {
            const int x = 2 * b;
            const uint8_t hi = s.pixels[size_t(y) * s.width_px + x] & 0x0F;
            const uint8_t lo =
                x + 1 < s.width_px ? s.pixels[size_t(y) * s.width_px + x + 1] & 0x0F : 0;
            // PNG wants the left pixel in the high half: colours 7 and 12 pack to 0x7C.
            packed[b] = static_cast<png_byte>(hi << 4 | lo);
        }
        png_write_row(png, packed);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Sheet sheet_make(int width_px, int height_px, uint8_t fill) {
    Sheet s;
    // A negative size becomes 0, which sheet_write_png later refuses as an empty sheet.
    s.width_px = width_px > 0 ? width_px : 0;
    s.height_px = height_px > 0 ? height_px : 0;
    s.pixels.assign(size_t(s.width_px) * size_t(s.height_px), fill);
    return s;
}

void sheet_put(Sheet& s, int x, int y, uint8_t colour) {
    // The x test matters even inside the buffer: x equal to the width would colour the first pixel
    // of the next row.
    if (x < 0 || y < 0 || x >= s.width_px || y >= s.height_px) return;
    s.pixels[size_t(y) * s.width_px + x] = colour;
}

void sheet_box(Sheet& s, int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) sheet_put(s, x, y, colour);
}

bool sheet_write_png(const Sheet& s, const char* path) {
    if (s.width_px <= 0 || s.height_px <= 0) {
        std::fprintf(stderr, "%s: error: an empty sheet\n", path);
        return false;
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return false;
    }
    // Owned here rather than in write_rows, because a longjmp must not skip a vector's destructor.
    std::vector<png_byte> packed(size_t(s.width_px + 1) / 2);
    bool ok = write_rows(f, s, packed.data());
    // fclose stands first so that the file is closed even after a failed write; a failed final
    // flush also counts as failure.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: error: cannot write the PNG\n", path);
        std::remove(path);
    }
    return ok;
}

} // namespace sheet
