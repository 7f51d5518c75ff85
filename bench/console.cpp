// Speed of the console: a program printing 10 MB through term_open/term_pump into the board's
// text screen, set against the same program's output read from a bare pty and thrown away in
// the same run (counters bare_MBps and vs_bare: the console's time over the bare pty's).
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

constexpr long kOutputBytes = 10000000;
constexpr int kPumpWaitMs = 5; // what the machine's main loop gives the console
constexpr double kBytesPerMB = 1e6;

// 10 MB of 'x' with no line break (the emulator wraps and scrolls every 80 characters), and
// 10 MB of lines of 79 characters.
const std::string kWideScript =
    "head -c " + std::to_string(kOutputBytes) + " /dev/zero | tr '\\0' x";
const std::string kLinesScript =
    "yes " + std::string(78, 'y') + " | head -c " + std::to_string(kOutputBytes);

double elapsed_s(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One run through the console: seconds from start to the program's end, all output shown.
double run_console(const std::string& script) {
    char sh[] = "/bin/sh", c[] = "-c";
    std::string body = script;
    char* argv[] = {sh, c, body.data(), nullptr};
    machine::Terminal t;
    const auto start = std::chrono::steady_clock::now();
    if (!machine::term_open(t, "/bin/sh", argv)) return -1;
    while (machine::term_pump(t, kPumpWaitMs)) {
    }
    double s = elapsed_s(start);
    machine::term_close(t);
    return s;
}

// One run on a bare pty of the same size, its output read and thrown away.
double run_bare(const std::string& script) {
    const auto start = std::chrono::steady_clock::now();
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    winsize ws{};
    ws.ws_row = pc::kTextRows;
    ws.ws_col = pc::kTextCols;
    ioctl(master, TIOCSWINSZ, &ws);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char buf[16 * 1024];
    bool ended = false;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, kPumpWaitMs);
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) benchmark::DoNotOptimize(buf[0]);
        if (ended) break;
        ended = waitpid(pid, nullptr, WNOHANG) == pid; // one more read drains the rest
    }
    double s = elapsed_s(start);
    close(slave);
    close(master);
    return s;
}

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
