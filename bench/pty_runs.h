// What the terminal benchmarks share: a program's run on the machine's console (term_open,
// then term_pump until it ends, every batch shown in the board's text screen) and on a bare
// pty of the same size whose output is read and thrown away, each timed from start to end.
#pragma once

#include "machine/terminal.h"
#include "pc/board.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchpty {

constexpr int kPumpWaitMs = 5; // what the machine's main loop gives the console

inline double elapsed_s(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One run of /bin/sh -c script through the console: seconds from start to the program's end, all
// output shown.
inline double run_console(const std::string& script) {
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
inline double run_bare(const std::string& script) {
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

} // namespace benchpty
