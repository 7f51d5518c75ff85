// The three fonts the build compiles from our art (helvbld.fnt, tiny.fnt, msdos.fnt): their
// size and the glyphs the system relies on, how the bold font draws on the board, the font
// compiler's refusal of bad art, and the docs' contact sheets against the fresh ones.
#include "pc/drives.h"
#include "pc/snapshot.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks fonts at three points: as the build made them, as text() draws them, and as the font
// compiler makes them from art. A font is one block of bytes, eight rows per glyph, then from
// kFontMetricsOffset one metrics byte per glyph with the drop in the high four bits and the
// advance in the low four. The grid font gives up the first eight metrics bytes to one more glyph.
// The tests find a glyph with slot(); MkfntTest builds art with valid_art(), spoils it where a
// refusal is wanted and compiles it with run().
constexpr int kFirstCode = 0x20;
// Drives count from A as 0, so C is 2.
constexpr int kDriveC = 2;
// Compared with whole metrics bytes, so it means advance 6 and drop 0 at once.
constexpr int kGridAdvance = 6;
constexpr int kGridCols = 6;
constexpr int kGridGlyph128 = kFontMetricsOffset; // msdos.fnt: glyph 128 over the first metrics
// Glyph 128 takes 8 bytes from offset 1024, so the metrics that remain start at 1032.
constexpr int kGridMetricsFrom = kFontMetricsOffset + kGlyphRows; // 1032

// A file that cannot be opened gives an empty vector, so the callers check the size before they
// index into it.
std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path built(const char* name) {
    return fs::path(VOLPANE_DATA_DIR) / name;
}

// The glyph slot of a code, as text() maps it (0xA0-0xA5 share 0x9A-0x9F).
int slot(int code) {
    // 0xA1 gives 161 - 6 - 32 = 123, the same slot as 0x9B (155 - 32); 0xA5 gives 127. This does
    // not hold for 0xA0 in the grid font, which lies in glyph 128 and not in slot 122.
    return (code > 0x9F ? code - 6 : code) - kFirstCode;
}

// Takes a slot, not a character code, so callers go through slot() first. One set bit in the eight
// rows is enough.
bool glyph_set(const std::vector<uint8_t>& font, int glyph) {
    for (int r = 0; r < kGlyphRows; ++r)
        if (font[size_t(glyph) * kGlyphRows + r]) return true;
    return false;
}

struct BuiltFont {
    const char* file;
    std::vector<int> pictures; // codes that must hold a glyph besides the letters
};

// The size is asserted before any glyph is looked at, because the lookups index the vector without
// a bounds check.
TEST(BuiltFonts, AreWholeFontsWithTheNamedGlyphs) {
    const BuiltFont fonts[] = {
        {"helvbld.fnt", {0x94}},
        {"tiny.fnt", {0x91, 0x92, 0x93, 0x94}},
        {"msdos.fnt", {0x91}},
    };
    for (const BuiltFont& f : fonts) {
        SCOPED_TRACE(f.file);
        const std::vector<uint8_t> font = read_bytes(built(f.file));
        ASSERT_EQ(font.size(), size_t(kFontBytes));
        // Starts after the space, whose glyph is blank by nature.
        for (int code = '!'; code <= '~'; ++code)
            EXPECT_TRUE(glyph_set(font, slot(code))) << "code " << code << " is blank";
        for (int code : f.pictures) EXPECT_TRUE(glyph_set(font, slot(code))) << "code " << code;
        // The a-grave of "Llista r\x85pida", and the accented letters that share 0x9A-0x9F.
        EXPECT_TRUE(glyph_set(font, slot(0x85)));
        // Starts at 0xA1 because the grid font holds 0xA0 in glyph 128, where slot() does not
        // lead; the terminal font's own test looks at that glyph.
        for (int code = 0xA1; code <= 0xA5; ++code)
            EXPECT_TRUE(glyph_set(font, slot(code))) << "code " << code;
    }
}

