// CHOICE, DATE, TIME and MEM: keys and their errorlevels, the board's date and time set for
// every program, and the memory figures of the board.
#include "pc/arena.h"
#include "pc/clock.h"
#include "tests/dos/dos_run.h"

namespace {

using dostest::Ran;
using dostest::run_child;

// keys is what waits on the input when CHOICE starts, out its whole output with the echoed key,
// and code its errorlevel.
struct ChoiceCase {
    std::vector<std::string> args;
    std::string keys, out;
    int code;
};

class ChoiceTest : public dostest::DosTest {};

TEST_F(ChoiceTest, TheKeysPlaceIsTheExitCode) {
    // The code is the key's place in the list, counted from 1. A key not in the list rings the
    // bell and is skipped: "xN" gives \a, then N and 2. Case matters only with /s, where "AbB"
    // against "aB" rings twice before B matches. /t:c,0 takes C although "y" is waiting, while
    // with /t:n,5 a waiting "c" wins over the default. Input that ends without a default gives
    // 255.
    const ChoiceCase cases[] = {
        {{}, "y", "[Y,N]?Y\r\n", 1},
        {{}, "n", "[Y,N]?N\r\n", 2},
        {{}, "xN", "[Y,N]?\aN\r\n", 2},
        {{"/c:abc", "Pick", "one"}, "C", "Pick one [A,B,C]?C\r\n", 3},
        {{"/n", "/c:abc"}, "b", "B\r\n", 2},
        {{"/c:aB", "/s"}, "AbB", "[a,B]?\a\aB\r\n", 2},
        {{"/c:ync", "/t:n,5"}, "", "[Y,N,C]?N\r\n", 2},
        {{"/c:ync", "/t:c,0"}, "y", "[Y,N,C]?C\r\n", 3},
        {{"/c:ync", "/t:n,5"}, "c", "[Y,N,C]?C\r\n", 3},
        {{}, "", "[Y,N]?\r\n", 255},
    };
    for (const ChoiceCase& c : cases) {
        const Ran r = run_child(DOS_CHOICE_EXE, c.args, c.keys);
        EXPECT_EQ(r.out, c.out) << c.keys;
        EXPECT_EQ(r.code, c.code) << c.keys;
    }
}

TEST_F(ChoiceTest, BadSwitchesEndWith255) {
    // The faults are an unknown switch, a default that isn't among Y and N, a missing time, a time
    // of 100 and an empty key list.
    const std::vector<std::string> bad[] = {{"/x"}, {"/t:z,5"}, {"/t:y"}, {"/t:y,100"}, {"/c:"}};
    for (const std::vector<std::string>& a : bad) {
        // A valid key is waiting, so a CHOICE that asked anyway would end with 1 and show its
        // prompt. Input running out also gives 255, hence the check that an error text was
        // written.
        const Ran r = run_child(DOS_CHOICE_EXE, a, "y");
        EXPECT_EQ(r.code, 255) << a[0];
        EXPECT_EQ(r.out, "") << a[0];
        EXPECT_NE(r.err, "") << a[0];
    }
}

class DateTimeTest : public dostest::DosTest {};

TEST_F(DateTimeTest, ShowsTheBoardsDateAndTime) {
    // An empty line keeps the date or time. The Enter typed is not part of the output, which
    // therefore ends right after the prompt.
    EXPECT_EQ(run_child(DOS_DATE_EXE, {}, "\r\n").out,
              "Current date is Wed 06-01-1994\r\nEnter new date (mm-dd-yy): ");
    EXPECT_EQ(run_child(DOS_TIME_EXE, {}, "\r\n").out,
              "Current time is  8:00:00.00a\r\nEnter new time: ");
}

TEST_F(DateTimeTest, SettingThemMovesTheBoardsClockForEveryProgram) {
    // DATE and TIME run one after the other, and the clock is then read directly: 99 must become
    // 1999, and 11:59:30p must become 23:59:30.
    EXPECT_EQ(run_child(DOS_DATE_EXE, {"12-31-99"}).code, 0);
    EXPECT_EQ(run_child(DOS_TIME_EXE, {"11:59:30p"}).code, 0);
    pc::DosDateTime t{};
    pc::dos_getdatetime(t);
    EXPECT_EQ(t.year, 1999);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    // 31 seconds after 23:59:30 it is 00:00:01 on the next day, which also crosses the month, the
    // year and the century.
    pc::delay(31000); // past midnight: the date moves with the time
    EXPECT_EQ(run_child(DOS_DATE_EXE, {}, "").out,
              "Current date is Sat 01-01-2000\r\nEnter new date (mm-dd-yy): \r\n");
    // Asked for: a bad answer is refused and asked again.
    Ran r = run_child(DOS_DATE_EXE, {}, "02-30-2000\r\n2/29/2000\r\n");
    EXPECT_EQ(r.out, "Current date is Sat 01-01-2000\r\nEnter new date (mm-dd-yy): "
                     "Invalid date\r\nEnter new date (mm-dd-yy): ");
    r = run_child(DOS_TIME_EXE, {}, "25:00\r\n7:05\r\n");
    // The first line shows a clock that has been running since it was set, so it is cut off before
    // the comparison.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
              "Enter new time: Invalid time\r\nEnter new time: ");
    pc::dos_getdatetime(t);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 7);
    EXPECT_EQ(t.minute, 5);
}

// date picks the program that gets the text: true for DATE, false for TIME.
struct BadDate {
    const char* text;
    bool date;
};

TEST_F(DateTimeTest, InvalidValuesChangeNothing) {
    const BadDate cases[] = {{"13-01-94", true},   {"00-10-94", true},   {"02-29-1995", true},
                             {"01-01-1979", true}, {"01-01-2100", true}, {"1-1", true},
                             {"1-1-94x", true},    {"24:00", false},     {"12:60", false},
                             {"0:00p", false},     {"13:00p", false},    {"1:2:3.4.5", false},
                             {"x", false}};
    for (const BadDate& c : cases) {
        // With no input, the new question after the refusal finds the end of the input, so the
        // program ends instead of waiting.
        const Ran r = run_child(c.date ? DOS_DATE_EXE : DOS_TIME_EXE, {c.text}, "");
        // 13 characters are the message and its carriage return; the question that follows is left
        // out of the comparison.
        EXPECT_EQ(r.out.substr(0, 13), c.date ? "Invalid date\r" : "Invalid time\r") << c.text;
        pc::DosDateTime t{};
        pc::dos_getdatetime(t);
        EXPECT_EQ(t.year, 1994) << c.text;
        EXPECT_EQ(t.hour, 8) << c.text;
    }
}

class MemTest : public dostest::DosTest {};

TEST_F(MemTest, ShowsTheBudgetWhatIsHeldAndWhatIsFree) {
    // The block must stay allocated while MEM runs, as it is the 100K shown as used. 600K less
    // 100K leaves 500K, and 500 * 1024 is the 512000 bytes in the last line.
    void* block = pc::farmalloc(100 * 1024);
    ASSERT_NE(block, nullptr);
    const Ran r = run_child(DOS_MEM_EXE, {});
    pc::farfree(block);
    EXPECT_EQ(r.out, "\r\nMemory Type        Total  =   Used  +   Free\r\n"
                     "----------------  -------   -------   -------\r\n"
                     "Conventional         600K      100K      500K\r\n\r\n"
                     "Largest executable program size        500K (512000 bytes)\r\n\r\n");
    EXPECT_EQ(run_child(DOS_MEM_EXE, {"/x"}).code, 1);
}

} // namespace
