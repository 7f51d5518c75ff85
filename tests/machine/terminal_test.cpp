// The console: real host programs on the pty, their output read through the emulator into
// the board's text screen, whose cells and cursor are the truth here.
#include "machine/built_files.h"
#include "machine/sdl_keys.h"
#include "machine/terminal.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kChildBound = std::chrono::seconds(20); // wall-clock bound on one program
constexpr int kPumpWaitMs = 5;

std::string row_text(int row) {
    const uint8_t* text = pc::video_text();
    std::string s;
    for (int col = 0; col < pc::kTextCols; ++col)
        s += static_cast<char>(text[(row * pc::kTextCols + col) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

uint8_t char_at(int row, int col) {
    return pc::video_text()[(row * pc::kTextCols + col) * 2];
}

uint8_t attr_at(int row, int col) {
    return pc::video_text()[(row * pc::kTextCols + col) * 2 + 1];
}

// The whole text screen as one string, rows joined by '\n'.
std::string screen_text() {
    std::string s;
    for (int row = 0; row < pc::kTextRows; ++row) s += row_text(row) + "\n";
    return s;
}

// Whether a process is gone (or only a zombie waiting for a parent to reap it).
bool process_ended(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return true;
    char line[512] = {};
    size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = '\0';
    const char* close = std::strrchr(line, ')');
    return close && (close[2] == 'Z' || close[2] == 'X');
}

class TerminalTest : public testsupport::BoardTest {
  protected:
    void TearDown() override {
        machine::term_close(term_);
        BoardTest::TearDown();
    }

    // Starts /bin/sh -c script on the console.
    void start(const char* script) {
        char sh[] = "/bin/sh";
        char c[] = "-c";
        std::string body = script;
        char* argv[] = {sh, c, body.data(), nullptr};
        ASSERT_TRUE(machine::term_open(term_, "/bin/sh", argv)) << std::strerror(errno);
    }

    // Pumps until the program ends; false when it is still running at the bound.
    bool pump_to_end() {
        auto until = Clock::now() + kChildBound;
        while (Clock::now() < until)
            if (!machine::term_pump(term_, kPumpWaitMs)) return true;
        return false;
    }

    // Pumps until the screen holds the text; false at the bound.
    bool pump_until_shown(const std::string& text) {
        auto until = Clock::now() + kChildBound;
        while (Clock::now() < until) {
            if (screen_text().find(text) != std::string::npos) return true;
            machine::term_pump(term_, kPumpWaitMs);
        }
        return screen_text().find(text) != std::string::npos;
    }

    // Runs a script to its end.
    void run(const char* script) {
        start(script);
        ASSERT_TRUE(pump_to_end()) << "the program did not end";
    }

    void feed(const std::string& bytes) { machine::term_feed(term_, bytes.data(), bytes.size()); }

    void type_key(uint16_t code) {
        pc::Event ev{};
        ev.kind = pc::EventKind::Key;
        ev.a = code;
        pc::event_apply(ev);
    }

    machine::Terminal term_;
};

// A console with a program that waits for its input and never writes: the bytes fed show
// exactly what the emulator makes of them.
class FeedTest : public TerminalTest {
  protected:
    void SetUp() override {
        TerminalTest::SetUp();
        start("exec cat >/dev/null");
    }
};

TEST_F(TerminalTest, TextAndCursorLandInTheirCells) {
    run("printf 'ab\\r\\n  cd'");
    EXPECT_EQ("ab", row_text(0));
    EXPECT_EQ("  cd", row_text(1));
    EXPECT_EQ(0x07, attr_at(0, 0));
    const pc::Video& v = pc::board().video;
    EXPECT_EQ(1, v.cursor_shown);
    EXPECT_EQ(1, v.cursor_row);
    EXPECT_EQ(4, v.cursor_col);
    EXPECT_EQ(0, WEXITSTATUS(term_.exit_status));
    EXPECT_EQ(9u, term_.output_bytes) << "the pty's CR LF for the line feed: ab CR CR LF sp sp cd";
}

TEST_F(TerminalTest, TheExitStatusIsKeptAndLaterPumpsAnswerFalse) {
    run("exit 3");
    ASSERT_TRUE(WIFEXITED(term_.exit_status));
    EXPECT_EQ(3, WEXITSTATUS(term_.exit_status));
    EXPECT_FALSE(machine::term_pump(term_, 0));
}

TEST_F(TerminalTest, AProgramThatCannotStartIsRefusedWithItsErrno) {
    char name[] = "nothing";
    char* argv[] = {name, nullptr};
    errno = 0;
    EXPECT_FALSE(machine::term_open(term_, "/nonexistent/program", argv));
    EXPECT_EQ(ENOENT, errno);
}

TEST_F(TerminalTest, LineFeedsBecomeNewLinesAndRow25Scrolls) {
    // seq writes bare line feeds: the pty turns them into CR LF, as a terminal expects.
    run("seq 1 30");
    for (int row = 0; row < pc::kTextRows - 1; ++row)
        EXPECT_EQ(std::to_string(row + 7), row_text(row)) << "row " << row;
    EXPECT_EQ("", row_text(pc::kTextRows - 1));
    EXPECT_EQ(pc::kTextRows - 1, pc::board().video.cursor_row);
    EXPECT_EQ(0, pc::board().video.cursor_col);
}

TEST_F(TerminalTest, TheProgramsTerminalIsXtermOf80By25) {
    run("printf '%s %s' \"$TERM\" \"$(stty size)\"");
    EXPECT_EQ("xterm 25 80", row_text(0));
}

TEST_F(FeedTest, ColoursBecomeDosAttributes) {
    struct Case {
        const char* sgr;
        uint8_t attr;
    } cases[] = {
        {"", 0x07},
        {"31", 0x04},               // red
        {"32", 0x02},               // green
        {"33", 0x06},               // yellow: brown
        {"34", 0x01},               // blue
        {"35", 0x05},               // magenta
        {"36", 0x03},               // cyan
        {"30;47", 0x70},            // black on white
        {"91", 0x0C},               // bright red
        {"1;31", 0x0C},             // bold makes a dark colour bright
        {"1", 0x0F},                // bold default: white
        {"1;94", 0x09},             // bold on a bright colour stays it
        {"44", 0x17},               // blue background
        {"104", 0x97},              // a bright background: bit 7, shown bright (no blinking)
        {"5;44", 0x97},             // blink sets bit 7 as ANSI.SYS does: a bright background
        {"100;30", 0x80},           // dark grey background
        {"31;42", 0x24},            // red on green
        {"7", 0x70},                // reverse
        {"7;31;42", 0x42},          // reverse swaps the colours
        {"1;7;31", 0xC0},           // bright red turned background keeps its brightness
        {"38;5;9", 0x0C},           // 256 colours: the first 16 are the ANSI ones
        {"38;5;196", 0x04},         // the cube's red is nearest to the VGA red
        {"38;5;21", 0x01},          // the cube's blue
        {"38;5;226", 0x0E},         // the cube's yellow
        {"38;5;232", 0x00},         // the darkest grey
        {"38;2;0;170;0", 0x02},     // RGB
        {"48;2;255;255;255", 0xF7}, // the nearest is white, a bright background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sgr);
        feed(std::string("\x1b[H\x1b[0m\x1b[") + c.sgr + "mX\x1b[0m");
        EXPECT_EQ('X', char_at(0, 0));
        EXPECT_EQ(c.attr, attr_at(0, 0));
    }
}

TEST_F(FeedTest, UnderlinedCellsAreMarkedUntilErasedOrOverwritten) {
    feed("\x1b[H\x1b[2J\x1b[4mAB\x1b[24mC\x1b[4:3mD\x1b[0m");
    const uint8_t* marks = pc::board().video.text_marks;
    EXPECT_EQ(pc::kTextMarkUnderline, marks[0]);
    EXPECT_EQ(pc::kTextMarkUnderline, marks[1]);
    EXPECT_EQ(0, marks[2]);
    EXPECT_EQ(pc::kTextMarkUnderline, marks[3]) << "a curly underline is an underline";
    feed("\x1b[H\x1b[K");
    EXPECT_EQ(0, marks[0]) << "an erased cell";
    feed("\x1b[H\x1b[4mX\r\n\x1b[0m");
    for (int i = 0; i < pc::kTextRows; ++i) feed("\n"); // scrolled off the top
    for (int i = 0; i < pc::kTextCols * pc::kTextRows; ++i) ASSERT_EQ(0, marks[i]) << i;
}

TEST_F(FeedTest, ReverseScreenModeSwapsEveryCellsColours) {
    feed("\x1b[H\x1b[2J\x1b[31;44mX\x1b[0m");
    EXPECT_EQ(0x14, attr_at(0, 0));
    feed("\x1b[?5h");
    EXPECT_EQ(0x41, attr_at(0, 0));
    EXPECT_EQ(0x70, attr_at(5, 5)) << "a blank cell in reverse";
    feed("\x1b[?5l");
    EXPECT_EQ(0x14, attr_at(0, 0));
    EXPECT_EQ(0x07, attr_at(5, 5));
}

// The bytes of one key with the terminal's modes as the program set them.
std::string key_bytes(machine::Terminal& t, uint16_t code, uint8_t shift = 0) {
    std::string out;
    machine::term_key_bytes(t, pc::ConsoleKey{code, shift, 0}, out);
    return out;
}

TEST_F(FeedTest, KeysAreEncodedWithTheCursorAndKeypadModes) {
    struct Case {
        const char* what;
        uint16_t code;
        uint8_t shift;
        const char* normal;      // the modes at reset
        const char* application; // after Esc [ ? 1 h (cursor keys) and Esc = (keypad)
    } cases[] = {
        {"Up", pc::kKeyUp, 0, "\x1b[A", "\x1bOA"},
        {"Down", pc::kKeyDown, 0, "\x1b[B", "\x1bOB"},
        {"Right", pc::kKeyRight, 0, "\x1b[C", "\x1bOC"},
        {"Left", pc::kKeyLeft, 0, "\x1b[D", "\x1bOD"},
        {"grey Up", 0x48E0, 0, "\x1b[A", "\x1bOA"},
        {"Home", pc::kKeyHome, 0, "\x1b[H", "\x1bOH"},
        {"End", pc::kKeyEnd, 0, "\x1b[F", "\x1bOF"},
        {"PgUp", pc::kKeyPgUp, 0, "\x1b[5~", "\x1b[5~"},
        {"PgDn", pc::kKeyPgDn, 0, "\x1b[6~", "\x1b[6~"},
        {"Insert", pc::kKeyInsert, 0, "\x1b[2~", "\x1b[2~"},
        {"Delete", pc::kKeyDelete, 0, "\x1b[3~", "\x1b[3~"},
        {"Shift+Up", pc::kKeyUp, pc::kShiftLeft, "\x1b[1;2A", "\x1b[1;2A"},
        {"Ctrl+Up", 0x8D00, pc::kShiftCtrl, "\x1b[1;5A", "\x1b[1;5A"},
        {"Ctrl+Left", 0x7300, 0, "\x1b[1;5D", "\x1b[1;5D"},
        {"Ctrl+Right", 0x7400, 0, "\x1b[1;5C", "\x1b[1;5C"},
        {"Alt+Up", 0x9800, 0, "\x1b[1;3A", "\x1b[1;3A"},
        {"Alt+Up from the flags", pc::kKeyUp, pc::kShiftAlt, "\x1b[1;3A", "\x1b[1;3A"},
        {"Ctrl+PgDn", 0x7600, 0, "\x1b[6;5~", "\x1b[6;5~"},
        {"F1", 0x3B00, 0, "\x1bOP", "\x1bOP"},
        {"F4", 0x3E00, 0, "\x1bOS", "\x1bOS"},
        {"F5", 0x3F00, 0, "\x1b[15~", "\x1b[15~"},
        {"F10", 0x4400, 0, "\x1b[21~", "\x1b[21~"},
        {"F11", 0x8500, 0, "\x1b[23~", "\x1b[23~"},
        {"F12", 0x8600, 0, "\x1b[24~", "\x1b[24~"},
        {"Shift+F1", 0x5400, 0, "\x1b[1;2P", "\x1b[1;2P"},
        {"Shift+F5", 0x5800, 0, "\x1b[15;2~", "\x1b[15;2~"},
        {"Ctrl+F12", 0x8A00, 0, "\x1b[24;5~", "\x1b[24;5~"},
        {"Alt+F5", pc::kKeyAltF5, 0, "\x1b[15;3~", "\x1b[15;3~"},
        {"Shift+Tab", 0x0F00, pc::kShiftLeft, "\x1b[Z", "\x1b[Z"},
        {"Alt+x", 0x2D00, pc::kShiftAlt, "\x1bx", "\x1bx"},
        {"Alt+Shift+x", 0x2D00, pc::kShiftAlt | pc::kShiftRight, "\x1bX", "\x1bX"},
        {"Alt+1", 0x7800, 0,
         "\x1b"
         "1",
         "\x1b"
         "1"},
        {"Ctrl+Space", 0x3920, pc::kShiftCtrl, nullptr, nullptr},
        {"Ctrl+@", 0x0300, pc::kShiftCtrl, nullptr, nullptr},
        {"Ctrl+\\", 0x2B1C, pc::kShiftCtrl, "\x1c", "\x1c"},
        {"Ctrl+]", 0x1B1D, pc::kShiftCtrl, "\x1d", "\x1d"},
        {"Ctrl+C", 0x2E03, pc::kShiftCtrl, "\x03", "\x03"},
        {"Space", 0x3920, 0, " ", " "},
        {"Esc", pc::kKeyEsc, 0, "\x1b", "\x1b"},
        {"Enter", pc::kKeyEnter, 0, "\r", "\r"},
        {"Tab", pc::kKeyTab, 0, "\t", "\t"},
        {"Backspace", pc::kKeyBackspace, 0, "\x7f", "\x7f"},
        {"Ctrl+H", 0x2308, pc::kShiftCtrl, "\x08", "\x08"},
        {"a", 0x1E61, 0, "a", "a"},
        {"8 of the top row", 0x0938, 0, "8", "8"},
        {"keypad 8", 0x4838, 0, "8", "\x1bOx"},
        {"keypad 0", 0x5230, 0, "0", "\x1bOp"},
        {"keypad .", 0x532E, 0, ".", "\x1bOn"},
        {"keypad *", 0x372A, 0, "*", "\x1bOj"},
        {"keypad -", 0x4A2D, 0, "-", "\x1bOm"},
        {"keypad +", 0x4E2B, 0, "+", "\x1bOk"},
        {"e-acute", 0x0082, 0, "\xc3\xa9", "\xc3\xa9"},
        {"alpha, 0xE0 with no scan code", 0x00E0, 0, "\xce\xb1", "\xce\xb1"},
        {"a key a terminal has none for", 0x8F00, 0, "", ""},
    };
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1) feed("\x1b[?1h\x1b=");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode ? " (application modes)" : " (normal modes)"));
            const char* want = mode ? c.application : c.normal;
            std::string expected = want ? want : std::string(1, '\0'); // null: the NUL byte
            EXPECT_EQ(expected, key_bytes(term_, c.code, c.shift));
        }
    }
    feed("\x1b[?1l\x1b>");
    EXPECT_EQ("\x1b[A", key_bytes(term_, pc::kKeyUp)) << "the modes are set back";
    feed("\x1b[?1h\x1b"
         "c");
    EXPECT_EQ("\x1b[A", key_bytes(term_, pc::kKeyUp)) << "a reset sets them back";
}

