// The DOS window's start files: "SETUP.CFG" (colours, the interpreter's directory, a short or
// unterminated file), "param.in" (the program and its arguments as the shell writes them,
// values longer than their fields), the program's directory and the banner's frame.
#include "modules/boxterm/start.h"

#include "pc/dosfile.h"
#include "shell/records.h"
#include "tests/support/board_fixture.h"
#include "toolkit/param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace boxterm;

// Gives each test an empty directory as the current one, where the helpers write the files that
// start_read then looks for.
class StartTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so leftovers are removed before the directory is made.
        dir_ = fs::temp_directory_path() / ("boxterm_start_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_); // the board's C: follows this directory
        BoardTest::SetUp();
    }
    void TearDown() override {
        // The board goes first, then the old directory is restored before the removal, so the
        // process is never left standing in a deleted directory.
        BoardTest::TearDown();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Writes the record as it lies in memory. A smaller count makes a file that ends early; a
    // count above sizeof(CONFIG) would read past c.
    void write_config(const CONFIG& c, size_t bytes = sizeof(CONFIG)) {
        std::ofstream(dir_ / "SETUP.CFG", std::ios::binary)
            .write(reinterpret_cast<const char*>(&c), static_cast<std::streamsize>(bytes));
    }
    // A null pointer leaves the key out altogether, which differs from writing it with an empty
    // value. A failed assertion returns from this helper only, and the calling test runs on.
    void write_params(const char* file, const char* arg) {
        const int16_t fp = openpar(kParamFile, kParWrite);
        ASSERT_GE(fp, 0);
        if (file) settpar(fp, "FILE", file);
        if (arg) settpar(fp, "ARG", arg);
        pc::dos_close(fp);
    }
    fs::path dir_, old_;
};

TEST_F(StartTest, NoFilesIsTheInterpreterInLightGreyOnBlack) {
    Start s;
    start_read(s);
    EXPECT_EQ(s.txcol, 7);
    EXPECT_EQ(s.bkcol, 0);
    EXPECT_STREQ(s.dos, "C:\\COMMAND.COM");
    EXPECT_EQ(s.prgflag, 0);
    EXPECT_EQ(s.cut, 0);
}

struct DosDirCase {
    const char* dir;
    const char* dos;
};

// One separator is put between directory and file name unless the directory already ends in one.
// An empty directory still gets it, hence \COMMAND.COM.
TEST_F(StartTest, TheConfigurationsColoursAndInterpreter) {
    const DosDirCase cases[] = {
        {"C:\\DOS", "C:\\DOS\\COMMAND.COM"},
        {"C:\\DOS\\", "C:\\DOS\\COMMAND.COM"}, // no doubled backslash
        {"C:\\", "C:\\COMMAND.COM"},
        {"", "\\COMMAND.COM"},
    };
    for (const DosDirCase& c : cases) {
        CONFIG cfg{};
        cfg.col[kColDosBack] = 1;
        cfg.col[kColDosText] = 14;
        std::strcpy(cfg.dos, c.dir);
        write_config(cfg);
        Start s;
        start_read(s);
        EXPECT_STREQ(s.dos, c.dos) << c.dir;
        EXPECT_EQ(s.bkcol, 1);
        EXPECT_EQ(s.txcol, 14);
    }
}

TEST_F(StartTest, AShortOrUnendedConfigurationStaysInItsFields) {
    CONFIG cfg{};
    cfg.col[kColDosBack] = 0xF4; // only the low four bits are a colour
    cfg.col[kColDosText] = 0x3E;
    std::memset(cfg.dos, 'A', sizeof cfg.dos); // no terminator
    // Should a copy run on from dos into win, B's would turn up in the path compared below.
    std::memset(cfg.win, 'B', sizeof cfg.win);
    write_config(cfg);
    Start s;
    start_read(s);
    EXPECT_EQ(s.bkcol, 4);
    EXPECT_EQ(s.txcol, 14);
    EXPECT_EQ(std::string(s.dos), std::string(kCfgDirBytes, 'A') + "\\COMMAND.COM");
    // A file cut short is not treated like a missing one: the directory reads as empty and gives
    // \COMMAND.COM, without the C: of the default.
    write_config(cfg, 4); // the grid's colours are cut off: zero
    start_read(s);
    EXPECT_EQ(s.bkcol, 0);
    EXPECT_EQ(s.txcol, 0);
    EXPECT_STREQ(s.dos, "\\COMMAND.COM");
}

