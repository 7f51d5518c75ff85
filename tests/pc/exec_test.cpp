// Running programs: modules and host programs with their exit codes and termination types,
// the refusals, the arguments, the working directory and environment a child gets, batch
// files, the host PATH search, and the restart request.
#include "pc/arena.h"
#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/doserror.h"
#include "pc/exec.h"
#include "tests/pc/dos_fixture.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using dostest::DosTest;
namespace fs = dostest::fs;

constexpr int kSigInt = 2, kSigQuit = 3, kSigHup = 1, kSigAbrt = 6, kSigKill = 9, kSigSegv = 11,
              kSigTerm = 15;

// Where the build left the fixture programs.
const char* const kProg = EXEC_FIXTURE_PROG;
const char* const kStaticProg = EXEC_FIXTURE_STATIC;
const char* const kModule = EXEC_FIXTURE_MODULE;
const char* const kNoEntry = EXEC_FIXTURE_NOENTRY;

// Calls one of the exec routines with a list of arguments (none: a null list).
int16_t run(int16_t (*exec)(const char*, const char* const*), const char* path,
            const std::vector<std::string>& args = {}) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return exec(path, args.empty() ? nullptr : argv.data());
}
int16_t dos_run(const char* path, const std::vector<std::string>& args = {}) {
    return run(pc::dos_exec, path, args);
}

// C: holds the host program as C:\BIN\PROG.EXE and the module as C:\MOD.VLM; the program
// writes its report (see fixtures/exec_prog.cpp) to report.txt beside the drives.
class ExecTest : public DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        install(kProg, "bin/PROG.EXE");
        install(kModule, "MOD.VLM");
        report_ = top_ / "report.txt";
        ASSERT_EQ(0, pc::dos_setenv("VPC_TEST_REPORT", report_.c_str()));
    }
    // Copies a file into C: with its mode bits.
    void install(const char* from, const std::string& rel, const char* drive = "c") const {
        fs::create_directories(host(rel, drive).parent_path());
        fs::copy_file(from, host(rel, drive), fs::copy_options::overwrite_existing);
    }
    // The lines of the report the last child wrote ("<none>" when it wrote none).
    std::vector<std::string> report() const {
        std::FILE* f = std::fopen(report_.c_str(), "r");
        if (!f) return {"<none>"};
        std::vector<std::string> lines;
        char line[8192];
        while (std::fgets(line, sizeof line, f)) {
            std::string s = line;
            if (!s.empty() && s.back() == '\n') s.pop_back();
            lines.push_back(s);
        }
        std::fclose(f);
        return lines;
    }
    // Its first n lines (fewer when it is shorter).
    std::vector<std::string> report_head(size_t n) const {
        std::vector<std::string> lines = report();
        if (lines.size() > n) lines.resize(n);
        return lines;
    }
    // The report's value for a key ("cwd", "env NAME"), or "<missing>".
    std::string reported(const std::string& key) const {
        for (const std::string& l : report()) {
            const bool match = l.size() > key.size() && l.compare(0, key.size(), key) == 0 &&
                               (l[key.size()] == ' ' || l[key.size()] == '=');
            if (match) return l.substr(key.size() + 1);
        }
        return "<missing>";
    }
    std::string real(const std::string& rel, const char* drive = "c") const {
        return fs::canonical(host(rel, drive)).string();
    }
    fs::path report_;
};

TEST_F(ExecTest, ModuleEndsWithItsEntrysResult) {
    const struct {
        std::vector<std::string> args;
        int16_t code;
    } cases[] = {
        {{}, 0},
        {{"exit", "7"}, 7},
        {{"exit", "255"}, 255},
        {{"exit", "256"}, 0}, // an exit code is one byte
        {{"exit", "-1"}, 255},
        {{"signal", "2"}, pc::kExitCtrlC}, // Ctrl-C reaches a module although its parent waits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0] + " " + c.args[1]);
        EXPECT_EQ(c.code, dos_run("C:\\MOD.VLM", c.args));
    }
}

