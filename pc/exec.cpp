// Running programs: a DOS path taken to the host, told apart as a module (an ELF shared object,
// loaded in a forked child), a host executable (fork and execve) or a batch file (handed to the
// command interpreter), then waited for; the exit code or termination type it ended with; the
// process's own end; and the machine's restart.
#include "pc/exec.h"
#include "pc/arena.h"
#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/doserror.h"
#include "pc/dospath.h"
#include "pc/internal.h"
#include "pc/mouse.h"
#include "pc/video.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pc {

namespace {

#ifndef DF_1_PIE
constexpr uint64_t DF_1_PIE = 0x08000000; // older elf.h files lack it
#endif

constexpr int kElfMaxProgramHeaders = 256;    // more is no object a linker makes
constexpr size_t kElfMaxDynamicBytes = 65536; // how much of the dynamic table is looked at
constexpr uint16_t kResetFlagWarm = 0x1234;   // BIOS data area 0040:0072: skip the memory test
constexpr uint8_t kRestartWarm = 1;
constexpr uint8_t kRestartCold = 2;
constexpr const char* kBoardEnv = "VPC_BOARD";
constexpr const char* kPathEnv = "PATH";
constexpr const char* kComspecEnv = "COMSPEC";
constexpr const char* kBatchExt = ".BAT";
constexpr const char* kBatchSwitch = "/C";
constexpr const char* kDefaultHostPath = "/bin:/usr/bin"; // execvp's search without PATH
constexpr char kDosPathSep = ';';
constexpr char kHostPathSep = ':';

// The DOS error that goes with the errno of a start that failed.
int dos_code_for(int err) {
    switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM: return kErrAccessDenied;
    case ENOMEM:
    case EAGAIN: return kErrNotEnoughMemory;
    case E2BIG: return kErrBadEnvironment;
    case ENOEXEC: return kErrBadFormat;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    default: return kErrInvalidFunction;
    }
}

// The errno that goes with a DOS error of a path lookup.
int errno_for(int dos_code) {
    switch (dos_code) {
    case kErrAccessDenied: return EACCES;
    case kErrNotEnoughMemory: return ENOMEM;
    default: return ENOENT; // no such drive, path or file; a drive with no disk
    }
}

// A refused start: errno and the DOS error set, -1 answered.
int16_t refuse(int err, int dos_code) {
    dos_set_error(dos_code);
    errno = err;
    return -1;
}

// Reads count bytes at offset; false when the file ends first or a read fails.
bool read_at(int fd, void* buf, size_t count, off_t offset) {
    auto* p = static_cast<unsigned char*>(buf);
    while (count > 0) {
        const ssize_t n = pread(fd, p, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// The module test for one ELF class, the identification bytes already checked.
template <typename Ehdr, typename Phdr, typename Dyn>
bool elf_class_is_module(int fd, uint64_t file_bytes) {
    Ehdr eh;
    if (file_bytes < sizeof eh || !read_at(fd, &eh, sizeof eh, 0)) return false;
    if (eh.e_type != ET_DYN || eh.e_phentsize != sizeof(Phdr)) return false;
    if (eh.e_phnum == 0 || eh.e_phnum > kElfMaxProgramHeaders) return false;
    const uint64_t table_bytes = uint64_t{eh.e_phnum} * sizeof(Phdr);
    if (eh.e_phoff > file_bytes || table_bytes > file_bytes - eh.e_phoff) return false;
    std::vector<Phdr> ph(eh.e_phnum);
    if (!read_at(fd, ph.data(), table_bytes, static_cast<off_t>(eh.e_phoff))) return false;
    bool loads = false;
    const Phdr* dynamic = nullptr;
    for (const Phdr& p : ph) {
        if (p.p_type == PT_INTERP) return false; // a program with its own loader: a PIE
        if (p.p_type == PT_LOAD) loads = true;
        if (p.p_type == PT_DYNAMIC) dynamic = &p;
    }
    if (!loads || !dynamic) return false;
    if (dynamic->p_offset > file_bytes || dynamic->p_filesz > file_bytes - dynamic->p_offset)
        return false;
    uint64_t dyn_bytes = dynamic->p_filesz;
    if (dyn_bytes > kElfMaxDynamicBytes) dyn_bytes = kElfMaxDynamicBytes;
    std::vector<Dyn> dyn(static_cast<size_t>(dyn_bytes / sizeof(Dyn)));
    if (!dyn.empty() &&
        !read_at(fd, dyn.data(), dyn.size() * sizeof(Dyn), static_cast<off_t>(dynamic->p_offset)))
        return false;
    for (const Dyn& d : dyn) {
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == DT_FLAGS_1 && (uint64_t{d.d_un.d_val} & DF_1_PIE) != 0) return false;
    }
    return true;
}

// Signal dispositions a start changes in the waiting program, kept to be put back.
struct SavedSignals {
    struct sigaction intr, quit, chld;
    sigset_t mask;
};

// While a child runs, the program that waits for it ignores Ctrl-C and Ctrl-\ (they are meant
// for the child, as under DOS) and keeps SIGCHLD to itself, so no handler reaps the child.
void hold_signals(SavedSignals* s) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    struct sigaction dfl = ign;
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGINT, &ign, &s->intr);
    sigaction(SIGQUIT, &ign, &s->quit);
    sigaction(SIGCHLD, &dfl, &s->chld);
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &chld, &s->mask);
}

