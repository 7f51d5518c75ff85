// The DOS environment on the board: setting, reading, removing, a full block, and sharing it
// with the session's other processes.
#include "pc/dosenv.h"
#include "pc/doserror.h"
#include "tests/support/board_fixture.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::BoardTest;

std::string env(const char* name) {
    char buf[pc::kDosEnvBytes];
    return pc::dos_getenv(name, buf, sizeof buf) == 0 ? buf : "<unset>";
}

std::vector<std::string> entries() {
    std::vector<std::string> out;
    char buf[pc::kDosEnvBytes];
    for (int i = 0; pc::dos_env_entry(i, buf, sizeof buf) == 0; ++i) out.emplace_back(buf);
    return out;
}

TEST_F(BoardTest, EnvironmentNamesAreUpperCaseAndFoundInAnyCase) {
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(0, pc::dos_setenv("Path", "C:\\DOS;C:\\VL9"));
    ASSERT_EQ(0, pc::dos_setenv("PROMPT", "$p$g"));
    EXPECT_EQ("C:\\DOS;C:\\VL9", env("PATH"));
    EXPECT_EQ("C:\\DOS;C:\\VL9", env("path"));
    EXPECT_EQ("<unset>", env("PAT"));
    EXPECT_EQ((std::vector<std::string>{"PATH=C:\\DOS;C:\\VL9", "PROMPT=$p$g"}), entries());
    // Setting again replaces the value and moves the string to the end, as SET does.
    ASSERT_EQ(0, pc::dos_setenv("path", "C:\\"));
    EXPECT_EQ((std::vector<std::string>{"PROMPT=$p$g", "PATH=C:\\"}), entries());
}

TEST_F(BoardTest, AnEmptyValueRemovesAName) {
    ASSERT_EQ(0, pc::dos_setenv("A", "1"));
    ASSERT_EQ(0, pc::dos_setenv("B", "2"));
    ASSERT_EQ(0, pc::dos_setenv("AB", "3"));
    EXPECT_EQ(0, pc::dos_setenv("a", ""));
    EXPECT_EQ(0, pc::dos_setenv("ab", nullptr));
    EXPECT_EQ(0, pc::dos_setenv("NEVER", nullptr));
    EXPECT_EQ((std::vector<std::string>{"B=2"}), entries());
}

TEST_F(BoardTest, BadNamesAreRefused) {
    for (const char* name : {"", "A=B", "=X"}) EXPECT_EQ(-1, pc::dos_setenv(name, "v")) << name;
    EXPECT_EQ(-1, pc::dos_setenv(nullptr, "v"));
    EXPECT_EQ(-1, pc::dos_getenv(nullptr, nullptr, 0));
    EXPECT_TRUE(entries().empty());
}

TEST_F(BoardTest, ValuesAreCutToTheCallersBuffer) {
    ASSERT_EQ(0, pc::dos_setenv("COMSPEC", "C:\\COMMAND.COM"));
    char small[6];
    ASSERT_EQ(0, pc::dos_getenv("COMSPEC", small, sizeof small));
    EXPECT_STREQ("C:\\CO", small);
    ASSERT_EQ(0, pc::dos_env_entry(0, small, sizeof small));
    EXPECT_STREQ("COMSP", small);
    EXPECT_EQ(-1, pc::dos_env_entry(1, small, sizeof small));
    EXPECT_EQ(-1, pc::dos_env_entry(-1, small, sizeof small));
}

TEST_F(BoardTest, AFullBlockRefusesAndKeepsWhatItHeld) {
    // "Vnn=", 95 bytes of value and the zero: 100 bytes a string.
    const std::string value(95, 'x');
    int set = 0;
    for (; set < 100; ++set) {
        const std::string name = "V" + std::to_string(10 + set);
        if (pc::dos_setenv(name.c_str(), value.c_str()) != 0) break;
    }
    EXPECT_EQ(pc::kErrNotEnoughMemory, pc::dos_error());
    EXPECT_EQ((pc::kDosEnvBytes - 1) / 100, set); // the block's final zero byte must fit
    const auto before = entries();
    // Growing a value that no longer fits changes nothing, not even the order.
    EXPECT_EQ(-1, pc::dos_setenv("V10", (value + std::string(200, 'y')).c_str()));
    EXPECT_EQ(before, entries());
    // The last bytes fill exactly.
    const int room = pc::kDosEnvBytes - 1 - set * 100;
    ASSERT_GT(room, 3);
    EXPECT_EQ(-1, pc::dos_setenv("Z", std::string(room - 2, 'z').c_str()));
    EXPECT_EQ(0, pc::dos_setenv("Z", std::string(room - 3, 'z').c_str()));
    // Removing makes room again.
    EXPECT_EQ(0, pc::dos_setenv("V10", nullptr));
    EXPECT_EQ(0, pc::dos_setenv("NEW", "fits"));
    EXPECT_EQ("fits", env("NEW"));
}

TEST_F(BoardTest, TheEnvironmentIsTheSessions) {
    ASSERT_EQ(0, pc::dos_setenv("PARENT", "1"));
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = env("PARENT") == "1" && pc::dos_setenv("CHILD", "2") == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ("2", env("CHILD"));
}

} // namespace
