// mkhosticon: one icon of our text art as a PNG of the host's desktop (RGBA, the art's
// transparent pixels transparent), scaled up without smoothing to the size asked for, so that
// the host's menu shows the PC with an icon of its own.
#include "art.h"
#include "cli.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kIconPx = 32;     // the art's icons are 32 by 32
constexpr int kMaxSizePx = 512; // the largest size the host's icon themes use
constexpr char kTransparentChar = '.';

// The VGA default palette, the colours the system draws with.
constexpr uint8_t kVga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr const char* kUsage =
    "usage: mkhosticon ART.txt NAME SIZE OUT.png\n"
    "  writes the icon NAME of an icon art file as a SIZE x SIZE PNG for the host's desktop\n";

// The 32 rows of the icon NAME of the art file: false, with a message, when it has none.
bool read_icon(const std::string& path, const std::string& name, std::vector<std::string>& rows) {
    std::ifstream in;
    if (!art::open_art(path, in)) return false;
    std::string text;
    int line = 0;
    bool found = false;
    while (art::next_line(in, text)) {
        ++line;
        if (!found) {
            found = text.rfind("icon ", 0) == 0 && art::same_name(text.substr(5), name);
            continue;
        }
        if (text.empty() || text[0] == ';') continue;
        if (text.size() != kIconPx) return art::fail(path, line, "an icon row is not 32 pixels");
        for (char c : text)
            if (c != kTransparentChar && !std::isxdigit(static_cast<unsigned char>(c)))
                return art::fail(path, line, "a pixel is not 0-9, a-f or .");
        rows.push_back(text);
        if (rows.size() == kIconPx) return true;
    }
    return art::fail(path, line,
                     found ? "the icon " + name + " ends early" : "there is no icon " + name);
}

// Colour index of a pixel character, -1 for a transparent one.
int colour_of(char c) {
    if (c == kTransparentChar) return -1;
    if (c >= '0' && c <= '9') return c - '0';
    return art::upper(c) - 'A' + 10;
}

// Writes the icon scaled to size_px as an RGBA PNG.
bool write_png(const std::vector<std::string>& rows, int size_px, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "%s: error: cannot write\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<uint8_t> row(static_cast<size_t>(size_px) * 4);
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, size_px, size_px, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size_px; ++y) {
            const std::string& art_row = rows[static_cast<size_t>(y * kIconPx / size_px)];
            for (int x = 0; x < size_px; ++x) {
                int c = colour_of(art_row[static_cast<size_t>(x * kIconPx / size_px)]);
                uint8_t* px = &row[static_cast<size_t>(x) * 4];
                for (int k = 0; k < 3; ++k) px[k] = c < 0 ? 0 : kVga[c][k];
                px[3] = c < 0 ? 0 : 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "%s: error: cannot write the PNG\n", path);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (int status = 0; cli::standard_option(argc, argv, "mkhosticon", kUsage, status))
        return status;
    if (argc != 5) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    char* end = nullptr;
    long size_px = std::strtol(argv[3], &end, 10);
    if (*end != 0 || size_px < kIconPx || size_px > kMaxSizePx) {
        std::fprintf(stderr, "mkhosticon: SIZE is %d to %d pixels, not %s\n", kIconPx, kMaxSizePx,
                     argv[3]);
        return 2;
    }
    std::vector<std::string> rows;
    if (!read_icon(argv[1], argv[2], rows)) return 1;
    return write_png(rows, static_cast<int>(size_px), argv[4]) ? 0 : 1;
}
