// The terminal around the programs the interpreter starts: its modes and its foreground
// process group kept before a program and given back after it, whatever the program did to
// them (a killed full-screen program leaves raw mode behind, one that made itself the
// foreground group leaves the interpreter unable to read), and the screen state a DOS prompt
// does not keep put back when the prompt comes back.
#include "command/internal.h"

#include <csignal>
#include <cstdio>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace command {

namespace {

constexpr int kDefaultWidthCols = 80;
constexpr int kTermFds[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

// Leaves the alternate screen without moving the cursor when there was none (the cursor is
// saved first, and the leave puts back a saved one), puts the ASCII set in G0-G3 and G0 in
// use, shows the cursor, resets colours and attributes, normal cursor keys and keypad,
// insert mode off and line wrap on, and turns off mouse reports and bracketed paste.
constexpr char kPromptReset[] = "\x1b"
                                "7\x1b[?1049l"
                                "\x1b(B\x1b)B\x1b*B\x1b+B\x0f"
                                "\x1b[?25h\x1b[0m"
                                "\x1b[?1l\x1b>\x1b[4l\x1b[?7h"
                                "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?2004l";

// The first standard handle on a terminal, or -1.
int terminal_fd() {
    for (int fd : kTermFds)
        if (isatty(fd)) return fd;
    return -1;
}

// Writes bytes as they are (no code page conversion: the reset holds controls).
void write_all(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w <= 0) return;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
}

} // namespace

TermHold terminal_hold() {
    TermHold h;
    h.fd = terminal_fd();
    if (h.fd < 0) return h;
    h.has_modes = tcgetattr(h.fd, &h.modes) == 0;
    h.foreground = tcgetpgrp(h.fd) == getpgrp();
    return h;
}

void terminal_take_back(Shell& sh, const TermHold& h) {
    sh.reset_due = true;
    if (h.fd < 0 || !h.foreground) return; // another group's terminal is not ours to set
    // A process outside the foreground group that sets the foreground or the modes gets
    // SIGTTOU (or EIO when its group is orphaned, as the session leader's is) unless the
    // signal is blocked: it is, for the time of the two calls.
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    if (tcgetpgrp(h.fd) != getpgrp()) tcsetpgrp(h.fd, getpgrp());
    if (h.has_modes) tcsetattr(h.fd, TCSANOW, &h.modes);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

std::string_view prompt_reset_text() {
    return std::string_view(kPromptReset, sizeof kPromptReset - 1);
}

void prompt_reset(Shell& sh) {
    if (!sh.reset_due) return;
    sh.reset_due = false;
    if (!isatty(STDOUT_FILENO)) return;
    std::fflush(nullptr); // what stdio holds goes first
    const std::string_view r = prompt_reset_text();
    write_all(STDOUT_FILENO, r.data(), r.size());
}

int16_t console_width() {
    winsize ws{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return static_cast<int16_t>(ws.ws_col);
    return kDefaultWidthCols;
}

} // namespace command
