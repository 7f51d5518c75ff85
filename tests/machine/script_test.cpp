// Reading script lines into commands, and batches of commands into timed board events.
#include "machine/script.h"

#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using machine::CommandKind;
using machine::Script;
using machine::ScriptCommand;

// One accepted line with each field the parser must fill. A row also states the fields its command
// does not use (0, "" and kDef), so a stray value left in them fails the test.
struct LineCase {
    const char* line;
    CommandKind kind;
    // What these hold depends on kind: milliseconds for wait, X and Y for move, 0, 1 or 2 for the
    // left, right or middle button, signed steps for wheel (down is negative, one step if no count
    // is given), a key code, 1 or 0 for ctrl down or up, 0x12 or 3 for the graphics or text mode.
    int32_t a, b;
    const char* text;
    // Seconds, taken from the number that may end an until line; without one the default stays.
    double timeout_s;
};

// Commands that do not wait for a condition carry this default too, so their rows name it as well.
constexpr double kDef = machine::kUntilDefaultTimeoutS;

// A key code has the scan code in its high byte and the character in its low byte: "key a" is
// 0x1E61, scan code 0x1E with 0x61 for 'a', and "key A" changes only the low byte. Keys without a
// character, such as F1 at 0x3B00, have a low byte of 0.
const LineCase kLineCases[] = {
    LineCase{"wait 250", CommandKind::Wait, 250, 0, "", kDef},
    LineCase{"  move 10 479  # the corner", CommandKind::Move, 10, 479, "", kDef},
    LineCase{"press left", CommandKind::Press, 0, 0, "", kDef},
    LineCase{"release middle", CommandKind::Release, 2, 0, "", kDef},
    LineCase{"click right", CommandKind::Click, 1, 0, "", kDef},
    LineCase{"wheel down", CommandKind::Wheel, -1, 0, "", kDef},
    LineCase{"wheel up 3", CommandKind::Wheel, 3, 0, "", kDef},
    LineCase{"key a", CommandKind::Key, 0x1E61, 0, "", kDef},
    LineCase{"key A", CommandKind::Key, 0x1E41, 0, "", kDef},
    LineCase{"key 1", CommandKind::Key, 0x0231, 0, "", kDef},
    LineCase{"key \\", CommandKind::Key, 0x2B5C, 0, "", kDef},
    LineCase{"key Enter", CommandKind::Key, pc::kKeyEnter, 0, "", kDef},
    LineCase{"key esc", CommandKind::Key, pc::kKeyEsc, 0, "", kDef},
    LineCase{"key Backspace", CommandKind::Key, pc::kKeyBackspace, 0, "", kDef},
    LineCase{"key Tab", CommandKind::Key, pc::kKeyTab, 0, "", kDef},
    LineCase{"key Left", CommandKind::Key, pc::kKeyLeft, 0, "", kDef},
    LineCase{"key Delete", CommandKind::Key, pc::kKeyDelete, 0, "", kDef},
    LineCase{"key F1", CommandKind::Key, 0x3B00, 0, "", kDef},
    LineCase{"key F10", CommandKind::Key, 0x4400, 0, "", kDef},
    LineCase{"key F12", CommandKind::Key, 0x8600, 0, "", kDef},
    LineCase{"key Alt+F5", CommandKind::Key, pc::kKeyAltF5, 0, "", kDef},
    LineCase{"key Ctrl+C", CommandKind::Key, 0x2E03, 0, "", kDef},
    LineCase{"key #", CommandKind::Key, 0x0423, 0, "", kDef},
    LineCase{"ctrl down", CommandKind::Ctrl, 1, 0, "", kDef},
    LineCase{"ctrl up", CommandKind::Ctrl, 0, 0, "", kDef},
    LineCase{"type \"dir /w\"", CommandKind::Type, 0, 0, "dir /w", kDef},
    // Everything between the first and the last quote, literally: quotes and # too.
    LineCase{"type \"say \"hi\" # x\"", CommandKind::Type, 0, 0, "say \"hi\" # x", kDef},
    LineCase{"type \"\\n\"  # no escapes", CommandKind::Type, 0, 0, "\\n", kDef},
    // UTF-8 in a script is read as the code page 437 character.
    LineCase{"type \"caf\xC3\xA9\"", CommandKind::Type, 0, 0, "caf\x82", kDef},
    LineCase{"until text \"C:\\>\"", CommandKind::UntilText, 0, 0, "C:\\>", kDef},
    LineCase{"until text \"Hello\" 3", CommandKind::UntilText, 0, 0, "Hello", 3.0},
    LineCase{"until text \"a b\" 0.5 # soon", CommandKind::UntilText, 0, 0, "a b", 0.5},
    LineCase{"until idle", CommandKind::UntilIdle, 0, 0, "", kDef},
    LineCase{"until idle 2", CommandKind::UntilIdle, 0, 0, "", 2.0},
    LineCase{"until mode graphics", CommandKind::UntilMode, 0x12, 0, "", kDef},
    LineCase{"until mode text 4", CommandKind::UntilMode, 3, 0, "", 4.0},
    LineCase{"snap boot-prompt", CommandKind::Snap, 0, 0, "boot-prompt", kDef},
    LineCase{"quit", CommandKind::Quit, 0, 0, "", kDef},
};

