// Powering the machine on: the console and its interpreter start before the monitor opens, and
// a monitor that cannot open leaves nothing of the session running.
#include "machine/boot.h"
#include "machine/monitor.h"
#include "machine/options.h"
#include "machine/terminal.h"
#include "pc/board.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;

// What the test monitor saw when it was opened, and how it answers.
struct Seen {
    bool opened = false;
    bool interpreter_running = false;
    uint8_t monitor_window = 0;
    bool open_answer = true;
    const machine::Terminal* term = nullptr;
};
Seen g_seen;

bool fake_open(machine::Monitor&) {
    g_seen.opened = true;
    const machine::Terminal* t = g_seen.term;
    g_seen.interpreter_running = t && t->child > 0 && kill(t->child, 0) == 0;
    g_seen.monitor_window = pc::board().monitor_window;
    return g_seen.open_answer;
}
void fake_present(machine::Monitor&) {}
bool fake_pump(machine::Monitor&, int) {
    return true;
}
void fake_close(machine::Monitor&) {}
constexpr machine::MonitorOps kFakeOps = {fake_open, fake_present, fake_pump, fake_close};

// Whether a process is gone (or only a zombie waiting for a parent to reap it).
bool process_ended(pid_t pid) {
    return kill(pid, 0) != 0 ? errno == ESRCH : false;
}

class PowerOnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vpc-boot-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        machine::DriveOption c;
        c.drive = kDriveC;
        c.host_dir = dir_.string();
        opt_.drives.push_back(c);
        opt_.headless = false; // a window's machine: the real clock, a monitor that opens
        mon_.ops = &kFakeOps;
        g_seen = Seen{};
        g_seen.term = &term_;
    }
    void TearDown() override {
        machine::term_close(term_);
        if (pc::board_present()) pc::board_close();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    machine::Options opt_;
    machine::Monitor mon_;
    machine::Terminal term_;
};

TEST_F(PowerOnTest, TheInterpreterRunsWhileTheMonitorIsBeingOpened) {
    ASSERT_TRUE(machine::power_on(opt_, mon_, term_));
    EXPECT_TRUE(g_seen.opened);
    EXPECT_TRUE(g_seen.interpreter_running) << "COMMAND.COM starts before the window";
    EXPECT_EQ(1, g_seen.monitor_window) << "the session knows of the host desktop from the start";
    EXPECT_GE(term_.master_fd, 0);
}

TEST_F(PowerOnTest, AMonitorThatCannotOpenLeavesNothingOfTheSessionRunning) {
    g_seen.open_answer = false;
    EXPECT_FALSE(machine::power_on(opt_, mon_, term_));
    ASSERT_TRUE(g_seen.interpreter_running);
    EXPECT_TRUE(process_ended(term_.child)) << "pid " << term_.child;
    EXPECT_EQ(-1, term_.master_fd);
    EXPECT_FALSE(pc::board_present());
}

} // namespace
