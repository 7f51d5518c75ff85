// Power on to the desktop drawn, as vpc does it: the board, the drives, COMMAND.COM running
// AUTOEXEC.BAT and VL9.BAT, the shell drawing its desktop and ending its pointer glide, and
// (in a window) that picture presented. Beside it, in the same run, what it cannot be faster
// than: in a window, setting up the SDL window alone (SDL_Init, the window, the renderer, the
// texture and its first present); headless, three process starts (fork, execve and waitpid of
// a program that exits at once), as many as the boot starts (the interpreter, the one of the
// batch loop, the shell). The window benchmarks also time the boot in its former order, the
// window set up before COMMAND.COM starts.
//
// With no DISPLAY the benchmark starts an Xvfb of its own (as the window tests do) for the
// window cases.
#include "machine/boot.h"
#include "machine/monitor.h"
#include "machine/options.h"
#include "machine/terminal.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/video.h"

#include "bench/xvfb.h"
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDriveC = 2;
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr int kPumpWaitMs = 1;
constexpr int kProcessStarts = 3;

fs::path g_dir;
pid_t g_xvfb = -1;

machine::Options options(bool headless) {
    machine::Options opt;
    machine::DriveOption c;
    c.drive = kDriveC;
    c.host_dir = g_dir.string();
    opt.drives.push_back(c);
    opt.headless = headless;
    return opt;
}

// The desktop is drawn once the shell, in the graphics mode, shows the pointer: it does so
// right after drawing the desktop, before its pointer glide (which costs no wall time). The
// glide's end is not waited for: in the window set up before COMMAND.COM the shell's glide does
// not show on the board (a fault of the former order that this benchmark only times around).
bool desktop_drawn() {
    const pc::MouseDriver& m = pc::board().mouse;
    return pc::video_mode() == pc::kModeGraphics && m.installed && m.hide == 0;
}

// Runs the machine's loop until the desktop is drawn and presented; false at the bound.
bool run_to_desktop(machine::Monitor& mon, machine::Terminal& t) {
    const auto end = Clock::now() + kGiveUp;
    while (Clock::now() < end) {
        if (!machine::term_pump(t, kPumpWaitMs)) return false;
        const bool drawn = desktop_drawn();
        mon.ops->present(mon);
        if (!mon.ops->pump(mon, 0)) return false;
        if (!pc::clock_is_virtual()) pc::clock_tick(0); // delivers what is due, as vpc does
        if (drawn) return true;
    }
    return false;
}

void power_off(machine::Monitor& mon, machine::Terminal& t) {
    machine::term_close(t);
    mon.ops->close(mon);
    pc::board_close();
}

// The boot in the order vpc had before: the window set up, then the console started.
bool power_on_window_first(const machine::Options& opt, machine::Monitor& mon,
                           machine::Terminal& t) {
    if (!machine::boot_board(opt)) return false;
    if (!mon.ops->open(mon)) {
        pc::board_close();
        return false;
    }
    if (!machine::boot(opt, machine::BootKind::PowerOn, t)) {
        mon.ops->close(mon);
        pc::board_close();
        return false;
    }
    return true;
}

// One power on to the desktop drawn, in seconds; negative when it failed.
double time_power_on(bool headless, bool window_first) {
    machine::Options opt = options(headless);
    machine::Monitor mon = headless ? machine::monitor_headless() : machine::monitor_sdl();
    machine::Terminal t;
    const auto start = Clock::now();
    const bool on =
        window_first ? power_on_window_first(opt, mon, t) : machine::power_on(opt, mon, t);
    if (!on) return -1;
    const bool shown = run_to_desktop(mon, t);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    power_off(mon, t);
    return shown ? s : -1;
}

// Setting up the SDL window alone, to its first present, in seconds; negative when it failed.
double time_window_set_up() {
    pc::BoardOptions bo;
    if (!pc::board_create(bo)) return -1;
    machine::Monitor mon = machine::monitor_sdl();
    const auto start = Clock::now();
    if (!mon.ops->open(mon)) {
        pc::board_close();
        return -1;
    }
    mon.ops->present(mon);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    mon.ops->close(mon);
    pc::board_close();
    return s;
}

// Three starts of a program that exits at once, in seconds.
double time_process_starts() {
    char prog[] = QUIT_PROGRAM;
    char* argv[] = {prog, nullptr};
    const auto start = Clock::now();
    for (int i = 0; i < kProcessStarts; ++i) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            execve(prog, argv, environ);
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times a boot and its limit interleaved, one of each per iteration: the boot is the
// benchmark's time, the limit a counter, and their ratio beside it.
template <class Boot, class Limit>
void interleave(benchmark::State& state, Boot boot, Limit limit, const char* limit_name) {
    double boot_s = 0, limit_s = 0;
    for (auto _ : state) {
        const double l = limit();
        const double b = boot();
        if (b < 0 || l < 0) {
            state.SkipWithError("the machine or its limit did not come up");
            return;
        }
        boot_s += b;
        limit_s += l;
        state.SetIterationTime(b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(limit_name) + "_ms"] = limit_s / n * 1e3;
    state.counters["vs_limit"] = boot_s / limit_s;
}

// A private Xvfb, unless DISPLAY is set.
bool start_display() {
    return benchx::ensure_display(1, &g_xvfb);
}

// Puts the display's pointer in its top left corner, away from the window vpc centres: a
// pointer over the window would move the board's as the window maps, and the shell's glide
// would not end where it is looked for.
bool pointer_aside() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_WarpMouseGlobal(0, 0);
    SDL_Quit();
    return true;
}

// A display to open windows on: DISPLAY, or a private Xvfb started the first time.
bool have_display() {
    static int known = 0; // 1 there is one, -1 there is none
    if (known == 0) known = start_display() && pointer_aside() ? 1 : -1;
    return known > 0;
}

void BM_PowerOnToDesktopHeadless(benchmark::State& state) {
    interleave(
        state, [] { return time_power_on(true, false); }, time_process_starts, "three_starts");
}
BENCHMARK(BM_PowerOnToDesktopHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PowerOnToDesktopWindow(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    interleave(
        state, [] { return time_power_on(false, false); }, time_window_set_up, "window_set_up");
}
BENCHMARK(BM_PowerOnToDesktopWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PowerOnToDesktopWindowSetUpFirst(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    interleave(
        state, [] { return time_power_on(false, true); }, time_window_set_up, "window_set_up");
}
BENCHMARK(BM_PowerOnToDesktopWindowSetUpFirst)->Unit(benchmark::kMillisecond)->UseManualTime();

// The drive, laid out by a first boot that is not timed.
bool lay_out_drive() {
    char tmpl[] = "/tmp/volpane-bench-boot-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    return time_power_on(true, false) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    if (!lay_out_drive()) {
        std::fprintf(stderr, "bench_boot: the first boot did not reach the desktop\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchx::stop_display(&g_xvfb);
    fs::remove_all(g_dir);
    return 0;
}
