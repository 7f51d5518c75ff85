// The prompt: the $ codes of PROMPT, and the line editor, checked on what a terminal shows
// after its echo as well as on the line it hands back.
#include "command/internal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Calls the prompt functions, the line editor and the history store directly and compares their
// results with fixed tables. Each key goes through edit_key, which changes the LineEdit and leaves
// terminal bytes in its echo. Those bytes are played into a small model of a terminal, so a test
// can hold the editor's own line and cursor against what a screen would show. The model keeps its
// cursor from one key to the next, so it must see every echo, in order. Where a line is to wrap,
// the editor and the model must be given the same width and starting column.
constexpr uint8_t kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F, kUp = 0x48, kDown = 0x50,
                  kDelete = 0x53;
// These are character codes and travel in Key::key; the codes above are scan codes and travel in
// Key::scan with key 0. Keeping them apart matters because one number can be both: 0x4B is the
// left arrow as a scan code and the letter K as a character.
constexpr int kBackspace = 8, kEsc = 27, kEnter = 13, kCtrlC = 3;

// The facts are chosen so that padding shows: hour 8 gets a blank in front while minute 5, second
// 3 and hundredths 7 get a zero, giving " 8:05:03.07". Weekday 4 reads Thu, so the days count from
// Sunday as 0. An unknown code such as $z disappears, and so does a lone $ at the end of the
// format.
TEST(CommandPrompt, ShowsEveryDollarCode) {
    command::PromptFacts f;
    f.cwd = "C:\\VOLPANE";
    f.drive = 'C';
    f.hour = 8;
    f.minute = 5;
    f.second = 3;
    f.hundredths = 7;
    f.year = 1994;
    f.month = 6;
    f.day = 2;
    f.weekday = 4;
    struct Case {
        const char* fmt;
        std::string shown;
    } cases[] = {
        {"$p$g", "C:\\VOLPANE>"},
        {"$P$G", "C:\\VOLPANE>"},
        {"$n$q$l$b", "C=<|"},
        {"$$ and $_next", std::string("$ and \r\nnext")},
        {"$t", " 8:05:03.07"},
        {"$d", "Thu 06-02-1994"},
        {"$e[1m", "\x1b[1m"},
        {"ab$h", "ab\b \b"},
        {"$v", command::kVersionText},
        {"[$z]", "[]"},
        {"end$", "end"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(command::prompt_text(c.fmt, f), c.shown) << c.fmt;
}

// A terminal of rows width cells wide, as a VT-style terminal moves over them: a character
// in the last column leaves the cursor there until the next one wraps it (pending), a
// backspace stops at the left edge, CR, LF and ESC [ n A/B/C/D move it. The line is read
// back from the column the editor starts at.
struct Terminal {
    // Tests set width after the Terminal is built, which works because a row is padded to width
    // only when cells() first touches it. Changing it after something has been shown would leave
    // rows of different lengths and break the index arithmetic.
    size_t width = 80;
    size_t origin = 0;
    std::vector<std::string> rows{std::string()};
    size_t row = 0, col = 0;
    // True after a character has been put in the last column: col still names that column, and the
    // wrap happens only when another character is printed. A cursor movement, backspace, CR or LF
    // drops the wait without wrapping.
    bool pending = false;
    std::string& cells(size_t r) {
        while (rows.size() <= r) rows.emplace_back();
        // Every row handed out is padded to the full width, so show() can store at any column
        // below width, and text() can join the rows knowing that row r begins at r * width.
        if (rows[r].size() < width) rows[r].resize(width, ' ');
        return rows[r];
    }
    void show(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            // Only the ESC [ form is parsed. An ESC followed by anything else falls through and is
            // stored as a visible character, so an unexpected sequence shows up as a wrong line in
            // text().
            if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t n = 0, j = i + 2;
                for (; j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9'; ++j)
                    n = n * 10 + static_cast<size_t>(bytes[j] - '0');
                // A missing count means 1, as on a VT terminal, where ESC [ D moves one column
                // left. An explicit 0 is treated the same way.
                n = n ? n : 1;
                pending = false;
                // The movements stop at the left, right and top edges and never wrap, so an editor
                // that tries to step back over a row's start with a plain left move is caught by
                // the index check. Any other final letter fails the test. So does a sequence cut
                // off at the end, because bytes[j] is then the string's terminating null.
                switch (bytes[j]) {
                case 'A': row = row >= n ? row - n : 0; break;
                case 'B': row += n; break;
                case 'C': col = col + n < width ? col + n : width - 1; break;
                case 'D': col = col >= n ? col - n : 0; break;
                default: ADD_FAILURE() << "sequence " << bytes[j]; break;
                }
                // Leaves i on the final letter; the loop's own increment then steps past it.
                i = j;
                continue;
            }
            if (c == '\b') {
                pending = false;
                if (col > 0) --col;
            } else if (c == '\r') {
                pending = false;
                col = 0;
            } else if (c == '\n') {
                pending = false;
                // LF moves straight down and leaves the column alone; returning to the left edge
                // takes a CR as well.
                ++row;
            } else if (c == '\a') {
                ++bells;
            } else {
                // The wrap owed by the previous character is paid here, before the new one is
                // stored. With width 20, the character after the one in column 19 goes to column 0
                // of the next row.
                if (pending) {
                    ++row;
                    col = 0;
                    pending = false;
                }
                cells(row)[col] = c;
                if (col + 1 == width)
                    pending = true;
                else
                    ++col;
            }
        }
    }
    // The line as the screen shows it from the editor's first column, trailing blanks off.
    std::string text() {
        std::string all;
        for (size_t r = 0; r < rows.size(); ++r) all += cells(r);
        // Drops the cells before the editor's first column, where a prompt would stand. Since the
        // rows are joined without breaks, a line wrapped over two rows comes back as one string.
        all = all.substr(origin);
        // Blanks cut off here cannot be told from cells never written, so a line ending in blanks
        // could not be checked through text().
        const size_t end = all.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : all.substr(0, end + 1);
    }
    // The line index the cursor stands on.
    size_t index() const { return row * width + col + (pending ? 1 : 0) - origin; }
    int bells = 0;
};

// A key: ascii, or 0 with a scan code.
struct Key {
    int key;
    int scan;
};
Key ch(char c) {
    // The cast keeps bytes above 0x7F positive. Where char is signed, '\x85' would otherwise
    // arrive as a negative key instead of 0x85.
    return {static_cast<unsigned char>(c), 0};
}
Key ext(uint8_t scan) {
    return {0, scan};
}

// Feeds keys to the editor and to the terminal model; answers the last result.
command::EditResult feed(command::LineEdit& e, Terminal& t, const std::vector<Key>& keys,
                         const std::vector<std::string>& history = {}) {
    command::EditResult r = command::EditResult::More;
    for (const Key& k : keys) {
        r = command::edit_key(e, k.key, k.scan, history);
        // The echo has to be shown after every single key, because it holds only what the latest
        // key produced; showing it once at the end would lose the output of all earlier keys.
        t.show(e.echo);
    }
    return r;
}

std::vector<Key> typed(const char* s) {
    std::vector<Key> keys;
    for (; *s; ++s) keys.push_back(ch(*s));
    return keys;
}

// Each case is checked from both sides: line and cursor in the editor, text and index on the
// terminal. For a, c, Left, b the cursor goes 1, 2, 1, 2 and the b lands between the two letters,
// so the c must be redrawn and the cursor brought back to 2.
TEST(CommandLineEdit, TheScreenAlwaysShowsTheLineWithTheCursorInPlace) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* line;
        size_t cursor;
    } cases[] = {
        {"typing", typed("dir"), "dir", 3},
        {"insert in the middle", {ch('a'), ch('c'), ext(kLeft), ch('b')}, "abc", 2},
        {"backspace in the middle",
         {ch('a'), ch('b'), ch('c'), ext(kLeft), {kBackspace, 0}},
         "ac",
         1},
        {"backspace at the start", {ch('a'), ext(kHome), {kBackspace, 0}}, "a", 0},
        {"delete at home", {ch('x'), ch('y'), ext(kHome), ext(kDelete)}, "y", 0},
        {"delete at the end does nothing", {ch('x'), ext(kDelete)}, "x", 1},
        {"end after home", {ch('a'), ch('b'), ext(kHome), ext(kEnd), ch('c')}, "abc", 3},
        {"right stops at the end", {ch('a'), ext(kLeft), ext(kRight), ext(kRight)}, "a", 1},
        {"esc clears", {ch('a'), ch('b'), ext(kLeft), {kEsc, 0}, ch('z')}, "z", 1},
        {"cp437 bytes are kept", {ch('\x85'), ch('\x94')}, "\x85\x94", 2},
        {"control keys are ignored", {ch('a'), ch('\t'), ch('\x01'), ch('\x7f')}, "a", 1},
        {"other extended keys are ignored", {ch('a'), ext(0x3B)}, "a", 1},
    };
    for (const Case& c : cases) {
        command::LineEdit e;
        Terminal t;
        EXPECT_EQ(feed(e, t, c.keys), command::EditResult::More) << c.what;
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_EQ(e.cursor, c.cursor) << c.what;
        EXPECT_EQ(t.text(), c.line) << c.what;
        EXPECT_EQ(t.index(), c.cursor) << c.what;
    }
}

