// The DOS window's grid: console output through new29 (line ends, the mark for control bytes,
// the scroll, the row that fills up) and the BIOS video calls through new10 (cursor set and
// read, the character read, the clears, the mode requests that give up), as tables of cases.
#include "modules/boxterm/grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace boxterm;

constexpr uint8_t kText = 7, kBack = 1;

struct GridTest : ::testing::Test {
    Grid g;
    void SetUp() override { grid_init(g, kText, kBack); }
    void put(const std::string& s) {
        for (unsigned char c : s) new29(g, c);
    }
    // The codes of a row's first n cells.
    std::string row(int r, int n = kCols) {
        std::string s;
        for (int c = 0; c < n; ++c) s += static_cast<char>(grid_code_at(g, c, r));
        return s;
    }
    Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r{ax, bx, cx, dx};
        last = new10(g, r);
        return r;
    }
    Int10 last = Int10::Done;
};

TEST_F(GridTest, DirThenCrLfThenA) {
    put("DIR\r\nA");
    EXPECT_EQ(row(0, 4), "DIR ");
    EXPECT_EQ(row(1, 2), "A ");
    EXPECT_EQ(g.xcur, 1);
    EXPECT_EQ(g.ycur, 1);
    EXPECT_EQ(g.cursor_on, 1);
}

TEST_F(GridTest, CrHidesTheCursorAndLfOnlyGoesToColumnZero) {
    put("AB\r");
    EXPECT_EQ(g.cursor_on, 0);
    EXPECT_EQ(g.xcur, 2);
    EXPECT_EQ(g.ycur, 1);
    put("\n");
    EXPECT_EQ(g.xcur, 0);
    EXPECT_EQ(g.ycur, 1);
    put("\n\n");
    EXPECT_EQ(g.ycur, 1); // LF never moves down
}

TEST_F(GridTest, CrOnRow24Scrolls) {
    for (int r = 0; r < kRows; ++r) {
        Regs set{0x0200, 0, 0, static_cast<uint16_t>(r << 8)};
        new10(g, set);
        put(std::string(1, static_cast<char>('a' + r)) + "xyz");
    }
    const uint32_t before = g.scrolls;
    put("\r");
    EXPECT_EQ(g.scrolls, before + 1);
    EXPECT_EQ(row(0, 4), "bxyz"); // row 0's text is gone
    EXPECT_EQ(row(23, 4), "yxyz");
    EXPECT_EQ(row(24), std::string(kCols, ' '));
    EXPECT_EQ(g.ycur, 24);
    EXPECT_EQ(g.xcur, 4); // the former column
    EXPECT_EQ(g.cursor_on, 1);
}

struct MappedCase {
    uint8_t in;
    uint8_t shown;
};

TEST_F(GridTest, BytesAreMappedOntoTheFontsGlyphs) {
    const MappedCase cases[] = {
        {'A', 'A'},   {0x08, 0x91}, // backspace shows the mark and does not erase
        {0x07, 0x91}, {0x09, 0x91}, {0x00, 0x91}, {0x1B, 0x91}, {0x7F, 0x7F},
        {0xA0, 0xA0}, {0xA2, 0x9C}, {0xA6, 0xA0}, {0xA7, 0x91}, {0xFF, 0x91},
    };
    for (const MappedCase& c : cases) {
        grid_cls(g);
        put("X");
        new29(g, c.in);
        EXPECT_EQ(grid_code_at(g, 1, 0), c.shown) << int(c.in);
        EXPECT_EQ(g.xcur, 2) << int(c.in);
        EXPECT_EQ(g.cell[1], c.shown - kFirstCode) << int(c.in);
    }
}

TEST_F(GridTest, TheCharacterAfterColumn79StartsTheNextRow) {
    put(std::string(kCols, 'x'));
    EXPECT_EQ(g.ycur, 0);
    EXPECT_EQ(g.xcur, kCols); // held: a line end right after the row does not add a row
    put("\r\n");
    EXPECT_EQ(g.ycur, 1);
    put(std::string(kCols, 'y') + "z");
    EXPECT_EQ(row(2, 2), "z ");
    EXPECT_EQ(g.xcur, 1);
}

TEST_F(GridTest, AFloodOfBytesStaysInTheGrid) {
    std::string flood;
    for (int i = 0; i < 300000; ++i) flood += static_cast<char>((i * 131) & 0xFF);
    put(flood);
    EXPECT_GE(g.xcur, 0);
    EXPECT_LE(g.xcur, kCols);
    EXPECT_GE(g.ycur, 0);
    EXPECT_LE(g.ycur, kRows - 1);
    for (int i = 0; i < kCells; ++i) ASSERT_LE(g.cell[i], kLastCode - kFirstCode);
    EXPECT_EQ(g.scrolled, kScrollAll);
}

