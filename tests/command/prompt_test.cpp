// The prompt: the $ codes of PROMPT, and the line editor, checked on what a terminal shows
// after its echo as well as on the line it hands back.
#include "command/internal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F, kUp = 0x48, kDown = 0x50,
                  kDelete = 0x53;
constexpr int kBackspace = 8, kEsc = 27, kEnter = 13, kCtrlC = 3;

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

// A one-line terminal: characters overwrite, a backspace moves left.
struct Terminal {
    std::string cells;
    size_t col = 0;
    void show(const std::string& bytes) {
        for (char c : bytes) {
            if (c == '\b') {
                if (col > 0) --col;
                continue;
            }
            if (col >= cells.size()) cells.resize(col + 1, ' ');
            cells[col++] = c;
        }
    }
    std::string text() const {
        const size_t end = cells.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : cells.substr(0, end + 1);
    }
};

// A key: ascii, or 0 with a scan code.
struct Key {
    int key;
    int scan;
};
Key ch(char c) {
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
        t.show(e.echo);
    }
    return r;
}

std::vector<Key> typed(const char* s) {
    std::vector<Key> keys;
    for (; *s; ++s) keys.push_back(ch(*s));
    return keys;
}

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
        EXPECT_EQ(t.col, c.cursor) << c.what;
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

TEST(CommandLineEdit, StopsAtTheLineLimit) {
    command::LineEdit e;
    Terminal t;
    std::vector<Key> keys(command::kLineMax + 10, ch('a'));
    feed(e, t, keys);
    EXPECT_EQ(e.line.size(), static_cast<size_t>(command::kLineMax));
    EXPECT_EQ(t.text().size(), static_cast<size_t>(command::kLineMax));
}

TEST(CommandLineEdit, UpAndDownWalkTheHistory) {
    const std::vector<std::string> history = {"first command", "dir", "cd \\"};
    command::LineEdit e;
    Terminal t;
    feed(e, t, {ch('q')}, history);
    feed(e, t, {ext(kUp)}, history);
    EXPECT_EQ(e.line, "cd \\");
    feed(e, t, {ext(kUp), ext(kUp), ext(kUp)}, history);
    EXPECT_EQ(e.line, "first command");
    EXPECT_EQ(t.text(), "first command");
    feed(e, t, {ext(kDown)}, history);
    EXPECT_EQ(e.line, "dir");
    EXPECT_EQ(t.text(), "dir"); // the longer line before it is blanked out
    EXPECT_EQ(t.col, 3u);
    feed(e, t, {ext(kDown), ext(kDown)}, history);
    EXPECT_EQ(e.line, "");
    EXPECT_EQ(t.text(), "");
    command::LineEdit none;
    feed(none, t, {ext(kUp), ext(kDown)}, {});
    EXPECT_EQ(none.line, "");
}

TEST(CommandLineEdit, HistoryKeepsTheLastLinesOnceEach) {
    command::Shell sh;
    for (int i = 0; i < command::kHistoryLines + 3; ++i)
        command::history_add(sh, "l" + std::to_string(i));
    command::history_add(sh, "l12");
    command::history_add(sh, "   ");
    ASSERT_EQ(sh.history.size(), static_cast<size_t>(command::kHistoryLines));
    EXPECT_EQ(sh.history.front(), "l3");
    EXPECT_EQ(sh.history.back(), "l12");
}

} // namespace