// What a terminal reports of pointer changes, by the mouse modes the program set: nothing
// before it asks; clicks (1000) with press and release, in X10 bytes or SGR (1006); drags
// (1002) and every move (1003); the wheel; Shift and Ctrl held. Cells are 8 driver units.
TEST_F(FeedTest, PointerChangesAreReportedAsTheProgramAskedForThem) {
    const auto ev = [](int col, int row, uint16_t buttons, int8_t wheel = 0, uint8_t shift = 0) {
        return pc::ConsoleMouseEvent{static_cast<int16_t>(col * 8 + 3),
                                     static_cast<int16_t>(row * 8 + 5),
                                     buttons,
                                     wheel,
                                     shift,
                                     0,
                                     0};
    };
    struct Case {
        const char* what;
        const char* modes; // fed before the changes
        std::vector<pc::ConsoleMouseEvent> changes;
        const char* want;
    };
    const Case cases[] = {
        {"no mouse asked for", "", {ev(10, 11, 0), ev(10, 11, 1), ev(10, 11, 0)}, ""},
        {"a click, SGR",
         "\x1b[?1000h\x1b[?1006h",
         {ev(10, 11, 0), ev(10, 11, 1), ev(10, 11, 0)},
         "\x1b[<0;11;12M\x1b[<0;11;12m"},
        {"a click, X10 bytes",
         "\x1b[?1000h",
         {ev(10, 11, 0), ev(10, 11, 1), ev(10, 11, 0)},
         "\x1b[M +,\x1b[M#+,"},
        {"right and middle, SGR",
         "\x1b[?1000h\x1b[?1006h",
         {ev(0, 0, 2), ev(0, 0, 0), ev(79, 24, 4), ev(79, 24, 0)},
         "\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<1;80;25M\x1b[<1;80;25m"},
        {"moves unheard in click mode", "\x1b[?1000h\x1b[?1006h", {ev(3, 3, 0), ev(4, 4, 0)}, ""},
        {"a drag",
         "\x1b[?1002h\x1b[?1006h",
         {ev(3, 3, 0), ev(3, 3, 1), ev(5, 3, 1), ev(5, 3, 0)},
         "\x1b[<0;4;4M\x1b[<32;6;4M\x1b[<0;6;4m"},
        {"every move",
         "\x1b[?1003h\x1b[?1006h",
         {ev(3, 3, 0), ev(4, 3, 0)},
         "\x1b[<35;4;4M\x1b[<35;5;4M"},
        {"the wheel",
         "\x1b[?1000h\x1b[?1006h",
         {ev(2, 2, 0, 1), ev(2, 2, 0, -1)},
         "\x1b[<64;3;3M\x1b[<65;3;3M"},
        {"Shift and Ctrl held",
         "\x1b[?1000h\x1b[?1006h",
         {ev(1, 1, 1, 0, pc::kShiftLeft), ev(1, 1, 0, 0, pc::kShiftCtrl)},
         "\x1b[<4;2;2M\x1b[<16;2;2m"},
        {"asked for, then no more",
         "\x1b[?1000h\x1b[?1006h\x1b[?1000l",
         {ev(1, 1, 1), ev(1, 1, 0)},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feed("\x1b[!p"); // a soft reset: no mouse modes
        feed("\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l");
        feed(c.modes);
        std::string out;
        for (const pc::ConsoleMouseEvent& e : c.changes) machine::term_mouse_bytes(term_, e, out);
        EXPECT_EQ(out, c.want);
        // Every button up again, at the next case's first cell, heard by nobody.
        feed("\x1b[?1000l\x1b[?1002l\x1b[?1003l");
        machine::term_mouse_bytes(term_, ev(0, 0, 0), out);
    }
}

// A click in text mode, from the board's events, reaches a program that asked for the mouse;
// in graphics mode the console hears nothing of the pointer.
TEST_F(TerminalTest, AClickOnTheBoardReachesAProgramThatAskedForTheMouse) {
    start("stty raw -echo; printf '\033[?1000h\033[?1006hready'; head -c 20 | cat -v");
    ASSERT_TRUE(pump_until_shown("ready"));
    const auto event = [](pc::EventKind k, int a, int b = 0) {
        pc::Event ev{};
        ev.kind = k;
        ev.a = a;
        ev.b = b;
        pc::event_apply(ev);
    };
    event(pc::EventKind::MouseMove, 8 * 20, 8 * 3); // column 21, row 4
    event(pc::EventKind::ButtonDown, 0);
    event(pc::EventKind::ButtonUp, 0); // a click quicker than a pump
    ASSERT_TRUE(pump_to_end());
    const std::string shown = screen_text();
    EXPECT_NE(std::string::npos, shown.find("^[[<0;21;4M^[[<0;21;4m")) << shown;
}

TEST_F(TerminalTest, KeysReachTheProgramInApplicationCursorMode) {
    start("stty raw -echo; printf '\\033[?1hready'; head -c 6 | od -An -tx1");
    ASSERT_TRUE(pump_until_shown("ready"));
    type_key(pc::kKeyUp);
    type_key(pc::kKeyHome);
    ASSERT_TRUE(pump_to_end());
    EXPECT_NE(std::string::npos, screen_text().find("1b 4f 41 1b 4f 48")) << screen_text();
}

TEST_F(FeedTest, CharactersBecomeCodePage437) {
    struct Case {
        const char* bytes;
        std::string cells;
    } cases[] = {
        {"caf\xc3\xa9", "caf\x82"},                               // UTF-8 e-acute
        {"\xc3\xb6\xc3\xa0", "\x94\x85"},                         // o-umlaut, a-grave
        {"\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90", "\xda\xc4\xbf"}, // box drawing
        {"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb"}, // double lines
        {"\x1b(0lqkxmj\x1b(B", "\xda\xc4\xbf\xb3\xc0\xd9"},       // line-drawing mode
        {"\xe2\x94\x8f\xe2\x95\xad", "\xda\xda"},                 // heavy and rounded corners
        {"\xe4\xb8\xad", "?"}, // nothing like it in the code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        feed(std::string("\x1b[H\x1b[2K") + c.bytes);
        EXPECT_EQ(c.cells, row_text(0));
    }
}

TEST_F(FeedTest, EditingSequencesMoveAndEraseTheRightCells) {
    struct Case {
        const char* bytes;
        std::vector<std::string> rows; // the first rows afterwards
    } cases[] = {
        {"a\r\nb\r\nc\x1b[1;1H\x1b[L", {"", "a", "b", "c"}}, // insert a line
        {"a\r\nb\r\nc\x1b[1;1H\x1b[M", {"b", "c", ""}},      // delete a line
        {"abcdef\x1b[1;2H\x1b[2P", {"adef"}},                // delete characters
        {"abc\x1b[1;1H\x1b[2@", {"  abc"}},                  // insert characters
        {"abcdef\x1b[1;3H\x1b[K", {"ab"}},                   // erase to the line's end
        {"abcdef\x1b[1;3H\x1b[1K", {"   def"}},              // erase to the cursor
        {"1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;1H\n\x1b[r", {"1", "3", "", "4"}}, // scroll a region
        {"1\r\n2\r\n3\x1b[1;1H\x1bM", {"", "1", "2", "3"}}, // reverse index at the top
        {"\xe4\xb8\xadx", {"? x"}},                         // a wide character takes two cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        feed("\x1b[2J\x1b[H");
        feed(c.bytes);
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(c.rows[row], row_text(static_cast<int>(row))) << "row " << row;
    }
}

TEST_F(FeedTest, ErasedCellsTakeThePensBackground) {
    feed("abc\x1b[44m\x1b[2K\x1b[0m");
    EXPECT_EQ("", row_text(0));
    EXPECT_EQ(0x17, attr_at(0, 0));
    EXPECT_EQ(0x17, attr_at(0, pc::kTextCols - 1));
    EXPECT_EQ(0x07, attr_at(1, 0));
    feed("\x1b[42m\x1b[2J\x1b[0m");
    EXPECT_EQ(0x27, attr_at(pc::kTextRows - 1, pc::kTextCols - 1));
}

TEST_F(FeedTest, AHiddenCursorIsHiddenOnTheBoard) {
    feed("ab\x1b[?25l");
    EXPECT_EQ(0, pc::board().video.cursor_shown);
    feed("\x1b[?25h");
    EXPECT_EQ(1, pc::board().video.cursor_shown);
    EXPECT_EQ(2, pc::board().video.cursor_col);
}

TEST_F(FeedTest, TheCursorAtTheRightEdgeStaysOnTheScreen) {
    feed(std::string(pc::kTextCols, 'x'));
    EXPECT_EQ(1, pc::board().video.cursor_shown);
    EXPECT_EQ(0, pc::board().video.cursor_row);
    EXPECT_EQ(pc::kTextCols - 1, pc::board().video.cursor_col);
}

TEST_F(FeedTest, SettingTextModeStartsTheConsoleAfresh) {
    feed("\x1b[44mhello\r\nworld");
    ASSERT_EQ("hello", row_text(0));
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    EXPECT_TRUE(machine::term_pump(term_, 0));
    EXPECT_EQ("", row_text(0)) << "the BIOS cleared the screen and nothing came since";
    feed("X");
    EXPECT_EQ("X", row_text(0));
    EXPECT_EQ("", row_text(1));
    EXPECT_EQ(0x07, attr_at(0, 0)) << "the colours are reset too";
    EXPECT_EQ(0, pc::board().video.cursor_row);
    EXPECT_EQ(1, pc::board().video.cursor_col);
}

TEST_F(FeedTest, TheResetMarkStartsTheConsoleAfreshWhereItStandsInTheOutput) {
    const std::string mark = pc::kConsoleResetMark;
    feed("\x1b[44mbefore" + mark + "after");
    EXPECT_EQ("after", row_text(0));
    EXPECT_EQ(0x07, attr_at(0, 0)) << "the colours are reset too";
    // Cut by the end of a read, the mark waits for its rest; a start that turns out to be
    // another sequence is fed as it is.
    feed("one" + mark.substr(0, 5));
    EXPECT_EQ("afterone", row_text(0));
    feed(mark.substr(5) + "two");
    EXPECT_EQ("two", row_text(0));
    feed(mark.substr(0, 4));
    feed("0;title\x07three");
    EXPECT_EQ("twothree", row_text(0)) << "an OSC of another number is the emulator's";
}

TEST_F(TerminalTest, AProgramSettingTextModeResetsTheConsoleInOrderWithItsOutput) {
    // The interpreter's `mode 80` between two lines: the first goes with the old screen, the
    // second lands on the fresh one, and the reset came in band, not through the counter.
    FILE* bat = std::fopen("MODETEST.BAT", "wb");
    ASSERT_NE(bat, nullptr);
    std::fputs("@echo off\r\necho before\r\nmode 80\r\necho after\r\n", bat);
    std::fclose(bat);
    const uint32_t resets = pc::board().video.text_resets.load();
    const std::string script =
        std::string("exec ") + machine::built::kCommandPath + " /C MODETEST.BAT";
    run(script.c_str());
    std::remove("MODETEST.BAT");
    EXPECT_EQ("after", row_text(0));
    EXPECT_EQ(screen_text().find("before"), std::string::npos);
    EXPECT_EQ(pc::board().video.text_resets.load(), resets);
}

TEST_F(FeedTest, TheAlternateScreenGivesTheOldScreenBack) {
    feed("main screen\r\nsecond line");
    feed("\x1b[?1049h\x1b[2J\x1b[Halternate");
    EXPECT_EQ("alternate", row_text(0));
    EXPECT_EQ("", row_text(1));
    feed("\x1b[?1049l");
    EXPECT_EQ("main screen", row_text(0));
    EXPECT_EQ("second line", row_text(1));
    EXPECT_EQ(1, pc::board().video.cursor_row);
    EXPECT_EQ(11, pc::board().video.cursor_col);
}

TEST_F(TerminalTest, KeysPushedForTheConsoleReachTheProgramAsUtf8) {
    start("stty raw -echo; printf ready; head -c 5 | od -An -tx1");
    ASSERT_TRUE(pump_until_shown("ready"));
    type_key(0x1E61); // a
    type_key(0x0082); // e-acute, code page 437
    type_key(pc::kKeyUp);
    ASSERT_TRUE(pump_to_end());
    EXPECT_NE(std::string::npos, screen_text().find("61 c3 a9 1b 5b")) << screen_text();
}

TEST_F(TerminalTest, BackspaceErasesAWholeCharacterInALineBeingTyped) {
    start("read x; printf '%s' \"$x\" | od -An -tx1");
    for (uint16_t code :
         {uint16_t{0x1E61}, uint16_t{0x0082}, pc::kKeyBackspace, uint16_t{0x3062}, pc::kKeyEnter})
        type_key(code);
    ASSERT_TRUE(pump_to_end());
    EXPECT_NE(std::string::npos, screen_text().find(" 61 62\n")) << screen_text();
}

TEST_F(TerminalTest, TheEmulatorAnswersTheProgramsQueries) {
    // A cursor position report: the program asks, the emulator answers on its input.
    start("stty raw -echo; printf 'abc\\033[6n'; head -c 6 | od -An -tx1");
    ASSERT_TRUE(pump_to_end());
    EXPECT_NE(std::string::npos, screen_text().find("1b 5b 31 3b 34 52")) << screen_text();
}

TEST_F(TerminalTest, TextWrittenDirectlyStaysUntilTheNextOutput) {
    start("printf abc; read x; printf def");
    ASSERT_TRUE(pump_until_shown("abc"));
    pc::video_text()[0] = 'Z'; // the saved-screen view writes the text memory itself
    for (int i = 0; i < 5; ++i) machine::term_pump(term_, 1);
    EXPECT_EQ('Z', char_at(0, 0)) << "no output came: the screen is the program's";
    type_key(pc::kKeyEnter);
    ASSERT_TRUE(pump_to_end());
    EXPECT_EQ("abc", row_text(0));
    EXPECT_EQ("def", row_text(1));
}

TEST_F(TerminalTest, TextWrittenAfterATextModeSetStaysWhenTheMarkAloneComesLater) {
    start("stty -echo; printf abc; read x; printf '\\033]7731;text-mode\\007'; read y; "
          "printf def");
    ASSERT_TRUE(pump_until_shown("abc"));
    type_key(pc::kKeyEnter);
    // The saved-screen view writes the text memory right after its mode set, before the
    // terminal has read the mark that the mode set wrote.
    pc::video_text()[0] = 'Z';
    const uint64_t before = term_.output_bytes;
    const auto until = Clock::now() + kChildBound;
    while (Clock::now() < until && term_.output_bytes == before) machine::term_pump(term_, 5);
    ASSERT_GT(term_.output_bytes, before) << "the mark came";
    EXPECT_EQ('Z', char_at(0, 0)) << "a mark alone shows nothing over the direct write";
    type_key(pc::kKeyEnter);
    ASSERT_TRUE(pump_to_end());
    EXPECT_EQ("def", row_text(0)) << "the output after the mark lands on a fresh screen";
}

TEST_F(TerminalTest, CloseEndsAProgramThatWaitsAndItsChildren) {
    struct Case {
        const char* script;
    } cases[] = {
        {"sleep 100 & echo $!; wait"},
        {"trap '' HUP; sleep 100 & echo $!; wait"}, // deaf to the hang-up: killed
        {"exec sleep 100"},
        // job control: the child runs in a process group of its own, still of the session
        {"set -m; sleep 100 & echo $!; wait"},
        {"set -m; trap '' HUP; (trap '' HUP; exec sleep 100) & echo $!; wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        start(c.script);
        pid_t shell = term_.child;
        pid_t sleeper = -1;
        if (std::string(c.script).find('&') != std::string::npos) {
            auto until = Clock::now() + kChildBound;
            while (Clock::now() < until && row_text(0).empty()) machine::term_pump(term_, 5);
            sleeper = static_cast<pid_t>(std::atol(row_text(0).c_str()));
            ASSERT_GT(sleeper, 0) << screen_text();
        } else {
            machine::term_pump(term_, 20);
        }
        machine::term_close(term_);
        EXPECT_TRUE(process_ended(shell));
        if (sleeper > 0) {
            EXPECT_TRUE(process_ended(sleeper)) << "pid " << sleeper;
        }
        EXPECT_EQ(1, term_.proc_scans) << "ending a session looks at /proc once";
        EXPECT_EQ(-1, term_.master_fd);
        EXPECT_FALSE(machine::term_pump(term_, 0));
        term_ = machine::Terminal{};
    }
}

TEST_F(TerminalTest, CloseTwiceAndCloseOfANeverOpenedConsoleAreHarmless) {
    machine::term_close(term_);
    EXPECT_EQ(0, term_.proc_scans);
    run("true");
    machine::term_close(term_);
    machine::term_close(term_);
    EXPECT_EQ(-1, term_.master_fd);
    EXPECT_EQ(1, term_.proc_scans) << "a closed console is not looked for again";
}

// A member that left the session's process group and outlived the interpreter is still
// ended, and so is what the group starts while the close waits.
TEST_F(TerminalTest, CloseEndsAMemberOutsideTheGroupAfterTheInterpreterEnded) {
    start("set -m; (trap '' HUP; exec sleep 100) & echo $!");
    ASSERT_TRUE(pump_to_end());
    pid_t sleeper = static_cast<pid_t>(std::atol(row_text(0).c_str()));
    ASSERT_GT(sleeper, 0) << screen_text();
    ASSERT_EQ(0, kill(sleeper, 0)) << "the member lives on after the interpreter";
    ASSERT_NE(getpgid(sleeper), term_.child) << "the member has a process group of its own";
    machine::term_close(term_);
    EXPECT_TRUE(process_ended(sleeper)) << "pid " << sleeper;
    EXPECT_EQ(1, term_.proc_scans);
}

TEST_F(TerminalTest, MuchOutputIsShownToItsLastLine) {
    run("i=0; while [ $i -lt 2000 ]; do echo \"line $i of a long run of output\"; "
        "i=$((i+1)); done; printf end");
    EXPECT_EQ("line 1999 of a long run of output", row_text(pc::kTextRows - 2));
    EXPECT_EQ("end", row_text(pc::kTextRows - 1));
}

TEST_F(TerminalTest, TheWindowsCtrlPunctuationReachesTheProgramAsControlBytes) {
    // Raw mode: Ctrl+\\ is a byte for the program here, not the terminal's quit signal.
    start("stty raw -echo; printf ready; head -c 6 | od -An -tx1");
    ASSERT_TRUE(pump_until_shown("ready"));
    const struct {
        int32_t keycode;
        uint16_t mod;
    } keys[] = {
        {SDLK_BACKSLASH, KMOD_LCTRL},
        {SDLK_RIGHTBRACKET, KMOD_LCTRL},
        {SDLK_2, KMOD_LCTRL | KMOD_LSHIFT},
        {SDLK_LEFTBRACKET, KMOD_LCTRL},
        {SDLK_6, KMOD_RCTRL},
        {SDLK_MINUS, KMOD_LCTRL},
    };
    for (const auto& k : keys) {
        const uint16_t code = machine::key_code_for(k.keycode, k.mod);
        ASSERT_NE(0, code) << "keycode " << k.keycode;
        type_key(code);
    }
    ASSERT_TRUE(pump_to_end());
    EXPECT_NE(std::string::npos, screen_text().find("1c 1d 00 1b 1e 1f")) << screen_text();
}

} // namespace