void restore_signals(const SavedSignals& s) {
    sigaction(SIGINT, &s.intr, nullptr);
    sigaction(SIGQUIT, &s.quit, nullptr);
    sigaction(SIGCHLD, &s.chld, nullptr);
    pthread_sigmask(SIG_SETMASK, &s.mask, nullptr);
}

// A host program starts with every signal at its default and none blocked.
void default_signals() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

// Tells the waiting parent why the child could not start, and ends the child.
[[noreturn]] void child_fail(int fd, int err) {
    const char* p = reinterpret_cast<const char*>(&err);
    size_t left = sizeof err;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    _exit(kExitModuleLoadFailed);
}

// What a start runs: a module to load, or a host file to execute with its environment.
struct Launch {
    bool module = false;
    std::string file; // host path
    std::vector<std::string> argv;
    std::vector<std::string> env; // host programs only
    std::string cwd;              // host directory to start in; empty: this process's
};

// Pointers to the strings of a list, ended by a null one.
std::vector<char*> pointers(std::vector<std::string>& list) {
    std::vector<char*> out;
    out.reserve(list.size() + 1);
    for (std::string& s : list) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The host directory of the current DOS directory; empty when it has none (an empty floppy).
// Leaves the process's DOS error as it was.
std::string current_host_dir() {
    const int saved = dos_error();
    std::string dir(kHostPathBytes, '\0');
    if (dos_host_path("", dir.data(), dir.size()) != 0)
        dir.clear();
    else
        dir.resize(std::strlen(dir.c_str()));
    dos_set_error(saved);
    return dir;
}

// The host directories of the DOS PATH entries that map to one, joined for a host PATH.
std::string mapped_dos_path(const std::string& dos_path) {
    std::string out;
    std::string host(kHostPathBytes, '\0');
    size_t at = 0;
    while (at <= dos_path.size()) {
        size_t end = dos_path.find(kDosPathSep, at);
        if (end == std::string::npos) end = dos_path.size();
        const std::string entry = dos_path.substr(at, end - at);
        at = end + 1;
        if (entry.empty() || dos_host_path(entry.c_str(), host.data(), host.size()) != 0) continue;
        const char* dir = host.c_str();
        struct stat st {};
        if (std::strchr(dir, kHostPathSep) || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode))
            continue; // a host PATH cannot hold it, or it is no directory
        if (!out.empty()) out += kHostPathSep;
        out += dir;
    }
    return out;
}