TEST(CommandLineEdit, EnterEndsAndCtrlCCancels) {
    command::LineEdit e;
    Terminal t;
    EXPECT_EQ(feed(e, t, {ch('x'), {kEnter, 0}}), command::EditResult::Done);
    EXPECT_EQ(e.line, "x");
    command::LineEdit c;
    EXPECT_EQ(feed(c, t, {ch('x'), {kCtrlC, 0}}), command::EditResult::Cancelled);
}

TEST(CommandLineEdit, RefusesKeysPastTheLineLimitAndSaysSo) {
    command::LineEdit e;
    Terminal t;
    // Ten keys more than fit: each refused key must ring the bell once and change neither the line
    // nor the screen.
    std::vector<Key> keys(command::kLineMax + 10, ch('a'));
    feed(e, t, keys);
    EXPECT_EQ(e.line.size(), static_cast<size_t>(command::kLineMax));
    EXPECT_EQ(t.text(), e.line);
    EXPECT_TRUE(e.overflow); // read_line refuses the line at Enter
    EXPECT_EQ(t.bells, 10);
    // Esc must reset the overflow mark along with the text, or the next, short line would be
    // refused as well.
    feed(e, t, {{kEsc, 0}, ch('b')}); // a fresh line is a line like any other
    EXPECT_FALSE(e.overflow);
    EXPECT_EQ(t.text(), "b");
}

