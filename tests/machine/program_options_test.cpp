// --help, --version and a bad option, as a user running the programs by hand on the host
// sees them: the text on standard output and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the program with one argument, standard error thrown away.
Outcome run(const std::string& program, const std::string& arg) {
    Outcome r;
    std::string line = "'" + program + "' " + arg + " 2>/dev/null </dev/null";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct Program {
    const char* name;
    const char* path;
    bool has_bad_option; // the interpreter reads every other word as its own
};

const Program kPrograms[] = {
    {"vpc", VOLPANE_VPC, true},
    {"command", VOLPANE_COMMAND, false},
    {"mkicn", VOLPANE_MKICN, true},
    {"mkfnt", VOLPANE_MKFNT, true},
    {"mkgrp", VOLPANE_MKGRP, true},
    {"mkfont16", VOLPANE_MKFONT16, true},
    {"mkhosticon", VOLPANE_MKHOSTICON, true},
};

TEST(ProgramOptions, HelpPrintsTheUsageOnStandardOutput) {
    for (const Program& p : kPrograms) {
        Outcome r = run(p.path, "--help");
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.out.rfind(std::string("usage: ") + p.name + " ", 0), 0u) << p.name << r.out;
    }
}

TEST(ProgramOptions, VersionNamesTheProgramAndTheBuild) {
    for (const Program& p : kPrograms) {
        Outcome r = run(p.path, "--version");
        EXPECT_EQ(r.status, 0) << p.name;
        std::string head = std::string(p.name) + " (Volpane) ";
        ASSERT_EQ(r.out.rfind(head, 0), 0u) << p.name << r.out;
        EXPECT_GT(r.out.size(), head.size() + 1) << "no version after " << head;
        EXPECT_EQ(r.out.back(), '\n');
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
}

TEST(ProgramOptions, ABadOptionEndsWithStatusTwoAndNothingOnStandardOutput) {
    for (const Program& p : kPrograms) {
        if (!p.has_bad_option) continue;
        Outcome r = run(p.path, "--bogus");
        EXPECT_EQ(r.status, 2) << p.name;
        EXPECT_EQ(r.out, "") << p.name;
    }
}

// The same text is the manual page: the options of the usage are all in it.
TEST(ProgramOptions, VpcHelpNamesEveryOption) {
    Outcome r = run(VOLPANE_VPC, "--help");
    for (const char* opt : {"--drive", "--fresh", "--mem", "--headless", "--script", "--snap-dir",
                            "--full-screen", "--help", "--version"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

} // namespace