// The ASSERTs leave the whole test at the first row that is refused, so the rows after it go
// unchecked until that one passes; the EXPECTs let the loop go on.
TEST(ScriptLine, ReadsEachCommand) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        // Starts false so that the parser itself has to report a command.
        bool has = false;
        std::string reason;
        // The line number is handed in by the caller and must come back in cmd.line; 7 differs
        // from the value a fresh command or a count from one would likely give.
        ASSERT_TRUE(machine::script_parse_line(c.line, 7, cmd, has, reason)) << reason;
        ASSERT_TRUE(has);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.line, 7);
        EXPECT_EQ(cmd.a, c.a);
        EXPECT_EQ(cmd.b, c.b);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_DOUBLE_EQ(cmd.timeout_s, c.timeout_s);
    }
}

// A refused line and a piece of the message it must give. Only the piece is searched for, so the
// wording around it may change without touching the table.
struct BadCase {
    const char* line;
    const char* reason_part;
};

// The rows cover unknown words, missing or surplus arguments, numbers with a sign or a unit,
// values out of range and unbalanced quotes. A new refusal in the parser belongs here with the
// words that tell it from the others.
const BadCase kBadCases[] = {BadCase{"jump 3", "unknown command jump"},
                             BadCase{"wait", "wait takes"},
                             BadCase{"wait -5", "milliseconds"},
                             BadCase{"wait 10ms", "milliseconds"},
                             BadCase{"move 10", "move takes"},
                             BadCase{"move x 3", "X and Y"},
                             BadCase{"click up", "left, right or middle"},
                             BadCase{"wheel", "up or down"},
                             BadCase{"wheel left", "up or down"},
                             BadCase{"wheel up 0", "1 to 100 steps"},
                             BadCase{"wheel down 2 3", "up or down"},
                             BadCase{"key Hyper", "unknown key Hyper"},
                             BadCase{"key", "one key"},
                             BadCase{"key F13", "unknown key"},
                             BadCase{"ctrl left", "down or up"},
                             BadCase{"type hello", "\"TEXT\""},
                             BadCase{"type \"open", "\"TEXT\""},
                             BadCase{"type \"a\" b", "\"TEXT\""},
                             BadCase{"until text \"\"", "needs a text"},
                             BadCase{"until text \"a\" soon", "seconds"},
                             BadCase{"until text \"a\" -1", "seconds"},
                             BadCase{"until idle 1 2", "seconds"},
                             BadCase{"until dawn", "text, idle or mode"},
                             BadCase{"until mode", "graphics or text"},
                             BadCase{"until mode vga", "graphics or text"},
                             BadCase{"until mode text soon", "graphics or text"},
                             BadCase{"snap a/b", "plain file name"},
                             BadCase{"snap", "snap takes"},
                             BadCase{"quit now", "quit takes"}};

TEST(ScriptLine, RefusesWhatIsNoCommandAndSaysWhy) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        bool has = true;
        std::string reason;
        // Refusal is judged by the return value and the reason alone; cmd and has are not looked
        // at afterwards.
        EXPECT_FALSE(machine::script_parse_line(c.line, 1, cmd, has, reason));
        EXPECT_NE(reason.find(c.reason_part), std::string::npos) << reason;
    }
}

TEST(ScriptParse, SkipsBlankAndCommentLinesAndNumbersTheRest) {
    Script s;
    int line = -1;
    std::string reason;
    // The wait line ends in CR LF, so the CR must be dropped before the 5 is read as a number.
    ASSERT_TRUE(machine::script_parse("# boot\n\n   \nwait 5\r\n  # x\nquit\n", s, line, reason));
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[1].line, 6);
}