// The environment of a host child: the process's own, every DOS variable set over it, the
// board's name kept, and PATH made of the mapped DOS PATH followed by the host PATH.
std::vector<std::string> child_environment() {
    const int saved = dos_error();
    std::vector<std::string> dos;
    std::string dos_path;
    std::string entry(kDosEnvBytes, '\0');
    for (int i = 0; i < kDosEnvBytes && dos_env_entry(i, entry.data(), entry.size()) == 0; ++i) {
        const std::string s = entry.c_str();
        const size_t eq = s.find('=');
        if (eq == 0 || eq == std::string::npos) continue;
        const std::string name = s.substr(0, eq);
        if (name == kPathEnv)
            dos_path = s.substr(eq + 1);
        else if (name != kBoardEnv)
            dos.push_back(s);
    }
    auto named = [](const std::string& s, const char* name, size_t len) {
        return s.size() > len && s[len] == '=' && s.compare(0, len, name, len) == 0;
    };
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq) continue;
        const size_t len = static_cast<size_t>(eq - *e);
        if (len == std::strlen(kPathEnv) && std::strncmp(*e, kPathEnv, len) == 0) continue;
        bool replaced = false;
        for (const std::string& d : dos) replaced = replaced || named(d, *e, len);
        if (!replaced) env.emplace_back(*e);
    }
    env.insert(env.end(), dos.begin(), dos.end());
    std::string path = mapped_dos_path(dos_path);
    if (const char* host_path = std::getenv(kPathEnv); host_path && *host_path) {
        if (!path.empty()) path += kHostPathSep;
        path += host_path;
    }
    if (!path.empty()) env.push_back(std::string(kPathEnv) + "=" + path);
    dos_set_error(saved);
    return env;
}

// Counts the arguments of a start: false (E2BIG) when there are too many or too long.
bool args_fit(const char* const* args, std::vector<std::string>* out) {
    int count = 0;
    size_t bytes = 0;
    for (const char* const* a = args; a && *a; ++a) {
        bytes += std::strlen(*a) + 1;
        if (++count > kExecMaxArgs || bytes > static_cast<size_t>(kExecMaxArgBytes)) return false;
        out->emplace_back(*a);
    }
    return true;
}

// The child's side of a module start: load it, find its entry, run it, end with its result.
[[noreturn]] void run_module_child(Launch& l, const SavedSignals& saved, int report_fd) {
    restore_signals(saved); // the module is this program's own code: its handlers hold
    if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) child_fail(report_fd, errno);
    close(report_fd);
    void* handle = dlopen(l.file.c_str(), RTLD_NOW);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s\n", why ? why : l.file.c_str());
        dos_exit(kExitModuleLoadFailed);
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntry));
    if (!entry) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s\n", why ? why : kModuleEntry);
        dos_exit(kExitModuleLoadFailed);
    }
    std::vector<char*> argv = pointers(l.argv);
    dos_exit(entry(static_cast<int>(l.argv.size()), argv.data()));
}