TEST_F(ExecTest, ProgramEndsWithItsExitCodeOrTerminationType) {
    const struct {
        std::vector<std::string> args;
        int16_t code;
    } cases[] = {
        {{}, 0},
        {{"exit", "3"}, 3},
        {{"exit", "255"}, 255},
        {{"signal", std::to_string(kSigInt)}, pc::kExitCtrlC},
        {{"signal", std::to_string(kSigQuit)}, pc::kExitCtrlC},
        {{"signal", std::to_string(kSigHup)}, pc::kExitCtrlC},
        {{"signal", std::to_string(kSigTerm)}, pc::kExitCtrlC},
        {{"signal", std::to_string(kSigSegv)}, pc::kExitCritical | kSigSegv},
        {{"signal", std::to_string(kSigAbrt)}, pc::kExitCritical | kSigAbrt},
        {{"signal", std::to_string(kSigKill)}, pc::kExitCritical | kSigKill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0] + " " + c.args[1]);
        EXPECT_EQ(c.code, dos_run("C:\\BIN\\PROG.EXE", c.args));
    }
    EXPECT_EQ(0x20B, pc::kExitCritical | kSigSegv);
}

TEST_F(ExecTest, WhatCannotStartAnswersMinusOneWithTheReason) {
    put("README.TXT", "just text\n");
    put("SCRIPT", "just text, marked as a program\n");
    fs::permissions(host("SCRIPT"), fs::perms::owner_exec, fs::perm_options::add);
    put("TRUNC.EXE", std::string("\x7f"
                                 "ELF\x02\x01\x01",
                                 7));
    fs::permissions(host("TRUNC.EXE"), fs::perms::owner_exec, fs::perm_options::add);
    mkdir("SUB");
    ASSERT_EQ(0, mkfifo(host("PIPE").c_str(), 0700));
    const struct {
        const char* path;
        int err, dos;
    } cases[] = {
        {"C:\\NOFILE.EXE", ENOENT, pc::kErrFileNotFound},
        {"C:\\NODIR\\PROG.EXE", ENOENT, pc::kErrPathNotFound},
        {"Q:\\PROG.EXE", ENOENT, pc::kErrInvalidDrive},
        {"B:\\PROG.EXE", ENOENT, pc::kErrNotReady},
        {"C:\\MISSING.BAT", ENOENT, pc::kErrFileNotFound},
        {nullptr, ENOENT, pc::kErrFileNotFound},
        {"C:\\README.TXT", ENOEXEC, pc::kErrBadFormat}, // no execute bit
        {"C:\\SUB", ENOEXEC, pc::kErrBadFormat},
        {"C:\\", ENOEXEC, pc::kErrBadFormat},
        {"C:\\PIPE", ENOEXEC, pc::kErrBadFormat},      // never opened, never blocks
        {"C:\\SCRIPT", ENOEXEC, pc::kErrBadFormat},    // execve refuses it: told through the pipe
        {"C:\\TRUNC.EXE", ENOEXEC, pc::kErrBadFormat}, // the start of an ELF header only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        pc::dos_set_error(0);
        errno = 0;
        EXPECT_EQ(-1, pc::dos_exec(c.path, nullptr));
        EXPECT_EQ(c.err, errno);
        EXPECT_EQ(c.dos, pc::dos_error());
        EXPECT_EQ("<none>", report()[0]); // no child ran
    }
    EXPECT_STREQ("No such file or directory", pc::exec_message(ENOENT));
    EXPECT_STREQ("Exec format error", pc::exec_message(ENOEXEC));
}

TEST_F(ExecTest, RunTimeMessages) {
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "No such file or directory"}, {ENOMEM, "Not enough memory"},
        {ENOEXEC, "Exec format error"},        {EACCES, "Permission denied"},
        {E2BIG, "Arg list too big"},           {EIO, std::strerror(EIO)},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.text, pc::exec_message(c.err)) << c.err;
}

TEST_F(ExecTest, ArgumentsReachArgvAsGivenAfterTheCanonicalName) {
    ASSERT_EQ(0, dos_run("c:/bin/prog.exe", {"a b", "", "x\"y", "/C"}));
    EXPECT_EQ((std::vector<std::string>{"arg C:\\BIN\\PROG.EXE", "arg a b", "arg ", "arg x\"y",
                                        "arg /C"}),
              report_head(5));
    ASSERT_EQ(0, dos_run("mod.vlm", {"report", report_.string(), "two words"}));
    EXPECT_EQ((std::vector<std::string>{"arg C:\\MOD.VLM", "arg report", "arg " + report_.string(),
                                        "arg two words", "cwd " + real("")}),
              report());
}

