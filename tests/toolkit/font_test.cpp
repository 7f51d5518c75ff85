// Fonts and text: loading ".fnt" files of every length, drawing glyphs where their metrics put
// them (and nowhere else), the code mapping, and measuring strings.
#include "toolkit/font.h"

#include "pc/board.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;

constexpr const char* kFixtureFont = "FIXTURE.FNT";
// Bytes that a load leaves alone must still hold this value afterwards.
constexpr uint8_t kUntouched = 0x5A; // buffer bytes before a load
constexpr int kGuardBytes = 64;      // after the 1152 bytes of a buffer

// A glyph as a picture, '#' for a set pixel, top row first.
struct Glyph {
    // The index into the font, which for most characters is the code less 32. Rows may be shorter
    // than eight characters; what is missing counts as clear.
    int glyph;
    // The upper four bits are the rows the glyph drops below the pen, the lower four its advance:
    // 0x36 drops 3 and advances 6.
    uint8_t metric;
    const char* rows[kGlyphRows];
};

constexpr int kGlyphSpace = 0, kGlyphG = 'g' - 32, kGlyphI = 'i' - 32, kGlyphW = 'w' - 32;
// 154 - 32 = 122, while codes 160 to 165 are taken less 38, so 160 lands on 122 too.
constexpr int kGlyphShared = 122; // code 154, and code 160 too

// Each glyph is there for a case. The space has a set pixel so that drawing it can be seen, w is
// wider than its advance so that neighbours overlap, and the shared glyph has set pixels only in
// its top and bottom rows, with different patterns.
const Glyph kGlyphs[] = {
    {kGlyphSpace, 0x05, {"#", "", "", "", "", "", "", ""}},
    {kGlyphG,
     0x36, // drop 3, advance 6
     {"..####..", ".#....#.", ".#....#.", "..#####.", "......#.", "......#.", ".#....#.",
      "..####.."}},
    {kGlyphI, 0x02, {"#", "", "#", "#", "#", "#", "#", "#"}},
    {kGlyphW,
     0x04, // wider than its advance
     {"########", "########", "########", "########", "########", "########", "########",
      "########"}},
    {kGlyphShared, 0x1B, {"#.#.#.#.", "", "", "", "", "", "", ".#.#.#.#"}},
};

// Asking for a glyph without art is a mistake in the test itself, so it aborts rather than compare
// against a wrong picture.
const Glyph& art(int glyph) {
    for (const Glyph& g : kGlyphs)
        if (g.glyph == glyph) return g;
    std::abort();
}

// The fixture font: the glyphs above, every other glyph blank with its own advance.
std::vector<uint8_t> fixture_font() {
    std::vector<uint8_t> font(kFontBytes, 0);
    // The advances run from 1 to 15 and leave the drop at zero. Neighbouring glyphs differ, so a
    // code mapped one glyph off changes a measured width: 'A' is glyph 33 and advances 4, 'B'
    // advances 5.
    for (int g = 0; g < kFontGlyphs; ++g)
        font[kFontMetricsOffset + g] = static_cast<uint8_t>(1 + g % 15);
    // Runs after the default metrics so that these glyphs replace theirs. Column 0 becomes the top
    // bit of its row's byte, so "..####.." is stored as 0x3C.
    for (const Glyph& g : kGlyphs) {
        font[kFontMetricsOffset + g.glyph] = g.metric;
        for (int r = 0; r < kGlyphRows; ++r)
            for (int col = 0; g.rows[r][col]; ++col)
                if (g.rows[r][col] == '#') font[g.glyph * kGlyphRows + r] |= 0x80 >> col;
    }
    return font;
}

// Read from a freshly built font rather than the loaded buffer, so the expected widths do not
// depend on loadfont.
int advance(int glyph) {
    return fixture_font()[kFontMetricsOffset + glyph] & 15;
}

