// Speed of the DOS window: a program printing 1 MB in the window (BOXTERM.VLM on a private
// board, from its start to its "click the X" status line), against the same program on the
// machine's console (term_open/term_pump into the board's text screen) and on a bare pty whose
// output is read and thrown away, in the same run (counters console_MBps, bare_MBps and
// vs_bare, the window's speed over the bare pty's).
#include "bench/pty_runs.h"
#include "modules/boxterm/screen.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/video.h"
#include "toolkit/param.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using benchpty::elapsed_s;
using benchpty::run_bare;
using benchpty::run_console;

constexpr long kOutputBytes = 1000000;
constexpr double kBytesPerMB = 1e6;
constexpr int kWatchStepUs = 200;
// A point of the status line's text that "Fes click a la X" inks and the start's text leaves
// as it is: found by comparing the status line with the one at start.
constexpr int kStatusX1 = boxterm::kStatusTextX, kStatusX2 = boxterm::kStatusTextX + 250;
constexpr int kStatusY1 = boxterm::kStatusTextY, kStatusY2 = boxterm::kStatusTextY + 9;

const std::string kWideScript =
    "head -c " + std::to_string(kOutputBytes) + " /dev/zero | tr '\\0' x";
const std::string kLinesScript =
    "yes " + std::string(78, 'y') + " | head -c " + std::to_string(kOutputBytes);

uint64_t status_sum() {
    uint64_t s = 0;
    const uint8_t* p = pc::video_plane();
    for (int y = kStatusY1; y <= kStatusY2; ++y)
        for (int x = kStatusX1; x <= kStatusX2; ++x) s = s * 31 + p[y * pc::kScreenWidthPx + x];
    return s;
}

// One run in the window: seconds from the start to the status line of the program's end.
// The window is then closed with a click on its X.
double run_window(const fs::path& drive, const std::string& script) {
    std::ofstream(drive / "PRINT.EXE") << "#!/bin/sh\n" << script << "\n";
    fs::permissions(drive / "PRINT.EXE", fs::perms::owner_all);
    const int16_t fp = openpar("param.in", kParWrite);
    settpar(fp, "FILE", "C:\\PRINT.EXE");
    settpar(fp, "ARG", "");
    pc::dos_close(fp);
    std::memset(pc::video_plane(), 0, pc::kScreenWidthPx * pc::kScreenHeightPx);
    const uint64_t blank = status_sum();
    std::atomic<int16_t> code{-2};
    const auto start = std::chrono::steady_clock::now();
    std::thread shell([&] { code = pc::dos_exec("C:\\BOXTERM.VLM", nullptr); });
    uint64_t first = blank;
    while ((first = status_sum()) == blank)
        std::this_thread::sleep_for(std::chrono::microseconds(kWatchStepUs));
    uint64_t now = first;
    while ((now = status_sum()) == first && code == -2)
        std::this_thread::sleep_for(std::chrono::microseconds(kWatchStepUs));
    const double s = elapsed_s(start);
    pc::Event ev{};
    ev.kind = pc::EventKind::MouseMove;
    ev.a = boxterm::kWinX2 - 19;
    ev.b = boxterm::kWinY1 + 12;
    pc::event_queue_in(0, ev);
    ev.kind = pc::EventKind::ButtonDown;
    ev.a = 0;
    pc::event_queue_in(1, ev);
    ev.kind = pc::EventKind::ButtonUp;
    pc::event_queue_in(50, ev);
    shell.join();
    return code == 0 ? s : -1;
}

void measure(benchmark::State& state, const std::string& script) {
    const fs::path home = fs::current_path();
    const fs::path drive =
        fs::temp_directory_path() / ("bench-boxterm-" + std::to_string(getpid()));
    fs::remove_all(drive);
    fs::create_directories(drive);
    fs::current_path(drive); // the private board's C:
    fs::copy_file(BOXTERM_PROGRAM, drive / "BOXTERM.VLM");
    for (const char* f : {"msdos.fnt", "helvbld.fnt"})
        fs::copy_file(fs::path(VOLPANE_DATA_DIR) / f, drive / f);
    pc::BoardOptions opt;
    opt.virtual_clock = false;
    pc::board_create(opt);
    pc::video_set_mode(pc::kModeGraphics);
    double window_s = 0;
    for (auto _ : state) {
        const double s = run_window(drive, script);
        if (s < 0) {
            state.SkipWithError("the window could not run the program");
            break;
        }
        window_s += s;
        state.SetIterationTime(s);
    }
    const int64_t reps = static_cast<int64_t>(state.iterations());
    double console_s = 0, bare_s = 0;
    for (int64_t i = 0; i < reps; ++i) {
        console_s += run_console(script);
        bare_s += run_bare(script);
    }
    pc::board_close();
    fs::current_path(home);
    fs::remove_all(drive);
    const double mb = static_cast<double>(kOutputBytes) * static_cast<double>(reps) / kBytesPerMB;
    state.counters["MBps"] = mb / window_s;
    state.counters["console_MBps"] = mb / console_s;
    state.counters["bare_MBps"] = mb / bare_s;
    state.counters["vs_bare"] = bare_s / window_s;
    state.SetBytesProcessed(reps * kOutputBytes);
}

void BM_window_1MB_wide(benchmark::State& state) {
    measure(state, kWideScript);
}

void BM_window_1MB_lines(benchmark::State& state) {
    measure(state, kLinesScript);
}

BENCHMARK(BM_window_1MB_wide)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_window_1MB_lines)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