TEST_F(ExecTest, ChildStartsInTheCurrentDosDirectory) {
    const fs::path parent_dir = fs::current_path();
    mkdir("Work/Deep");
    mkdir("FLOP", "a");
    ASSERT_EQ(0, pc::dos_chdir("C:\\WORK\\DEEP"));
    ASSERT_EQ(0, dos_run("C:\\BIN\\PROG.EXE"));
    EXPECT_EQ(real("Work/Deep"), reported("cwd"));
    ASSERT_EQ(0, dos_run("C:\\MOD.VLM", {"report", report_.string()}));
    EXPECT_EQ(real("Work/Deep"), reported("cwd"));
    // The current drive decides, not the program's drive.
    ASSERT_EQ(0, pc::dos_chdir("A:\\FLOP"));
    ASSERT_EQ(0, pc::dos_setdrive(dostest::kA));
    ASSERT_EQ(0, dos_run("C:\\BIN\\PROG.EXE"));
    EXPECT_EQ(real("FLOP", "a"), reported("cwd"));
    EXPECT_EQ(parent_dir, fs::current_path()); // the parent stays where it was
}

TEST_F(ExecTest, HostChildGetsTheDosEnvironmentOverItsOwn) {
    mkdir("Bin2");
    mkdir("DOS");
    ASSERT_EQ(0, setenv("VPC_TEST_OVER", "host value", 1));
    ASSERT_EQ(0, setenv("VPC_TEST_HOSTONLY", "kept", 1));
    ASSERT_EQ(0, pc::dos_setenv("vpc_test_over", "dos value"));
    ASSERT_EQ(0, pc::dos_setenv("VPC_TEST_DOSVAR", "C:\\VL9"));
    ASSERT_EQ(0, pc::dos_setenv("VPC_BOARD", "/not-this-board"));
    // Entries that map, in order; a missing directory, a file, an unmapped drive and an empty
    // entry are left out.
    ASSERT_EQ(0, pc::dos_setenv("PATH", "C:\\BIN2;C:\\NOPE;;C:\\MOD.VLM;Q:\\X;c:\\dos"));
    ASSERT_EQ(0, pc::dos_setenv("VPC_TEST_SHOW",
                                "VPC_TEST_OVER,VPC_TEST_HOSTONLY,VPC_TEST_DOSVAR,VPC_BOARD,PATH"));
    pc::dos_set_error(0);
    ASSERT_EQ(0, dos_run("C:\\BIN\\PROG.EXE"));
    EXPECT_EQ(0, pc::dos_error()); // the PATH entries that did not map set no error
    EXPECT_EQ("dos value", reported("env VPC_TEST_OVER"));
    EXPECT_EQ("kept", reported("env VPC_TEST_HOSTONLY"));
    EXPECT_EQ("C:\\VL9", reported("env VPC_TEST_DOSVAR"));
    EXPECT_EQ(pc::board().name, reported("env VPC_BOARD"));
    const char* host_path = std::getenv("PATH");
    ASSERT_NE(nullptr, host_path);
    EXPECT_EQ(real("Bin2") + ":" + real("DOS") + ":" + host_path, reported("env PATH"));
    unsetenv("VPC_TEST_OVER");
    unsetenv("VPC_TEST_HOSTONLY");
}

TEST_F(ExecTest, ModuleSharesTheMemoryOfTheProgramThatStartedIt) {
    static const char marker[] = "set before the start";
    const std::string out = (top_ / "peek.txt").string();
    const struct {
        const void* at;
        size_t len;
        std::string want;
    } cases[] = {
        {marker, sizeof marker - 1, marker},
        {pc::board().name, std::strlen(pc::board().name), pc::board().name},
    };
    for (const auto& c : cases) {
        char addr[32];
        std::snprintf(addr, sizeof addr, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(c.at)));
        ASSERT_EQ(0, dos_run("C:\\MOD.VLM", {"peek", addr, std::to_string(c.len), out}));
        std::FILE* f = std::fopen(out.c_str(), "rb");
        ASSERT_NE(nullptr, f);
        char got[256] = {};
        EXPECT_EQ(c.len, std::fread(got, 1, sizeof got - 1, f));
        std::fclose(f);
        EXPECT_EQ(c.want, got);
    }
}

