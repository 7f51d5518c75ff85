// Running the commands of C:\DOS as children on the fixture board: the built programs by
// their own paths, or the interpreter with them installed in C:\DOS on the PATH.
#pragma once

#include "pc/dosenv.h"
#include "tests/pc/dos_fixture.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dostest {

// What a child wrote (standard output, standard error) and its exit code.
struct Ran {
    std::string out, err;
    int code;
};

// Runs a host program with arguments and standard input given.
inline Ran run_child(const char* exe, const std::vector<std::string>& args,
                     const std::string& input = "") {
    int in[2], out[2], err[2];
    EXPECT_EQ(0, pipe(in));
    EXPECT_EQ(0, pipe(out));
    EXPECT_EQ(0, pipe(err));
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv{const_cast<char*>(exe)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A program may end without reading its input: the write then fails instead of killing us.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(in[1]);
    sigaction(SIGPIPE, &old, nullptr);
    Ran r{"", "", -1};
    // Standard error is small; read standard output to its end first, then the rest.
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    while ((n = read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The commands under their DOS names, and the build's programs.
struct DosCommand {
    const char* dos_name;
    const char* exe;
};
inline constexpr DosCommand kDosCommands[] = {
    {"FIND.EXE", DOS_FIND_EXE},       {"SORT.EXE", DOS_SORT_EXE},     {"MORE.EXE", DOS_MORE_EXE},
    {"CHOICE.EXE", DOS_CHOICE_EXE},   {"DATE.EXE", DOS_DATE_EXE},     {"TIME.EXE", DOS_TIME_EXE},
    {"MEM.EXE", DOS_MEM_EXE},         {"TREE.EXE", DOS_TREE_EXE},     {"XCOPY.EXE", DOS_XCOPY_EXE},
    {"DELTREE.EXE", DOS_DELTREE_EXE}, {"ATTRIB.EXE", DOS_ATTRIB_EXE}, {"MOVE.EXE", DOS_MOVE_EXE},
};

// The fixture drive with the commands installed in C:\DOS and C:\DOS on the PATH.
class DosCommandTest : public DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        mkdir("DOS");
        for (const DosCommand& c : kDosCommands) {
            fs::copy_file(c.exe, host(std::string("DOS/") + c.dos_name),
                          fs::copy_options::overwrite_existing);
        }
        ASSERT_EQ(0, pc::dos_setenv("PATH", "C:\\DOS"));
    }
    // Runs one command line through the interpreter.
    Ran shell(const std::string& line, const std::string& input = "") {
        return run_child(COMMAND_EXE, {"/C", line}, input);
    }
};

} // namespace dostest
