// The code page and the console both ways: code page 437 <-> Unicode, console output to a
// terminal (UTF-8) and to a pipe (raw), UTF-8 keys from the console read back as code page
// 437, and the keys the machine hands on to the console.
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "tests/pc/console_fixture.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(CodePage, EveryByteComesBackFromItsCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(byte, pc::unicode_to_cp437(pc::cp437_to_unicode(static_cast<uint8_t>(byte))));
    }
}

TEST(CodePage, BytesShowAsTheirCharacters) {
    struct Case {
        uint8_t byte;
        uint32_t code_point;
    } cases[] = {
        {'A', 'A'},     {0x01, 0x263A}, {0x03, 0x2665}, {0x1A, 0x2192}, {0x7F, 0x2302},
        {0x80, 0x00C7}, {0x82, 0x00E9}, {0x85, 0x00E0}, {0x94, 0x00F6}, {0x9E, 0x20A7},
        {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588},
        {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xF8, 0x00B0}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(c.code_point, pc::cp437_to_unicode(c.byte));
        EXPECT_EQ(c.byte, pc::unicode_to_cp437(c.code_point));
    }
}

TEST(CodePage, CharactersItHasNotGetTheNearestOrAQuestionMark) {
    struct Case {
        uint32_t code_point;
        uint8_t byte;
    } cases[] = {
        {0x2501, 0xC4},                  // heavy horizontal: light
        {0x2503, 0xB3},                  // heavy vertical
        {0x256D, 0xDA},                  // rounded corner
        {0x2570, 0xC0}, {0x00C0, 'A'},   // A-grave: its letter
        {0x00D5, 'O'},  {0x2019, '\''},  // typographic quote
        {0x2014, '-'},  {0x4E2D, '?'},   // nothing like it
        {0x1F600, '?'}, {0x110000, '?'}, // past Unicode
        {0x2260, 0xD8},                  // not equal: an equals sign crossed
        {0x2266, 0xF3}, {0x2267, 0xF2},  // less and greater or equal, other forms
        {0x2713, 0xFB}, {0x2714, 0xFB},  // check marks: the root sign's tick
        {0x2717, 'x'},                   // a ballot cross
        {0x25B3, 0x1E}, {0x25BD, 0x1F},  // hollow triangles: the solid ones
        {0x25B7, 0x10}, {0x25C1, 0x11},  // hollow pointers
        {0x21D2, 0x1A}, {0x21D0, 0x1B},  // double arrows: the single ones
        {0x2211, 0xE4}, {0x2126, 0xEA},  // n-ary sum, ohm sign: Sigma, Omega
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_point);
        EXPECT_EQ(c.byte, pc::unicode_to_cp437(c.code_point));
    }
}

TEST(Utf8, SequencesDecodeAndMalformedOnesDoNot) {
    struct Case {
        std::string bytes;
        bool ok;
        uint32_t code_point;
    } cases[] = {
        {"a", true, 'a'},
        {"\xc3\xa9", true, 0xE9},
        {"\xe2\x94\x82", true, 0x2502},
        {"\xf0\x9f\x98\x80", true, 0x1F600},
        {"\xc0\xaf", false, 0},         // overlong
        {"\xe0\x80\xaf", false, 0},     // overlong
        {"\xed\xa0\x80", false, 0},     // a surrogate
        {"\xf4\x90\x80\x80", false, 0}, // past U+10FFFF
        {"\xc3", false, 0},             // cut short
        {"\xc3\x41", false, 0},         // not a continuation
        {"\x85", false, 0},             // a continuation byte alone
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        uint32_t cp = 0;
        EXPECT_EQ(c.ok, pc::utf8_decode(c.bytes.data(), c.bytes.size(), cp));
        if (c.ok) {
            EXPECT_EQ(c.code_point, cp);
            char out[4];
            EXPECT_EQ(c.bytes, std::string(out, pc::utf8_encode(cp, out)));
        }
    }
}

