// A private X server for the benchmarks that show a window when there is no display: Xvfb with
// screens of 1600x1200 (room for the window at scale 2), its display number read from
// -displayfd, DISPLAY set to it; and its end.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchx {

constexpr const char* kScreen = "1600x1200x24";
constexpr size_t kDisplayBytes = 32;

// Starts Xvfb with screens screens (1 or 2: a second one holds a plain X window beside the
// machine's, so that neither covers the other) unless DISPLAY is set, and sets DISPLAY to it:
// true when there is a display. *pid gets the server's process (-1 for none).
inline bool ensure_display(int screens, pid_t* pid) {
    *pid = -1;
    if (std::getenv("DISPLAY")) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    *pid = fork();
    if (*pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        if (screens > 1)
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-screen",
                   "1", kScreen, "-nolisten", "tcp", "-br", static_cast<char*>(nullptr));
        else
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten",
                   "tcp", "-br", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[kDisplayBytes] = {};
    ssize_t got = 0;
    while (*pid > 0 && (got = read(fds[0], number, sizeof number - 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (*pid < 0 || got <= 0) return false;
    number[std::strcspn(number, "\n")] = '\0';
    setenv("DISPLAY", (std::string(":") + number).c_str(), 1);
    return true;
}

// Ends a server ensure_display started.
inline void stop_display(pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
}

} // namespace benchx
