// Rest and quick clicks on the real clock, as a user at a window feels them.
//
// - The idle desktop: the built shell started through the batch loop of VL9.BAT on a private
//   board on the real clock (as the window runs it), left at rest once its desktop is drawn;
//   the CPU of every program of its drive (the loop's interpreter and the shell) over
//   kMeasureS seconds, from /proc/PID/schedstat (utime + stime of /proc/PID/stat where the
//   kernel keeps no schedstat), as a % of one core.
// - The prompt: COMMAND.COM waiting at its prompt on a pty, text mode, the same measure.
// - Quick clicks: kClicks clicks whose press and release reach the driver together (one batch
//   of window events), against a loop that samples the buttons as the shell's does (mouse()
//   and a key check each pass): the clicks it sees, and the delay from each click to the pass
//   that saw it.
// - The window: vpc on a private Xvfb (when there is one) at the demo drive's desktop, left at
//   rest: vpc and its programs, the same measure.
//
// A harness, not Google Benchmark: each line prints the measure beside its limit.
#include "bench/shell_drive.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/internal.h"
#include "shell/records.h"
#include "toolkit/mouse.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMeasureS = 3;            // seconds of rest measured
constexpr double kIdleLimitPct = 1.0;   // a program at rest: about nothing
constexpr int kClicks = 20;             // quick clicks in the burst
constexpr int kClickGapMs = 40;         // between clicks: the sampler is at rest again
constexpr double kLatencyLimitMs = 2.0; // from an input to the program seeing it
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr int kGlideEndXPx = 630, kGlideEndYPx = 465; // the desktop drawn and its glide ended

fs::path g_dir;

// The drive: the shell with an empty desktop.
void lay_out_drive() {
    g_dir = benchdrive::lay_out("volpane-bench-idle", COMMAND_PROGRAM, VOLPANE_PROGRAM,
                                VOLPANE_DATA_DIR, {});
}

// A private board on the real clock with a mouse driver, the drive mapped.
void set_up_board() {
    benchdrive::set_up_board(g_dir, false);
}

// The processes whose executable lies under the drive.
std::vector<pid_t> drive_processes() {
    return benchdrive::processes_under(g_dir.string());
}

// The CPU time a process has used, in nanoseconds: /proc/PID/schedstat when the kernel keeps
// it (to the nanosecond), else utime + stime of /proc/PID/stat (to the clock tick). 0 when the
// process is gone.
double cpu_ns(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream sched(dir + "/schedstat");
    double run_ns = 0;
    if (sched >> run_ns) return run_ns;
    std::ifstream in(dir + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> f;
    size_t at = close + 2;
    while (at < s.size() && f.size() < 13) {
        const size_t sp = s.find(' ', at);
        f.push_back(s.substr(at, sp - at));
        at = sp == std::string::npos ? s.size() : sp + 1;
    }
    if (f.size() < 13) return 0;
    const double ticks = std::atof(f[11].c_str()) + std::atof(f[12].c_str()); // fields 14, 15
    return ticks * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU of pids over kMeasureS seconds of wall time, as a % of one core.
double cpu_pct(const std::vector<pid_t>& pids) {
    double before = 0, after = 0;
    for (pid_t p : pids) before += cpu_ns(p);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureS));
    const double wall_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    for (pid_t p : pids) after += cpu_ns(p);
    return 100.0 * (after - before) / wall_ns;
}