TEST(CommandLineEdit, UpAndDownWalkTheHistory) {
    const std::vector<std::string> history = {"first command", "dir", "cd \\"};
    command::LineEdit e;
    Terminal t;
    feed(e, t, {ch('q')}, history);
    feed(e, t, {ext(kUp)}, history);
    EXPECT_EQ(e.line, "cd \\");
    // Three more steps up from the newest of three entries: the second reaches the oldest and the
    // third has nowhere to go, so the oldest stays.
    feed(e, t, {ext(kUp), ext(kUp), ext(kUp)}, history);
    EXPECT_EQ(e.line, "first command");
    EXPECT_EQ(t.text(), "first command");
    feed(e, t, {ext(kDown)}, history);
    EXPECT_EQ(e.line, "dir");
    EXPECT_EQ(t.text(), "dir"); // the longer line before it is blanked out
    EXPECT_EQ(t.index(), 3u);
    // The first step reaches "cd \", the second goes past the newest entry and gives an empty
    // line. The q typed before the walk is not brought back.
    feed(e, t, {ext(kDown), ext(kDown)}, history);
    EXPECT_EQ(e.line, "");
    EXPECT_EQ(t.text(), "");
    command::LineEdit none;
    feed(none, t, {ext(kUp), ext(kDown)}, {});
    EXPECT_EQ(none.line, "");
}

