// Pictures of the screen: graphics plane and text screen rendering, PNG files written and read
// back, files that are not ours refused, and the compiled console font.
#include "pc/board.h"
#include "pc/console_font.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"
#include "tests/support/screen.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Draws on the board's plane or text memory, takes a picture and compares it with pixels worked
// out here from the font, the attributes and the dots drawn. For the reader, make_png builds files
// byte by byte from put_chunk and zlib_stored, so picture_read_png also meets depths, colour types
// and damage that the screen's own pictures do not give. Mode, screen memory and cursor are shared
// board state: a test sets the mode, then draws, then takes the picture. SnapshotTest gives each
// test a scratch directory for its files.
constexpr int kTextPictureHeightPx = 400;
constexpr uint8_t kPngColourGrey = 0, kPngColourRgb = 2, kPngColourPalette = 3,
                  kPngColourGreyAlpha = 4;

// --- A small PNG writer of our own, to make files libpng is then asked to read. ---

uint32_t crc32_of(const uint8_t* p, size_t n, uint32_t crc = 0) {
    // Inverted here and again on return, as CRC-32 asks. Since both ends do it, an earlier result
    // passed in as crc carries the sum on over more bytes.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The bracket is all ones when the low bit is 1 and zero otherwise, so the polynomial is
        // mixed in only when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest byte first: 0x01020304 goes out as 01 02 03 04. The shift count is signed so that the
// loop can end below zero.
void put_be32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void put_chunk(Bytes& out, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum at the end covers the four type letters
    // and the data. That is why the two are joined in body first.
    put_be32(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, crc32_of(body.data(), body.size()));
}

// zlib stream of stored (uncompressed) blocks.
Bytes zlib_stored(const Bytes& raw) {
    // A stored block's length field has 16 bits, so longer data must be split.
    constexpr size_t kStoredBlockMax = 65535;
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The test comes last so that empty input still gives one block, marked final. 70000 bytes
    // give two: 65535 with the mark 0, then 4465 with the mark 1.
    do {
        size_t n = std::min(kStoredBlockMax, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // The length is repeated with its bits inverted, low byte first like the length: 300 is
        // written 2C 01, then D3 FE.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the unpacked bytes: a starts at 1, b sums the values of a, both modulo 65521.
    // Unlike the block lengths it is stored highest byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(z, (b << 16) | a);
    return z;
}

// What make_png needs to know of a file. The caller must make samples_a_pixel agree with
// colour_type (3 for rgb, 2 for grey with alpha), for nothing here derives one from the other.
struct PngShape {
    uint32_t width_px, height_px;
    uint8_t bit_depth, colour_type;
    int palette_colours; // 0: no PLTE chunk
    int samples_a_pixel; // 1 for palette and grey
    bool with_pixels = true;
};

// A PNG whose pixel (x, y) holds sample value pick(x, y) (masked to the bit depth).
template <typename Pick>
Bytes make_png(const PngShape& s, Pick pick) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put_be32(ihdr, s.width_px);
    put_be32(ihdr, s.height_px);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {s.bit_depth, s.colour_type, 0, 0, 0});
    put_chunk(out, "IHDR", ihdr);
    if (s.palette_colours > 0) {
        Bytes plte;
        for (int i = 0; i < s.palette_colours; ++i) plte.insert(plte.end(), {uint8_t(i), 0, 0});
        put_chunk(out, "PLTE", plte);
    }
    // Left empty without pixels, yet still wrapped below, so the file has an IDAT chunk whose
    // stream unpacks to nothing.
    Bytes raw;
    if (s.with_pixels) {
        size_t row_bits = size_t(s.width_px) * s.bit_depth * size_t(s.samples_a_pixel);
        for (uint32_t y = 0; y < s.height_px; ++y) {
            raw.push_back(0); // filter: none
            // Each row starts on a whole byte, so its bits are rounded up: 13 pixels of 1 bit take
            // 2 bytes, the last 3 bits staying 0.
            Bytes row((row_bits + 7) / 8, 0);
            size_t bit = 0;
            for (uint32_t x = 0; x < s.width_px; ++x) {
                for (int k = 0; k < s.samples_a_pixel; ++k, bit += s.bit_depth) {
                    uint32_t v = uint32_t(pick(x, y)) & ((1u << s.bit_depth) - 1);
                    // Samples fill a byte from its high end: at depth 4 the first is shifted by 4
                    // and the second by 0. This holds for depths that divide 8, where no sample
                    // crosses a byte.
                    row[bit / 8] |= uint8_t(v << (8 - s.bit_depth - bit % 8));
                }
            }
            raw.insert(raw.end(), row.begin(), row.end());
        }
    }
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", {});
    return out;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so callers check the size of what they look
    // for.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const Bytes& data) {
    // Truncation matters because tests write several cases to one name. The stream closes on
    // return, so the bytes are out before the reader opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// The data of the first chunk of a type in a PNG file; empty when there is none.
Bytes png_chunk(const Bytes& file, const char* type) {
    // The overhead is length, type and checksum, 4 bytes each. The loop goes on only while that
    // much is left, which keeps the reads of length and type inside the file.
    constexpr size_t kSignatureBytes = 8, kChunkOverheadBytes = 12;
    for (size_t pos = kSignatureBytes; pos + kChunkOverheadBytes <= file.size();) {
        uint32_t len = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 |
                       uint32_t(file[pos + 2]) << 8 | file[pos + 3];
        // A length that runs past the end of the file is not believed: the chunk is passed over
        // and the search ends.
        if (std::memcmp(&file[pos + 4], type, 4) == 0 && pos + 8 + len <= file.size())
            return Bytes(file.begin() + long(pos + 8), file.begin() + long(pos + 8 + len));
        pos += kChunkOverheadBytes + len;
    }
    return {};
}

class SnapshotTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The process number and the test's name keep tests that run at the same time apart.
        // Remains of an earlier run under the same name are removed before the directory is made.
        dir_ = fs::temp_directory_path() /
               ("volpane-snapshot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        BoardTest::TearDown();
    }
    // Returns a string by value, so a c_str() taken straight from the call lasts only to the end
    // of that full expression; tests that need the name again keep the string.
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Fills the text screen with one character and attribute.
    static void fill_text(uint8_t ch, uint8_t attr) {
        uint8_t* t = pc::video_text();
        // A cell is two bytes, the character and then its attribute.
        for (int i = 0; i < pc::kTextScreenBytes; i += 2) t[i] = ch, t[i + 1] = attr;
    }
    static void put_cell(int row, int col, uint8_t ch, uint8_t attr) {
        uint8_t* cell = pc::video_text() + (row * pc::kTextCols + col) * 2;
        cell[0] = ch;
        cell[1] = attr;
    }
    static uint8_t at(const pc::Picture& pic, int x, int y) {
        // Pixels lie row after row, one byte each, with the picture's own width as the step, so
        // this serves both text and graphics pictures.
        return pic.pixels[size_t(y) * size_t(pic.width_px) + size_t(x)];
    }

    fs::path dir_;
};

TEST_F(SnapshotTest, PaletteIsTheVgaDefault) {
    // Written out here so that a change of pc::kPalette shows. Bits 2, 1 and 0 of the number give
    // red, green and blue 0xAA, and bit 3 adds 0x55 to all three; colour 6 has its green halved
    // and so is brown.
    const uint8_t vga[16][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pc::kPalette[i][k], vga[i][k]) << "colour " << i;
}

TEST_F(SnapshotTest, GraphicsPlaneRoundTripsThroughPng) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    struct Dot {
        int x, y;
        uint8_t stored, shown; // only the low 4 bits reach the screen
    };
    // The four corners catch a wrong step or a flipped picture. The last two carry stray high
    // bits: 0xF5 must show as 5 and 0x80 as 0.
    std::vector<Dot> dots = {{0, 0, 15, 15},   {639, 0, 1, 1},      {0, 479, 14, 14},
                             {639, 479, 9, 9}, {321, 240, 0xF5, 5}, {100, 7, 0x80, 0}};
    for (int c = 0; c < 16; ++c) dots.push_back({200 + c, 300, uint8_t(c), uint8_t(c)});
    uint8_t* plane = pc::video_plane();
    for (const Dot& d : dots) plane[d.y * pc::kScreenWidthPx + d.x] = d.stored;

    pc::Picture pic = pc::snapshot_picture();
    ASSERT_EQ(pic.width_px, pc::kScreenWidthPx);
    ASSERT_EQ(pic.height_px, pc::kScreenHeightPx);
    size_t lit = 0;
    for (uint8_t p : pic.pixels) lit += p != 0;
    // 6 dots and 16 colours make 22, of which 20 are lit. The count also needs every other pixel
    // to be 0 after the mode was set.
    EXPECT_EQ(lit, dots.size() - 2); // colour 0 twice
    for (const Dot& d : dots) EXPECT_EQ(at(pic, d.x, d.y), d.shown) << d.x << "," << d.y;

    std::string file = path("plane.png");
    // Takes the screen anew, so the plane must not change between pic and this call if the two are
    // to match.
    ASSERT_TRUE(pc::snapshot_png(file.c_str()));
    pc::Picture back;
    ASSERT_TRUE(pc::picture_read_png(file.c_str(), back));
    EXPECT_EQ(back.width_px, pic.width_px);
    EXPECT_EQ(back.height_px, pic.height_px);
    EXPECT_TRUE(testsupport::pictures_match(pic, back));

    Bytes png = read_file(file);
    Bytes ihdr = png_chunk(png, "IHDR");
    ASSERT_EQ(ihdr.size(), 13u);
    // Width and height fill the first 8 bytes of the header, so the depth is byte 8 and the colour
    // type byte 9.
    EXPECT_EQ(ihdr[8], 4) << "bit depth";
    EXPECT_EQ(ihdr[9], kPngColourPalette) << "colour type";
    Bytes plte = png_chunk(png, "PLTE");
    ASSERT_EQ(plte.size(), 16u * 3u);
    EXPECT_EQ(std::memcmp(plte.data(), pc::kPalette, plte.size()), 0);
}