// Starts what a launch describes and waits for it: its exit code, or -1 with errno.
int16_t launch(Launch& l) {
    if (farcoreleft() < kExecMinFreeBytes) return refuse(ENOMEM, kErrNotEnoughMemory);
    // Everything the child needs is made before the fork: between fork and execve a child of
    // a threaded program may only make the simplest system calls.
    std::vector<char*> argv = pointers(l.argv);
    std::vector<char*> envp = pointers(l.env);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        const int err = errno;
        return refuse(err, dos_code_for(err));
    }
    SavedSignals saved;
    hold_signals(&saved);
    std::fflush(nullptr); // or the child's end would write this program's buffers again
    // The fork hands this thread's bracket over (pc/bracket.cpp): the counter read here is the
    // one the child starts from.
    detail::bracket_hand_over();
    const int16_t hide_before = mouse_hide_count();
    const pid_t pid = fork();
    if (pid < 0) {
        restore_signals(saved);
        close(fds[0]);
        close(fds[1]);
        return refuse(ENOMEM, kErrNotEnoughMemory);
    }
    if (pid == 0) {
        close(fds[0]);
        if (l.module) run_module_child(l, saved, fds[1]);
        default_signals();
        if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) child_fail(fds[1], errno);
        execve(l.file.c_str(), argv.data(), envp.data());
        child_fail(fds[1], errno);
    }
    close(fds[1]);
    int child_err = 0;
    ssize_t got;
    while ((got = read(fds[0], &child_err, sizeof child_err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    const int wait_err = errno;
    restore_signals(saved);
    arena_release(pid); // whatever far memory the child still held
    // A child that was killed, or that ended with the pointer hidden by more than it found,
    // may have held back rows it drew: the whole screen is shown again.
    if (waited == pid && (WIFSIGNALED(status) || mouse_hide_count() < hide_before)) video_touch();
    if (got == static_cast<ssize_t>(sizeof child_err))
        return refuse(child_err, dos_code_for(child_err));
    if (waited < 0) return refuse(wait_err, dos_code_for(wait_err));
    return exit_code_of(status);
}

// True when a canonical DOS path names a ".BAT" file.
bool is_batch(const char* canon) {
    const char* name = std::strrchr(canon, '\\');
    name = name ? name + 1 : canon;
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot, kBatchExt) == 0;
}

// True when a host file has an execute bit for anyone (the mode bits, not access(), as the
// file services judge write permission).
bool host_executable(const struct stat& st) {
    return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// A host path as this process sees it, made absolute: the child changes directory before
// it executes the file, and must reach the same one. Left as it is when there is no
// current directory to put before it.
std::string from_here(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string here(kHostPathBytes, '\0');
    if (!getcwd(here.data(), here.size())) return path;
    here.resize(std::strlen(here.c_str()));
    return here + "/" + path;
}

// A batch file runs in the command interpreter: COMSPEC /C BATCH ARGS...
int16_t run_batch(const char* canon, const char* const* args) {
    char comspec[kDosPathBytes];
    if (dos_getenv(kComspecEnv, comspec, sizeof comspec) != 0 || comspec[0] == '\0')
        std::snprintf(comspec, sizeof comspec, "%s", kDefaultComspec);
    char comspec_canon[kDosPathBytes];
    if (dos_truename(comspec, comspec_canon, sizeof comspec_canon) != 0)
        return refuse(errno_for(dos_error()), dos_error());
    if (is_batch(comspec_canon)) return refuse(ENOEXEC, kErrBadFormat); // no batch runs batches
    std::vector<const char*> inner{kBatchSwitch, canon};
    for (const char* const* a = args; a && *a; ++a) inner.push_back(*a);
    inner.push_back(nullptr);
    return dos_exec(comspec_canon, inner.data());
}

} // namespace

bool exec_host_is_module(const char* host_path) {
    if (!host_path) return false;
    const int fd = open(host_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool module = false;
    struct stat st {};
    unsigned char ident[EI_NIDENT];
    constexpr unsigned char kNativeData =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_at(fd, ident, sizeof ident, 0) &&
        std::memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_DATA] == kNativeData &&
        ident[EI_VERSION] == EV_CURRENT) {
        const auto bytes = static_cast<uint64_t>(st.st_size);
        if (ident[EI_CLASS] == ELFCLASS64)
            module = elf_class_is_module<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(fd, bytes);
        else if (ident[EI_CLASS] == ELFCLASS32)
            module = elf_class_is_module<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(fd, bytes);
    }
    close(fd);
    return module;
}