// Paints glyph art with its top-left at (x, y), keeping to the screen.
void paint_glyph(Picture& pic, int glyph, int x, int y, int c) {
    // Works from the art, not from the font's bytes. The position is where the picture goes, so a
    // caller has to add the glyph's drop to the pen's row.
    const Glyph& g = art(glyph);
    for (int r = 0; r < kGlyphRows; ++r)
        for (int col = 0; g.rows[r][col]; ++col) {
            const int px = x + col, py = y + r;
            // Each pixel is clipped on its own, so a glyph partly off the screen keeps its visible
            // part.
            if (g.rows[r][col] != '#' || px < 0 || py < 0 || px >= planetest::kWidthPx ||
                py >= planetest::kHeightPx)
                continue;
            pic[py * planetest::kWidthPx + px] = static_cast<uint8_t>(c);
        }
}

void write_file(const char* name, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps every byte as given, and truncation keeps the tail of a longer earlier
    // file out of a shorter one. The stream closes on return, so the file is complete before it is
    // loaded.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Each test runs in a temporary directory holding the fixture font, loaded and active.
class FontTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        // Saved before the directory changes, as TearDown has to find its way back.
        home_ = std::filesystem::current_path();
        std::string dir = (std::filesystem::temp_directory_path() / "toolkit-font-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // storage, and dir holds the real name only after the call.
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        std::filesystem::current_path(dir_);
        write_file(kFixtureFont, fixture_font());
        // Loading also makes font_ the active font, which the drawing and measuring tests rely on.
        ASSERT_EQ(loadfont(kFixtureFont, font_), 0);
    }
    void TearDown() override {
        // The test leaves the temporary directory before deleting it, and the next test then
        // starts from the original one.
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
        planetest::ToolkitTest::TearDown();
    }
    std::filesystem::path home_, dir_;
    uint8_t font_[kFontBytes];
};

