// Speed of the console: a program printing 10 MB through term_open/term_pump into the board's
// text screen, set against the same program's output read from a bare pty and thrown away in
// the same run (counters bare_MBps and vs_bare: the console's time over the bare pty's).
#include "bench/pty_runs.h"
#include "machine/terminal.h"
#include "pc/board.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using benchpty::run_bare;
using benchpty::run_console;

constexpr long kOutputBytes = 10000000;
constexpr double kBytesPerMB = 1e6;

// 10 MB of 'x' with no line break (the emulator wraps and scrolls every 80 characters), and
// 10 MB of lines of 79 characters.
const std::string kWideScript =
    "head -c " + std::to_string(kOutputBytes) + " /dev/zero | tr '\\0' x";
const std::string kLinesScript =
    "yes " + std::string(78, 'y') + " | head -c " + std::to_string(kOutputBytes);

void measure(benchmark::State& state, const std::string& script) {
    pc::board_create({});
    double console_s = 0;
    for (auto _ : state) {
        double s = run_console(script);
        if (s < 0) {
            state.SkipWithError("the console could not start the program");
            break;
        }
        console_s += s;
        state.SetIterationTime(s);
    }
    const int64_t reps = static_cast<int64_t>(state.iterations());
    double bare_s = 0;
    for (int64_t i = 0; i < reps; ++i) bare_s += run_bare(script);
    pc::board_close();
    const double mb = static_cast<double>(kOutputBytes) * static_cast<double>(reps) / kBytesPerMB;
    state.counters["MBps"] = mb / console_s;
    state.counters["bare_MBps"] = mb / bare_s;
    state.counters["vs_bare"] = console_s / bare_s;
    state.SetBytesProcessed(reps * kOutputBytes);
}

void BM_console_10MB_wide(benchmark::State& state) {
    measure(state, kWideScript);
}

void BM_console_10MB_lines(benchmark::State& state) {
    measure(state, kLinesScript);
}

BENCHMARK(BM_console_10MB_wide)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_console_10MB_lines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
