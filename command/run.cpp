// Finding and running programs: the current directory, then the DOS PATH, each with .COM,
// .EXE, .BAT and the bare name; batch files run here, everything else through pc::dos_exec;
// bare names found nowhere on the drives go to the host PATH (pc::host_exec). A host
// program gets its DOS path arguments as host paths, and the terminal is taken back after
// every program; each program's end is noted on the board (pc/lastrun.h).
#include "command/internal.h"

#include "pc/clock.h"
#include "pc/dosenv.h"
#include "pc/exec.h"
#include "pc/lastrun.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace command {

namespace {

constexpr const char* kProgramExts[] = {".COM", ".EXE", ".BAT"};
constexpr const char* kBatchExt = ".BAT";
constexpr int kPathEnvBytes = pc::kDosEnvBytes;

// True when a DOS path names a regular file: its canonical form in out.
bool program_file(const std::string& path, char* out, size_t size) {
    char canon[pc::kDosPathBytes];
    if (pc::dos_truename(path.c_str(), canon, sizeof canon) != 0) return false;
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_host_path(canon, host, sizeof host) != 0 || stat(host, &st) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    std::snprintf(out, size, "%s", canon);
    return true;
}

// Looks for the word in one directory ("" for the current one): with its own extension, or
// with each program extension and then bare.
bool find_in(const std::string& dir, std::string_view word, bool has_ext, char* out, size_t size) {
    std::string base = dir;
    if (!base.empty() && base.back() != '\\' && base.back() != ':') base += '\\';
    base += word;
    if (has_ext) return program_file(base, out, size);
    for (const char* ext : kProgramExts)
        if (program_file(base + ext, out, size)) return true;
    return program_file(base, out, size);
}

bool is_batch_path(const char* path) {
    const char* name = std::strrchr(path, '\\');
    const char* dot = std::strrchr(name ? name : path, '.');
    return dot && strcasecmp(dot, kBatchExt) == 0;
}

// The errorlevel a program leaves. A program ended by a signal (a termination type, 256 and
// up) leaves 255: high enough for "if errorlevel 4" to end a batch loop over a program that
// keeps crashing, instead of the loop starting it again and again.
void finish(Shell& sh, int16_t code) {
    if (code < 0) {
        err_line(errno == ENOENT ? kMsgBadCommand : pc::exec_message(errno));
        return;
    }
    if (code > 0xFF) {
        sh.errorlevel = kErrorlevelSignal;
        if ((code & 0xFF00) == pc::kExitCtrlC) { // a batch asks whether to go on
            g_break = 1;
            g_break_shown = terminal_echoes_break() ? kBreakEchoed : kBreakUnseen;
        }
        return;
    }
    sh.errorlevel = code;
}

// Runs a program with the terminal kept: its modes and foreground group come back after it.
// Its end is noted on the board, so that the program run after it (the shell, after the batch
// loop ran a launch) can tell how it ended.
int16_t held_exec(Shell& sh, const char* path, bool host_path_search, const char* const* argv) {
    const TermHold hold = terminal_hold();
    const uint64_t start_ms = pc::clock_ms();
    const int16_t code = host_path_search ? pc::host_exec(path, argv) : pc::dos_exec(path, argv);
    const int err = errno;
    pc::lastrun_note(path, code, start_ms, pc::clock_ms());
    terminal_take_back(sh, hold);
    errno = err;
    return code;
}

// True when the program at a canonical DOS path is a host program rather than a module of
// the system (which reads DOS paths itself).
bool is_host_program(const char* path) {
    char host[pc::kHostPathBytes];
    return pc::dos_host_path(path, host, sizeof host) == 0 && !pc::exec_host_is_module(host);
}

} // namespace

std::string host_argument(const std::string& arg) {
    const bool drive =
        arg.size() >= 2 && arg[1] == ':' && std::isalpha(static_cast<unsigned char>(arg[0]));
    if (!drive && arg.find('\\') == std::string::npos) return arg;
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_host_path(arg.c_str(), host, sizeof host) != 0 || stat(host, &st) != 0) return arg;
    return host;
}

int16_t find_program(std::string_view word, char* out, size_t size) {
    if (word.empty()) return -1;
    const size_t sep = word.find_last_of("\\/:");
    const bool has_path = sep != std::string_view::npos;
    const std::string_view last = has_path ? word.substr(sep + 1) : word;
    if (last.empty()) return -1;
    const bool has_ext = last.find('.') != std::string_view::npos;
    if (find_in("", word, has_ext, out, size)) return 0;
    if (has_path) return -1; // a path is looked at where it points, nowhere else
    char path[kPathEnvBytes];
    if (pc::dos_getenv("PATH", path, sizeof path) != 0) return -1;
    std::string_view rest = path;
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        const std::string entry(trim(rest.substr(0, semi)));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        if (!entry.empty() && find_in(entry, word, has_ext, out, size)) return 0;
    }
    return -1;
}

void run_program(Shell& sh, std::string_view word, std::string_view rest, bool call) {
    char path[pc::kDosPathBytes];
    std::vector<std::string> args = split_args(rest);
    std::vector<const char*> argv;
    auto make_argv = [&](bool host) {
        if (host)
            for (std::string& a : args) a = host_argument(a);
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
    };
    // pc's exec ignores Ctrl-C and Ctrl-\ in this process while the child runs (they are the
    // child's), and gives the child the default handling of every signal.
    if (find_program(word, path, sizeof path) == 0) {
        if (is_batch_path(path)) {
            std::vector<std::string> params = split_batch_args(rest);
            params.insert(params.begin(), std::string(word));
            batch_start(sh, path, std::move(params), call);
            return;
        }
        make_argv(is_host_program(path));
        finish(sh, held_exec(sh, path, false, argv.data()));
        return;
    }
    const bool bare = word.find_first_of("\\/:.") == std::string_view::npos;
    if (!bare) {
        err_line(kMsgBadCommand);
        return;
    }
    make_argv(true);
    const std::string name(word);
    finish(sh, held_exec(sh, name.c_str(), true, argv.data()));
}

} // namespace command