TEST_F(ExecTest, ModuleWithoutEntryEndsWithTheLoadFailureCode) {
    install(kNoEntry, "NOENTRY.VLM");
    put("BROKEN.VLM", "not an object at all");
    EXPECT_EQ(pc::kExitModuleLoadFailed, dos_run("C:\\NOENTRY.VLM"));
    EXPECT_EQ(-1, dos_run("C:\\BROKEN.VLM")); // no ELF, no execute bit: no program
    EXPECT_EQ(ENOEXEC, errno);
    for (int code = 2; code <= 9; ++code) EXPECT_NE(code, pc::kExitModuleLoadFailed);
}

TEST_F(ExecTest, BufferedOutputOfTheParentIsWrittenOnce) {
    const std::string file = (top_ / "out.txt").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs("before\n", f); // still in the buffer when the child is forked
    EXPECT_EQ(0, dos_run("C:\\MOD.VLM"));
    EXPECT_EQ(0, dos_run("C:\\BIN\\PROG.EXE"));
    std::fputs("after\n", f);
    std::fclose(f);
    EXPECT_EQ("before\nafter\n", get("../out.txt"));
}

TEST_F(ExecTest, NotEnoughMemoryWhenTheArenaIsSpent) {
    void* block = pc::farmalloc(pc::farcoreleft() - pc::kExecMinFreeBytes + 16);
    ASSERT_NE(nullptr, block);
    ASSERT_LT(pc::farcoreleft(), pc::kExecMinFreeBytes);
    for (const char* path : {"C:\\MOD.VLM", "C:\\BIN\\PROG.EXE"}) {
        SCOPED_TRACE(path);
        errno = 0;
        EXPECT_EQ(-1, dos_run(path));
        EXPECT_EQ(ENOMEM, errno);
        EXPECT_EQ(pc::kErrNotEnoughMemory, pc::dos_error());
        EXPECT_STREQ("Not enough memory", pc::exec_message(errno));
    }
    pc::farfree(block);
    EXPECT_EQ(0, dos_run("C:\\MOD.VLM"));
}

TEST_F(ExecTest, ArgumentsHaveALimit) {
    const struct {
        int count;
        size_t bytes; // of each argument
        int16_t want;
    } cases[] = {
        {pc::kExecMaxArgs, 1, 0},         {pc::kExecMaxArgs + 1, 1, -1},
        {1, pc::kExecMaxArgBytes - 1, 0}, // with its zero byte it just fits
        {1, pc::kExecMaxArgBytes, -1},    {2, pc::kExecMaxArgBytes / 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.bytes));
        const std::vector<std::string> args(c.count, std::string(c.bytes, 'a'));
        for (const char* path : {"C:\\BIN\\PROG.EXE", "C:\\MOD.VLM"}) {
            errno = 0;
            EXPECT_EQ(c.want, dos_run(path, args)) << path;
            if (c.want < 0) {
                EXPECT_EQ(E2BIG, errno);
            }
        }
    }
    EXPECT_STREQ("Arg list too big", pc::exec_message(E2BIG));
}

TEST_F(ExecTest, BatchFileRunsInTheCommandInterpreter) {
    put("run.bat", "@echo off\r\n");
    ASSERT_EQ(0, pc::dos_setenv("COMSPEC", "c:\\bin\\prog.exe"));
    ASSERT_EQ(0, dos_run("C:\\RUN.Bat", {"x y", "z"}));
    EXPECT_EQ((std::vector<std::string>{"arg C:\\BIN\\PROG.EXE", "arg /C", "arg C:\\RUN.BAT",
                                        "arg x y", "arg z"}),
              report_head(5));

    // Without COMSPEC, C:\COMMAND.COM.
    ASSERT_EQ(0, pc::dos_setenv("COMSPEC", nullptr));
    errno = 0;
    EXPECT_EQ(-1, dos_run("C:\\RUN.BAT"));
    EXPECT_EQ(ENOENT, errno);
    install(kProg, "COMMAND.COM");
    ASSERT_EQ(0, dos_run("C:\\RUN.BAT"));
    EXPECT_EQ("arg C:\\COMMAND.COM", report()[0]);

    // An interpreter that is itself a batch file would run batches without end.
    ASSERT_EQ(0, pc::dos_setenv("COMSPEC", "C:\\RUN.BAT"));
    errno = 0;
    EXPECT_EQ(-1, dos_run("C:\\RUN.BAT"));
    EXPECT_EQ(ENOEXEC, errno);
}