TEST_F(FontTest, TextDrawsGlyphsWhereTheirMetricsPutThem) {
    struct At {
        // The drop is already included: a g with its pen on row 20 is listed at row 23.
        int glyph, x, y; // top-left of the glyph's picture
    };
    struct Pen {
        int x, y;
    };
    struct Case {
        const char* name;
        Pen pen;
        const char* txt;
        std::vector<At> glyphs;
    };
    // The last case starts two short of INT_MAX, and four advances of 4 would carry the pen past
    // it; nothing may appear on the screen.
    const Case cases[] = {
        {"g drops 3 rows: rows 23-30 only", {10, 20}, "g", {{kGlyphG, 10, 23}}},
        {"the next character starts 6 further",
         {10, 20},
         "gi",
         {{kGlyphG, 10, 23}, {kGlyphI, 16, 20}}},
        {"a glyph wider than its advance is not cut",
         {100, 100},
         "ww",
         {{kGlyphW, 100, 100}, {kGlyphW, 104, 100}}},
        {"codes below 32 draw nothing and do not advance",
         {10, 20},
         "\x01g\x1Fi",
         {{kGlyphG, 10, 23}, {kGlyphI, 16, 20}}},
        {"a control code alone", {10, 20}, "\x07", {}},
        {"code 160 uses the glyph of code 154", {10, 20}, "\xA0", {{kGlyphShared, 10, 21}}},
        {"code 154 itself", {10, 20}, "\x9A", {{kGlyphShared, 10, 21}}},
        {"codes from 166 are spaces",
         {10, 20},
         "\xA6\xFF",
         {{kGlyphSpace, 10, 20}, {kGlyphSpace, 15, 20}}},
        {"clipped at the bottom-left corner", {-3, 475}, "g", {{kGlyphG, -3, 478}}},
        {"clipped at the right edge", {636, 0}, "w", {{kGlyphW, 636, 0}}},
        {"far outside", {INT16_MIN, INT16_MAX}, "wwgw", {}},
        {"pen pushed off the screen", {INT_MAX - 2, 0}, "wwww", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        text(c.pen.x, c.pen.y, 12, c.txt);
        Picture want = picture();
        for (const At& g : c.glyphs) paint_glyph(want, g.glyph, g.x, g.y, 12);
        EXPECT_TRUE(plane_is(want));
    }
}

TEST_F(FontTest, TextMarksTheRowsItsGlyphsChanged) {
    struct Case {
        const char* name;
        int x, y;
        const char* txt;
    };
    // The shared glyph drops 1 row and is 8 high. With the pen at 471 its bottom row is 479, the
    // last on the screen, and at 472 it falls just outside. At -1 its top row is row 0, and at -2
    // it is cut off.
    const Case cases[] = {
        {"a dropped glyph", 10, 20, "g"},
        {"glyphs of two heights", 10, 20, "gi"},
        {"clipped at the bottom-left corner", -3, 475, "g"},
        {"clipped at the right edge", 636, 0, "w"},
        {"far outside", INT16_MIN, INT16_MAX, "wwgw"},
        {"a glyph blank in its middle rows", 10, 20, "\x9A"},
        {"blank rows at the top of one glyph, the bottom of the next", 10, 20, "\x9Ai"},
        {"the bottom glyph row on the last screen row", 10, 471, "\x9A"},
        {"the bottom glyph row one below the screen", 10, 472, "\x9A"},
        {"the top glyph row on the first screen row", 10, -1, "\x9A"},
        {"the top glyph row one above the screen", 10, -2, "\x9A"},
        {"the last whole cell at the right edge", 632, 0, "w"},
        {"the first whole cell at the left edge", 0, 0, "w"},
    };
    Picture before(planetest::kPlaneBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        bool contiguous = false;
        // Takes away the marks made by filling the plane, so that the later call sees only those
        // from text.
        planetest::take_marked_rows(contiguous);
        std::memcpy(before.data(), pc::video_plane(), before.size());
        text(c.x, c.y, 12, c.txt);
        // Both spans run from first to last row, so the blank rows inside a glyph belong to them.
        EXPECT_EQ(planetest::changed_rows(before), planetest::take_marked_rows(contiguous));
        EXPECT_TRUE(contiguous);
    }
}

// The adapter writes a glyph row as two masked bytes: the controller is left in write mode 2
// with the second byte's mask of the last glyph's bottom row, drawn or clipped.
TEST_F(FontTest, TextLeavesTheMaskOfTheLastGlyphsBottomRow) {
    struct Case {
        const char* name;
        int x, y;
        const char* txt;
        uint8_t mask;
    };
    // Past the start of a group of eight, the second byte holds the bits that spill over: pen 13
    // is 5 in, so 0x55 shifted left by 3 leaves 0xA8. With an aligned pen the mask is the row
    // itself. In the far case the pen moves 4 + 4 + 6 = 14 from -32768 to -32754, which is 6 into
    // its group, giving 0xFC.
    const Case cases[] = {
        {"aligned pen", 8, 20, "\x9A", 0x55},
        {"pen 5 into its group", 13, 20, "\x9A", 0xA8},
        {"the last of two glyphs, its pen aligned", 100, 20, "ww", 0xFF},
        {"the last of two glyphs, its pen 1 into its group", 101, 20, "ww", 0x80},
        {"a blank bottom row", 8, 20, "g\x9A\x9A\xA6", 0x00},
        {"clipped off the bottom", 8, 476, "\x9A", 0x55},
        {"far outside, the last pen 6 into its group", INT16_MIN, INT16_MAX, "wwgw", 0xFC},
        {"control codes alone keep the mask", 8, 20, "\x01\x07", 0x33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known mask to start from shows whether text changed it. Write mode 2 is expected even
        // when the text has only control codes.
        pc::video_gc(0, 0x33);
        text(c.x, c.y, 12, c.txt);
        EXPECT_EQ(2, pc::board().video.gc_write_mode);
        EXPECT_EQ(c.mask, pc::board().video.gc_bit_mask);
    }
}

TEST_F(FontTest, TheLastColourWinsAndGapsStayUntouched) {
    // The same text is drawn twice at one place, so each set pixel must take the second colour
    // while the clear ones keep the background. The pens are 30, 36 and 38, from advances of 6 and
    // 2.
    text(30, 40, 4, "gig");
    text(30, 40, 11, "gig");
    Picture want = picture();
    paint_glyph(want, kGlyphG, 30, 43, 11);
    paint_glyph(want, kGlyphI, 36, 40, 11);
    paint_glyph(want, kGlyphG, 38, 43, 11);
    EXPECT_TRUE(plane_is(want));
}

TEST_F(FontTest, TxtlenSumsAdvancesWithTheSameMapping) {
    struct Case {
        const char* txt;
        std::vector<int> glyphs;
    };
    // The glyph lists spell out the mapping: 159 gives 127, 160 to 165 give 122 to 127, and from
    // 166 on it is the space. Codes below 32 add nothing. "A" and "B" stand in separate literals
    // because the B would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"", {}},
        {"gi", {kGlyphG, kGlyphI}},
        {"A\x05"
         "B",
         {'A' - 32, 'B' - 32}},
        {"\x01\x1F", {}},
        {"\x9F", {127}},
        {"\xA0", {122}},
        {"\xA1\xA2\xA3\xA4\xA5", {123, 124, 125, 126, 127}},
        {"\xA6", {kGlyphSpace}},
        {"\xFF\xC8\xE0", {kGlyphSpace, kGlyphSpace, kGlyphSpace}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.txt));
        int want = 0;
        for (int g : c.glyphs) want += advance(g);
        EXPECT_EQ(txtlen(c.txt), want);
    }
}