// Keys on a line that runs over rows: 20 columns, the line starting at column 7 (after a
// prompt such as "C:\DOS>"), so that row 0 holds 13 characters of it and every row after 20.
TEST(CommandLineEdit, FollowsALineAcrossRows) {
    // With 20 columns and a start at column 7, index i stands at row (7 + i) / 20, column (7 + i)
    // % 20. Index 12 is the last cell of row 0, index 13 is column 0 of row 1, and the end of this
    // line, index 30, is row 1, column 17.
    const std::string l30 = "abcdefghijklmnopqrstuvwxyz0123"; // 30: rows 0, 1 and 2
    const std::string l13 = "abcdefghijklm";                  // 13: fills row 0 exactly
    const std::vector<std::string> history = {"a long line from the history, forty-five"};
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string line;
        size_t cursor;
    } cases[] = {
        {"typing over three rows", typed(l30.c_str()), l30, 30},
        {"typing to the end of the row", typed(l13.c_str()), l13, 13},
        {"left from the start of a row",
         [&] {
             auto k = typed(l13.c_str());
             k.push_back(ext(kLeft));
             return k;
         }(),
         l13, 12},
        {"left and right across the row end",
         [&] {
             auto k = typed(l13.c_str());
             k.insert(k.end(), {ext(kLeft), ext(kLeft), ext(kRight), ext(kRight)});
             return k;
         }(),
         l13, 13},
        {"home, then a letter",
         [&] {
             auto k = typed(l30.c_str());
             k.insert(k.end(), {ext(kHome), ch('X')});
             return k;
         }(),
         "X" + l30, 1},
        {"home, end, a letter",
         [&] {
             auto k = typed(l30.c_str());
             k.insert(k.end(), {ext(kHome), ext(kEnd), ch('X')});
             return k;
         }(),
         l30 + "X", 31},
        {"backspace at the start of a row takes the row above's last",
         [&] {
             auto k = typed(l30.c_str());
             // Seventeen steps left from 30 give 13, the first cell of row 1. The backspace then
             // removes index 12, in the last column of the row above, which a plain \b cannot
             // reach because it stops at the left edge.
             for (int i = 0; i < 17; ++i) k.push_back(ext(kLeft)); // to index 13
             k.push_back({kBackspace, 0});
             return k;
         }(),
         l30.substr(0, 12) + l30.substr(13), 12},
        {"delete in row 0 pulls every row back",
         [&] {
             auto k = typed(l30.c_str());
             k.insert(k.end(), {ext(kHome), ext(kRight), ext(kDelete), ext(kDelete)});
             return k;
         }(),
         "a" + l30.substr(3), 1},
        {"insert in row 1 pushes the rows on",
         [&] {
             auto k = typed(l30.c_str());
             for (int i = 0; i < 10; ++i) k.push_back(ext(kLeft)); // to index 20
             k.insert(k.end(), {ch('1'), ch('2')});
             return k;
         }(),
         l30.substr(0, 20) + "12" + l30.substr(20), 22},
        {"a history line over rows, then a short one",
         [&] {
             auto k = typed(l30.c_str());
             k.insert(k.end(), {ext(kUp), ext(kDown), ch('z')});
             return k;
         }(),
         "z", 1},
        {"esc clears every row",
         [&] {
             auto k = typed(l30.c_str());
             k.insert(k.end(), {ext(kLeft), {kEsc, 0}, ch('q')});
             return k;
         }(),
         "q", 1},
    };
    for (const Case& c : cases) {
        command::LineEdit e;
        e.width_cols = 20;
        e.origin_cols = 7;
        Terminal t;
        t.width = 20;
        t.origin = 7;
        t.col = 7;
        for (const Key& k : c.keys) {
            command::edit_key(e, k.key, k.scan, history);
            t.show(e.echo);
            // index() gives 13 both for a cursor waiting after column 19 of row 0 and for one
            // already at column 0 of row 1, so the next check alone could not tell them apart. A
            // waiting cursor would make the following relative movement start from the wrong row.
            ASSERT_FALSE(t.pending) << c.what; // the cursor never waits at a row's end
            ASSERT_EQ(t.index(), e.cursor) << c.what;
        }
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_EQ(e.cursor, c.cursor) << c.what;
        EXPECT_EQ(t.text(), c.line) << c.what;
        EXPECT_EQ(t.index(), c.cursor) << c.what;
    }
}