TEST_F(ExecTest, ModulesAreSharedObjectsWithoutALoader) {
    put("EMPTY", "");
    mkdir("SUB");
    ASSERT_EQ(0, mkfifo(host("PIPE").c_str(), 0600));
    std::string elf;
    {
        std::FILE* f = std::fopen(kModule, "rb");
        ASSERT_NE(nullptr, f);
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) elf.append(buf, n);
        std::fclose(f);
    }
    ASSERT_GT(elf.size(), 4096u);
    put("HEAD64", elf.substr(0, 64));    // the header, no program headers
    put("HALF", elf.substr(0, 1024));    // program headers, the dynamic table cut off
    std::string big = elf.substr(0, 64); // a program header table far past the end
    big[32] = static_cast<char>(0xF0);   // e_phoff
    big[39] = 0x7F;
    put("FARPH", big);
    std::string many = elf.substr(0, 64);
    many[56] = many[57] = static_cast<char>(0xFF); // e_phnum: PN_XNUM
    put("MANYPH", many + std::string(8192, '\0'));
    std::string exec_type = elf;
    exec_type[16] = 2; // ET_EXEC
    put("EXECTYPE", exec_type);
    std::string other_order = elf;
    other_order[5] = 2; // big-endian
    put("BIGEND", other_order);

    const struct {
        std::string path;
        bool module;
    } cases[] = {
        {kModule, true},
        {kNoEntry, true},
        {kProg, false},       // a PIE: it names its loader
        {kStaticProg, false}, // a static PIE: no loader, but marked as an executable
        {host("EMPTY").string(), false},
        {host("HEAD64").string(), false},
        {host("HALF").string(), false},
        {host("FARPH").string(), false},
        {host("MANYPH").string(), false},
        {host("EXECTYPE").string(), false},
        {host("BIGEND").string(), false},
        {host("SUB").string(), false},
        {host("PIPE").string(), false}, // never blocks
        {host("NONE").string(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.module, pc::exec_host_is_module(c.path.c_str())) << c.path;
    EXPECT_FALSE(pc::exec_host_is_module(nullptr));

    // So a static PIE is started as the program it is.
    install(kStaticProg, "STATIC.EXE");
    EXPECT_EQ(4, dos_run("C:\\STATIC.EXE", {"exit", "4"}));
    EXPECT_EQ("arg C:\\STATIC.EXE", report()[0]);
}

TEST_F(ExecTest, CtrlCMeantForTheChildLeavesTheWaitingProgram) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    // The child sends its parent SIGINT and SIGQUIT: without the parent ignoring them while
    // it waits, this test's own process would end here.
    EXPECT_EQ(0, dos_run("C:\\BIN\\PROG.EXE", {"break-parent"}));
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler); // given back once the child ended
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGCHLD));
}

TEST_F(ExecTest, ProgramStartsWithDefaultSignalsWhateverTheParentIgnores) {
    struct sigaction ign {
    }, old{};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ign, &old);
    EXPECT_EQ(pc::kExitCtrlC, dos_run("C:\\BIN\\PROG.EXE", {"signal", "15"}));
    sigaction(SIGTERM, &old, nullptr);
}