TEST(ScriptParse, StopsAtTheFirstBadLine) {
    Script s;
    int line = 0;
    std::string reason;
    EXPECT_FALSE(machine::script_parse("wait 5\nkey Enter\nwiat 3\nbogus\n", s, line, reason));
    EXPECT_EQ(line, 3);
}

TEST(ScriptParse, RefusesAnOverlongLine) {
    Script s;
    int line = 0;
    std::string reason;
    // The x's alone fill kScriptMaxLineBytes; the opening of the command adds 6 bytes and the
    // closing quote 1, so the line is 7 bytes longer than the constant. The good first line makes
    // the reported number 2 meaningful.
    std::string src = "wait 1\ntype \"" + std::string(machine::kScriptMaxLineBytes, 'x') + "\"\n";
    EXPECT_FALSE(machine::script_parse(src, s, line, reason));
    EXPECT_EQ(line, 2);
}

// A batch's events, each with its time, kind and first argument.
struct Expected {
    // Offset from the start of the batch, not from the event before.
    uint64_t at_ms;
    pc::EventKind kind;
    // The key code, the X position, the button number or the full set of shift flags, depending on
    // kind.
    int32_t a;
};

// Parses source, turns all of its commands into one batch and compares events, total length and
// the shift flags left at the end. A failed ASSERT returns from this helper only, so a test that
// calls it several times still runs its later calls.
void expect_batch(const char* source, const std::vector<Expected>& want, uint64_t length_ms,
                  uint8_t shift_after = 0) {
    Script s;
    int line = 0;
    std::string reason;
    ASSERT_TRUE(machine::script_parse(source, s, line, reason)) << reason;
    std::vector<machine::TimedEvent> got;
    uint64_t length = 0;
    // Passed in as the flags held before the batch and read back as those held after it; each
    // batch here starts with nothing held.
    uint8_t shift = 0;
    ASSERT_TRUE(
        machine::script_batch(s, 0, s.commands.size(), "/snaps", shift, got, length, reason))
        << reason;
    // Must stop here on a mismatch, because the loop indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size()) << source;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].at_ms, want[i].at_ms) << source << " event " << i;
        EXPECT_EQ(got[i].ev.kind, want[i].kind) << source << " event " << i;
        EXPECT_EQ(got[i].ev.a, want[i].a) << source << " event " << i;
    }
    // The length is more than the time of the last event: a trailing wait and the gap after the
    // last key count too.
    EXPECT_EQ(length, length_ms) << source;
    EXPECT_EQ(shift, shift_after) << source;
}

using K = pc::EventKind;
// Each key pushes what follows it back by kGap, and each click by kHold, the time between its
// press and its release.
constexpr uint64_t kGap = machine::kKeyGapMs;
constexpr uint64_t kHold = machine::kClickHoldMs;

TEST(ScriptBatch, ADoubleClickIsOneBatchInsideTheWindow) {
    // The move takes no time, so the first press is at 0 and its release at kHold. The second
    // click starts right there: its press shares that time with the first release, and only their
    // order in the list keeps them apart. It ends at 2 * kHold, which is also the length.
    expect_batch("move 100 200\nclick left\nclick left\n",
                 {{0, K::MouseMove, 100},
                  {0, K::ButtonDown, 0},
                  {kHold, K::ButtonUp, 0},
                  {kHold, K::ButtonDown, 0},
                  {2 * kHold, K::ButtonUp, 0}},
                 2 * kHold);
}

TEST(ScriptBatch, WaitsAddToTheOffset) {
    // Press and release take no time of their own: 100 is the first wait, 130 adds the second, and
    // the last 5 makes no event but brings the length to 135.
    expect_batch("wait 100\npress right\nwait 30\nrelease right\nwait 5\n",
                 {{100, K::ButtonDown, 1}, {130, K::ButtonUp, 1}}, 135);
}

TEST(ScriptBatch, TypedCharactersAreKeysWithTheirScanCodes) {
    // The capital H comes as 0x2348, its character already in the low byte, so no Shift event goes
    // with it. The four typed characters and Enter take one gap each, which puts Enter at 4 * kGap
    // and the end at 5 * kGap.
    expect_batch("type \"Hi 2\"\nkey Enter\n",
                 {{0, K::Key, 0x2348},
                  {kGap, K::Key, 0x1769},
                  {2 * kGap, K::Key, 0x3920},
                  {3 * kGap, K::Key, 0x0332},
                  {4 * kGap, K::Key, pc::kKeyEnter}},
                 5 * kGap);
}

