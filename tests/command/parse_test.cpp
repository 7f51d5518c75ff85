// The interpreter's line parsing: words, the command word, %-expansion, redirection, the
// null device, the forms of if, labels, and copy's and ren's name templates.
#include "command/internal.h"
#include "pc/dosenv.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Calls the interpreter's parsing functions directly, with no child process, and compares their
// results with tables of lines. Some functions return the result itself; parse_redirects and
// parse_if return whether the line is well formed and fill in structures passed by pointer, so
// both the answer and the fields are checked. Together the tables fix how text is divided: which
// characters end a word, where quotes protect, and which blanks survive into the next step.
TEST(CommandSplit, ProgramArgumentsSplitOnBlanksAndLoseTheirQuotes) {
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\t a\tb ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\"", {""}},
        {"a,b;c", {"a,b;c"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(command::split_args(c.line), c.words) << c.line;
}

TEST(CommandSplit, BatchArgumentsAlsoSplitOnDosDelimitersAndKeepQuotes) {
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"a,b;c=d e", {"a", "b", "c", "d", "e"}},
        {"\"a b\" c", {"\"a b\"", "c"}},
        {" ,, x", {"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(command::split_batch_args(c.line), c.words) << c.line;
}

TEST(CommandSplit, CommandWordEndsAtDosDelimitersOnlyForInternalCommands) {
    struct Case {
        const char* line;
        const char* name;
        const char* rest;
    } cases[] = {
        {"cd..", "cd", ".."},
        {"CD\\", "CD", "\\"},
        {"echo.", "echo", "."},
        {"echo hello world", "echo", " hello world"},
        {"  dir/w", "dir", "/w"},
        {"C:\\BIN\\PROG.EXE a b", "C:\\BIN\\PROG.EXE", " a b"},
        {"prog/x", "prog", "/x"},
        {"cls2", "cls2", ""},
        {"echo2.bat x", "echo2.bat", " x"},
        {"C:", "C:", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const command::CommandWord w = command::split_command(c.line);
        EXPECT_EQ(w.name, c.name) << c.line;
        EXPECT_EQ(w.rest, c.rest) << c.line;
    }
}

// These tests set variables with pc::dos_setenv, which is why they use the board fixture while the
// others are plain tests on strings.
class CommandExpand : public testsupport::BoardTest {};

TEST_F(CommandExpand, ReplacesArgumentsVariablesAndDoublePercents) {
    ASSERT_EQ(0, pc::dos_setenv("NAME", "value"));
    command::BatchFrame f{};
    f.args = {"T.BAT", "one", "two"};
    struct Case {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"echo %1-%2", "echo one-two"},
        {"%0 %3.", "T.BAT ."},
        {"100%%", "100%"},
        {"[%NAME%] [%name%]", "[value] [value]"},
        {"%UNSET%x", "x"},
        {"50% off", "50 off"},
        {"end%", "end"},
        {"%%1", "%1"},
    };
    for (const Case& c : cases) EXPECT_EQ(command::expand_batch_line(c.line, &f), c.expanded);
    // The shift is added to the argument's number, so %0 is now args[1], "one", and %2 would be
    // args[3], past the end, and is empty. With a shift of 3 even %0 is past the end.
    f.shift = 1;
    EXPECT_EQ(command::expand_batch_line("%0 %1 %2", &f), "one two ");
    f.shift = 3;
    EXPECT_EQ(command::expand_batch_line("[%0]", &f), "[]");
}

TEST_F(CommandExpand, NeverGrowsPastTheLineLimit) {
    const std::string big(200, 'x');
    ASSERT_EQ(0, pc::dos_setenv("BIG", big.c_str()));
    command::BatchFrame f{};
    f.args = {"T.BAT", big};
    bool too_long = false;
    // Four pieces of 200 characters make 800, and the limit cuts the result before " tail". The
    // percent signs that meet between the two names close one and open the next; they are not read
    // as a doubled sign.
    const std::string out = command::expand_batch_line("%BIG%%BIG%%1%1 tail", &f, &too_long);
    EXPECT_EQ(out.size(), static_cast<size_t>(command::kLineMax));
    EXPECT_EQ(out, std::string(command::kLineMax, 'x'));
    EXPECT_TRUE(too_long); // the batch reader refuses such a line
    // 205 characters fit, and the flag still true from the call before must be cleared by this
    // one.
    command::expand_batch_line("%BIG% tail", &f, &too_long);
    EXPECT_FALSE(too_long);
}

TEST(CommandRedirect, TakesRedirectionsOutOfTheLine) {
    struct Case {
        const char* line;
        const char* command;
        const char* in;
        const char* out;
        bool append;
    } cases[] = {
        {"echo a > f.txt", "echo a ", "", "f.txt", false},
        {"echo a>f", "echo a", "", "f", false},
        {"echo a >> LOG", "echo a ", "", "LOG", true},
        {"sort < IN.TXT > OUT.TXT", "sort  ", "IN.TXT", "OUT.TXT", false},
        {"x > one > two", "x  ", "", "two", false},
        {"echo \"a>b\"", "echo \"a>b\"", "", "", false},
        {"echo plain", "echo plain", "", "", false},
    };
    for (const Case& c : cases) {
        std::string cmd;
        command::Redirect r;
        ASSERT_TRUE(command::parse_redirects(c.line, &cmd, &r)) << c.line;
        EXPECT_EQ(cmd, c.command) << c.line;
        EXPECT_EQ(r.in, c.in) << c.line;
        EXPECT_EQ(r.out, c.out) << c.line;
        EXPECT_EQ(r.append, c.append) << c.line;
    }
    // An operator needs a file name after it; the end of the line, blanks alone or a pipe sign in
    // its place make the whole line invalid.
    for (const char* bad : {"echo >", "echo a >>  ", "sort <", "a > | b"}) {
        std::string cmd;
        command::Redirect r;
        EXPECT_FALSE(command::parse_redirects(bad, &cmd, &r)) << bad;
    }
}

TEST(CommandRedirect, KnowsTheNullDeviceInEveryForm) {
    // Directory, drive, closing colon, extension and case are all disregarded; what counts is that
    // the last part of the path is NUL, so NUL\X is not the device.
    for (const char* yes : {"NUL", "nul", "Nul:", "C:\\X\\NUL", "c:nul", "NUL.TXT", "x/nul"})
        EXPECT_TRUE(command::is_null_device(yes)) << yes;
    for (const char* no : {"NULL", "NU", "XNUL", "NUL\\X", ""})
        EXPECT_FALSE(command::is_null_device(no)) << no;
}

TEST(CommandIf, ParsesEveryForm) {
    struct Case {
        const char* args;
        command::IfKind kind;
        bool negate;
        int level;
        const char* a;
        const char* b;
        const char* command;
    } cases[] = {
        {"errorlevel 4 goto FIBAT", command::IfKind::Errorlevel, false, 4, "", "", "goto FIBAT"},
        {"NOT ERRORLEVEL 1 echo ok", command::IfKind::Errorlevel, true, 1, "", "", "echo ok"},
        {"errorlevel 999 echo x", command::IfKind::Errorlevel, false, 256, "", "", "echo x"},
        {"exist C:\\*.BAT echo y", command::IfKind::Exist, false, 0, "C:\\*.BAT", "", "echo y"},
        {"not exist F goto x", command::IfKind::Exist, true, 0, "F", "", "goto x"},
        {"\"\"==\"\" goto end", command::IfKind::Equal, false, 0, "\"\"", "\"\"", "goto end"},
        {"a==b echo same", command::IfKind::Equal, false, 0, "a", "b", "echo same"},
        {"a == b echo same", command::IfKind::Equal, false, 0, "a", "b", "echo same"},
        {"not \"x y\"==\"x y\" echo z", command::IfKind::Equal, true, 0, "\"x y\"", "\"x y\"",
         "echo z"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so fields that a form does not use are compared with their
        // initial values and not with leftovers.
        command::IfTest t;
        ASSERT_TRUE(command::parse_if(c.args, &t)) << c.args;
        EXPECT_EQ(t.kind, c.kind) << c.args;
        EXPECT_EQ(t.negate, c.negate) << c.args;
        EXPECT_EQ(t.level, c.level) << c.args;
        EXPECT_EQ(t.a, c.a) << c.args;
        EXPECT_EQ(t.b, c.b) << c.args;
        EXPECT_EQ(t.command, c.command) << c.args;
    }
    // Each form needs its operands and a command. The left side of == may not be missing, though a
    // pair of quotes is enough, as the valid ""=="" above shows.
    for (const char* bad : {"errorlevel x echo", "errorlevel 4", "exist", "==b echo",
                            "a== ", "a b echo", "", "not"}) {
        command::IfTest t;
        EXPECT_FALSE(command::parse_if(bad, &t)) << bad;
    }
}

TEST(CommandLabel, MatchesCaseInsensitivelyOnEightCharacters) {
    struct Case {
        const char* line;
        const char* label;
        bool match;
    } cases[] = {
        {":BEG", "BEG", true},
        {":beg", "BEG", true},
        {"  :END rest of line", "end", true},
        {":LONGLABEL1", "LONGLABEL2", true},
        {":LOOP", "LOOPX", false},
        {":LOOPX", "LOOP", false},
        {"END", "END", false},
        {":", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command::label_matches(c.line, c.label), c.match) << c.line << " " << c.label;
    // The target of goto is its first word, without leading blanks or colon.
    EXPECT_EQ(command::goto_label(" :FIBAT"), "FIBAT");
    EXPECT_EQ(command::goto_label("x y"), "x");
}

TEST(CommandTemplate, MakesNamesAsCopyAndRenDo) {
    struct Case {
        const char* name;
        const char* templ;
        const char* result;
    } cases[] = {
        {"A.TXT", "*.BAK", "A.BAK"},
        {"LETTER.DOC", "???.*", "LET.DOC"},
        {"A.TXT", "B", "B"},
        {"README", "*.TXT", "README.TXT"},
        {"ABC.TXT", "X?Z.*", "XBZ.TXT"},
        {"AB.C", "????????.???", "AB.C"},
        {"A.TXT", "LONGERNAME.TEXT", "LONGERNA.TEX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command::apply_template(c.name, c.templ), c.result) << c.name << " " << c.templ;
}

} // namespace
