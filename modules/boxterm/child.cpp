// The DOS window's program on a pseudo-terminal of its own.
//
// A process forked here leads a new session whose controlling terminal is the window's; it
// starts the program through pc::dos_exec, so that DOS paths, batch files, the current
// directory and the DOS environment work as everywhere else in the system, and ends as the
// program did: with its exit code, or killed by the same signal (a break the system reports as
// Ctrl-C is SIGINT here). Ctrl+C typed into the window reaches the terminal's foreground group
// through the terminal itself, as on any terminal.
#include "modules/boxterm/child.h"

#include "pc/console.h"
#include "pc/exec.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace boxterm {

namespace {

constexpr int kRowsOfTerminal = 25, kColsOfTerminal = 80;
constexpr int kReapStepMs = 5;
constexpr int kSignalBase = 0x0100;

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// The process between the window and the program: it runs the program and ends as it ended.
[[noreturn]] void run_program(const char* slave_name, const char* dos_path, const char* arg) {
    setsid();
    const int slave = open(slave_name, O_RDWR);
    if (slave < 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    // No output processing: the window reads the program's line ends as it wrote them.
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        tcsetattr(slave, TCSANOW, &t);
    }
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
    for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGCHLD}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    const char* args[] = {arg, nullptr};
    const int16_t r = pc::dos_exec(dos_path, arg && arg[0] ? args : nullptr);
    if (r < 0) {
        const int err = errno;
        pc::console_printf("\nNo es pot executar >%s<\n", dos_path);
        pc::console_printf("Error: %s\n", pc::exec_message(err));
        std::fflush(stdout);
        _exit(0);
    }
    if (r >= kSignalBase) {
        const int sig = r == pc::kExitCtrlC ? SIGINT : (r & 0xFF);
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(r & 0xFF); // a signal that does not end a process
    }
    _exit(r & 0xFF);
}

bool reap(Child& c, int options) {
    if (c.ended) return true;
    int status = 0;
    pid_t r;
    while ((r = waitpid(c.pid, &status, options)) < 0 && errno == EINTR) {
    }
    if (r == c.pid) {
        c.status = status;
        c.ended = 1;
    } else if (r < 0) {
        c.ended = 1; // not ours to wait for any more
    }
    return c.ended;
}

// Whether the program and every member of its process group have gone.
bool all_gone(Child& c) {
    return reap(c, WNOHANG) && kill(-c.pid, 0) != 0;
}

// Waits up to ms for the program and its group to end.
bool gone_within(Child& c, int ms) {
    for (int waited = 0; waited <= ms; waited += kReapStepMs) {
        if (all_gone(c)) return true;
        sleep_ms(kReapStepMs);
    }
    return all_gone(c);
}

} // namespace

bool child_start(Child& c, const char* dos_path, const char* arg) {
    c = Child{-1, -1, 0, 0};
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) return false;
    char name[64];
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        const int err = errno;
        close(m);
        errno = err;
        return false;
    }
    winsize ws{};
    ws.ws_row = kRowsOfTerminal;
    ws.ws_col = kColsOfTerminal;
    ioctl(m, TIOCSWINSZ, &ws);
    std::fflush(nullptr); // the forked process must not write this one's pending output again
    const pid_t pid = fork();
    if (pid < 0) {
        const int err = errno;
        close(m);
        errno = err;
        return false;
    }
    if (pid == 0) run_program(name, dos_path, arg);
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    c.pid = pid;
    c.master = m;
    return true;
}

long child_read(Child& c, uint8_t* buf, size_t max, int wait_ms) {
    if (c.master < 0) return -1;
    pollfd p{c.master, POLLIN, 0};
    const int ready = poll(&p, 1, wait_ms);
    if (ready <= 0) return 0;
    const ssize_t n = read(c.master, buf, max);
    if (n > 0) return n;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1; // EIO: no writer is left on the terminal
}

bool child_write(Child& c, const char* bytes, size_t n) {
    while (n > 0 && c.master >= 0) {
        const ssize_t w = write(c.master, bytes, n);
        if (w > 0) {
            bytes += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p{c.master, POLLOUT, 0};
            if (poll(&p, 1, kEndGraceMs) <= 0) return false;
        } else if (!(w < 0 && errno == EINTR)) {
            return false;
        }
    }
    return n == 0;
}

bool child_ended(Child& c) {
    return c.pid > 0 && reap(c, WNOHANG);
}

void child_end(Child& c) {
    if (c.pid > 0 && !all_gone(c)) {
        // The terminal's foreground group may be a job of the program's (a prompt's child).
        const pid_t fg = c.master >= 0 ? tcgetpgrp(c.master) : -1;
        for (int sig : {SIGHUP, SIGTERM, SIGKILL}) {
            kill(-c.pid, sig);
            if (fg > 0 && fg != c.pid) kill(-fg, sig);
            if (sig == SIGHUP) {
                kill(-c.pid, SIGCONT);
                if (fg > 0 && fg != c.pid) kill(-fg, SIGCONT);
            }
            if (gone_within(c, kEndGraceMs)) break;
        }
        reap(c, 0);
    }
    if (c.master >= 0) close(c.master);
    c.master = -1;
}

int child_signal(const Child& c) {
    return c.ended && WIFSIGNALED(c.status) ? WTERMSIG(c.status) : 0;
}

int16_t child_code(const Child& c) {
    return pc::exit_code_of(c.status);
}

} // namespace boxterm