TEST(BuiltFonts, ProportionalFontsHaveTheirMetrics) {
    struct Case {
        const char* file;
        int space_advance, max_advance;
    };
    // The widest advances allowed are 9 for the bold font and 8 for the tiny one.
    const Case cases[] = {{"helvbld.fnt", 4, 9}, {"tiny.fnt", 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> font = read_bytes(built(c.file));
        ASSERT_EQ(font.size(), size_t(kFontBytes));
        // The whole byte is compared, not just its low half, so the space must have drop 0 as well
        // as the given advance.
        EXPECT_EQ(font[kFontMetricsOffset + slot(' ')], c.space_advance);
        for (int g = 0; g < kFontGlyphs; ++g) {
            // The low four bits are the advance: a byte of 0x16 means advance 6 and drop 1.
            const int advance = font[kFontMetricsOffset + g] & 15;
            EXPECT_GE(advance, 2) << "glyph " << g;
            EXPECT_LE(advance, c.max_advance) << "glyph " << g;
        }
        // Descenders hang below the pen's row: g, j, p, q, y are drawn lower.
        for (char ch : std::string("gjpqy"))
            EXPECT_GE(font[kFontMetricsOffset + slot(ch)] >> 4, 1) << ch;
        // The letter a has no descender, so its drop must be 0; this keeps the check above from
        // passing on a font that lowers every letter.
        EXPECT_EQ(font[kFontMetricsOffset + slot('a')] >> 4, 0);
    }
}

TEST(BuiltFonts, TheTerminalFontFitsTheSixColumnGrid) {
    const std::vector<uint8_t> font = read_bytes(built("msdos.fnt"));
    ASSERT_EQ(font.size(), size_t(kFontBytes));
    // Glyph 128 (code 160, a-acute) lies where the metrics of glyphs 0-7 would be.
    bool glyph128 = false;
    // Row bytes are gathered with |=, so one row that is not empty makes the glyph count as drawn.
    for (int r = 0; r < kGlyphRows; ++r) glyph128 |= font[kGridGlyph128 + r] != 0;
    EXPECT_TRUE(glyph128);
    // The loop begins after glyph 128, because the eight bytes before it are picture rows and
    // would not read as metrics.
    for (int i = kGridMetricsFrom; i < kFontBytes; ++i)
        EXPECT_EQ(font[i], kGridAdvance) << "metric byte " << i;
    // Glyphs 0-128, the 1032 bytes the grid draws, keep to columns 0-5.
    const uint8_t outside = 0xFF >> kGridCols;
    // The mask is 0xFF >> 6 = 0x03. Bit 0x80 is the leftmost column, so these two low bits are
    // columns 6 and 7, which would run into the next cell of the grid.
    for (int i = 0; i < kGridMetricsFrom; ++i)
        EXPECT_EQ(font[i] & outside, 0) << "glyph " << i / kGlyphRows << " row " << i % 8;
}

// The bold font drawn with text() on a board in graphics mode.
class BoldTextTest : public planetest::ToolkitTest {};

TEST_F(BoldTextTest, DrawsEveryLetterOfLlistaRapida) {
    const std::vector<uint8_t> font = read_bytes(built("helvbld.fnt"));
    ASSERT_EQ(font.size(), size_t(kFontBytes));
    // Loaded as the shell loads it: by its DOS name, from the drive the build's data is on.
    ASSERT_TRUE(pc::drive_map(kDriveC, VOLPANE_DATA_DIR, pc::DriveType::Fixed));
    // The board test compares against the file's bytes read directly, so the loader and the
    // drawing are both held to the same source.
    ASSERT_EQ(loadfont("HELVBLD.FNT", bold), 0);
    // text() is given no font, so the drawing below relies on loadfont() having made bold the
    // current one.
    ASSERT_EQ(acfnt, bold);
    ASSERT_TRUE(std::equal(font.begin(), font.end(), bold));
    // The hex escape ends at the p, which is no hex digit. A letter from a to f there would be
    // swallowed into the escape.
    const char* txt = "Llista r\x85pida";
    constexpr int kX = 100, kY = 50, kInk = 15;
    text(kX, kY, kInk, txt);

    // Every character but the space sets pixels in the columns of its own advance.
    const uint8_t* plane = pc::video_plane();
    // The pen is followed here in the same way as text() must move it: start at kX and add the
    // advance of each character.
    int pen = kX;
    for (const char* s = txt; *s; ++s) {
        // The cast matters for 0x85: where char is signed it would be -123, and the slot would be
        // negative.
        const int g = slot(static_cast<unsigned char>(*s));
        const int advance = font[kFontMetricsOffset + g] & 15;
        int set = 0;
        // Sixteen rows hold a glyph of eight rows with a drop of up to 8.
        for (int y = kY; y < kY + 16; ++y)
            for (int x = pen; x < pen + advance; ++x)
                set += plane[y * planetest::kWidthPx + x] == kInk;
        // The space must leave its columns untouched, which also shows that the letter before it
        // does not spill over.
        if (*s == ' ')
            EXPECT_EQ(set, 0);
        else
            EXPECT_GT(set, 0) << "no pixels for '" << *s << "' at x " << pen;
        pen += advance;
    }
    // After the loop the pen stands at kX plus the sum of the advances, and txtlen() must report
    // that same sum.
    EXPECT_EQ(txtlen(txt), pen - kX);

    // And exactly the font's pixels, each glyph at its pen position and drop.
    planetest::Picture want = planetest::picture();
    // The pen goes back to the start for the second pass, which builds the expected picture from
    // the font's bits.
    pen = kX;
    for (const char* s = txt; *s; ++s) {
        const int g = slot(static_cast<unsigned char>(*s));
        const uint8_t m = font[kFontMetricsOffset + g];
        // A glyph's row r lands at kY + drop + r, and bit 0x80 is its leftmost pixel. The whole
        // plane is then compared, so a stray pixel outside the text fails too.
        for (int r = 0; r < kGlyphRows; ++r)
            for (int col = 0; col < 8; ++col)
                if (font[g * kGlyphRows + r] & (0x80 >> col))
                    want[(kY + (m >> 4) + r) * planetest::kWidthPx + pen + col] = kInk;
        pen += m & 15;
    }
    EXPECT_TRUE(planetest::plane_is(want));
    // The a-grave is not a plain a: its accent is drawn too.
    EXPECT_NE(std::vector<uint8_t>(&font[slot(0x85) * 8], &font[slot(0x85) * 8 + 8]),
              std::vector<uint8_t>(&font[slot('a') * 8], &font[slot('a') * 8 + 8]));
}

// Runs the font compiler on art in a temporary directory.
class MkfntTest : public ::testing::Test {
  protected:
    // mkdtemp() replaces the X characters in place, so the path is kept in a string it can write
    // to and is copied into dir_ only afterwards.
    void SetUp() override {
        std::string dir = (fs::temp_directory_path() / "data-mkfnt-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A complete, valid art: every slot a 4-wide glyph, the accented letters under 0xA0-0xA5
    // (under 0x9A and 0xA0 itself for a grid font). One line per vector element.
    static std::vector<std::string> valid_art(bool grid) {
        // The first line is what differs at the top of the two arts: the grid one carries the
        // words "grid-font".
        std::vector<std::string> art = {grid ? "; grid-font" : "; a test font"};
        std::vector<int> codes;
        // A proportional art has 122 codes here and 6 below, 128 in all. The grid art also draws
        // 0x9A, which makes 129 glyphs, since its 0xA0 has a place of its own.
        for (int c = 0x20; c <= (grid ? 0x9A : 0x99); ++c) codes.push_back(c);
        for (int c = 0xA0; c <= 0xA5; ++c) codes.push_back(c);
        for (int c : codes) {
            char head[64];
            // Metrics vary with the code, so that a glyph put into the wrong slot shows. For 0x41
            // the advance is 1 + 65 % 15 = 6 and the drop 65 % 3 = 2. The advance stays within 1
            // to 15 and the drop within 0 to 2.
            std::snprintf(head, sizeof head, "0x%02X g%d advance=%d drop=%d", c, c,
                          grid ? 6 : 1 + c % 15, grid ? 0 : c % 3);
            art.push_back("");
            art.push_back(head);
            for (int r = 0; r < kGlyphRows; ++r) art.push_back(r == c % 8 ? "#..#" : ".##.");
        }
        return art;
    }
    // Line number (1-based) of the header of code's glyph.
    static int header_line(const std::vector<std::string>& art, int code) {
        char head[8];
        // The blank after the code belongs to the search text, and rfind() from position 0 accepts
        // a match at the start of the line only. For 0x41 in an unspoiled art the answer is 333.
        std::snprintf(head, sizeof head, "0x%02X ", code);
        for (size_t i = 0; i < art.size(); ++i)
            if (art[i].rfind(head, 0) == 0) return int(i) + 1;
        return -1;
    }

    struct Run {
        int status;
        std::string err;
    };
    // Writes the art, runs the compiler through the shell and answers its exit status with what it
    // wrote to stderr. A status of -1 stands for an end that was not a normal exit.
    Run run(const std::vector<std::string>& art) {
        std::ofstream out(dir_ / "art.txt");
        for (const std::string& l : art) out << l << "\n";
        // Closing flushes the art to disk before the compiler reads it.
        out.close();
        // The arguments are the art, the font and the sheet, in that order; the quotes keep a
        // temporary path with blanks in one piece.
        const std::string cmd = std::string("'") + VOLPANE_MKFNT + "' '" + art_path() + "' '" +
                                font_path() + "' '" + sheet_path() + "' 2>'" +
                                (dir_ / "err.txt").string() + "'";
        const int rc = std::system(cmd.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_text(dir_ / "err.txt")};
    }
    std::string art_path() const { return (dir_ / "art.txt").string(); }
    std::string font_path() const { return (dir_ / "OUT.FNT").string(); }
    std::string sheet_path() const { return (dir_ / "sheet.png").string(); }
    fs::path dir_;
};

TEST_F(MkfntTest, CompilesArtIntoTheFileFormat) {
    const std::vector<std::string> art = valid_art(false);
    const Run r = run(art);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> font = read_bytes(font_path());
    ASSERT_EQ(font.size(), size_t(kFontBytes));
    // 0x41: row 1 (0x41 % 8) is "#..#", the others ".##."; advance 1 + 65 % 15, drop 65 % 3.
    const int a = 0x41 - kFirstCode;
    // "#..#" fills the high bits first: 1001 0000 is 0x90, and ".##." is 0x60. The glyph is number
    // 33, so its row 1 is byte 265.
    EXPECT_EQ(font[a * 8 + 1], 0x90);
    EXPECT_EQ(font[a * 8 + 0], 0x60);
    // Drop 2 and advance 6 make the byte 0x26.
    EXPECT_EQ(font[kFontMetricsOffset + a], (0x41 % 3) << 4 | (1 + 0x41 % 15));
    // 0xA0 is drawn into the slot of 0x9A.
    EXPECT_EQ(font[slot(0xA0) * 8 + 0xA0 % 8], 0x90);
    // The metrics follow the glyph into the shared slot 122: drop 160 % 3 = 1 and advance 1 + 160
    // % 15 = 11, so 0x1B.
    EXPECT_EQ(font[kFontMetricsOffset + slot(0xA0)], (0xA0 % 3) << 4 | (1 + 0xA0 % 15));
    pc::Picture sheet;
    EXPECT_TRUE(pc::picture_read_png(sheet_path().c_str(), sheet));
}

TEST_F(MkfntTest, AGridFontKeepsGlyph128OverTheFirstMetrics) {
    const Run r = run(valid_art(true));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> font = read_bytes(font_path());
    ASSERT_EQ(font.size(), size_t(kFontBytes));
    // 160 % 8 is 0, so the row that differs is the first: byte 1024 is 0x90 and bytes 1025 to 1031
    // are 0x60.
    for (int row = 0; row < kGlyphRows; ++row)
        EXPECT_EQ(font[kGridGlyph128 + row], row == 0xA0 % 8 ? 0x90 : 0x60);
    for (int i = kGridMetricsFrom; i < kFontBytes; ++i) EXPECT_EQ(font[i], kGridAdvance);
    // 0x9A keeps its own glyph; 0xA1 lies in the slot of 0x9B.
    EXPECT_EQ(font[(0x9A - kFirstCode) * 8 + 0x9A % 8], 0x90);
    // Slot 123 must show row 1 (0xA1 % 8) as 0x90.
    EXPECT_EQ(font[(0x9B - kFirstCode) * 8 + 0xA1 % 8], 0x90);
}

// Each case starts from valid art and spoils one thing, so the message can be traced to that one
// mistake.
TEST_F(MkfntTest, RejectsBadArtWithItsLineAndWritesNothing) {
    using Art = std::vector<std::string>;
    struct Case {
        const char* name;
        // The line is counted from 1 and refers to the art after it was spoiled.
        bool grid;
        // Spoils the art; answers the line the error must name.
        std::function<int(Art&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"a row wider than the glyph's first", false,
         [](Art& a) {
             // Row 3 of the glyph lies three lines below its header. The index is l - 1 because
             // lines count from 1 and the vector from 0.
             const int l = header_line(a, 0x41) + 3;
             a[l - 1] = "#.#.#";
             return l;
         },
         "has 5 characters"},
        {"a row of nine", false,
         [](Art& a) {
             // This is the first row, which no earlier row can contradict, so it is the limit of
             // eight columns that must catch it.
             const int l = header_line(a, 0x42) + 1;
             a[l - 1] = "#########";
             return l;
         },
         "has 9 characters"},
        {"a stray character", false,
         [](Art& a) {
             // The row keeps its four characters, so only the x is wrong.
             const int l = header_line(a, 0x43) + 5;
             a[l - 1] = "#.x.";
             return l;
         },
         "unexpected character 'x'"},
        {"not a code", false,
         [](Art& a) {
             const int l = header_line(a, 0x44);
             a[l - 1] = "0xZ4 D advance=5 drop=0";
             return l;
         },
         "expected a glyph header"},
        {"a control code", false,
         [](Art& a) {
             // 0x1F is one below the first code, 0x20; the case after it takes 0xA6, one above the
             // last.
             const int l = header_line(a, 0x45);
             a[l - 1] = "0x1F advance=5 drop=0";
             return l;
         },
         "has no slot"},
        {"a code beyond 0xA5", false,
         [](Art& a) {
             const int l = header_line(a, 0x46);
             a[l - 1] = "0xA6 advance=5 drop=0";
             return l;
         },
         "has no slot"},
        {"a repeated code", false,
         [](Art& a) {
             // 0x47 stands right before this glyph, and the error must name the second drawing,
             // not the first.
             const int l = header_line(a, 0x48);
             a[l - 1] = "0x47 G advance=5 drop=0";
             return l;
         },
         "drawn twice"},
        {"0x9A beside 0xA0, which shares its slot", false,
         [](Art& a) {
             // Nine lines are added, so the new header is at the size minus 8. Its slot is already
             // taken by 0xA0, drawn earlier.
             a.insert(a.end(),
                      {"0x9A U-umlaut advance=5 drop=0", "#", "#", "#", "#", "#", "#", "#", "#"});
             return int(a.size()) - 8;
         },
         "shares its slot with 0xA0"},
        {"a glyph one row short", false,
         [](Art& a) {
             // Index l is the line after the header. With that row gone, seven remain on lines l +
             // 1 to l + 7, and the blank line at l + 8 is read as the eighth.
             const int l = header_line(a, 0x49);
             a.erase(a.begin() + l); // its first row; the blank line then is row 8
             return l + 8;
         },
         "has 0 characters"},
        {"the last glyph one row short", false,
         [](Art& a) {
             // The file ends with the last row of 0xA5, so no blank line follows that could be
             // taken for a row; the error names the last line left.
             a.pop_back();
             return int(a.size());
         },
         "ends after 7 rows"},
        {"an advance of 16", false,
         [](Art& a) {
             // Advance and drop have four bits each in the metrics byte, so 15 is the largest
             // value that fits.
             const int l = header_line(a, 0x4A);
             a[l - 1] = "0x4A J advance=16 drop=0";
             return l;
         },
         "advance must be a number from 0 to 15"},
        {"a drop of 99", false,
         [](Art& a) {
             const int l = header_line(a, 0x4B);
             a[l - 1] = "0x4B K advance=4 drop=99";
             return l;
         },
         "drop must be a number from 0 to 15"},
        {"no metrics", false,
         [](Art& a) {
             const int l = header_line(a, 0x4C);
             a[l - 1] = "0x4C L";
             return l;
         },
         "needs its metrics"},
        {"a glyph left out", false,
         [](Art& a) {
             // Removes the header and its eight rows, nine lines. That a glyph is absent is known
             // only at the end of the art, so the last line is named.
             const int l = header_line(a, 0x7E);
             a.erase(a.begin() + l - 1, a.begin() + l + 8);
             return int(a.size());
         },
         "glyph 0x7E is not drawn"},
        {"a grid glyph in column 7", true,
         [](Art& a) {
             // All eight rows are replaced because a glyph's rows must be equally wide. The pixel
             // is in row 1, two lines below the header.
             const int head = header_line(a, 0x4D);
             for (int r = 0; r < kGlyphRows; ++r) a[head + r] = r == 1 ? "......#." : "........";
             return head + 2;
         },
         "keep to 6 columns"},
        {"a grid glyph with its own advance", true,
         [](Art& a) {
             const int l = header_line(a, 0x4E);
             a[l - 1] = "0x4E N advance=5 drop=0";
             return l;
         },
         "must be advance=6 drop=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh art for each case, since spoil() changes it in place.
        Art art = valid_art(c.grid);
        const int line = c.spoil(art);
        const Run r = run(art);
        EXPECT_NE(r.status, 0);
        const std::string where = art_path() + ":" + std::to_string(line) + ": error: ";
        EXPECT_NE(r.err.find(where), std::string::npos) << r.err << "expected " << where;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The cases share one directory, so these two checks also rely on no earlier case having
        // left a file.
        EXPECT_FALSE(fs::exists(font_path()));
        EXPECT_FALSE(fs::exists(sheet_path()));
    }
}

// The command is built here because run() passes a sheet path that can be written. The art is
// valid, so the failure comes from the sheet alone, and the font must not remain without it.
TEST_F(MkfntTest, ASheetThatCannotBeWrittenLeavesNoFont) {
    std::ofstream out(dir_ / "art.txt");
    for (const std::string& l : valid_art(false)) out << l << "\n";
    out.close();
    const std::string cmd = std::string("'") + VOLPANE_MKFNT + "' '" + art_path() + "' '" +
                            font_path() + "' '" + (dir_ / "no-such-dir" / "s.png").string() +
                            "' 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 0);
    EXPECT_FALSE(fs::exists(font_path()));
}

TEST(FontSheets, TheDocsShowTheFontsAsBuilt) {
    for (const char* font : {"helvbld", "tiny", "msdos"}) {
        SCOPED_TRACE(font);
        const std::string name = std::string("fonts-") + font + ".png";
        const fs::path fresh = fs::path(VOLPANE_DATA_DIR) / "sheets" / name;
        const fs::path docs = fs::path(VOLPANE_SOURCE_DIR) / "docs" / "pictures" / name;
        pc::Picture want, got;
        ASSERT_TRUE(pc::picture_read_png(fresh.c_str(), got)) << fresh;
        // The result is kept instead of asserted, so that an absent docs picture also reaches the
        // message with the copy command.
        const bool read = pc::picture_read_png(docs.c_str(), want);
        // Sizes and decoded pixels are compared, not file bytes, so a PNG packed differently still
        // passes.
        const bool same = read && want.width_px == got.width_px &&
                          want.height_px == got.height_px && want.pixels == got.pixels;
        EXPECT_TRUE(same) << docs << " is not the sheet the build makes; refresh it with\n  cp "
                          << fresh << " " << docs;
    }
}

} // namespace