TEST_F(SnapshotTest, TextCellShowsItsGlyphInItsColours) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    // The cursor is put out of sight, as it would add foreground pixels to the cell it stands on.
    pc::video_set_cursor(-1, -1);
    struct Case {
        int row, col;
        uint8_t ch, attr, fg, bg;
    };
    const Case cases[] = {
        {3, 5, 'A', 0x1E, 14, 1},    // yellow on blue
        {0, 0, 0xC9, 0x9C, 12, 9},   // bit 7: a bright background, not blinking
        {24, 79, 0x85, 0x70, 0, 7},  // black on light grey, last cell
        {12, 40, 0xDB, 0x0F, 15, 0}, // full block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.row << "," << c.col);
        fill_text(' ', 0x20); // green around it, so a cell drawn off by one shows
        put_cell(c.row, c.col, c.ch, c.attr);
        pc::Picture pic = pc::snapshot_picture();
        ASSERT_EQ(pic.width_px, pc::kTextCols * pc::kConsoleGlyphWidthPx);
        ASSERT_EQ(pic.height_px, kTextPictureHeightPx);
        int fg_count = 0;
        for (int y = 0; y < pc::kConsoleGlyphHeightPx; ++y) {
            for (int x = 0; x < pc::kConsoleGlyphWidthPx; ++x) {
                // The glyph's leftmost pixel is its highest bit. The attribute's low half is the
                // foreground and its high half the background: 0x1E is 14 on 1.
                bool set = pc::kConsoleFont16[c.ch][y] & (0x80 >> x);
                uint8_t want = set ? c.fg : c.bg;
                fg_count += set;
                ASSERT_EQ(at(pic, c.col * 8 + x, c.row * 16 + y), want)
                    << "pixel " << x << "," << y;
            }
        }
        // Without this a glyph with no pixels would pass the comparison as plain background.
        EXPECT_GT(fg_count, 0);
        size_t green = 0;
        for (uint8_t p : pic.pixels) green += p == 2;
        // One cell is 128 pixels. The sum works because no case uses colour 2 for its own
        // foreground or background.
        EXPECT_EQ(green, pic.pixels.size() - 8 * 16) << "the other cells are untouched";
    }
}

