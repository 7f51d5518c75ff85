// The prompt's line editor holds its terminal in key mode for the whole line: with pc::getch
// standing in (the link wraps it) for keys typed faster than they are handled, every key must
// find the terminal without echo and line discipline, so that none is echoed by the terminal
// as well as by the editor; after the line the modes are as they were. DEL's question alike.
#include "command/internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_keys;         // what the stand-in getch answers, in order
size_t g_next = 0;          // the next of them
std::vector<tcflag_t> g_at; // the terminal's local modes as each key was asked for

constexpr tcflag_t kLineModes = ICANON | ECHO | ISIG;

} // namespace

// The keys of g_keys, then the end of input; each call notes the terminal's modes.
extern "C" int __wrap__ZN2pc5getchEv() {
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) == 0) g_at.push_back(t.c_lflag & kLineModes);
    if (g_next >= g_keys.size()) return -1;
    return static_cast<unsigned char>(g_keys[g_next++]);
}

namespace {

// Standard input on a fresh pseudo-terminal in its usual (cooked) modes, standard output
// thrown away, for one test; everything as it was afterwards.
class KeyModeTest : public testing::Test {
  protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(0, grantpt(master_));
        ASSERT_EQ(0, unlockpt(master_));
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        in_ = dup(STDIN_FILENO);
        out_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        ASSERT_GE(null, 0);
        dup2(slave_, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        close(null);
        g_keys.clear();
        g_next = 0;
        g_at.clear();
    }
    void TearDown() override {
        dup2(in_, STDIN_FILENO);
        dup2(out_, STDOUT_FILENO);
        close(in_);
        close(out_);
        close(slave_);
        close(master_);
    }
    static tcflag_t modes_now() {
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        return t.c_lflag & kLineModes;
    }
    int master_ = -1, slave_ = -1, in_ = -1, out_ = -1;
};

TEST_F(KeyModeTest, EveryKeyOfALineFindsTheTerminalInKeyMode) {
    ASSERT_EQ(modes_now(), kLineModes) << "a terminal starts cooked";
    g_keys = "dir\r";
    command::Shell sh;
    std::string line;
    ASSERT_EQ(command::read_line(sh, &line), 0);
    EXPECT_EQ(line, "dir");
    ASSERT_EQ(g_at.size(), 4u);
    for (size_t i = 0; i < g_at.size(); ++i) EXPECT_EQ(g_at[i], 0u) << "key " << i;
    EXPECT_EQ(modes_now(), kLineModes) << "the modes back after the line";

    g_keys = "x"; // the input ends in the middle of a line
    g_next = 0;
    EXPECT_EQ(command::read_line(sh, &line), -1);
    EXPECT_EQ(modes_now(), kLineModes);
}

TEST_F(KeyModeTest, DelsQuestionIsAnsweredInKeyMode) {
    // In a scratch directory (C: is this process's current one), answered no: nothing goes.
    char dir[] = "/tmp/keymode-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const int back = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(back, 0);
    ASSERT_EQ(chdir(dir), 0);
    const int f = open("KEEP.TXT", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(f, 0);
    close(f);
    g_keys = "n\r";
    command::Shell sh;
    command::run_line(sh, "del *.*");
    EXPECT_EQ(access("KEEP.TXT", F_OK), 0) << "answered no";
    EXPECT_EQ(g_at.size(), 2u) << "the question asked";
    for (tcflag_t m : g_at) EXPECT_EQ(m, 0u);
    EXPECT_EQ(modes_now(), kLineModes) << "the modes back after the answer";
    unlink("KEEP.TXT");
    ASSERT_EQ(fchdir(back), 0);
    close(back);
    rmdir(dir);
}

} // namespace
