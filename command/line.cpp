// One command line: "@" and labels, pipes (through temporary files, as DOS makes them),
// redirection of standard input and output around the command, then the drive change, an
// internal command or a program. Also the console output and key input every file uses, and
// the interpreter's handling of Ctrl-C.
#include "command/internal.h"

#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "pc/keyboard.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace command {

volatile int g_break = 0;
volatile int g_break_shown = kBreakUnseen;

namespace {

constexpr int kNoFd = -1;
constexpr int kConsoleFd = -2; // a redirection to CON: nothing changes
constexpr const char* kNullDevice = "/dev/null";
constexpr char kPipeTemplate[] = "/tmp/vpc-pipe-XXXXXX";
constexpr mode_t kNewFileMode = 0666;

void on_break(int) {
    g_break = 1;
    g_break_shown = terminal_echoes_break() ? kBreakEchoed : kBreakUnseen;
}

// Says why a DOS path could not be used, in DOS's words.
void path_error(const char* fallback) {
    switch (pc::dos_error()) {
    case pc::kErrPathNotFound: err_line(kMsgPathNotFound); break;
    case pc::kErrInvalidDrive: err_line(kMsgInvalidDrive); break;
    default: err_line(fallback); break;
    }
}

// The host file a "> FILE" or ">> FILE" writes to, opened: a descriptor, kConsoleFd, or
// kNoFd after the message.
int open_out(const std::string& name, bool append) {
    switch (device_of(name)) {
    case Device::Nul:
    case Device::Aux: return open(kNullDevice, O_WRONLY | O_CLOEXEC);
    case Device::Con: return kConsoleFd;
    case Device::Prn: {
        const int fd = printer_open();
        if (fd < 0) err_line(kMsgCreateError);
        return fd < 0 ? kNoFd : fd;
    }
    case Device::None: break;
    }
    char host[pc::kHostPathBytes];
    if (pc::dos_host_path(name.c_str(), host, sizeof host, pc::HostLookup::ForCreate) != 0) {
        path_error(kMsgCreateError);
        return kNoFd;
    }
    struct stat st {};
    if (stat(host, &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
        err_line(kMsgCreateError); // a directory, a device or a read-only file
        return kNoFd;
    }
    const int fd =
        open(host, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), kNewFileMode);
    if (fd < 0) err_line(kMsgCreateError);
    return fd;
}

// The host file a "< FILE" reads from, opened.
int open_in(const std::string& name) {
    switch (device_of(name)) {
    case Device::Nul:
    case Device::Aux:
    case Device::Prn: return open(kNullDevice, O_RDONLY | O_CLOEXEC); // nothing to read
    case Device::Con: return kConsoleFd;
    case Device::None: break;
    }
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_host_path(name.c_str(), host, sizeof host) != 0 || stat(host, &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        err_line(kMsgFileNotFound);
        return kNoFd;
    }
    const int fd = open(host, O_RDONLY | O_CLOEXEC);
    if (fd < 0) err_line(kMsgAccessDenied);
    return fd;
}

// A standard handle pointed elsewhere for one command, and how to put it back.
struct SavedFd {
    int target = kNoFd; // 0 or 1
    int saved = kNoFd;
};

// Points a standard handle at fd (which is then closed). The copy kept to put it back is
// closed on exec, so a program the command starts does not inherit it.
void redirect(SavedFd& s, int target, int fd) {
    std::fflush(nullptr);
    s.target = target;
    s.saved = fcntl(target, F_DUPFD_CLOEXEC, 0);
    dup2(fd, target);
    close(fd);
}

void restore(SavedFd& s) {
    if (s.target == kNoFd) return;
    std::fflush(nullptr);
    if (s.saved >= 0) {
        dup2(s.saved, s.target);
        close(s.saved);
    }
    s = SavedFd{};
}

// Runs one stage of a line with its own redirections; pipe_in and pipe_out (or kNoFd) are
// the temporary files a pipe joins the stages through, left open.
void run_stage(Shell& sh, std::string_view stage, int pipe_in, int pipe_out) {
    std::string text;
    Redirect r;
    if (!parse_redirects(stage, &text, &r)) {
        err_line(kMsgSyntax);
        return;
    }
    int in_fd = kNoFd, out_fd = kNoFd;
    if (!r.in.empty()) {
        in_fd = open_in(r.in);
        if (in_fd == kNoFd) return;
    } else if (pipe_in != kNoFd) {
        in_fd = fcntl(pipe_in, F_DUPFD_CLOEXEC, 0);
    }
    if (!r.out.empty()) {
        out_fd = open_out(r.out, r.append);
        if (out_fd == kNoFd) {
            if (in_fd >= 0) close(in_fd);
            return;
        }
    } else if (pipe_out != kNoFd) {
        out_fd = fcntl(pipe_out, F_DUPFD_CLOEXEC, 0);
    }
    SavedFd saved_in, saved_out;
    if (in_fd >= 0) redirect(saved_in, STDIN_FILENO, in_fd);
    if (out_fd >= 0) redirect(saved_out, STDOUT_FILENO, out_fd);
    run_command(sh, text);
    restore(saved_out);
    restore(saved_in);
}

// The stages of a line, split at "|" outside double quotes.
std::vector<std::string> pipe_stages(std::string_view line) {
    std::vector<std::string> stages(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == '|' && !quoted)
            stages.emplace_back();
        else
            stages.back() += c;
    }
    return stages;
}

