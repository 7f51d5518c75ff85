// The DOS window's reading of a terminal's output: text and UTF-8 as code page 437 through
// new29, sequences as the video calls they stand for (cursor moves and reports, clears,
// colours), the requests for another screen that give up with the sequence held for the full
// screen, and sequences cut between reads, malformed, overlong or flooded.
#include "modules/boxterm/vt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace boxterm;

struct VtTest : ::testing::Test {
    Grid g;
    Vt v;
    void SetUp() override {
        grid_init(g, 7, 0);
        vt_init(v);
    }
    size_t feed(const std::string& s) {
        return vt_feed(v, g, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    // Feeds s one byte a read.
    void feed_bytewise(const std::string& s) {
        for (char c : s) feed(std::string(1, c));
    }
    std::string row(int r, int n) {
        std::string s;
        for (int c = 0; c < n; ++c) s += static_cast<char>(grid_code_at(g, c, r));
        return s;
    }
    std::string reply() {
        char out[kVtReplyBytes];
        const size_t n = vt_take_reply(v, out, sizeof out);
        return std::string(out, n);
    }
    std::string held() {
        size_t n = 0;
        const uint8_t* p = vt_held(v, n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
};

TEST_F(VtTest, ALineFeedAloneGetsTheCarriageReturnOfDosTextMode) {
    feed("ab\ncd\r\nef\rg");
    EXPECT_EQ(row(0, 2), "ab");
    EXPECT_EQ(row(1, 2), "cd");
    EXPECT_EQ(row(2, 2), "ef");
    EXPECT_EQ(row(3, 3), "  g"); // a carriage return alone is the next row, as DOS's CR is
    feed("\r");
    feed("\n"); // cut between two reads, still one line end
    EXPECT_EQ(g.ycur, 4);
    EXPECT_EQ(g.xcur, 0);
}

struct CursorCase {
    const char* out;
    int16_t col, row;
};

TEST_F(VtTest, CursorMovesAreCursorSets) {
    const CursorCase cases[] = {
        {"\x1b[5;10H", 9, 4},
        {"\x1b[H", 0, 0},
        {"\x1b[;7f", 6, 0},
        {"\x1b[3;3H\x1b[2A", 2, 0},
        {"\x1b[3;3H\x1b[9A", 2, 0},
        {"\x1b[B", 0, 1},
        {"\x1b[10C", 10, 0},
        {"\x1b[1;5H\x1b[2D", 2, 0},
        {"\x1b[200;300H", 79, 24},
        {"\x1b[4;4H\x1b[2E", 0, 5},
        {"\x1b[4;4H\x1b[F", 0, 2},
        {"\x1b[4;4H\x1b[20G", 19, 3},
        {"\x1b[4;4H\x1b[9d", 3, 8},
        {"\x1b[4;4H\x1b"
         "7\x1b[H\x1b"
         "8",
         3, 3},
        {"\x1b[6;2H\x1b[s\x1b[1;1H\x1b[u", 1, 5},
    };
    for (const CursorCase& c : cases) {
        grid_cls(g);
        feed(c.out);
        EXPECT_EQ(g.xcur, c.col) << c.out + 1;
        EXPECT_EQ(g.ycur, c.row) << c.out + 1;
        EXPECT_EQ(g.dosflag, 0);
    }
}

TEST_F(VtTest, PositionReportAnswersTheCursor) {
    feed("\x1b[12;40H\x1b[6n");
    EXPECT_EQ(reply(), "\x1b[12;40R");
    feed("abc\x1b[6n\x1b[5n");
    EXPECT_EQ(reply(), "\x1b[12;43R\x1b[0n");
    EXPECT_EQ(reply(), ""); // taken
}

TEST_F(VtTest, ClearsAreTheScrollService) {
    for (const char* clear : {"\x1b[2J", "\x1b[J", "\x1b[1J", "\x1b[3J",
                              "\x1b"
                              "c"}) {
        feed("\x1b[5;5Hsome text");
        feed(clear);
        EXPECT_EQ(row(4, 14), std::string(14, ' ')) << clear + 1;
        EXPECT_EQ(g.xcur, 0) << clear + 1;
        EXPECT_EQ(g.ycur, 0) << clear + 1;
    }
}

TEST_F(VtTest, EraseInRow) {
    feed("abcdef\x1b[1;3H\x1b[K");
    EXPECT_EQ(row(0, 6), "ab    ");
    feed("\x1b[2;1Hxyzuvw\x1b[2;3H\x1b[1K");
    EXPECT_EQ(row(1, 6), "   uvw");
    feed("\x1b[2K");
    EXPECT_EQ(row(1, 6), "      ");
}

struct ColourCase {
    const char* sgr;
    uint8_t attr;
};

TEST_F(VtTest, ColoursAreAttributes) {
    grid_init(g, 7, 1); // light grey on blue
    const ColourCase cases[] = {
        {"\x1b[31m", 0x14},         {"\x1b[1;31m", 0x1C},
        {"\x1b[31;1m", 0x1C},       {"\x1b[44;33m", 0x16},
        {"\x1b[0m", 0x17},          {"\x1b[m", 0x17},
        {"\x1b[92;103m", 0xEA},     {"\x1b[31m\x1b[39m", 0x17},
        {"\x1b[41m\x1b[49m", 0x17}, {"\x1b[38;5;9m", 0x1C},
        {"\x1b[48;5;200m", 0x17},   {"\x1b[38;2;1;2;3;32m", 0x12},
        {"\x1b[7m", 0x71},          {"\x1b[1;32m\x1b[22m", 0x12},
    };
    for (const ColourCase& c : cases) {
        feed("\x1b[0m\x1b[H");
        feed(c.sgr);
        feed("X");
        EXPECT_EQ(g.attr[0], c.attr) << c.sgr + 1;
    }
    feed("\x1b[0m\x1b[2J");
    EXPECT_EQ(g.attr[0], 0x17); // clears are plain
}

struct GiveUpCase {
    const char* out;
    const char* held;
    size_t used;
};

TEST_F(VtTest, RequestsForAnotherScreenGiveUp) {
    const GiveUpCase cases[] = {
        {"ab\x1b[?1049hrest", "\x1b[?1049h", 10},
        {"\x1b[?47h", "\x1b[?47h", 6},
        {"\x1b[?1047h\x1b[2J", "\x1b[?1047h", 8},
        {"\x1b[?25;1049hX", "\x1b[?25;1049h", 11},
        {"\x1b[=13h", "\x1b[=13h", 6},
        {"x\x1b]7731;text-mode\x07y", "\x1b]7731;text-mode\x07", 18},
    };
    for (const GiveUpCase& c : cases) {
        grid_init(g, 7, 0);
        vt_init(v);
        const std::string out = c.out;
        EXPECT_EQ(feed(out), c.used) << out.substr(1);
        EXPECT_EQ(g.dosflag, 1) << out.substr(1);
        EXPECT_EQ(held(), c.held) << out.substr(1);
    }
}

TEST_F(VtTest, OtherModesDoNotGiveUp) {
    for (const char* out : {"\x1b[?1049l", "\x1b[?25l", "\x1b[?7h", "\x1b[4h", "\x1b[20h",
                            "\x1b]0;a title\x07", "\x1b]2;x\x1b\\", "\x1b(B\x1b)0\x1b=\x1b>",
                            "\x1bP1$r\x1b\\", "\x1b]7731;text-modes\x07"}) {
        feed(out);
        EXPECT_EQ(g.dosflag, 0) << out + 1;
    }
    feed("ok");
    EXPECT_EQ(row(0, 2), "ok");
}

TEST_F(VtTest, AppCursorModeIsKept) {
    feed("\x1b[?1h");
    EXPECT_EQ(v.app_cursor, 1);
    feed("\x1b[?1l");
    EXPECT_EQ(v.app_cursor, 0);
}

TEST_F(VtTest, SequencesCutBetweenReads) {
    feed_bytewise("A\x1b[3;7HB\x1b[6n\xe2\x82\xa7\x1b]0;t\x1b\\C");
    EXPECT_EQ(grid_code_at(g, 0, 0), 'A');
    EXPECT_EQ(grid_code_at(g, 6, 2), 'B');
    EXPECT_EQ(grid_code_at(g, 7, 2), 0x9E); // the peseta sign, whole across three reads
    EXPECT_EQ(grid_code_at(g, 8, 2), 'C');
    EXPECT_EQ(reply(), "\x1b[3;8R");
    feed_bytewise("\x1b[?10");
    EXPECT_EQ(g.dosflag, 0);
    feed_bytewise("49h");
    EXPECT_EQ(g.dosflag, 1);
    EXPECT_EQ(held(), "\x1b[?1049h");
}

struct MalformedCase {
    const char* out;
    const char* row0;
};

TEST_F(VtTest, MalformedSequences) {
    const MalformedCase cases[] = {
        {"a\x1b[1\x1b[2Cb", "a  b"}, // Esc inside a sequence starts a new one
        {"a\x1b[12\x18"
         "b",
         "ab"}, // CAN abandons it
        {"a\x1b[3\x08"
         "C",
         "a\x91 "},                  // a control inside is console output
        {"a\x1b[5?Hb", "ab"},        // a marker after the digits: ignored whole
        {"a\x1b[ 5Hb", "ab"},        // digits after an intermediate: ignored whole
        {"a\x1b[\xc3\xa9", "a\x82"}, // text cuts the sequence
        {"\xc3(\xe2\x94", "\x91("},  // a cut UTF-8 character: its bytes as they are
        {"\x80\xbf"
         "z",
         "\x80\x91z"}, // stray continuation bytes
        {"a\x0e\x0f"
         "b",
         "ab"}, // character set shifts are the terminal's
        {"a\x7f"
         "b",
         "ab"},
    };
    for (const MalformedCase& c : cases) {
        grid_init(g, 7, 0);
        vt_init(v);
        feed(c.out);
        EXPECT_EQ(row(0, static_cast<int>(std::string(c.row0).size())), c.row0) << c.out;
        EXPECT_EQ(g.dosflag, 0) << c.out;
    }
}

TEST_F(VtTest, OverlongSequencesAndStringsAreBounded) {
    std::string params = "\x1b[";
    for (int i = 0; i < 5000; ++i) params += "123456;";
    feed(params + "Hx");
    EXPECT_EQ(grid_code_at(g, 0, 0), 'x'); // too long: dropped, not run
    std::string title = "\x1b]0;" + std::string(kVtStrMaxBytes - 4, 'T') + "\x07y";
    feed(title);
    EXPECT_EQ(grid_code_at(g, 1, 0), 'y');
    // A string that never ends holds the window no longer than the bound: text comes back.
    feed("\x1b[H\x1b]0;" + std::string(kVtStrMaxBytes + 100, 'T') + "z");
    EXPECT_EQ(grid_code_at(g, 0, 0), 'T');
    EXPECT_EQ(g.ycur, 1);
    EXPECT_EQ(grid_code_at(g, 21, 1), 'z'); // 101 of the T's after the bound, then z
    feed("\x1b[99999999999;99999999999H");
    EXPECT_EQ(g.xcur, kCols - 1);
    EXPECT_EQ(g.ycur, kRows - 1);
    for (int i = 0; i < 1000; ++i) feed("\x1b[6n"); // answers the program never reads
    EXPECT_LE(reply().size(), kVtReplyBytes);
}

TEST_F(VtTest, BinaryFloodNeverLeavesTheGrid) {
    std::string flood;
    uint32_t x = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        x = x * 1103515245u + 12345u;
        const char c = static_cast<char>(x >> 16);
        flood += c;
    }
    size_t at = 0;
    while (at < flood.size()) {
        at += feed(flood.substr(at, 4096));
        if (g.dosflag) { // a random request for another screen: start again after it
            g.dosflag = 0;
            vt_init(v);
        }
        ASSERT_LE(g.xcur, kCols);
        ASSERT_LE(g.ycur, kRows - 1);
        ASSERT_GE(g.xcur, 0);
        ASSERT_GE(g.ycur, 0);
    }
    for (int i = 0; i < kCells; ++i) ASSERT_LE(g.cell[i], kLastCode - kFirstCode);
}

} // namespace
