// The built interpreter run as a child on the fixture's board: what it wrote (standard output
// and error together) for a command line and the keys given on its standard input.
#pragma once

#include "tests/pc/dos_fixture.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace commandtest {

// What a run of the interpreter wrote and its exit code.
struct Outcome {
    std::string out;
    int code;
};

class CommandChild : public dostest::DosTest {
  protected:
    // Runs the interpreter with arguments, standard input given.
    Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
        constexpr int kExecFailed = 127;
        int in[2], outp[2];
        EXPECT_EQ(0, pipe(in));
        EXPECT_EQ(0, pipe(outp));
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(outp[1], 1);
            dup2(outp[1], 2);
            close(in[0]);
            close(in[1]);
            close(outp[0]);
            close(outp[1]);
            std::vector<char*> argv{const_cast<char*>(COMMAND_EXE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(COMMAND_EXE, argv.data());
            _exit(kExecFailed);
        }
        close(in[0]);
        close(outp[1]);
        size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(in[1], input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(in[1]);
        Outcome r{"", -1};
        char buf[4096];
        ssize_t n;
        while ((n = read(outp[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
        close(outp[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // One command line through /C.
    Outcome c(const std::string& line, const std::string& input = "") {
        return run({"/C", line}, input);
    }
};

} // namespace commandtest
