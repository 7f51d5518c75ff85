// The hide bracket: rows drawn while a program keeps the pointer hidden reach the board when
// the outermost show closes the bracket or the program waits, never half-way; nested hides
// leave the counter as they always did; a program that ends inside a bracket, in any way,
// leaves nothing unshown; a forked child starts with nothing held.
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/exec.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/pc/dos_fixture.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::BoardTest;

// The rows marked on the board now, read without taking them.
std::vector<int> board_rows() {
    std::vector<int> out;
    for (int y = 0; y < pc::kScreenHeightPx; ++y)
        if (pc::board().video.dirty_rows[y / 32].load() >> (y % 32) & 1u) out.push_back(y);
    return out;
}

std::vector<int> span(int from, int to) {
    std::vector<int> out;
    for (int y = from; y <= to; ++y) out.push_back(y);
    return out;
}

void clear_marks() {
    uint32_t rows[pc::kDirtyRowWords];
    pc::video_take_dirty(rows);
}

// Graphics mode, the driver reset and the pointer shown, no rows marked.
class BracketTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
        pc::mouse_reset();
        pc::mouse_show();
        clear_marks();
    }
};

// The rows a take answers, in order.
std::vector<int> take_rows() {
    uint32_t rows[pc::kDirtyRowWords] = {};
    pc::video_take_dirty(rows);
    std::vector<int> out;
    for (int y = 0; y < pc::kScreenHeightPx; ++y)
        if (rows[y / 32] >> (y % 32) & 1u) out.push_back(y);
    return out;
}

TEST_F(BracketTest, RowsDrawnInsideTheHideReachTheBoardWhenTheProgramShowsOrWaits) {
    struct Case {
        const char* name;
        std::function<std::vector<int>()> inside; // done after the drawing: the rows out then
        bool out_inside;                          // they are out before the last show
        bool taken;                               // and the board holds them no more
    };
    const Case cases[] = {
        {"only the outermost show", [] { return board_rows(); }, false, false},
        {"a delay",
         [] {
             pc::delay(1);
             return board_rows();
         },
         true, false},
        {"an input read",
         [] {
             int16_t b, x, y;
             pc::mouse_state(b, x, y);
             return board_rows();
         },
         true, false},
        {"a take in the same program", [] { return take_rows(); }, true, true},
    };
    std::vector<int> drawn = {10};
    for (int y : span(100, 129)) drawn.push_back(y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_marks();
        const uint32_t changes = pc::board().video.changes.load();
        pc::mouse_hide();
        pc::video_touch_rect(5, 10, 3, 1);
        pc::mouse_hide(); // nested: a drawing routine's own hide
        pc::video_touch_rect(0, 100, 640, 30);
        EXPECT_EQ(pc::mouse_hide_count(), -2);
        pc::mouse_show();
        EXPECT_EQ(board_rows(), std::vector<int>{}) << "nothing while the bracket is open";
        EXPECT_EQ(pc::board().video.changes.load(), changes + 1) << "the hide's own change";
        EXPECT_EQ(pc::board().mouse.hide, -1);
        EXPECT_EQ(c.inside(), c.out_inside ? drawn : std::vector<int>{});
        EXPECT_FALSE(pc::mouse_visible());
        pc::mouse_show();
        EXPECT_TRUE(pc::mouse_visible());
        EXPECT_EQ(pc::mouse_hide_count(), 0);
        // Every row drawn reached the board once: at the show, unless taken before it.
        EXPECT_EQ(take_rows(), c.taken ? std::vector<int>{} : drawn);
    }
    // Outside a bracket a drawing is on the board at once.
    pc::video_touch_rect(0, 300, 1, 2);
    EXPECT_EQ(board_rows(), span(300, 301));
}

TEST_F(BracketTest, AProgramThatEndsWithThePointerHiddenLeavesItsRowsOnTheBoard) {
    struct Case {
        const char* name;
        void (*end)();
    };
    const Case cases[] = {
        {"exit", [] { std::exit(0); }},
        {"dos_exit", [] { pc::dos_exit(0); }},
        {"the board closed, then _exit",
         [] {
             pc::board_close();
             _exit(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_marks();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            pc::mouse_hide();
            pc::mouse_hide();
            pc::mouse_hide();
            pc::mouse_show();
            pc::video_touch_rect(0, 300, 5, 10);
            c.end();
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(board_rows(), span(300, 309));
        EXPECT_EQ(pc::board().mouse.hide, -2) << "both hides left open counted on the board";
        pc::mouse_show();
        pc::mouse_show();
    }
}

TEST_F(BracketTest, AForkedChildStartsWithNothingHeld) {
    pc::mouse_hide();
    pc::mouse_hide();
    pc::mouse_hide();
    pc::video_touch_rect(0, 10, 1, 10); // held by the parent
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The fork gave the parent's rows and hides to the board before the child began.
        int fail = 0;
        if (board_rows() != span(10, 19)) fail |= 1;
        if (pc::board().mouse.hide != -3 || pc::mouse_hide_count() != -3) fail |= 2;
        clear_marks();
        pc::video_touch_rect(0, 50, 1, 1); // outside any bracket of its own: out at once
        if (board_rows() != std::vector<int>{50}) fail |= 4;
        pc::mouse_hide();
        pc::video_touch_rect(0, 60, 1, 1);
        pc::mouse_show(); // its own bracket closes: only its own row goes out
        if (board_rows() != (std::vector<int>{50, 60})) fail |= 8;
        if (pc::mouse_hide_count() != -3) fail |= 16;
        _exit(fail);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits) in the child";
    // The parent's bracket is still open; its shows now reach the board's counter.
    clear_marks();
    pc::video_touch_rect(0, 70, 1, 1);
    pc::mouse_show();
    pc::mouse_show();
    EXPECT_EQ(pc::mouse_hide_count(), -1);
    EXPECT_EQ(board_rows(), std::vector<int>{});
    pc::mouse_show();
    EXPECT_EQ(board_rows(), std::vector<int>{70});
    EXPECT_TRUE(pc::mouse_visible());
}

// A module (the exec tests' fixture) started as C:\MOD.VLM, with the pointer shown.
class BracketExecTest : public dostest::DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        std::filesystem::copy_file(EXEC_FIXTURE_MODULE, host("MOD.VLM"));
        ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
        pc::mouse_reset();
        pc::mouse_show();
        clear_marks();
    }
};

TEST_F(BracketExecTest, AChildThatWasKilledHasTheWholeScreenShownAgain) {
    const char* const killed[] = {"signal", "9", nullptr};
    EXPECT_EQ(pc::dos_exec("C:\\MOD.VLM", killed), pc::kExitCritical | SIGKILL);
    EXPECT_EQ(board_rows(), span(0, pc::kScreenHeightPx - 1));
    clear_marks();
    // One that ends in order with the pointer as it found it leaves the marks alone.
    const char* const ends[] = {"exit", "0", nullptr};
    EXPECT_EQ(pc::dos_exec("C:\\MOD.VLM", ends), 0);
    EXPECT_EQ(board_rows(), std::vector<int>{});
}

} // namespace
