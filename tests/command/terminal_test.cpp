// The terminal around a program: on a pseudo-terminal of its own, a child of the test plays
// the interpreter (a session leader, as the machine starts it) and runs a program that makes
// itself the foreground group, breaks the modes and is killed; the interpreter then has the
// foreground and its modes back, and its next prompt writes the screen reset once.
#include "command/internal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kPtyNameBytes = 64;
constexpr int kReadBytes = 4096;

// What the interpreter's side found wrong, as its exit code.
enum Step : int {
    kAllWell = 0,
    kNoTerminal = 10,
    kNotGrabbed,
    kForegroundNotBack,
    kModesNotBack,
    kNoResetDue,
};

// A program that grabs the terminal, leaves it raw and dies.
[[noreturn]] void rogue_program() {
    signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    termios t{};
    tcgetattr(STDIN_FILENO, &t);
    cfmakeraw(&t);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    raise(SIGKILL);
    _exit(1);
}

// The interpreter's side: a new session on the pty's other end, one program held around.
[[noreturn]] void interpreter(const char* pty) {
    setsid();
    const int fd = open(pty, O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(kNoTerminal);
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    command::Shell sh;
    const command::TermHold hold = command::terminal_hold();
    if (!hold.foreground || !hold.has_modes) _exit(kNoTerminal);
    const pid_t rogue = fork();
    if (rogue == 0) rogue_program();
    int status = 0;
    waitpid(rogue, &status, 0);
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) _exit(kNotGrabbed);
    command::terminal_take_back(sh, hold);
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) _exit(kForegroundNotBack);
    termios now{};
    tcgetattr(STDIN_FILENO, &now);
    const tcflag_t needed = ICANON | ECHO | ISIG;
    if ((now.c_lflag & needed) != needed || now.c_cc[VINTR] != hold.modes.c_cc[VINTR])
        _exit(kModesNotBack);
    if (!sh.reset_due) _exit(kNoResetDue);
    command::prompt_reset(sh);
    command::prompt_reset(sh); // nothing more: no program ran since
    _exit(kAllWell);
}

TEST(CommandTerminal, AKilledProgramLeavesTheForegroundAndTheModesToTheInterpreter) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    char name[kPtyNameBytes];
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    ASSERT_EQ(0, ptsname_r(master, name, sizeof name));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) interpreter(name);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kAllWell);
    std::string written;
    char buf[kReadBytes];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        written.append(buf, static_cast<size_t>(n));
    }
    close(master);
    EXPECT_EQ(written, std::string(command::prompt_reset_text()));
}

TEST(CommandTerminal, ThePromptResetLeavesWhatAProgramLeftBehind) {
    const std::string_view r = command::prompt_reset_text();
    // Each part a DOS prompt does not keep, as a terminal takes it.
    for (const char* part :
         {"\x1b[?1049l", "\x1b(B", "\x1b)B", "\x0f", "\x1b[?25h", "\x1b[0m", "\x1b[?1l", "\x1b>"})
        EXPECT_NE(r.find(part), std::string_view::npos) << part + 1;
    // The cursor is saved before the alternate screen is left, so that leaving it when there
    // is none puts the cursor back where it is.
    EXPECT_LT(r.find("\x1b"
                     "7"),
              r.find("\x1b[?1049l"));
}

} // namespace