TEST(ScriptBatch, CtrlSetsAndClearsItsShiftFlag) {
    // Ctrl+C keeps the scan code 0x2E of the letter and turns 0x63 into the control code 0x03. The
    // flag changes take no time, so ctrl up lands one gap later, straight after the key.
    expect_batch("ctrl down\nkey c\nctrl up\n",
                 {{0, K::Shift, pc::kShiftCtrl}, {0, K::Key, 0x2E03}, {kGap, K::Shift, 0}}, kGap);
    // Held Ctrl makes letters control codes, typed ones too; other keys stay as they are.
    expect_batch("ctrl down\ntype \"a1\"\nkey Enter\n",
                 {{0, K::Shift, pc::kShiftCtrl},
                  {0, K::Key, 0x1E01},
                  {kGap, K::Key, 0x0231},
                  {2 * kGap, K::Key, 0x1C0D}},
                 3 * kGap, pc::kShiftCtrl);
    // A batch may end with Ctrl still down: the flag is handed back in shift although the length
    // is 0.
    expect_batch("ctrl down\n", {{0, K::Shift, pc::kShiftCtrl}}, 0, pc::kShiftCtrl);
}

// script_key_code returns the code and, through held, the flags the code cannot express. Shift+F5
// has a code of its own, 0x5800, so nothing is held, while Shift+Up shares its code with Up and
// needs the Shift flag beside it.
TEST(ScriptKeys, NamesWithModifiersGiveTheKeyboardsCodes) {
    struct Case {
        const char* name;
        // 0 means the name is refused.
        uint16_t code;
        uint8_t held; // shift flags held for the key
    } cases[] = {
        {"Up", pc::kKeyUp, 0},
        {"F12", 0x8600, 0},
        {"f11", 0x8500, 0},
        {"Shift+F5", 0x5800, 0},
        {"Ctrl+F1", 0x5E00, 0},
        {"Alt+F5", pc::kKeyAltF5, 0},
        {"Shift+F12", 0x8800, 0},
        {"Alt+F12", 0x8C00, 0},
        {"Ctrl+Up", 0x8D00, 0},
        {"ctrl+left", 0x7300, 0},
        {"Ctrl+Right", 0x7400, 0},
        {"Alt+Down", 0xA000, 0},
        {"Shift+Up", pc::kKeyUp, pc::kShiftLeft},
        {"Shift+Ctrl+Home", 0x7700, pc::kShiftLeft},
        {"Shift+Tab", 0x0F00, 0},
        {"Alt+x", 0x2D00, 0},
        {"Alt+X", 0x2D00, 0},
        {"Alt+Shift+x", 0x2D00, pc::kShiftLeft},
        {"Alt+1", 0x7800, 0},
        {"Ctrl+C", 0x2E03, 0},
        {"Ctrl+z", 0x2C1A, 0},
        {"Ctrl+Space", 0x3920, pc::kShiftCtrl},
        {"Ctrl+\\", 0x2B1C, 0},
        {"Ctrl+]", 0x1B1D, 0},
        {"Ctrl+/", 0x351F, 0},
        {"Ctrl+@", 0x0300, 0},
        {"KP8", 0x4838, 0},
        {"KP*", 0x372A, 0},
        {"Shift+a", 0, 0}, // a capital is typed, not named
        {"Ctrl+Tab", 0, 0},
        {"Hyper+Up", 0, 0},
        {"Ctrl+", 0, 0},
        {"F13", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with ones so that a call that leaves held untouched is caught; refused names must
        // set it to 0 as well.
        uint8_t held = 0xFF;
        EXPECT_EQ(c.code, machine::script_key_code(c.name, held));
        EXPECT_EQ(c.held, held);
    }
}

TEST(ScriptBatch, FlagsACodeCannotCarryAreHeldJustForTheKey) {
    // The flag is set, the key sent and the flag cleared all at time 0, in that order; only the
    // key uses up a gap, so Down follows at kGap without Shift.
    expect_batch("key Shift+Up\nkey Down\n",
                 {{0, K::Shift, pc::kShiftLeft},
                  {0, K::Key, pc::kKeyUp},
                  {0, K::Shift, 0},
                  {kGap, K::Key, pc::kKeyDown}},
                 2 * kGap);
    // With Ctrl already down the closing event restores the flags from before the key, not 0;
    // clearing them would let go of a Ctrl that the script still holds.
    expect_batch("ctrl down\nkey Ctrl+Space\n",
                 {{0, K::Shift, pc::kShiftCtrl},
                  {0, K::Shift, pc::kShiftCtrl},
                  {0, K::Key, 0x3920},
                  {0, K::Shift, pc::kShiftCtrl}},
                 kGap, pc::kShiftCtrl);
}

TEST(ScriptBatch, ASnapshotGoesIntoTheSnapFolder) {
    Script s;
    int line = 0;
    std::string reason;
    ASSERT_TRUE(machine::script_parse("wait 20\nsnap prompt\n", s, line, reason));
    std::vector<machine::TimedEvent> got;
    uint64_t length = 0;
    uint8_t shift = 0;
    // The command range is half open: 0 to 2 takes both the wait and the snap.
    ASSERT_TRUE(machine::script_batch(s, 0, 2, "/tmp/x", shift, got, length, reason));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].at_ms, 20u);
    EXPECT_EQ(got[0].ev.kind, K::Snapshot);
    EXPECT_STREQ(got[0].ev.path, "/tmp/x/prompt.png");
}