TEST_F(StartTest, TheParameterFileNamesTheProgram) {
    write_params("C:\\UTIL\\LIST.COM", "README.TXT");
    Start s;
    start_read(s);
    EXPECT_EQ(s.prgflag, 1);
    EXPECT_STREQ(s.dos, "C:\\UTIL\\LIST.COM");
    EXPECT_STREQ(s.arg, "README.TXT");
    // The file exists but holds neither key, so prgflag is still 1. The same s is read into again,
    // so the earlier program and argument must be replaced.
    write_params(nullptr, nullptr); // no FILE: the interpreter of the current directory
    start_read(s);
    EXPECT_EQ(s.prgflag, 1);
    EXPECT_STREQ(s.dos, "COMMAND.COM");
    EXPECT_STREQ(s.arg, "");
}

TEST_F(StartTest, ValuesAreTakenWholeOrTheRunIsRefused) {
    // 3 characters for the drive and root, 37 D's and 6 for \A.EXE make 46, which must come
    // through uncut.
    const std::string longest = "C:\\" + std::string(37, 'D') + "\\A.EXE"; // 46 characters
    write_params(longest.c_str(), "from Volpane");
    Start s;
    start_read(s);
    EXPECT_EQ(s.cut, 0);
    EXPECT_EQ(std::string(s.dos), longest);
    EXPECT_STREQ(s.arg, "from Volpane");
    const std::string huge = "C:\\" + std::string(300, 'X');
    // Only FILE is too long here and only ARG in the next call, so each is shown to set cut by
    // itself. The strings are not checked once cut is set.
    write_params(huge.c_str(), "");
    start_read(s);
    EXPECT_EQ(s.cut, 1);
    write_params("C:\\A.EXE", huge.c_str());
    start_read(s);
    EXPECT_EQ(s.cut, 1);
}

struct DirCase {
    const char* path;
    int drive;
    const char* dir;
};

TEST(BoxtermStart, TheProgramsDirectory) {
    const DirCase cases[] = {
        {"C:\\UTIL\\LIST.COM", 2, "C:\\UTIL"}, {"C:\\LIST.COM", 2, "C:\\"},
        {"d:\\A\\B\\C.EXE", 3, "D:\\A\\B"},    {"LIST.COM", -1, ""},
        {"\\DOS\\X.EXE", -1, "\\DOS"},         {"E:X.EXE", 4, ""},
    };
    for (const DirCase& c : cases) {
        // No case expects 99, so a drive left unwritten fails the comparison.
        int drive = 99;
        char dir[kProgBytes];
        ASSERT_TRUE(start_dir_of(c.path, drive, dir, sizeof dir)) << c.path;
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
    int drive = 0;
    char small[6];
    // C:\LONGDIR needs 10 characters and a terminator, more than the 6 bytes given, so the call
    // must report failure.
    EXPECT_FALSE(start_dir_of("C:\\LONGDIR\\X.EXE", drive, small, sizeof small));
}

TEST(BoxtermStart, TheBannersFrameIs44Wide) {
    char out[kBannerBytes];
    const size_t n = start_banner("C:\\COMMAND.COM", out, sizeof out);
    const std::string b(out, n);
    size_t at = 0, lines = 0;
    while (at < b.size()) {
        const size_t end = b.find("\r\n", at);
        // Stops the test at a line without its CR LF; going on would compute the next start from
        // npos.
        ASSERT_NE(end, std::string::npos);
        const std::string line = b.substr(at, end - at);
        EXPECT_EQ(line.size(), 44u) << line;
        EXPECT_EQ(line.front(), '*');
        EXPECT_EQ(line.back(), '*');
        at = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 6u);
    // The path is padded to keep the frame: 31 characters up to its end, 12 blanks and the closing
    // star make 44.
    EXPECT_NE(b.find("*   Executant... C:\\COMMAND.COM            *\r\n"), std::string::npos);
    char tiny[10];
    EXPECT_EQ(start_banner("C:\\COMMAND.COM", tiny, sizeof tiny), 9u); // bounded
}

} // namespace