// Standard output replaced by a pipe or by a pty for one test.
class ConsoleOutTest : public ::testing::Test {
  protected:
    void TearDown() override {
        restore();
        if (read_fd_ >= 0) close(read_fd_);
        if (pty_slave_ >= 0) close(pty_slave_);
    }
    void to_pipe() {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        redirect(fds[1]);
        close(fds[1]);
        read_fd_ = fds[0];
    }
    // A pty in raw mode, so that what arrives is exactly what was written.
    void to_pty() {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(0, grantpt(master));
        ASSERT_EQ(0, unlockpt(master));
        pty_slave_ = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(pty_slave_, 0);
        termios raw{};
        ASSERT_EQ(0, tcgetattr(pty_slave_, &raw));
        cfmakeraw(&raw);
        ASSERT_EQ(0, tcsetattr(pty_slave_, TCSANOW, &raw));
        redirect(pty_slave_);
        read_fd_ = master;
    }
    void redirect(int fd) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fd, STDOUT_FILENO);
    }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
    }
    // What arrived at the other end: everything available now.
    std::string arrived() {
        std::string s;
        char buf[4096];
        pollfd p{read_fd_, POLLIN, 0};
        while (poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(read_fd_, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }
    int saved_ = -1;
    int read_fd_ = -1;
    int pty_slave_ = -1;
};

using namespace std::string_literals;
const std::string kSample = "A\x82\x07\x08\t\x1b[0m\xb3\xc9\x01\x7f\0\r\n"s;

TEST_F(ConsoleOutTest, ToATerminalCodePage437GoesAsUtf8AndControlsAsTheyAre) {
    to_pty();
    EXPECT_EQ(static_cast<long>(kSample.size()),
              pc::console_write(1, kSample.data(), kSample.size()));
    restore();
    EXPECT_EQ("A\xc3\xa9\x07\x08\t\x1b[0m\xe2\x94\x82\xe2\x95\x94\xe2\x98\xba\xe2\x8c\x82 \r\n",
              arrived());
}

TEST_F(ConsoleOutTest, ToAPipeTheBytesGoUnchanged) {
    to_pipe();
    EXPECT_EQ(static_cast<long>(kSample.size()),
              pc::console_write(1, kSample.data(), kSample.size()));
    restore();
    EXPECT_EQ(kSample, arrived());
}

TEST_F(ConsoleOutTest, StdioOutputBeforeKeepsItsPlace) {
    to_pipe();
    std::printf("first "); // held in stdio's buffer: stdout is a pipe
    pc::console_print("second ");
    std::printf("third");
    pc::console_printf(" %d", 4);
    restore();
    EXPECT_EQ("first second third 4", arrived());
}

TEST_F(ConsoleOutTest, ALongPrintfIsWrittenWhole) {
    to_pipe();
    std::string long_text(3000, 'y');
    pc::console_printf("<%s>", long_text.c_str());
    restore();
    EXPECT_EQ("<" + long_text + ">", arrived());
}

TEST_F(ConsoleOutTest, AnotherHandleIsRefused) {
    EXPECT_EQ(-1, pc::console_write(7, "x", 1));
    EXPECT_EQ(EBADF, errno);
    EXPECT_EQ(0, pc::console_write(1, "", 0));
}

// getch on the console (text mode) with standard input replaced by a pipe.
class ConsoleInTest : public ConsoleKeysTest {};

TEST(ConsoleFont, EveryGlyphButTheBlanksIsDrawn) {
    for (int c = 0; c < pc::kConsoleGlyphs; ++c) {
        int set = 0;
        for (int y = 0; y < pc::kConsoleGlyphHeightPx; ++y) set += pc::kConsoleFont16[c][y] != 0;
        const bool blank = c == 0x00 || c == ' ' || c == 0xFF; // NUL, space, no-break space
        EXPECT_EQ(blank, set == 0) << "glyph 0x" << std::hex << c;
    }
}

TEST_F(ConsoleInTest, GetchDecodesUtf8IntoCodePage437) {
    struct Case {
        std::string typed;
        std::vector<int> keys;
    } cases[] = {
        {"\xc3\xa9", {0x82}},               // e-acute
        {"\xc3\xb6\xc3\xa0", {0x94, 0x85}}, // o-umlaut, a-grave
        {"\xe2\x94\x82", {0xB3}},           // box drawing
        {"\xe2\x98\xba", {0x01}},           // the smiling face of 0x01
        {"\xe4\xb8\xad", {'?'}},            // the code page has nothing like it
        {"\xf0\x9f\x98\x80x", {'?', 'x'}},  // four bytes, then a letter
        {"\xc3x", {0xC3, 'x'}},             // no continuation: the byte as it is
        {"\xe2\x94", {0xE2, 0x94}},         // cut short: the bytes as they are
        {"\x94\x85", {0x94, 0x85}},         // code page 437 typed as it is
        {"\xc0\xaf", {0xC0, 0xAF}},         // an overlong form is no character
    };
    for (const Case& c : cases) expect_keys(c.typed, c.keys);
}

TEST_F(ConsoleInTest, WaitingForAKeyLetsTheVirtualClockMoveToIdle) {
    ASSERT_TRUE(pc::clock_is_virtual());
    uint64_t start = pc::clock_ms();
    std::atomic<bool> saw_idle{false};
    // Types a key once the session has gone idle (or, failing that, after a bound of wall time,
    // so that a getch that never moves the clock fails the test rather than hangs it).
    std::thread typist([&] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (pc::clock_ms() >= start + pc::kIdleAfterMs && pc::clock_idle()) {
                saw_idle = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        char k = 'k';
        ssize_t w = write(fds_[1], &k, 1);
        (void)w;
    });
    EXPECT_EQ('k', pc::getch());
    typist.join();
    EXPECT_TRUE(saw_idle);
    EXPECT_GE(pc::clock_ms(), start + pc::kIdleAfterMs);
}

// The machine's side: keys that fall due in text mode, each with the shift flags of its
// moment, for the machine to turn into a terminal's bytes.
class ConsoleHandOnTest : public testsupport::BoardTest {
  protected:
    void key(uint16_t code) {
        pc::Event ev{};
        ev.kind = pc::EventKind::Key;
        ev.a = code;
        pc::event_apply(ev);
    }
    // The codes of up to max keys taken.
    std::vector<uint16_t> take(size_t max) {
        pc::ConsoleKey keys[pc::kConsoleInKeys];
        size_t n = pc::console_in_take(keys, max < pc::kConsoleInKeys ? max : pc::kConsoleInKeys);
        std::vector<uint16_t> codes;
        for (size_t i = 0; i < n; ++i) codes.push_back(keys[i].code);
        return codes;
    }
};

TEST_F(ConsoleHandOnTest, KeysGoWithTheShiftFlagsOfTheirMoment) {
    struct Case {
        uint16_t code;
        uint8_t shift;
    } cases[] = {
        {0x1E61, 0},
        {pc::kKeyUp, pc::kShiftLeft},
        {0x3920, pc::kShiftCtrl},
        {0x48E0, 0},
        {0x00E0, pc::kShiftAlt | pc::kShiftRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        pc::key_set_shift(c.shift);
        key(c.code);
        pc::ConsoleKey got[2];
        ASSERT_EQ(1u, pc::console_in_take(got, 2));
        EXPECT_EQ(c.code, got[0].code);
        EXPECT_EQ(c.shift, got[0].shift);
    }
}

TEST_F(ConsoleHandOnTest, ADamagedRingIsEmptiedNotReadPast) {
    struct Case {
        uint16_t head, count;
    } cases[] = {{pc::kConsoleInKeys, 1}, {0xFFFF, 3}, {0, pc::kConsoleInKeys + 1}};
    for (const Case& c : cases) {
        pc::board().con_in.head = c.head;
        pc::board().con_in.count = c.count;
        EXPECT_TRUE(take(pc::kConsoleInKeys).empty());
        pc::board().con_in.head = c.head;
        pc::board().con_in.count = c.count;
        key('z'); // pushing onto a damaged ring empties it first
        EXPECT_EQ(std::vector<uint16_t>{'z'}, take(pc::kConsoleInKeys));
    }
}

TEST_F(ConsoleHandOnTest, TakeHandsOnInOrderInPiecesAcrossTheRingsEnd) {
    EXPECT_TRUE(take(16).empty());
    pc::ConsoleKey none[1];
    EXPECT_EQ(0u, pc::console_in_take(none, 0));
    EXPECT_EQ(0u, pc::console_in_take(nullptr, 5));
    for (int round = 0; round < 3; ++round) { // 3 x 100 keys: the ring of 256 wraps
        std::vector<uint16_t> typed;
        for (int i = 0; i < 100; ++i) {
            uint16_t code = static_cast<uint16_t>('a' + (round * 100 + i) % 26);
            key(code);
            typed.push_back(code);
        }
        std::vector<uint16_t> got = take(30);
        std::vector<uint16_t> rest = take(pc::kConsoleInKeys);
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(typed, got);
    }
    EXPECT_EQ(0, pc::board().con_in.count);
}

TEST_F(ConsoleHandOnTest, AFullRingRefusesTheKey) {
    for (int i = 0; i < pc::kConsoleInKeys; ++i) key('a');
    key('b'); // lost, as on a PC whose buffer is full
    std::vector<uint16_t> got = take(pc::kConsoleInKeys);
    EXPECT_EQ(static_cast<size_t>(pc::kConsoleInKeys), got.size());
    EXPECT_EQ('a', got.back());
}

} // namespace