TEST(ScriptBatch, ASnapshotPathTooLongForAnEventIsRefused) {
    Script s;
    int line = 0;
    std::string reason;
    ASSERT_TRUE(machine::script_parse("snap p\n", s, line, reason));
    std::vector<machine::TimedEvent> got;
    uint64_t length = 0;
    uint8_t shift = 0;
    // The folder name alone is kEventPathBytes long, so no room is left for the slash, the file
    // name, the extension and the ending zero.
    std::string dir(pc::kEventPathBytes, 'd');
    EXPECT_FALSE(machine::script_batch(s, 0, 1, dir, shift, got, length, reason));
    EXPECT_NE(reason.find("too long"), std::string::npos);
}

// A text screen of blanks with text written at a row and column.
std::vector<uint8_t> screen_with(int row, int col, const std::string& text) {
    std::vector<uint8_t> cells(pc::kTextScreenBytes);
    // A cell is two bytes, the character and then its attribute; 0x07 is light grey on black.
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Rows lie one after another in memory, so text that passes the right edge goes on in the
        // next row: with 80 columns, row 3, column 76 is cell 316, and the fifth character falls
        // on row 4, column 0.
        size_t at = static_cast<size_t>((row * pc::kTextCols) + col + static_cast<int>(i)) * 2;
        // Text past the end of the last row is cut off rather than written outside the buffer.
        if (at >= cells.size()) break;
        cells[at] = static_cast<uint8_t>(text[i]);
    }
    return cells;
}

TEST(TextScreenShows, FindsTextWithinOneRowOnly) {
    // Eleven characters from column 69 fill the last row up to its final cell, so finding "xyz"
    // shows that the search reaches the very end of the screen.
    auto s = screen_with(24, 69, "C:\\DEMO>xyz");
    EXPECT_TRUE(machine::text_screen_shows(s.data(), "C:\\DEMO>"));
    EXPECT_TRUE(machine::text_screen_shows(s.data(), "xyz"));
    EXPECT_FALSE(machine::text_screen_shows(s.data(), "c:\\demo>"));
    // The end of one row does not run on into the next.
    auto wrap = screen_with(3, 76, "abcdef");
    // The six letters are neighbours in memory but split over two rows, "abcd" and "ef", so a
    // search that ignored row ends would find them.
    EXPECT_FALSE(machine::text_screen_shows(wrap.data(), "abcdef"));
    EXPECT_TRUE(machine::text_screen_shows(wrap.data(), "abcd"));
    // Attributes are not characters.
    EXPECT_FALSE(machine::text_screen_shows(s.data(), "\x07\x07"));
}

TEST(ScriptStart, ARelativeSnapshotFolderIsNamedByItsAbsolutePath) {
    // The programs that write snapshots run in directories of their own.
    machine::ScriptRun run;
    std::string reason;
    ASSERT_TRUE(machine::script_start(run, Script{}, "script-start-snaps/inner", reason)) << reason;
    EXPECT_EQ(run.snap_dir.front(), '/');
    // Both paths are resolved against the current directory, so the comparison holds only while
    // nothing changes it in between.
    EXPECT_EQ(run.snap_dir, std::filesystem::absolute("script-start-snaps/inner").string());
    // Removes the outer folder, and with it anything the start made below it in the test's working
    // directory.
    std::filesystem::remove_all("script-start-snaps");
}

} // namespace
