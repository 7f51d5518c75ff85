// FIND, SORT and MORE: their switches, standard input and files, messages and exit codes.
#include "tests/dos/dos_run.h"

namespace {

using dostest::Ran;
using dostest::run_child;

// Feeds fixed text to the built text filters, on standard input or from files on the fixture
// drive, and compares the output byte for byte. Most switches are covered by tables of cases that
// share one input. This text has apple in two spellings, so that a search with and without /i
// gives different results.
constexpr const char* kFruit = "apple pie\r\nBanana split\r\ncherry\r\nAPPLE juice\r\n";

struct FindCase {
    std::vector<std::string> args;
    std::string out;
    int code;
};

class FindTest : public dostest::DosTest {};

TEST_F(FindTest, SwitchesOnStandardInputGiveTheLinesAndTheExitCode) {
    // The string comes last, after its switches. /n keeps the numbers of the input lines: cherry
    // has no a, so 3 is skipped. /V/C with e counts only Banana split. A count of 0 is still
    // printed, but the exit code is 1.
    const FindCase cases[] = {
        {{"apple"}, "apple pie\r\n", 0},
        {{"/i", "apple"}, "apple pie\r\nAPPLE juice\r\n", 0},
        {{"/v", "apple"}, "Banana split\r\ncherry\r\nAPPLE juice\r\n", 0},
        {{"/c", "apple"}, "1\r\n", 0},
        {{"/c", "/i", "apple"}, "2\r\n", 0},
        {{"/n", "/i", "a"}, "[1]apple pie\r\n[2]Banana split\r\n[4]APPLE juice\r\n", 0},
        {{"/V/C", "e"}, "1\r\n", 0},
        {{"kiwi"}, "", 1},
        {{"/c", "kiwi"}, "0\r\n", 1},
        {{"/v", ""}, "", 1},
    };
    for (const FindCase& c : cases) {
        const Ran r = run_child(DOS_FIND_EXE, c.args, kFruit);
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.code, c.code) << c.args.back();
    }
}

TEST_F(FindTest, FilesGetHeadersAndAMissingOneIsAnError) {
    put("A.TXT", kFruit);
    put("B.TXT", "no fruit\r\n");
    Ran r = run_child(DOS_FIND_EXE, {"/i", "apple", "A.TXT", "b.txt"});
    EXPECT_EQ(r.out,
              "\r\n---------- A.TXT\r\napple pie\r\nAPPLE juice\r\n\r\n---------- B.TXT\r\n");
    EXPECT_EQ(r.code, 0);
    // With /c the count stands on the header line, and the header keeps the path as it was given.
    r = run_child(DOS_FIND_EXE, {"/c", "fruit", "A.TXT", "C:\\B.TXT"});
    EXPECT_EQ(r.out, "\r\n---------- A.TXT: 0\r\n\r\n---------- C:\\B.TXT: 1\r\n");
    r = run_child(DOS_FIND_EXE, {"x", "NONE.TXT"});
    EXPECT_EQ(r.err, "File not found - NONE.TXT\r\n");
    EXPECT_EQ(r.code, 2);
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, std::vector<std::string>{"/q", "x"}}) {
        r = run_child(DOS_FIND_EXE, bad, kFruit);
        EXPECT_EQ(r.err, "FIND: Parameter format not correct\r\n");
        EXPECT_EQ(r.code, 2);
    }
}

TEST_F(FindTest, TextEndsAtCtrlZAndBareLineFeedsCount) {
    // The bare line feed after x1 ends a line and comes out as CR LF; x3 stands behind the Ctrl-Z
    // and is never searched.
    const Ran r = run_child(DOS_FIND_EXE, {"/n", "x"}, "x1\nx2\r\n\x1Ax3\r\n");
    EXPECT_EQ(r.out, "[1]x1\r\n[2]x2\r\n");
}

struct SortCase {
    std::vector<std::string> args;
    std::string out;
};

class SortTest : public dostest::DosTest {};

TEST_F(SortTest, SwitchesOrderTheLines) {
    const std::string in = "pear 3\r\nApple 9\r\nbanana 1\r\napple 2\r\n";
    // Case is ignored, so apple 2 precedes Apple 9 by its digit. With /+7 the key starts at column
    // 7: pear 3 has only 6 characters, so its key is empty and sorts first. With /+8 only banana 1
    // has a key left; the others tie and keep their input order, even under /R.
    const SortCase cases[] = {
        {{}, "apple 2\r\nApple 9\r\nbanana 1\r\npear 3\r\n"},
        {{"/r"}, "pear 3\r\nbanana 1\r\nApple 9\r\napple 2\r\n"},
        {{"/+7"}, "pear 3\r\nbanana 1\r\napple 2\r\nApple 9\r\n"}, // " 1" sorts first
        {{"/+8", "/R"}, "banana 1\r\npear 3\r\nApple 9\r\napple 2\r\n"},
    };
    for (const SortCase& c : cases) EXPECT_EQ(run_child(DOS_SORT_EXE, c.args, in).out, c.out);
    put("L.TXT", "b\r\na\r\n");
    EXPECT_EQ(run_child(DOS_SORT_EXE, {"L.TXT"}).out, "a\r\nb\r\n");
    for (const char* bad : {"/+0", "/+x", "/q"}) {
        const Ran r = run_child(DOS_SORT_EXE, {bad}, in);
        EXPECT_EQ(r.err, "Invalid parameter\r\n") << bad;
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

class MoreTest : public dostest::DosTest {};

TEST_F(MoreTest, PagesOfTwentyFourRowsWithLongLinesTakingSeveral) {
    std::string in, page1, page2;
    for (int i = 1; i <= 30; ++i) {
        const std::string l = "line " + std::to_string(i) + "\r\n";
        in += l;
        (i <= 24 ? page1 : page2) += l;
    }
    Ran r = run_child(DOS_MORE_EXE, {}, in);
    EXPECT_EQ(r.out, page1 + "-- More --\r\n" + page2);
    // A line of 81 columns takes two rows: 23 short lines and it do not fit a page of 24.
    std::string wide(81, 'w'), in2;
    for (int i = 0; i < 23; ++i) in2 += "s\r\n";
    r = run_child(DOS_MORE_EXE, {}, in2 + wide + "\r\n");
    // The prompt has to come before the long line, not between its two rows.
    std::string want;
    for (int i = 0; i < 23; ++i) want += "s\r\n";
    EXPECT_EQ(r.out, want + "-- More --\r\n" + wide + "\r\n");
    // Exactly one page: no prompt at the end.
    EXPECT_EQ(run_child(DOS_MORE_EXE, {}, page1).out, page1);
    put("F.TXT", in);
    // With the text in a file, standard input is free to carry the key that answers the prompt.
    EXPECT_EQ(run_child(DOS_MORE_EXE, {"F.TXT"}, " ").out, page1 + "-- More --\r\n" + page2);
    r = run_child(DOS_MORE_EXE, {"NONE.TXT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "File not found - NONE.TXT\r\n");
}

} // namespace
