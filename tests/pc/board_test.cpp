// The board: private and named boards, attaching, and sharing across fork().
#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::BoardTest;

// Runs fn in a forked child and answers its exit status (0 when fn returned true).
template <typename Fn>
int in_child(Fn fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BoardTest, ExportsItsNameForChildren) {
    const char* env = std::getenv("VPC_BOARD");
    ASSERT_NE(env, nullptr);
    EXPECT_STREQ(env, pc::board().name);
}

TEST_F(BoardTest, DrawingInAForkedChildShowsOnTheParentsBoard) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    EXPECT_EQ(0, in_child([] {
                  pc::video_plane()[5 * pc::kScreenWidthPx + 7] = 12;
                  return true;
              }));
    EXPECT_EQ(12, pc::video_read_pixel(7, 5));
}

TEST_F(BoardTest, AChildAttachesThroughTheEnvironment) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    EXPECT_EQ(0, in_child([] {
                  // As a program started by exec would: no mapping yet, only the name.
                  std::string name = std::getenv("VPC_BOARD");
                  pc::board_close();
                  if (!pc::board_attach(name.c_str())) return false;
                  pc::video_plane()[0] = 9;
                  return pc::video_mode() == pc::kModeGraphics;
              }));
    EXPECT_EQ(9, pc::video_read_pixel(0, 0));
}

TEST_F(BoardTest, AForkedChildLeavingDoesNotRemoveTheBoard) {
    std::string name = pc::board().name;
    EXPECT_EQ(0, in_child([] {
                  pc::board_close();
                  return true;
              }));
    int fd = shm_open(name.c_str(), O_RDWR, 0);
    EXPECT_GE(fd, 0) << "the child removed its parent's board";
    if (fd >= 0) close(fd);
}

TEST(BoardAttach, RefusesWhatIsNotABoard) {
    EXPECT_FALSE(pc::board_attach("/vpc-no-such-board"));
    EXPECT_FALSE(pc::board_attach(""));
    EXPECT_FALSE(pc::board_attach(nullptr));
    // A shared-memory block of the right size but without the board's mark.
    const char* name = "/vpc-test-foreign";
    shm_unlink(name);
    int fd = shm_open(name, O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, sizeof(pc::Board)));
    close(fd);
    EXPECT_FALSE(pc::board_attach(name));
    shm_unlink(name);
    EXPECT_FALSE(pc::board_present());
}

TEST(BoardPrivate, WithoutVpcBoardAProcessGetsABoardWithoutMouseDriver) {
    EXPECT_EQ(0, in_child([] {
                  unsetenv("VPC_BOARD");
                  pc::board_close();
                  pc::Board& b = pc::board(); // made on first use
                  bool ok = b.mouse.installed == 0 && b.clock.is_virtual == 0 &&
                            pc::mouse_reset() == 0 && std::getenv("VPC_BOARD") != nullptr;
                  pc::board_close(); // _exit skips the exit hook that would remove it
                  return ok;
              }));
}

TEST(BoardPrivate, ClosingRemovesTheName) {
    ASSERT_TRUE(pc::board_create({}));
    std::string name = pc::board().name;
    pc::board_close();
    EXPECT_FALSE(pc::board_attach(name.c_str()));
    EXPECT_EQ(std::getenv("VPC_BOARD"), nullptr);
}

TEST(BoardPrivate, ANameLeftBehindByAnEarlierProcessIsPassedOver) {
    // Boards a killed process of the same number left behind: the first names of the series.
    std::vector<std::string> stale;
    for (int k = 1; k <= 40; ++k) {
        stale.push_back("/vpc-" + std::to_string(getpid()) + "-" + std::to_string(k));
        int fd = shm_open(stale.back().c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    const bool made = pc::board_create({});
    const std::string name = made ? pc::board().name : "";
    pc::board_close();
    for (const std::string& n : stale) shm_unlink(n.c_str());
    ASSERT_TRUE(made);
    EXPECT_EQ(std::find(stale.begin(), stale.end(), name), stale.end()) << name;
}

} // namespace