TEST_F(GridTest, CursorReadAfterSet) {
    call(0x0200, 0x0300, 0, 0x0A05); // the page in BH is ignored
    const Regs r = call(0x0300, 0x1234, 0, 0);
    EXPECT_EQ(r.dx, 0x0A05);
    EXPECT_EQ(r.cx, 0x0F0F);
    EXPECT_EQ(r.ax, 0x0300); // AX and BX unchanged
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(g.cursor_on, 1);
}

struct ClampCase {
    uint16_t dx;
    int16_t col, row;
};

TEST_F(GridTest, CursorSetOutsideTheGridIsHeldAtItsEdges) {
    const ClampCase cases[] = {
        {0x1950, 79, 24}, {0xFFFF, 79, 24}, {0x0063, 79, 0}, {0x3000, 0, 24}};
    for (const ClampCase& c : cases) {
        call(0x0200, 0, 0, c.dx);
        EXPECT_EQ(g.xcur, c.col) << std::hex << c.dx;
        EXPECT_EQ(g.ycur, c.row) << std::hex << c.dx;
        put("Q"); // writes inside the grid
        EXPECT_EQ(grid_code_at(g, c.col, c.row), 'Q');
    }
}

TEST_F(GridTest, ReadModeAndCharacter) {
    Regs r = call(0x0F00, 0x0505);
    EXPECT_EQ(r.ax, 0x5003);
    EXPECT_EQ(r.bx, 0);
    new29(g, 0xA2);
    call(0x0200, 0, 0, 0x0000);
    r = call(0x0800);
    EXPECT_EQ(r.ax, 0xF09C);
    call(0x0200, 0, 0, 0x0107); // an empty cell reads as a blank
    r = call(0x0800);
    EXPECT_EQ(r.ax, 0xF020);
}

TEST_F(GridTest, ScrollCallsClearTheWholeArea) {
    for (uint16_t ax : {uint16_t{0x0601}, uint16_t{0x0705}}) {
        put("hello\r\nworld");
        // Scroll one line of a small window: the whole area is cleared all the same.
        call(ax, 0x0700, 0x0101, 0x0305);
        EXPECT_EQ(last, Int10::Done);
        EXPECT_EQ(row(0), std::string(kCols, ' '));
        EXPECT_EQ(row(1), std::string(kCols, ' '));
        EXPECT_EQ(g.xcur, 0);
        EXPECT_EQ(g.ycur, 0);
        EXPECT_EQ(g.cursor_on, 0);
    }
}

struct CallCase {
    uint16_t ax;
    Int10 what;
};

TEST_F(GridTest, ModeRequestsGiveUpAndOthersGoToTheBios) {
    const CallCase cases[] = {
        {0x0013, Int10::GaveUp}, {0x0003, Int10::GaveUp}, {0x0501, Int10::GaveUp},
        {0x1000, Int10::GaveUp}, {0x1130, Int10::GaveUp}, {0xEF00, Int10::GaveUp},
        {0x0500, Int10::Done},   {0x0B00, Int10::Done},   {0x0100, Int10::Bios},
        {0x0400, Int10::Bios},   {0x0900, Int10::Bios},   {0x0A00, Int10::Bios},
        {0x0C00, Int10::Bios},   {0x0D00, Int10::Bios},   {0x0E41, Int10::Bios},
        {0xF000, Int10::Bios},   {0xFF00, Int10::Bios},
    };
    for (const CallCase& c : cases) {
        grid_init(g, kText, kBack);
        put("x");
        call(c.ax);
        EXPECT_EQ(last, c.what) << std::hex << c.ax;
        EXPECT_EQ(g.dosflag, c.what == Int10::GaveUp ? 1 : 0) << std::hex << c.ax;
        EXPECT_EQ(grid_code_at(g, 0, 0), 'x') << std::hex << c.ax; // a mode is never set here
    }
}

TEST_F(GridTest, TextForTheClipboard) {
    put("DIR\r\n");
    new29(g, 0x82); // e-acute
    put("t\x84  \r\n\r\n");
    char out[64];
    const size_t n = grid_text(g, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "DIR\n\xC3\xA9t\xC3\xA4\n");
    char small[6];
    EXPECT_EQ(grid_text(g, small, sizeof small), 4u);
    EXPECT_STREQ(small, "DIR\n"); // bounded, whole characters only
}

} // namespace