template <class F>
bool wait_until(F f) {
    const auto end = Clock::now() + kGiveUp;
    while (!f()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Ends a process group and every program of the drive.
void end_all(pid_t group) {
    if (group > 0) killpg(group, SIGKILL);
    for (;;) {
        const std::vector<pid_t> left = drive_processes();
        if (left.empty()) break;
        for (pid_t pid : left) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (group > 0) waitpid(group, nullptr, 0);
}

// The idle desktop: the loop and the shell at rest.
void measure_desktop() {
    set_up_board();
    std::fflush(stdout);
    const pid_t loop = fork();
    if (loop == 0) {
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        _exit(pc::dos_exec("C:\\DOS\\VL9.BAT", nullptr) == 0 ? 0 : 1);
    }
    const bool settled = wait_until([] {
        const pc::MouseDriver& m = pc::board().mouse;
        return pc::video_mode() == pc::kModeGraphics && m.x == kGlideEndXPx && m.y == kGlideEndYPx;
    });
    if (!settled) {
        std::printf("idle desktop: the shell did not draw its desktop\n");
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past its last drawing
        const std::vector<pid_t> pids = drive_processes();
        const double pct = cpu_pct(pids);
        std::printf("idle desktop (%zu processes): %.2f%% of a core (limit %.1f%%)\n", pids.size(),
                    pct, kIdleLimitPct);
    }
    end_all(loop);
    pc::board_close();
}

// The prompt: COMMAND.COM in text mode waiting for a line on a pty.
void measure_prompt() {
    set_up_board();
    pc::video_set_mode(pc::kModeText);
    int master = -1;
    std::fflush(stdout);
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        execl((g_dir / "COMMAND.COM").c_str(), "COMMAND.COM", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the prompt written
    const double pct = cpu_pct({child});
    std::printf("prompt: %.2f%% of a core (limit %.1f%%)\n", pct, kIdleLimitPct);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (master >= 0) close(master);
    pc::board_close();
}

// Quick clicks against a loop that samples the buttons as the shell's does.
void measure_clicks() {
    set_up_board();
    pc::video_set_mode(pc::kModeGraphics);
    mouse_beg();
    std::atomic<int64_t> sent_ns{0};
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 0; i < kClicks; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kClickGapMs));
            sent_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          Clock::now().time_since_epoch())
                          .count();
            pc::mouse_hw_button(0, true); // one batch of window events: no read between
            pc::mouse_hw_button(0, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kClickGapMs));
        done = true;
    });
    int seen = 0;
    bool held = false;
    std::vector<double> delays_ms;
    while (!done) {
        mouse();
        pc::key_waiting();
        if (mb == 0) held = false;
        if (mb == 0 || held) continue;
        held = true;
        ++seen;
        const int64_t now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        delays_ms.push_back(static_cast<double>(now - sent_ns.load()) / 1e6);
    }
    window.join();
    std::printf("quick clicks: %d of %d lost (limit 0)\n", kClicks - seen, kClicks);
    if (!delays_ms.empty()) {
        std::sort(delays_ms.begin(), delays_ms.end());
        std::printf("click to the loop seeing it: median %.3f ms, worst %.3f ms (limit %.1f ms)\n",
                    delays_ms[delays_ms.size() / 2], delays_ms.back(), kLatencyLimitMs);
    }
    pc::board_close();
}

// Starts a private Xvfb; its display number, or -1 (and no server) when it cannot.
int start_xvfb(pid_t& server) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    server = fork();
    if (server == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1100x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = server > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
    close(fds[0]);
    if (n <= 0) {
        if (server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        return -1;
    }
    return std::atoi(buf);
}

// vpc in a window on a private Xvfb at the desktop of the demo drive, left at rest: vpc, the
// loop's interpreter and the shell.
void measure_window() {
    pid_t server = -1;
    const int display = start_xvfb(server);
    if (display < 0) {
        std::printf("window: skipped (no Xvfb)\n");
        return;
    }
    const fs::path data = g_dir / "xdg";
    std::fflush(stdout);
    const pid_t vpc = fork();
    if (vpc == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        unsetenv("VPC_BOARD");
        execl(VPC_PROGRAM, "vpc", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The demo drive's shell at its desktop: the programs of its drive, one of them the shell.
    const fs::path drive = data / "volpane" / "c";
    std::vector<pid_t> pids;
    const auto end = Clock::now() + kGiveUp;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pids.clear();
        bool shell = false;
        DIR* d = opendir("/proc");
        while (dirent* e = d ? readdir(d) : nullptr) {
            char target[4096];
            const std::string link = std::string("/proc/") + e->d_name + "/exe";
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = 0;
            if (std::strncmp(target, drive.c_str(), drive.string().size()) != 0) continue;
            pids.push_back(std::atoi(e->d_name));
            shell = shell || std::strstr(target, "VOLPANE.EXE") != nullptr;
        }
        if (d) closedir(d);
        if (shell) break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // its start-up and glide over
    pids.push_back(vpc);
    const double pct = cpu_pct(pids);
    std::printf("window at rest, vpc and its %zu programs: %.2f%% of a core (limit %.1f%%)\n",
                pids.size() - 1, pct, kIdleLimitPct);
    kill(vpc, SIGTERM);
    waitpid(vpc, nullptr, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

} // namespace

int main() {
    lay_out_drive();
    measure_clicks();
    measure_prompt();
    measure_desktop();
    measure_window();
    fs::remove_all(g_dir);
    return 0;
}
