// The demo drive's own programs, run as the build made them: they end when their input does,
// whatever state that input is in.
#include "machine/built_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned kProgramBoundS = 20; // a program still running after this is killed

// The build's file of a demo program, by its DOS name.
std::string demo_program(const char* dos_name) {
    for (const machine::built::BuiltFile& f : machine::built::kDemoPrograms)
        if (std::strcmp(f.dos_name, dos_name) == 0) return f.host_path;
    return "";
}

enum class Input { Closed, AtItsEnd };

// Runs a program with its standard input as asked and its output thrown away; the wait
// status. The child carries an alarm, so that a program that never ends is killed by it.
int run_with_input(const std::string& path, Input input) {
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        if (input == Input::AtItsEnd)
            dup2(null_fd, STDIN_FILENO);
        else
            close(STDIN_FILENO);
        if (null_fd > STDERR_FILENO) close(null_fd);
        alarm(kProgramBoundS);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(DemoPrograms, FullScreenEndsWhenItsInputIsClosedOrAtItsEnd) {
    std::string fullscr = demo_program("FULLSCR.EXE");
    ASSERT_FALSE(fullscr.empty());
    for (Input input : {Input::Closed, Input::AtItsEnd}) {
        SCOPED_TRACE(input == Input::Closed ? "closed" : "at its end");
        int status = run_with_input(fullscr, input);
        EXPECT_FALSE(WIFSIGNALED(status)) << "it kept waiting for a key that cannot come";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
}

} // namespace
