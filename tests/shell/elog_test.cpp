// The error log: the first line creates "Error.LOG" with exactly that line and CR LF, later
// lines are appended after what is there, and a log that can be neither opened nor created
// loses the line without harm.
#include "shell/elog.h"

#include "pc/dosfile.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ElogTest = shelltest::ShellTest;

// The log's bytes as DOS reads them in binary mode; "<none>" when it cannot be opened.
std::string log_bytes() {
    return shelltest::dos_file(kErrorLogFile);
}

TEST_F(ElogTest, TheFirstLineCreatesTheLogWithItAndCrLf) {
    ASSERT_EQ(log_bytes(), "<none>");
    elog("**** VL9 ErrorLog ****");
    EXPECT_EQ(log_bytes(), "**** VL9 ErrorLog ****\r\n");
}

TEST_F(ElogTest, LinesAreAppendedAfterWhatTheLogHolds) {
    const int handle = pc::dos_create(kErrorLogFile, pc::FileMode::Binary);
    ASSERT_GE(handle, 0);
    const std::string before = ">FolderSet\r\n";
    pc::dos_write(handle, before.data(), static_cast<uint32_t>(before.size()));
    pc::dos_close(handle);

    elog(">ObjectMenu");
    elog("");
    elog(nullptr);
    elog(">>Drag&Drop");
    EXPECT_EQ(log_bytes(), before + ">ObjectMenu\r\n\r\n\r\n>>Drag&Drop\r\n");
}

TEST_F(ElogTest, EveryLineClosesTheLogAgain) {
    std::string want;
    for (int i = 0; i < 2 * pc::kDosMaxHandles; ++i) {
        const std::string line = ">line " + std::to_string(i);
        elog(line.c_str());
        want += line + "\r\n";
    }
    EXPECT_EQ(log_bytes(), want);
}

// With every handle of the process taken, the log can be neither opened nor created.
TEST_F(ElogTest, ALogThatCannotBeOpenedOrCreatedLosesTheLine) {
    struct Case {
        const char* name;
        bool log_exists;
        std::string after;
    };
    const Case cases[] = {
        {"no log yet: none is made", false, "<none>"},
        {"a log already there stays as it was", true, ">Quit\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::dos_delete(kErrorLogFile);
        if (c.log_exists) elog(">Quit");
        const int filler = pc::dos_create("FILLER.TMP");
        ASSERT_GE(filler, 0);
        std::vector<int> taken = {filler};
        for (int h; (h = pc::dos_open("FILLER.TMP", pc::OpenMode::Read)) >= 0;) taken.push_back(h);

        elog(">FolderMenu");

        for (int h : taken) pc::dos_close(h);
        EXPECT_EQ(log_bytes(), c.after);
    }
}

} // namespace
