// WIN.COM of the demo drive: the PC's "MS-Windows". It starts the host program named by a DOS
// path on the host's own desktop, detached, and returns at once, so that the batch loop that
// ran it goes on and the desktop of the PC comes back while the program's window stays open.
//
//   WIN.COM PROGRAM[/SWITCHES] [ARGUMENTS...]
//
// The shell writes an MS-Windows program's path and its stored arguments as one word
// (C:\APPS\CALC.EXE/X): a "/" in the file name, the part after the last "\" or ":", ends the
// program's path, and the rest of the word from that "/" on is the program's first argument
// (/X), as DOS reads a switch written against a command. Further arguments follow it as they
// are. The program runs only when the PC shows its screen in a window of the host (the
// board's monitor_window); a headless PC has no desktop to show it on.
//
// Exit codes: 0 started; 1 usage; 2 no such program; 3 no host desktop; 4 it could not start.
#include "pc/board.h"
#include "pc/dospath.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitStarted = 0;
constexpr int kExitUsage = 1;
constexpr int kExitNoProgram = 2;
constexpr int kExitHeadless = 3;
constexpr int kExitNotStarted = 4;
constexpr int kExecFailedExit = 127;    // the detached child's end when exec fails
constexpr int kHighestFdToClose = 1024; // inherited descriptors closed before the exec

// The program's path and its switches, split out of the first argument.
struct ProgramWord {
    std::string path;
    std::string switches; // from the "/" on; empty when the word has none
};

// Splits the first argument at a "/" in its file name (after the last "\" or ":"); a "/" that
// starts the file name splits nothing, as there is no name before it.
ProgramWord split_program_word(const std::string& word) {
    size_t name_at = word.find_last_of("\\:");
    name_at = name_at == std::string::npos ? 0 : name_at + 1;
    size_t slash = word.find('/', name_at);
    if (slash == std::string::npos || slash == name_at) return {word, ""};
    return {word.substr(0, slash), word.substr(slash)};
}

// Waits for a child, through interruptions; its wait status.
int wait_child(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Writes an errno value into the report pipe (the child's side) and ends the child.
[[noreturn]] void report_and_end(int fd, int err) {
    while (write(fd, &err, sizeof err) < 0 && errno == EINTR) {
    }
    _exit(kExecFailedExit);
}

// The detached program's side: its own session's grandchild, no terminal, standard handles on
// /dev/null, nothing else inherited, default signal handling, started in its own directory.
[[noreturn]] void exec_detached(const std::string& host, const std::string& dir,
                                std::vector<char*>& argv, int report_fd) {
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) report_and_end(report_fd, errno);
    for (int fd = 0; fd <= STDERR_FILENO; ++fd)
        if (dup2(null_fd, fd) < 0) report_and_end(report_fd, errno);
    for (int fd = STDERR_FILENO + 1; fd < kHighestFdToClose; ++fd)
        if (fd != report_fd) close(fd);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    // The program lives on the host's desktop, not on the PC: it does not take the PC's board
    // along (the board goes when the PC powers off; the program may stay).
    unsetenv("VPC_BOARD");
    if (chdir(dir.c_str()) != 0) report_and_end(report_fd, errno);
    execv(host.c_str(), argv.data());
    report_and_end(report_fd, errno);
}

// Starts a host program detached (double fork, its own session) so that nothing waits for it;
// 0, or the errno of what failed: the fork, or the exec (reported through a pipe closed on
// exec, so that a clean start closes it with nothing written).
int start_detached(const std::string& host, std::vector<char*>& argv) {
    const size_t slash = host.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? std::string(".") : host.substr(0, slash + 1);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    // The child's end must not be one of the standard handles it puts /dev/null on (a
    // WIN.COM started with one of them closed gets the pipe there).
    if (int moved = fcntl(report[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1); moved >= 0) {
        close(report[1]);
        report[1] = moved;
    } else {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (pid == 0) {
        close(report[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild < 0) report_and_end(report[1], errno);
        if (grandchild == 0) exec_detached(host, dir, argv, report[1]);
        _exit(0); // the grandchild is the init process's now
    }
    close(report[1]);
    wait_child(pid);
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !*argv[1]) {
        std::fprintf(stderr, "Usage: WIN.COM PROGRAM[/SWITCHES] [ARGUMENTS...]\n");
        return kExitUsage;
    }
    ProgramWord word = split_program_word(argv[1]);
    char canon[pc::kDosPathBytes];
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_truename(word.path.c_str(), canon, sizeof canon) != 0 ||
        pc::dos_host_path(canon, host, sizeof host) != 0 || stat(host, &st) != 0) {
        std::fprintf(stderr, "WIN.COM: there is no program %s\n", word.path.c_str());
        return kExitNoProgram;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "WIN.COM: cannot start %s: it is not a program\n", canon);
        return kExitNotStarted;
    }
    if (!pc::board().monitor_window) {
        std::fprintf(stderr, "WIN.COM: this PC has no host desktop (it runs headless)\n");
        return kExitHeadless;
    }
    // Argument 0 is the program's DOS path, as the PC gives it to every program.
    std::vector<std::string> args = {canon};
    if (!word.switches.empty()) args.push_back(word.switches);
    for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> child_argv;
    for (std::string& a : args) child_argv.push_back(a.data());
    child_argv.push_back(nullptr);
    if (int err = start_detached(host, child_argv); err != 0) {
        std::fprintf(stderr, "WIN.COM: cannot start %s: %s\n", canon, std::strerror(err));
        return kExitNotStarted;
    }
    std::printf("WIN.COM: %s runs on the host's desktop\n", canon);
    return kExitStarted;
}