// F3 takes the newest history line from the cursor's index on and puts it in place of whatever
// follows the cursor. In the third case "cd" typed at the start of "xyzw" gives "cdxyzw" with the
// cursor at 2; F3 replaces "xyzw" with the part from index 2, "r /w c:\dos". The last case types
// 14 characters against a line of 13, so nothing is left to copy.
TEST(CommandLineEdit, F3RetypesTheLastCommandFromTheCursorOn) {
    constexpr uint8_t kF3 = 0x3D;
    const std::vector<std::string> history = {"older", "dir /w c:\\dos"};
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* line;
    } cases[] = {
        {"on an empty line, all of it", {ext(kF3)}, "dir /w c:\\dos"},
        {"after typed characters, the rest",
         {ch('D'), ch('I'), ch('R'), ext(kF3)},
         "DIR /w c:\\dos"},
        {"over what follows the cursor",
         {ch('x'), ch('y'), ch('z'), ch('w'), ext(kHome), ch('c'), ch('d'), ext(kF3)},
         "cdr /w c:\\dos"},
        {"past the end of the last line, nothing",
         {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9'),
          ch('a'), ch('b'), ch('c'), ch('d'), ext(kF3)},
         "0123456789abcd"},
    };
    for (const Case& c : cases) {
        command::LineEdit e;
        Terminal t;
        feed(e, t, c.keys, history);
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_EQ(t.text(), c.line) << c.what;
        EXPECT_EQ(e.cursor, e.line.size()) << c.what;
        EXPECT_EQ(t.index(), e.cursor) << c.what;
    }
    command::LineEdit none;
    Terminal t;
    feed(none, t, {ch('a'), ext(kF3)}, {});
    EXPECT_EQ(none.line, "a");
}

// Only what follows the last line break counts, and only what takes up a cell: escape sequences
// and the bell add nothing, a backspace takes one off, and a tab moves on to the next multiple of
// 8, so a tab and ">" give 9. Some literals are split because a hex escape would swallow a
// following hex digit such as 7 or b.
TEST(CommandPrompt, ColumnsOfThePromptsLastRow) {
    struct Case {
        const char* prompt;
        int16_t cols;
    } cases[] = {
        {"C:\\DOS>", 7},
        {"", 0},
        {"$ and \r\nnext>", 5},
        {"\x1b[1;33mC>\x1b[0m", 2},
        {"ab\b \b", 1}, // $h erases the b
        {"\t>", 9},
        {"\x1b"
         "7x",
         1},
        {"a\x07"
         "b",
         2},
        {"\x85\x94>", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(command::prompt_columns(c.prompt), c.cols) << c.prompt;
}

TEST(CommandLineEdit, HistoryKeepsTheLastLinesOnceEach) {
    command::Shell sh;
    // Three lines too many are added, so l0, l1 and l2 fall out and l3 becomes the oldest.
    for (int i = 0; i < command::kHistoryLines + 3; ++i)
        command::history_add(sh, "l" + std::to_string(i));
    // A line already held must not take a second place: if it did, l3 would be pushed out and the
    // check on front() would fail. The blank line after it must not be stored at all, or it would
    // become back().
    command::history_add(sh, "l12");
    command::history_add(sh, "   ");
    ASSERT_EQ(sh.history.size(), static_cast<size_t>(command::kHistoryLines));
    EXPECT_EQ(sh.history.front(), "l3");
    EXPECT_EQ(sh.history.back(), "l12");
}

} // namespace
