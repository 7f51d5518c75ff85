// Cost of starting a program through dos_exec, set against the bare system calls it is built
// on: a module (fork, dlopen, an entry that answers 0) against fork + _exit + waitpid, and a
// host program that exits 0 against fork + execve + waitpid of the same file. The difference
// is what the DOS side adds: canonical path, host lookup, the ELF test, the environment, the
// signal handling and the pipe that reports a failed execve.
#include "pc/exec.h"
#include "pc/board.h"
#include "pc/drives.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;

// A fresh board whose C: is a temporary directory holding the fixture module and program.
fs::path make_drive() {
    pc::board_create({});
    char tmpl[] = "/tmp/volpane-bench-exec-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    fs::copy_file(EXEC_FIXTURE_MODULE, fs::path(tmpl) / "MOD.VLM");
    fs::copy_file(EXEC_FIXTURE_PROG, fs::path(tmpl) / "PROG.EXE");
    pc::drive_map(kDriveC, tmpl, pc::DriveType::Fixed);
    return tmpl;
}

void finish(const fs::path& dir) {
    pc::board_close();
    fs::remove_all(dir);
}

// Waits for a child; its exit status, or -1.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

void BM_ModuleViaDosExec(benchmark::State& state) {
    const fs::path dir = make_drive();
    for (auto _ : state)
        if (pc::dos_exec("C:\\MOD.VLM", nullptr) != 0) state.SkipWithError("the module failed");
    finish(dir);
}
BENCHMARK(BM_ModuleViaDosExec)->Unit(benchmark::kMicrosecond);

void BM_BareForkExit(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) _exit(0);
        if (pid < 0 || wait_for(pid) != 0) state.SkipWithError("fork failed");
    }
}
BENCHMARK(BM_BareForkExit)->Unit(benchmark::kMicrosecond);

void BM_ProgramViaDosExec(benchmark::State& state) {
    const fs::path dir = make_drive();
    for (auto _ : state)
        if (pc::dos_exec("C:\\PROG.EXE", nullptr) != 0) state.SkipWithError("the program failed");
    finish(dir);
}
BENCHMARK(BM_ProgramViaDosExec)->Unit(benchmark::kMicrosecond);

void BM_BareForkExecve(benchmark::State& state) {
    const fs::path dir = make_drive();
    const std::string prog = (dir / "PROG.EXE").string();
    char* argv[] = {const_cast<char*>(prog.c_str()), nullptr};
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            execve(prog.c_str(), argv, environ);
            _exit(127);
        }
        if (pid < 0 || wait_for(pid) != 0) state.SkipWithError("the program failed");
    }
    finish(dir);
}
BENCHMARK(BM_BareForkExecve)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
