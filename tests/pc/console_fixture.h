// The console's input in tests: getch in text mode with a pipe in place of standard input.
#pragma once

#include "pc/keyboard.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// In text mode getch reads the console: here a pipe in place of standard input, typed into
// with type() and closed with hang_up().
class ConsoleKeysTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_EQ(pc::kModeText, pc::video_mode());
        ASSERT_EQ(0, pipe(fds_));
        saved_stdin_ = dup(STDIN_FILENO);
        dup2(fds_[0], STDIN_FILENO);
    }
    void TearDown() override {
        dup2(saved_stdin_, STDIN_FILENO);
        close(saved_stdin_);
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
        BoardTest::TearDown();
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fds_[1], bytes.data(), bytes.size()));
    }
    // Types the bytes and expects getch to give exactly these keys, each waiting in turn.
    void expect_keys(const std::string& typed, const std::vector<int>& keys) {
        SCOPED_TRACE(typed);
        type(typed);
        for (int key : keys) {
            EXPECT_TRUE(pc::kbhit());
            EXPECT_EQ(key, pc::getch());
        }
        EXPECT_FALSE(pc::kbhit());
    }
    void hang_up() {
        close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
    int saved_stdin_ = -1;
};