TEST_F(SnapshotTest, CursorUnderlinesItsCellInTheForeground) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    constexpr int kRow = 10, kCol = 20;
    struct Case {
        const char* what;
        int cursor_row, cursor_col;
        uint8_t ch;
        bool underlined;
    };
    const Case cases[] = {
        {"on a space", kRow, kCol, ' ', true},
        {"on a descender", kRow, kCol, 'g', true},
        {"hidden", -1, -1, ' ', false},
        {"in the next cell", kRow, kCol + 1, ' ', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_text(' ', 0x07);
        put_cell(kRow, kCol, c.ch, 0x4A); // light green on red
        pc::video_set_cursor(c.cursor_row, c.cursor_col);
        pc::Picture pic = pc::snapshot_picture();
        for (int y = 0; y < pc::kConsoleGlyphHeightPx; ++y) {
            for (int x = 0; x < pc::kConsoleGlyphWidthPx; ++x) {
                // The cursor fills the glyph's last two rows, 14 and 15, across the whole width
                // and is added to the letter's own pixels. In the next cell or hidden it must
                // leave this one alone.
                bool set = (pc::kConsoleFont16[c.ch][y] & (0x80 >> x)) || (c.underlined && y >= 14);
                ASSERT_EQ(at(pic, kCol * 8 + x, kRow * 16 + y), set ? 10 : 4)
                    << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(SnapshotTest, AnyOtherModeShowsBlack) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    // Filled with a visible colour, so that black can only come from the mode and not from an
    // empty plane.
    std::memset(pc::video_plane(), 7, pc::kScreenWidthPx * pc::kScreenHeightPx);
    // Set directly in the board, past video_set_mode, which leaves the filled plane as it is.
    pc::board().video.mode = 0x13; // not a mode of this adapter
    pc::Picture pic = pc::snapshot_picture();
    EXPECT_EQ(pic.width_px, pc::kScreenWidthPx);
    EXPECT_EQ(pic.height_px, pc::kScreenHeightPx);
    EXPECT_EQ(std::count(pic.pixels.begin(), pic.pixels.end(), 0), long(pic.pixels.size()));
}

TEST_F(SnapshotTest, ReadsPalettePngsOfEveryDepth) {
    for (uint8_t depth : {1, 2, 4, 8}) {
        SCOPED_TRACE(::testing::Message() << "depth " << int(depth));
        const int colours = 1 << depth;
        auto pick = [&](uint32_t x, uint32_t y) {
            return int((x * 7 + y * 3) % uint32_t(colours));
        };
        // A width of 13 leaves the last byte of a row partly used at depths 1, 2 and 4 (13, 26 and
        // 52 bits), so a reader that ignores row padding would slip. At depth 8 the indexes reach
        // 96 and must come back unchanged, though the screen has only 16 colours.
        PngShape shape{13, 5, depth, kPngColourPalette, colours, 1};
        std::string file = path("depth.png");
        write_file(file, make_png(shape, pick));
        pc::Picture pic;
        ASSERT_TRUE(pc::picture_read_png(file.c_str(), pic));
        ASSERT_EQ(pic.width_px, 13);
        ASSERT_EQ(pic.height_px, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(at(pic, x, y), pick(x, y)) << x << "," << y;
    }
}

TEST_F(SnapshotTest, RefusesFilesThatAreNotSmallPalettePngs) {
    auto index = [](uint32_t x, uint32_t y) { return int((x + y) % 16); };
    const Bytes good = make_png({16, 16, 4, kPngColourPalette, 16, 1}, index);
    std::mt19937 random(20240613); // fixed seed: the same bytes on every run
    auto noise = [&](size_t n, const Bytes& prefix) {
        // The prefix counts towards n: 300 bytes after a signature are 8 given and 292 random.
        Bytes b = prefix;
        while (b.size() < n) b.push_back(uint8_t(random()));
        return b;
    };
    const Bytes signature(good.begin(), good.begin() + 8);
    PngShape huge{5000, 8, 4, kPngColourPalette, 16, 1};
    // The header alone states the great width, which keeps the file small.
    huge.with_pixels = false;

    struct Case {
        std::string what;
        Bytes file;
    };
    // The cuts follow the layout of good. Signature and IHDR take 33 bytes and PLTE 60, so 93 ends
    // just before IDAT. The last 30 bytes are IEND (12), the checksums of IDAT and of its stream
    // (4 each) and 10 bytes of pixels; the last 4 are only the checksum of IEND.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"signature only", signature},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut before the pixels", Bytes(good.begin(), good.begin() + 33 + 60)},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 30)},
        {"cut before the end", Bytes(good.begin(), good.end() - 4)},
        {"random bytes", noise(300, {})},
        {"random bytes after a signature", noise(300, signature)},
        {"rgb", make_png({8, 8, 8, kPngColourRgb, 0, 3}, index)},
        {"grey", make_png({8, 8, 8, kPngColourGrey, 0, 1}, index)},
        {"grey and alpha", make_png({8, 8, 8, kPngColourGreyAlpha, 0, 2}, index)},
        {"palette without PLTE", make_png({8, 8, 4, kPngColourPalette, 0, 1}, index)},
        {"too wide", make_png(huge, index)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = path("hostile.png");
        write_file(file, c.file);
        pc::Picture pic;
        // The 3 is a mark that no file here has as its width, so a reader that fills in the size
        // before it fails is caught.
        pic.width_px = 3; // left alone on failure
        EXPECT_FALSE(pc::picture_read_png(file.c_str(), pic));
        EXPECT_EQ(pic.width_px, 3);
    }
    pc::Picture pic;
    EXPECT_FALSE(pc::picture_read_png(path("missing.png").c_str(), pic));

    std::string file = path("good.png");
    // The same bytes uncut must read, which shows that the refusals come from the damage and not
    // from the writer above.
    write_file(file, good);
    EXPECT_TRUE(pc::picture_read_png(file.c_str(), pic)) << "the uncut file is fine";
}

TEST_F(SnapshotTest, WritingWhereItCannotFails) {
    pc::Picture pic = pc::snapshot_picture();
    pc::Picture bad = pic;
    // One pixel short of width times height.
    bad.pixels.pop_back();
    struct Case {
        const char* what;
        std::string file;
        // A reference, so pic and bad must outlive the table.
        const pc::Picture& pic;
    };
    const Case cases[] = {
        {"no such directory", path("no/such/dir.png"), pic},
        {"a directory", dir_.string(), pic},
        {"pixels and size disagree", path("bad.png"), bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a value left by the case before cannot pass for this one's
        // error.
        errno = 0;
        EXPECT_FALSE(pc::picture_write_png(c.pic, c.file.c_str()));
        EXPECT_NE(errno, 0);
    }
    EXPECT_FALSE(fs::exists(path("bad.png")));
    EXPECT_FALSE(pc::snapshot_png(path("no/such/dir.png").c_str()));
}

TEST_F(SnapshotTest, APictureReachesItsNameOnlyWhole) {
    // Written beside its name and renamed: a picture over an older one replaces it whole, a
    // failed one keeps it, and no scratch file stays behind.
    const std::string p = path("shot.png");
    ASSERT_TRUE(pc::snapshot_png(p.c_str()));
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    ASSERT_TRUE(pc::snapshot_png(p.c_str()));
    pc::Picture back;
    ASSERT_TRUE(pc::picture_read_png(p.c_str(), back));
    // The height tells the two pictures apart: 400 for text, 480 for the plane.
    EXPECT_EQ(back.height_px, 400) << "the text screen's picture replaced the plane's";
    EXPECT_FALSE(pc::picture_write_png(back, dir_.string().c_str())) << "a directory's name";
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

TEST_F(SnapshotTest, TextScreenMatchesItsReferencePicture) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    fill_text(' ', 0x17);
    const char* lines[] = {"\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
                           "\xBA Volpane 9 \xBA",
                           "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; lines[r][c]; ++c) put_cell(1 + r, 2 + c, uint8_t(lines[r][c]), 0x1F);
    const char* words = "C:\\> dir  \x85 \x94 \x81 \xDB\xB2\xB1\xB0";
    // The attribute runs through foregrounds 9 to 15 on blue, 0x19 to 0x1F, and starts again after
    // seven characters.
    for (int c = 0; words[c]; ++c) put_cell(6, 2 + c, uint8_t(words[c]), uint8_t(0x19 + c % 7));
    // The words end at column 21, so the cursor is drawn on a blank cell and shows by itself.
    pc::video_set_cursor(6, 30);
    EXPECT_TRUE(testsupport::screen_matches("text_screen"));
}

TEST_F(SnapshotTest, MismatchWritesTheActualPictureBesideTheReference) {
    if (std::getenv(testsupport::kUpdateGoldenEnv)) GTEST_SKIP() << "references are being written";
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    // The process number keeps this throwaway reference apart from the real ones and from other
    // runs.
    std::string name = "scratch-" + std::to_string(::getpid());
    std::string golden = testsupport::golden_path(name.c_str());
    std::string actual = testsupport::golden_actual_path(name.c_str());

    ::testing::AssertionResult missing = testsupport::screen_matches(name.c_str());
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find(testsupport::kUpdateGoldenEnv), std::string::npos)
        << missing.message();
    EXPECT_TRUE(fs::exists(actual));

    // The reference is made from the plane before the two dots are set, so exactly those two
    // pixels differ afterwards.
    ASSERT_TRUE(pc::snapshot_png(golden.c_str()));
    pc::video_plane()[5 * pc::kScreenWidthPx + 7] = 12;
    pc::video_plane()[9 * pc::kScreenWidthPx + 1] = 3;
    ::testing::AssertionResult differs = testsupport::screen_matches(name.c_str());
    EXPECT_FALSE(differs);
    std::string msg = differs.message();
    // First means in row order: (7, 5) comes before (1, 9) although its x is larger.
    EXPECT_NE(msg.find("2 pixel(s) differ; the first is (7, 5)"), std::string::npos) << msg;
    EXPECT_NE(msg.find(actual), std::string::npos) << msg;
    pc::Picture written;
    ASSERT_TRUE(pc::picture_read_png(actual.c_str(), written));
    EXPECT_TRUE(testsupport::pictures_match(pc::snapshot_picture(), written));

    // Back to 0, which both pixels held when the reference was written, so the pictures are equal
    // again.
    pc::video_plane()[5 * pc::kScreenWidthPx + 7] = 0;
    pc::video_plane()[9 * pc::kScreenWidthPx + 1] = 0;
    EXPECT_TRUE(testsupport::screen_matches(name.c_str()));
    EXPECT_FALSE(fs::exists(actual)) << "a passing comparison removes the stale picture";
    fs::remove(golden);
    fs::remove(actual);
}

TEST(ConsoleFontTest, DrawsTheLettersDigitsAndFrames) {
    // One row with a bit set is enough to count as drawn; this finds gaps in the font, not wrong
    // shapes.
    auto drawn = [](int code) {
        for (int y = 0; y < pc::kConsoleGlyphHeightPx; ++y)
            if (pc::kConsoleFont16[code][y]) return true;
        return false;
    };
    std::vector<int> codes = {0x85, 0x94}; // a grave, o diaeresis
    for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
    for (int c = 0xB0; c <= 0xDF; ++c) codes.push_back(c); // shades, lines, blocks
    for (int c : codes) EXPECT_TRUE(drawn(c)) << "glyph 0x" << std::hex << c;
    // Space and code 0 must stay blank, so that such cells show only their background.
    EXPECT_FALSE(drawn(' '));
    EXPECT_FALSE(drawn(0));
    // Pairs that are easily drawn alike must differ in at least one of their 16 rows.
    EXPECT_NE(std::memcmp(pc::kConsoleFont16['O'], pc::kConsoleFont16['0'], 16), 0);
    EXPECT_NE(std::memcmp(pc::kConsoleFont16['l'], pc::kConsoleFont16['1'], 16), 0);
}

} // namespace
