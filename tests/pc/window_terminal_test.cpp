// Keys for a program on a DOS window's terminal: a process whose standard input is a terminal
// other than the machine's console reads its keys (getch, kbhit) from that terminal in
// graphics mode too, and leaves the BIOS buffer, which is the window's, alone (key_flush
// included); on the console itself graphics mode keeps the BIOS buffer.
#include "pc/board.h"
#include "pc/clipboard.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint16_t kBiosKey = 0x1E61; // 'a' in the BIOS buffer

class WindowTerminalTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        pc::video_set_mode(pc::kModeGraphics);
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_name_ = ptsname(master_);
    }
    void TearDown() override {
        close(master_);
        BoardTest::TearDown();
    }
    // Runs act in a child whose standard input is the terminal, the machine's console being
    // console_rdev; answers the child's exit code.
    int in_child(uint64_t console_rdev, int (*act)()) {
        pc::board().console_rdev = console_rdev;
        const pid_t pid = fork();
        if (pid == 0) {
            const int s = open(slave_name_.c_str(), O_RDWR);
            if (s < 0) _exit(100);
            dup2(s, STDIN_FILENO);
            alarm(10);
            _exit(act());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    uint64_t slave_rdev() const {
        struct stat st {};
        stat(slave_name_.c_str(), &st);
        return st.st_rdev;
    }
    int master_ = -1;
    std::string slave_name_;
};

TEST_F(WindowTerminalTest, AWindowsProgramReadsItsTerminalAndLeavesTheBiosBuffer) {
    ASSERT_TRUE(pc::key_push(kBiosKey));
    ASSERT_EQ(write(master_, "z", 1), 1);
    // The machine's console is another device: the terminal is a window's.
    EXPECT_EQ(in_child(slave_rdev() + 1,
                       [] {
                           const int c = pc::getch();
                           pc::key_flush();
                           return c;
                       }),
              'z');
    EXPECT_TRUE(pc::key_waiting()) << "the BIOS buffer is the window's";
    EXPECT_EQ(pc::key_read(), kBiosKey);
}

TEST_F(WindowTerminalTest, OnTheConsoleGraphicsModeReadsTheBiosBuffer) {
    ASSERT_TRUE(pc::key_push(kBiosKey));
    ASSERT_EQ(write(master_, "z", 1), 1);
    EXPECT_EQ(in_child(slave_rdev(), [] { return pc::getch(); }), 'a');
    ASSERT_TRUE(pc::key_push(kBiosKey));
    EXPECT_EQ(in_child(0, [] { return pc::getch(); }), 'a') << "no machine: no console";
}

TEST(Clipboard, TextIsKeptWholeCharactersWithinTheBoard) {
    ASSERT_TRUE(pc::board_create({}));
    uint32_t seen = pc::board().clipboard.seq.load();
    char out[pc::kClipboardBytes];
    EXPECT_FALSE(pc::clipboard_take(seen, out, sizeof out));
    EXPECT_EQ(pc::clipboard_put("C:\\>dir\n", 8), 8u);
    ASSERT_TRUE(pc::clipboard_take(seen, out, sizeof out));
    EXPECT_STREQ(out, "C:\\>dir\n");
    EXPECT_FALSE(pc::clipboard_take(seen, out, sizeof out)) << "taken once";
    // Too long: cut before the character that does not fit whole.
    std::string big(pc::kClipboardBytes - 2, 'x');
    big += "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(pc::clipboard_put(big.data(), big.size()), pc::kClipboardBytes - 2u);
    char small[4];
    ASSERT_TRUE(pc::clipboard_take(seen, small, sizeof small));
    EXPECT_STREQ(small, "xxx");
    pc::board_close();
}

} // namespace