class HostExecTest : public ExecTest {
  protected:
    void SetUp() override {
        ExecTest::SetUp();
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        fs::create_directories(top_ / "hostbin");
        fs::create_directories(top_ / "hostbin2");
        fs::copy_file(kProg, top_ / "hostbin2" / "vpc-fixture-prog");
        std::FILE* f = std::fopen((top_ / "hostbin" / "vpc-fixture-text").c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fclose(f);
        const std::string dirs = (top_ / "hostbin").string() + ":" + (top_ / "hostbin2").string();
        ASSERT_EQ(0, setenv("PATH", (dirs + ":" + old_path_).c_str(), 1));
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        ExecTest::TearDown();
    }
    std::string old_path_;
};

TEST_F(HostExecTest, NameIsFoundAlongTheHostPath) {
    mkdir("WORK");
    ASSERT_EQ(0, pc::dos_chdir("C:\\WORK"));
    EXPECT_EQ(6, run(pc::host_exec, "vpc-fixture-prog", {"exit", "6"}));
    EXPECT_EQ((std::vector<std::string>{"arg vpc-fixture-prog", "arg exit", "arg 6",
                                        "cwd " + real("WORK")}),
              report_head(4));
    EXPECT_EQ(pc::kExitCritical | kSigSegv,
              run(pc::host_exec, "vpc-fixture-prog", {"signal", std::to_string(kSigSegv)}));
}

TEST_F(HostExecTest, ARelativePathEntryRunsTheFileTheSearchFound) {
    // The search looks from this process's directory; the child, already in the DOS
    // directory, must execute that same file.
    mkdir("WORK");
    ASSERT_EQ(0, pc::dos_chdir("C:\\WORK"));
    ASSERT_EQ(0, setenv("PATH", ("hostbin2:" + old_path_).c_str(), 1));
    const fs::path here = fs::current_path();
    fs::current_path(top_);
    const int16_t code = run(pc::host_exec, "vpc-fixture-prog", {"exit", "6"});
    fs::current_path(here); // before anything can end the test
    EXPECT_EQ(6, code);
    EXPECT_EQ(real("WORK"), reported("cwd"));
}

TEST_F(HostExecTest, NameWithASlashIsTakenFromTheDosDirectory) {
    EXPECT_EQ(5, run(pc::host_exec, "bin/PROG.EXE", {"exit", "5"}));
    EXPECT_EQ("arg bin/PROG.EXE", report()[0]);
    EXPECT_EQ(0, run(pc::host_exec, host("bin/PROG.EXE").c_str()));
}

TEST_F(HostExecTest, RefusalsOfTheSearch) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int err;
    } cases[] = {
        {"vpc-no-such-program", {}, ENOENT},
        {"", {}, ENOENT},
        {nullptr, {}, ENOENT},
        {"vpc-fixture-text", {}, EACCES}, // found, but no program
        {"./nowhere/prog", {}, ENOENT},
        {"bin", {}, ENOENT}, // not searched in the DOS directory
        {"vpc-fixture-prog", std::vector<std::string>(pc::kExecMaxArgs + 1, "a"), E2BIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        errno = 0;
        EXPECT_EQ(-1, run(pc::host_exec, c.name, c.args));
        EXPECT_EQ(c.err, errno);
    }
    EXPECT_EQ("<none>", report()[0]);
}

TEST_F(ExecTest, RestartOnAPrivateBoardAnswersFalse) {
    EXPECT_FALSE(pc::machine_restart(true));
    EXPECT_EQ(0, pc::board().restart);
    EXPECT_EQ(0x1234, pc::board().reset_flag);
    EXPECT_FALSE(pc::machine_restart(false));
    EXPECT_EQ(0, pc::board().restart);
    EXPECT_EQ(0, pc::board().reset_flag);
    // A child of the board's creator (a program started by a shell that runs outside the
    // machine) has no machine either, and must not wait for one.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(pc::machine_restart(true) ? 1 : 0);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0, pc::board().restart);
}

TEST_F(ExecTest, RestartOnAMachinesBoardAsksAndWaits) {
    // The machine marks the board it serves; a program under it asks and waits.
    pc::board().machine = 1;
    for (const bool warm : {true, false}) {
        SCOPED_TRACE(warm ? "warm" : "cold");
        pc::board().restart = 0;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            pc::machine_restart(warm);
            _exit(1); // it must not come back
        }
        const uint8_t want = warm ? 1 : 2;
        int status = 0;
        bool ended = false;
        while (!ended && __atomic_load_n(&pc::board().restart, __ATOMIC_ACQUIRE) != want) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            sched_yield();
        }
        ASSERT_FALSE(ended) << "ended without asking";
        EXPECT_EQ(warm ? 0x1234 : 0, pc::board().reset_flag);
        EXPECT_EQ(0, waitpid(pid, &status, WNOHANG)); // still waiting for the machine
        kill(pid, SIGKILL);
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status));
    }
}

} // namespace