TEST_F(FontTest, WithoutAnActiveFontNothingIsDrawnOrMeasured) {
    acfnt = nullptr;
    // The pointer is shown first, so its hide count starts at zero and a return that left it
    // hidden would be noticed.
    mouse_beg();
    mouse_on();
    text(10, 10, 1, "gig");
    EXPECT_TRUE(plane_is(picture()));
    EXPECT_EQ(txtlen("gig"), 0);
    EXPECT_EQ(pc::mouse_hide_count(), 0);
}

// A file of any length loads into the buffer and no further; a short one becomes fixed-pitch.
TEST_F(FontTest, LoadfontTakesAtMost1152BytesAndFixesShortFonts) {
    // A full font, one that ends among the metrics, one with bitmaps only, one that ends among the
    // bitmaps, an empty file, and one too long.
    const int sizes[] = {kFontBytes, 1100, kFontMetricsOffset, 100, 0, 2000};
    for (int size : sizes) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        std::vector<uint8_t> file(static_cast<size_t>(size));
        // The factor is odd, so the bytes repeat only after 256 positions and data loaded at a
        // small offset would not match.
        for (int i = 0; i < size; ++i) file[i] = static_cast<uint8_t>(i * 37 + 11);
        write_file("SIZED.FNT", file);
        std::vector<uint8_t> buf(kFontBytes + kGuardBytes, kUntouched);

        ASSERT_EQ(loadfont("SIZED.FNT", buf.data()), 0);
        EXPECT_EQ(acfnt, buf.data());
        const bool short_file = size < kFontBytes;
        for (int i = 0; i < kFontBytes + kGuardBytes; ++i) {
            uint8_t want = kUntouched;
            if (i < std::min(size, kFontBytes)) want = file[i];
            // Comes last because it overrides the file: with 1100 bytes, even the metrics that
            // were read are replaced. Bitmap bytes beyond the end of a short file stay untouched.
            if (short_file && i >= kFontMetricsOffset && i < kFontBytes) want = kShortFontMetric;
            ASSERT_EQ(buf[i], want) << "byte " << i;
        }
        if (short_file) {
            EXPECT_EQ(txtlen("abc"), 3 * kShortFontMetric);
            // The remapped code 160 and the space that 255 becomes have the same pitch as letters.
            EXPECT_EQ(txtlen("\xA0\xFF"), 2 * kShortFontMetric);
        }
    }
}

TEST_F(FontTest, AMissingFileChangesNothing) {
    uint8_t buf[kFontBytes];
    std::memset(buf, kUntouched, sizeof buf);
    // The fixture font is active here, so a failed load must leave it so and not switch to the new
    // buffer.
    uint8_t* const before = acfnt;
    EXPECT_EQ(loadfont("NOSUCH.FNT", buf), -1);
    EXPECT_EQ(acfnt, before);
    for (int i = 0; i < kFontBytes; ++i) ASSERT_EQ(buf[i], kUntouched) << "byte " << i;
}

} // namespace
