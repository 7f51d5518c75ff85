// The round trip of a full-screen launch, as a user feels it: from the double click on a
// program object to the desktop drawn again by the next shell, through "execprog.bat" and the
// batch loop of VL9.BAT, for a program that exits at once; beside it, the same program run at
// the prompt (COMMAND.COM /C). Also the shell's resident memory at the idle desktop, which every
// fork of a module or the resident prompt pays for (counter shell_rss_kib, and
// shell_private_kib for the pages it does not share).
//
// A private board on the virtual clock: the double-click time and the press animation cost no
// wall time, so what is timed is the programs' own work.
#include "bench/shell_drive.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "pc/video.h"
#include "shell/internal.h"
#include "shell/records.h"

#include <benchmark/benchmark.h>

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
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The program object, slot 0 of the desktop, and where a double click lands on it.
constexpr int kIconXPx = 60, kIconYPx = 40;
constexpr int kClickXPx = 70, kClickYPx = 50;
constexpr uint64_t kClickGapMs = 30;
constexpr auto kGiveUp = std::chrono::seconds(20);

fs::path g_dir;
pid_t g_loop = -1;

// The drive: the shell with a desktop of one program object (C:\BENCH\QUIT.EXE, which exits
// 0).
void lay_out_drive() {
    OBJECTE o{};
    o.x = kIconXPx;
    o.y = kIconYPx;
    for (int i = 0; i < kObjImageBytes; ++i) o.dat[i] = static_cast<uint8_t>(1 + i % 14);
    shell::field_set(o.des1, "Quit");
    shell::field_set(o.des2, "At once");
    shell::field_set(o.pth, "C:\\BENCH\\QUIT.EXE");
    g_dir = benchdrive::lay_out("volpane-bench-launch", COMMAND_PROGRAM, VOLPANE_PROGRAM,
                                VOLPANE_DATA_DIR, {o});
    benchdrive::copy_exe(QUIT_PROGRAM, g_dir / "BENCH" / "QUIT.EXE");
}

void set_up_board() {
    benchdrive::set_up_board(g_dir, true);
}

// True once f() holds, polling; false after kGiveUp.
template <class F>
bool wait_until(F f) {
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (!f()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// Where the start-up's pointer glide ends, on the desktop menu button: a shell whose pointer is
// there in the graphics mode has drawn its desktop and waits in its event loop.
constexpr int kGlideEndXPx = 630, kGlideEndYPx = 465;

// Waits until a shell has drawn its desktop and ended its pointer glide.
bool desktop_settles() {
    return wait_until([] {
        const pc::MouseDriver& m = pc::board().mouse;
        return pc::video_mode() == pc::kModeGraphics && m.x == kGlideEndXPx && m.y == kGlideEndYPx;
    });
}

// Starts the batch loop (COMMAND.COM running VL9.BAT) with its output thrown away.
bool start_loop() {
    std::fflush(stdout);
    g_loop = fork();
    if (g_loop == 0) {
        setpgid(0, 0); // the loop and what it starts, as one group to end together
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        _exit(pc::dos_exec("C:\\DOS\\VL9.BAT", nullptr) == 0 ? 0 : 1);
    }
    return g_loop > 0 && desktop_settles();
}

// Ends the loop and every program of the drive it started (the interpreter, the shell), again
// and again until none is left: a loop that lost its shell starts the next one, which must not
// live on to find the next run's board.
void stop_loop() {
    if (g_loop <= 0) return;
    killpg(g_loop, SIGKILL);
    for (;;) {
        const std::vector<pid_t> left = benchdrive::processes_under(g_dir.string());
        if (left.empty()) break;
        for (pid_t pid : left) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waitpid(g_loop, nullptr, 0);
    g_loop = -1;
}

// The shell's process: the one whose executable is the drive's VOLPANE.EXE.
pid_t shell_pid() {
    const std::vector<pid_t> pids =
        benchdrive::processes_under((g_dir / "VOLPANE" / "VOLPANE.EXE").string());
    return pids.empty() ? -1 : pids.front();
}

// A "Name:   N kB" line of /proc/PID/<file>, in KiB; -1 when missing.
long proc_kib(pid_t pid, const char* file, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    const size_t len = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, len, name) == 0) return std::atol(line.c_str() + len);
    return -1;
}

void queue_double_click() {
    pc::Event evs[5]{};
    evs[0].kind = pc::EventKind::MouseMove;
    evs[0].a = kClickXPx;
    evs[0].b = kClickYPx;
    for (int i = 0; i < 4; ++i) {
        evs[1 + i].kind = i % 2 == 0 ? pc::EventKind::ButtonDown : pc::EventKind::ButtonUp;
        evs[1 + i].a = 0;
        evs[1 + i].due_ms = kClickGapMs * (i + 1);
    }
    pc::event_queue_batch(evs, 5, nullptr);
}

void BM_FullScreenLaunchRoundTrip(benchmark::State& state) {
    lay_out_drive();
    set_up_board();
    if (!start_loop()) {
        state.SkipWithError("the desktop did not come");
        stop_loop();
        return;
    }
    const pid_t pid = shell_pid();
    state.counters["shell_rss_kib"] = static_cast<double>(proc_kib(pid, "status", "VmRSS:"));
    state.counters["shell_private_kib"] =
        static_cast<double>(proc_kib(pid, "smaps_rollup", "Private_Dirty:") +
                            proc_kib(pid, "smaps_rollup", "Private_Clean:"));
    for (auto _ : state) {
        const uint32_t resets = pc::board().video.text_resets.load();
        queue_double_click();
        // The shell leaves (text mode), the loop runs the program, the next shell draws.
        const bool back =
            wait_until([&] { return pc::board().video.text_resets.load() != resets; }) &&
            desktop_settles();
        if (!back) {
            state.SkipWithError("the desktop did not come back");
            break;
        }
    }
    stop_loop();
    pc::board_close();
    fs::remove_all(g_dir);
}
BENCHMARK(BM_FullScreenLaunchRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameProgramAtThePrompt(benchmark::State& state) {
    lay_out_drive();
    set_up_board();
    const char* args[] = {"/C", "C:\\BENCH\\QUIT.EXE", nullptr};
    for (auto _ : state) {
        std::fflush(stdout);
        if (pc::dos_exec("C:\\COMMAND.COM", args) != 0) state.SkipWithError("the program failed");
    }
    pc::board_close();
    fs::remove_all(g_dir);
}
BENCHMARK(BM_SameProgramAtThePrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