int16_t dos_exec(const char* dos_path, const char* const* args) {
    if (!dos_path) return refuse(ENOENT, kErrFileNotFound);
    char canon[kDosPathBytes];
    if (dos_truename(dos_path, canon, sizeof canon) != 0)
        return refuse(errno_for(dos_error()), dos_error());
    std::string host(kHostPathBytes, '\0');
    if (dos_host_path(canon, host.data(), host.size()) != 0)
        return refuse(errno_for(dos_error()), dos_error());
    host.resize(std::strlen(host.c_str()));
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return refuse(ENOENT, kErrFileNotFound);
    if (!S_ISREG(st.st_mode)) return refuse(ENOEXEC, kErrBadFormat); // a directory, a FIFO...
    if (is_batch(canon)) return run_batch(canon, args);
    Launch l;
    l.argv.emplace_back(canon);
    if (!args_fit(args, &l.argv)) return refuse(E2BIG, kErrBadEnvironment);
    l.module = exec_host_is_module(host.c_str());
    if (!l.module && !host_executable(st)) return refuse(ENOEXEC, kErrBadFormat);
    if (!l.module) l.env = child_environment();
    l.file = std::move(host);
    l.cwd = current_host_dir();
    return launch(l);
}

int16_t host_exec(const char* name, const char* const* args) {
    if (!name || !*name) return refuse(ENOENT, kErrFileNotFound);
    Launch l;
    l.argv.emplace_back(name);
    if (!args_fit(args, &l.argv)) return refuse(E2BIG, kErrBadEnvironment);
    l.cwd = current_host_dir();
    int refusal = ENOENT;
    if (std::strchr(name, '/')) {
        // A name with a slash is no search: taken from where the child will start.
        l.file = name[0] == '/' || l.cwd.empty() ? name : l.cwd + "/" + name;
        struct stat st {};
        if (stat(l.file.c_str(), &st) != 0) return refuse(ENOENT, kErrFileNotFound);
        if (!S_ISREG(st.st_mode) || !host_executable(st)) return refuse(ENOEXEC, kErrBadFormat);
    } else {
        const char* path = std::getenv(kPathEnv);
        const std::string search = path ? path : kDefaultHostPath;
        size_t at = 0;
        while (l.file.empty() && at <= search.size()) {
            size_t end = search.find(kHostPathSep, at);
            if (end == std::string::npos) end = search.size();
            const std::string dir = search.substr(at, end - at);
            at = end + 1;
            if (dir.empty()) continue; // an empty entry would search wherever the child starts
            const std::string candidate = dir + "/" + name;
            struct stat st {};
            if (stat(candidate.c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode) && host_executable(st))
                l.file = from_here(candidate);
            else
                refusal = EACCES; // found, but not a program one may run: execvp says so too
        }
        if (l.file.empty()) return refuse(refusal, dos_code_for(refusal));
    }
    l.env = child_environment();
    return launch(l);
}

const char* exec_message(int err) {
    switch (err) {
    case ENOENT: return "No such file or directory";
    case ENOMEM: return "Not enough memory";
    case ENOEXEC: return "Exec format error";
    case EACCES: return "Permission denied";
    case E2BIG: return "Arg list too big";
    default: return std::strerror(err);
    }
}

void dos_exit(int code) {
    if (board_present()) detail::bracket_hand_over(); // nothing drawn is left unshown
    std::fflush(nullptr);
    _exit(code & 0xFF);
}

bool machine_restart(bool warm) {
    Board& b = board();
    const bool machine = b.machine != 0;
    {
        detail::BoardLock lock(b);
        b.reset_flag = warm ? kResetFlagWarm : 0;
        if (machine) b.restart = warm ? kRestartWarm : kRestartCold;
    }
    if (!machine) return false; // no machine serves this board: nobody would restart it
    std::fflush(nullptr);
    for (;;) pause(); // the machine ends this session's processes
}

int16_t exit_code_of(int status) {
    if (WIFEXITED(status)) return static_cast<int16_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGINT || sig == SIGHUP || sig == SIGTERM || sig == SIGQUIT) return kExitCtrlC;
        return static_cast<int16_t>(kExitCritical | (sig & 0xFF));
    }
    return kExitCritical;
}

} // namespace pc