// A temporary file for a pipe, already without a name and closed on exec (a stage gets it
// only as its standard handle): a descriptor, or kNoFd.
int pipe_file() {
    char name[sizeof kPipeTemplate];
    std::snprintf(name, sizeof name, "%s", kPipeTemplate);
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

} // namespace

void out(std::string_view text) {
    if (!text.empty()) pc::console_write(STDOUT_FILENO, text.data(), text.size());
}

void out_line(std::string_view text) {
    out(text);
    out(kNewline);
}

void err_line(std::string_view text) {
    std::string line(text);
    line += kNewline;
    pc::console_write(STDERR_FILENO, line.data(), line.size());
}

void signals_init() {
    struct sigaction sa {};
    sa.sa_handler = on_break;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = SIG_IGN;
    sigaction(SIGQUIT, &sa, nullptr);
}

bool terminal_echoes_break() {
    termios t{};
    return isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &t) == 0 && (t.c_lflag & ISIG) &&
           (t.c_lflag & ECHO) && (t.c_lflag & ECHOCTL);
}

void break_key() {
    out_line("^C");
    g_break = 1;
    g_break_shown = kBreakShown;
}

int printer_open() {
    char host[pc::kHostPathBytes];
    if (pc::dos_host_path(kPrinterFile, host, sizeof host, pc::HostLookup::ForCreate) != 0) {
        // The directory is missing: make it, then try again.
        std::string dir = kPrinterFile;
        dir.resize(dir.rfind('\\'));
        if (pc::dos_mkdir(dir.c_str()) != 0 ||
            pc::dos_host_path(kPrinterFile, host, sizeof host, pc::HostLookup::ForCreate) != 0)
            return -1;
    }
    return open(host, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kNewFileMode);
}

int read_key() {
    const pc::KeyMode keys = pc::key_mode_begin(true); // Ctrl-C comes as byte 3
    const int key = pc::getch();
    pc::key_mode_end(keys);
    return key;
}

void run_line(Shell& sh, std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '@'))
        line.remove_prefix(1);
    if (trim(line).empty() || line.front() == ':') return;
    if (same_text(split_command(line).name, "rem")) return; // a remark's "|" and ">" are text
    const std::vector<std::string> stages = pipe_stages(line);
    if (stages.size() == 1) {
        run_stage(sh, line, kNoFd, kNoFd);
        return;
    }
    int in = kNoFd;
    for (size_t i = 0; i < stages.size() && !sh.exit_requested; ++i) {
        if (trim(stages[i]).empty()) {
            err_line(kMsgSyntax);
            break;
        }
        const bool last = i + 1 == stages.size();
        const int next = last ? kNoFd : pipe_file();
        if (!last && next == kNoFd) {
            err_line(kMsgPipeError);
            break;
        }
        run_stage(sh, stages[i], in, next);
        if (in != kNoFd) close(in);
        in = next;
        if (in != kNoFd) lseek(in, 0, SEEK_SET);
    }
    if (in != kNoFd) close(in);
}

void run_command(Shell& sh, std::string_view line) {
    const CommandWord cw = split_command(line);
    if (cw.name.empty()) return;
    if (cw.name.size() == 2 && cw.name[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(cw.name[0])) && trim(cw.rest).empty()) {
        const int drive = std::toupper(static_cast<unsigned char>(cw.name[0])) - 'A';
        if (pc::dos_setdrive(drive) != 0) err_line(kMsgInvalidDrive);
        return;
    }
    if (run_builtin(sh, cw.name, cw.rest)) return;
    run_program(sh, cw.name, cw.rest, false);
}

} // namespace command
