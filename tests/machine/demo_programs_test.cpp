// The demo drive's own programs, run as the build made them: they end when their input does,
// whatever state that input is in. On a demo drive laid out as the machine lays it out: the
// batch files through the command interpreter, EDIT.EXE on a pseudo-terminal of its own as
// the console runs it, WIN.COM with and without a host desktop.
#include "machine/built_files.h"
#include "machine/demo_drive.h"
#include "machine/monitor.h"
#include "pc/board.h"
#include "pc/drives.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kProgramBoundS = 20; // a program still running after this is killed
constexpr int kPollSliceMs = 50;
constexpr size_t kReadBytes = 4096;
constexpr int kDriveC = 2;
constexpr size_t kEditMaxBytes = 64 * 1024; // what EDIT.EXE holds

// The build's file of a demo program, by its DOS name.
std::string demo_program(const char* dos_name) {
    for (const machine::built::BuiltFile& f : machine::built::kDemoPrograms)
        if (std::strcmp(f.dos_name, dos_name) == 0) return f.host_path;
    return "";
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Whether the safety bound of a wait has passed (a program that hangs fails the test; the
// bound is never what a test asserts).
struct Bound {
    std::chrono::steady_clock::time_point end =
        std::chrono::steady_clock::now() + std::chrono::seconds(kProgramBoundS);
    bool passed() const { return std::chrono::steady_clock::now() >= end; }
};

enum class Input { Closed, AtItsEnd };

// In a child: becomes the program path with args, under an alarm of the safety bound (exit
// code 127 when it cannot be started).
[[noreturn]] void exec_bounded(const std::string& path, const std::vector<std::string>& args) {
    alarm(kProgramBoundS);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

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
        exec_bounded(path, {});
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

// What a program wrote (standard output and error together) and how it ended.
struct Outcome {
    std::string out;
    int status = 0;
    int code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs a host program with arguments and standard input; it inherits the test's board.
Outcome run(const std::string& path, const std::vector<std::string>& args,
            const std::string& input = "") {
    int in[2], out[2];
    EXPECT_EQ(0, pipe(in));
    EXPECT_EQ(0, pipe(out));
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        exec_bounded(path, args);
    }
    close(in[0]);
    close(out[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) ADD_FAILURE();
    close(in[1]);
    Outcome r;
    char buf[kReadBytes];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) r.out.append(buf, size_t(n));
    close(out[0]);
    while (waitpid(pid, &r.status, 0) < 0 && errno == EINTR) {
    }
    return r;
}

// A board whose C: is a demo drive laid out and refreshed as the machine does at boot.
class DemoDrive : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        testsupport::BoardTest::SetUp();
        char tmpl[] = "/tmp/vpc-demo-programs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_TRUE(machine::demo_drive_layout(dir_.string()));
        ASSERT_TRUE(machine::system_files_refresh(dir_.string()));
        ASSERT_TRUE(pc::drive_map(kDriveC, dir_.c_str(), pc::DriveType::Fixed));
        ASSERT_EQ(0, pc::dos_setdrive(kDriveC));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        testsupport::BoardTest::TearDown();
    }
    // One command line through the drive's COMMAND.COM, from C:\DEMO as the launch runs it;
    // a key waits on its input (the launch's own pause comes from execprog.bat, not from
    // these batch files).
    Outcome command(const std::string& line) {
        EXPECT_EQ(0, pc::dos_chdir("C:\\DEMO"));
        return run((dir_ / "COMMAND.COM").string(), {"/C", line}, "x");
    }
    fs::path dir_;
};

using DemoBatch = DemoDrive;

TEST_F(DemoBatch, ArgsShowsWhatItGotAndRunsHelloWithIt) {
    Outcome r = command("C:\\DEMO\\ARGS.BAT stored typed words");
    EXPECT_EQ(r.code(), 0) << r.out;
    for (const char* want : {"ARGS.BAT got: stored typed words", "Hello from the Volpane PC!",
                             "argument 1: stored", "argument 2: typed", "argument 3: words"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    EXPECT_EQ(r.out.find("argument 4"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("no arguments"), std::string::npos) << r.out;

    r = command("ARGS.BAT");
    EXPECT_NE(r.out.find("(no arguments at all)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Hello from the Volpane PC!"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("argument 1"), std::string::npos) << r.out;
}

TEST_F(DemoBatch, DropSaysWhatTheDroppedPathIs) {
    struct Case {
        const char* dropped;
        const char* says;
    } cases[] = {
        {"C:\\DEMO\\HELLO.EXE", "That is a file:"},
        {"C:\\DEMO", "That is a directory."},
        {"GF1.GRP", "That is a folder of the desktop: its file is C:\\VOLPANE\\GF1.GRP"},
        {"C:\\NOPE.EXE", "That is nothing on the drives of this PC."},
        {"", "Nothing: drag an object onto this one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        // The shell starts it with the dropped path after a blank.
        const Outcome r = command(std::string("DROP.BAT ") + c.dropped);
        EXPECT_EQ(r.code(), 0);
        EXPECT_NE(r.out.find(std::string("You dropped: ") + c.dropped), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // A file is shown as the directory listing shows it.
    EXPECT_NE(command("DROP.BAT C:\\DEMO\\HELLO.EXE").out.find("HELLO    EXE"), std::string::npos);
}

// Keys as the console's terminal sends them.
const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kHome = "\x1b[H",
                  kEnd = "\x1b[F", kPgDn = "\x1b[6~", kDelete = "\x1b[3~", kF2 = "\x1bOQ",
                  kF10 = "\x1b[21~", kCtrlQ = "\x11", kEsc = "\x1b", kBackspace = "\x7f";
constexpr char kTakeScreen[] = "\x1b[?1049h";
constexpr char kGiveScreenBack[] = "\x1b[?1049l";

// A program on an 80x25 pseudo-terminal of its own, as the PC's console runs it. The test
// keeps the terminal's other end open, so that its modes can be read after the program.
struct Pty {
    int master = -1, slave = -1;
    pid_t pid = -1;
    termios start{}; // the terminal's modes before the program started
    std::string out; // everything the program wrote
    int status = 0;
    bool ended = false;
};

bool pty_start(Pty& t, const std::string& path, const std::vector<std::string>& args) {
    t.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) return false;
    const char* name = ptsname(t.master);
    if (!name) return false;
    t.slave = open(name, O_RDWR | O_NOCTTY);
    if (t.slave < 0) return false;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(t.master, TIOCSWINSZ, &ws);
    // Read before the fork: once the program runs it may have changed them already.
    if (tcgetattr(t.slave, &t.start) != 0) return false;
    std::fflush(nullptr);
    t.pid = fork();
    if (t.pid == 0) {
        setsid();
        ioctl(t.slave, TIOCSCTTY, 0);
        for (int fd = 0; fd <= STDERR_FILENO; ++fd) dup2(t.slave, fd);
        close(t.master);
        if (t.slave > STDERR_FILENO) close(t.slave);
        exec_bounded(path, args);
    }
    fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK);
    return t.pid > 0;
}

// Takes what the program wrote, waiting up to wait_ms for it, and notes its end.
void pty_pump(Pty& t, int wait_ms) {
    pollfd p{t.master, POLLIN, 0};
    if (poll(&p, 1, wait_ms) > 0) {
        char buf[kReadBytes];
        ssize_t n;
        while ((n = read(t.master, buf, sizeof buf)) > 0) t.out.append(buf, size_t(n));
    }
    if (!t.ended && waitpid(t.pid, &t.status, WNOHANG) == t.pid) t.ended = true;
}

// Waits until the program has written text after the first from bytes; false when it ended
// (or the bound passed) first.
bool pty_wait_for(Pty& t, const std::string& text, size_t from) {
    Bound bound;
    while (t.out.find(text, from) == std::string::npos) {
        if (bound.passed()) return false;
        if (t.ended) {
            pty_pump(t, 0);
            return t.out.find(text, from) != std::string::npos;
        }
        pty_pump(t, kPollSliceMs);
    }
    return true;
}

// Types bytes into the terminal, taking the program's output meanwhile.
void pty_send(Pty& t, const std::string& bytes) {
    Bound bound;
    size_t done = 0;
    while (done < bytes.size() && !t.ended && !bound.passed()) {
        ssize_t n = write(t.master, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        pty_pump(t, n > 0 ? 0 : kPollSliceMs);
    }
}

// Waits for the program's end (killing it past the bound) and takes the rest of its output.
void pty_finish(Pty& t) {
    Bound bound;
    while (!t.ended) {
        if (bound.passed()) {
            kill(t.pid, SIGKILL);
            ADD_FAILURE() << "the program did not end";
        }
        pty_pump(t, kPollSliceMs);
    }
    pty_pump(t, 0);
}

void pty_close(Pty& t) {
    if (!t.ended && t.pid > 0) {
        kill(t.pid, SIGKILL);
        waitpid(t.pid, &t.status, 0);
    }
    if (t.master >= 0) close(t.master);
    if (t.slave >= 0) close(t.slave);
    t.master = t.slave = -1;
}

// Whether the terminal's modes are as they were before the program ran.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// EDIT.EXE on C:\NOTE.TXT of the demo drive.
class DemoEdit : public DemoDrive {
  protected:
    void TearDown() override {
        pty_close(t_);
        DemoDrive::TearDown();
    }
    // Starts the editor on a DOS path and waits for its first screen; false when it did not
    // come (the editor refused, or ended).
    bool start(const std::string& dos_path = "C:\\NOTE.TXT") {
        EXPECT_TRUE(pty_start(t_, edit(), {dos_path}));
        before_ = t_.start;
        return pty_wait_for(t_, " EDIT.EXE   C:\\", 0);
    }
    // Types keys and waits for a text the screen shows after them.
    bool type_and_wait(const std::string& keys, const std::string& text) {
        const size_t from = t_.out.size();
        pty_send(t_, keys);
        return pty_wait_for(t_, text, from);
    }
    // Saves, waits for the note, and quits with nothing left unsaved: the exit code.
    int save_and_quit() {
        EXPECT_TRUE(type_and_wait(kF2, "Saved")) << "no save";
        pty_send(t_, kCtrlQ);
        pty_finish(t_);
        return WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1;
    }
    // Whether the terminal is back as it was: its modes, and the main screen after the last
    // use of the alternate one.
    void expect_terminal_given_back() {
        termios after{};
        ASSERT_EQ(0, tcgetattr(t_.slave, &after));
        EXPECT_TRUE(same_modes(before_, after));
        const size_t taken = t_.out.rfind(kTakeScreen), given = t_.out.rfind(kGiveScreenBack);
        ASSERT_NE(given, std::string::npos);
        EXPECT_TRUE(taken == std::string::npos || given > taken);
    }
    // Names the editor's scratch files would have left in C:\.
    std::vector<std::string> scratch_files() const {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with(".EDIT-"))
                left.push_back(e.path().filename().string());
        return left;
    }
    fs::path note() const { return dir_ / "NOTE.TXT"; }

    std::string edit() const { return (dir_ / "DEMO" / "EDIT.EXE").string(); }
    Pty t_;
    termios before_{};
};

TEST_F(DemoEdit, EditsAndSavesThroughATemporaryFileRenamedOverIt) {
    struct Case {
        const char* what;
        bool exists; // false: no file yet
        std::string before;
        std::string keys;
        std::string after;
    } cases[] = {
        {"typing inserts and Enter breaks the line; CR LF stays", true, "ab\r\n", kRight + "X\r",
         "aX\r\nb\r\n"},
        {"Backspace at a line's start joins it to the one above; LF stays", true, "ab\ncd\n",
         kDown + kBackspace, "abcd\n"},
        {"Delete at a line's end joins the next one", true, "ab\r\ncd", kEnd + kDelete, "abcd"},
        {"Down, End, PgDn, Home and Up move", true, "one\r\ntwo\r\nthree",
         kDown + kEnd + "!" + kPgDn + kHome + ">" + kUp + kUp + kHome + "^",
         "^one\r\ntwo!\r\n>three"},
        {"a new file; a key outside ASCII is its code page byte; Tab inserts blanks", false, "",
         "\xc3\xa9\tx", "\x82       x"},
        {"sequences of keys it does not know are dropped whole", true, "",
         "\x1b[1;5C\x1b[200~z\x1bOZ", "z"},
        {"a line longer than the screen keeps every byte", true, std::string(300, 'a'),
         kEnd + "X" + kHome + "Y", "Y" + std::string(300, 'a') + "X"},
        {"bytes of every kind come back as they were", true, "\x01\x1b[31m\x1a\xff\r\n",
         kDown + "z", "\x01\x1b[31m\x1a\xff\r\nz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(note());
        if (c.exists) write_file(note(), c.before);
        ASSERT_TRUE(start()) << t_.out;
        pty_send(t_, c.keys);
        EXPECT_EQ(save_and_quit(), 0);
        EXPECT_EQ(read_all(note()), c.after);
        EXPECT_EQ(scratch_files(), std::vector<std::string>{});
        expect_terminal_given_back();
        pty_close(t_);
        t_ = Pty{};
    }
}

TEST_F(DemoEdit, QuittingWithChangesAsksFirst) {
    struct Case {
        const char* what;
        std::string quit;
        std::string answer;
        const char* after;
    } cases[] = {
        {"Esc, then N: not saved", kEsc, "n", "old"},
        {"F10, then Y: saved", kF10, "y", "Xold"},
        {"Ctrl+Q, then Y: saved", kCtrlQ, "Y", "Xold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(note(), "old");
        ASSERT_TRUE(start()) << t_.out;
        ASSERT_TRUE(type_and_wait("X", "(changed)"));
        ASSERT_TRUE(type_and_wait(c.quit, "Save the changes?"));
        pty_send(t_, c.answer);
        pty_finish(t_);
        EXPECT_EQ(WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1, 0);
        EXPECT_EQ(read_all(note()), c.after);
        expect_terminal_given_back();
        pty_close(t_);
        t_ = Pty{};
    }
}

TEST_F(DemoEdit, AnyOtherAnswerGoesBackToTheText) {
    write_file(note(), "old");
    ASSERT_TRUE(start());
    ASSERT_TRUE(type_and_wait("X", "(changed)"));
    ASSERT_TRUE(type_and_wait(kEsc, "Save the changes?"));
    ASSERT_TRUE(type_and_wait("q", "F2 Save")) << "back to the text";
    pty_send(t_, "Z");
    EXPECT_EQ(save_and_quit(), 0);
    EXPECT_EQ(read_all(note()), "XZold") << "the answer was no key of the text";
}

TEST_F(DemoEdit, RefusesWhatItCannotHoldBeforeTakingTheScreen) {
    write_file(dir_ / "BIG.TXT", std::string(kEditMaxBytes + 1, 'a'));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"a file bigger than it holds", {"C:\\BIG.TXT"}, "it is too big"},
        {"a directory", {"C:\\DEMO"}, "it is not a file"},
        {"a directory that is not there", {"C:\\NODIR\\X.TXT"}, "no such directory"},
        {"a drive that is not there", {"Q:\\X.TXT"}, "no such drive"},
        {"no file named", {}, "Usage: EDIT.EXE FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pty_start(t_, edit(), c.args));
        pty_finish(t_);
        EXPECT_EQ(WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1, 1);
        EXPECT_NE(t_.out.find(c.says), std::string::npos) << t_.out;
        EXPECT_EQ(t_.out.find(kTakeScreen), std::string::npos);
        pty_close(t_);
        t_ = Pty{};
    }
    EXPECT_EQ(read_all(dir_ / "BIG.TXT"), std::string(kEditMaxBytes + 1, 'a'));
}

TEST_F(DemoEdit, AFullTextRefusesMoreBytes) {
    const std::string full(kEditMaxBytes, 'a');
    write_file(note(), full);
    ASSERT_TRUE(start());
    ASSERT_TRUE(type_and_wait("b", "The file is full"));
    ASSERT_TRUE(type_and_wait("\r", "The file is full"));
    pty_send(t_, kCtrlQ); // nothing changed: it quits without asking
    pty_finish(t_);
    EXPECT_EQ(WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1, 0);
    EXPECT_EQ(read_all(note()), full);
    expect_terminal_given_back();
}

TEST_F(DemoEdit, AReadOnlyFileIsNotSavedOver) {
    write_file(note(), "old");
    fs::permissions(note(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(start());
    ASSERT_TRUE(type_and_wait("X", "(changed)"));
    ASSERT_TRUE(type_and_wait(kF2, "Not saved: the file is read-only"));
    ASSERT_TRUE(type_and_wait(kCtrlQ, "Save the changes?")) << "still changed";
    pty_send(t_, "n");
    pty_finish(t_);
    EXPECT_EQ(WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1, 0);
    EXPECT_EQ(read_all(note()), "old");
    EXPECT_EQ(scratch_files(), std::vector<std::string>{});
}

TEST_F(DemoEdit, ASignalThatEndsItGivesTheTerminalBackAndLeavesTheFile) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        write_file(note(), "old");
        ASSERT_TRUE(start());
        ASSERT_TRUE(type_and_wait("X", "(changed)"));
        const size_t before_signal = t_.out.size();
        kill(t_.pid, sig);
        pty_finish(t_);
        ASSERT_TRUE(WIFSIGNALED(t_.status));
        EXPECT_EQ(WTERMSIG(t_.status), sig);
        EXPECT_NE(t_.out.find(kGiveScreenBack, before_signal), std::string::npos);
        expect_terminal_given_back();
        EXPECT_EQ(read_all(note()), "old");
        pty_close(t_);
        t_ = Pty{};
    }
}

TEST_F(DemoEdit, RandomKeysNeitherCrashNorHangIt) {
    write_file(note(), "old\r\nline two\r\n");
    ASSERT_TRUE(start());
    // Random bytes, but no quitting on the way: an Esc always starts a sequence, and Ctrl+Q
    // is left out. Whatever they did, F2 saves it and Ctrl+Q quits.
    std::mt19937 rng(20240601);
    std::string keys;
    while (keys.size() < 3000) {
        char b = char(rng() & 0xFF);
        if (b == kCtrlQ[0]) continue;
        keys += b;
        if (b == kEsc[0]) keys += (rng() & 1) ? '[' : 'O';
    }
    pty_send(t_, keys);
    pty_send(t_, kF2 + kCtrlQ);
    pty_finish(t_);
    EXPECT_FALSE(WIFSIGNALED(t_.status));
    EXPECT_EQ(WIFEXITED(t_.status) ? WEXITSTATUS(t_.status) : -1, 0) << "all saved";
    EXPECT_LE(read_all(note()).size(), kEditMaxBytes);
    expect_terminal_given_back();
}

// WIN.COM of the drive, with a stand-in for a host program in C:\PROGS that notes how it was
// started (its arguments, handles, directory and board) and then waits to be let go.
class DemoWin : public DemoDrive {
  protected:
    void SetUp() override {
        DemoDrive::SetUp();
        progs_ = dir_ / "PROGS";
        fs::create_directories(progs_);
        write_file(progs_ / "ECHOARGS.EXE",
                   "#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
                   "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                   "printf '%s\\n' \"$fds\" > FDS\n"
                   "echo \"${VPC_BOARD:-none}\" > BOARD\n"
                   "mv args.tmp ARGS\n"
                   "i=0\n"
                   "while [ ! -e RELEASE ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
                   "touch DONE\n");
        fs::permissions(progs_ / "ECHOARGS.EXE", fs::perms::owner_all);
        write_file(progs_ / "PLAIN.TXT", "no program");
    }
    Outcome win(const std::vector<std::string>& args) {
        return run((dir_ / "WIN" / "WIN.COM").string(), args);
    }
    // Waits for a file the stand-in makes; false past the bound.
    bool appears(const fs::path& p) const {
        Bound bound;
        while (!fs::exists(p)) {
            if (bound.passed()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
        }
        return true;
    }
    std::vector<std::string> lines(const fs::path& p) const {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    fs::path progs_;
};

TEST_F(DemoWin, StartsTheProgramDetachedWithItsSwitchesSplitOff) {
    pc::board().monitor_window = 1;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> program_gets;
    } cases[] = {
        {{"C:\\PROGS\\ECHOARGS.EXE"}, {}},
        {{"C:\\PROGS\\ECHOARGS.EXE/X"}, {"/X"}},
        {{"c:\\progs\\echoargs.exe/X/Y", "more", "two words"}, {"/X/Y", "more", "two words"}},
        {{"C:\\PROGS\\ECHOARGS.EXE", "plain"}, {"plain"}},
        {{"\\PROGS\\ECHOARGS.EXE/dropped"}, {"/dropped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        for (const char* f : {"ARGS", "FDS", "BOARD", "RELEASE", "DONE"}) fs::remove(progs_ / f);
        const Outcome r = win(c.args);
        EXPECT_EQ(r.code(), 0) << r.out;
        EXPECT_NE(r.out.find("C:\\PROGS\\ECHOARGS.EXE runs on the host's desktop"),
                  std::string::npos)
            << r.out;
        // WIN.COM has ended, and with it its standard output, while the program still runs.
        ASSERT_TRUE(appears(progs_ / "ARGS")) << "the program did not start";
        EXPECT_FALSE(fs::exists(progs_ / "DONE"));
        EXPECT_EQ(lines(progs_ / "ARGS"), c.program_gets);
        EXPECT_EQ(lines(progs_ / "FDS"),
                  (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
        EXPECT_EQ(lines(progs_ / "BOARD"), std::vector<std::string>{"none"});
        write_file(progs_ / "RELEASE", "");
        EXPECT_TRUE(appears(progs_ / "DONE"));
    }
}

TEST_F(DemoWin, SaysWhyItDidNotStartAProgram) {
    struct Case {
        const char* what;
        uint8_t window;
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {"no program named", 1, {}, 1, "Usage: WIN.COM PROGRAM[/SWITCHES] [ARGUMENTS...]"},
        {"a headless PC",
         0,
         {"C:\\PROGS\\ECHOARGS.EXE/X"},
         3,
         "WIN.COM: this PC has no host desktop (it runs headless)\n"},
        {"a program that is not there",
         1,
         {"C:\\PROGS\\NONE.EXE/X"},
         2,
         "WIN.COM: there is no program C:\\PROGS\\NONE.EXE\n"},
        {"not there, headless too", 0, {"C:\\PROGS\\NONE.EXE"}, 2, "there is no program"},
        {"a drive that is not there", 1, {"Q:\\ECHOARGS.EXE"}, 2, "there is no program"},
        {"a directory", 1, {"C:\\PROGS"}, 4, "cannot start C:\\PROGS: it is not a program"},
        {"a file without an execute bit",
         1,
         {"C:\\PROGS\\PLAIN.TXT"},
         4,
         "cannot start C:\\PROGS\\PLAIN.TXT: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::board().monitor_window = c.window;
        const Outcome r = win(c.args);
        EXPECT_EQ(r.code(), c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
    }
    EXPECT_FALSE(fs::exists(progs_ / "ARGS")) << "nothing was started";
}

// The flag WIN.COM reads: set while vpc's window is open, never by the headless monitor.
class WindowFlag : public testsupport::BoardTest {};

TEST_F(WindowFlag, TheBoardSaysWhetherTheMachineShowsAWindow) {
    machine::Monitor headless = machine::monitor_headless();
    ASSERT_TRUE(headless.ops->open(headless));
    EXPECT_EQ(pc::board().monitor_window, 0);
    headless.ops->close(headless);
    // SDL's own window-less video driver stands in for a host desktop. The window opens in a
    // child that ends without exit handlers: SDL's libraries keep memory to the end.
    enum : int { kShown = 0, kNotSetWhileOpen = 1, kNotClearedAfter = 2, kNoDriver = 77 };
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        machine::Monitor window = machine::monitor_sdl();
        if (!window.ops->open(window)) _exit(kNoDriver);
        const bool set = pc::board().monitor_window == 1;
        window.ops->close(window);
        _exit(!set                              ? kNotSetWhileOpen
              : pc::board().monitor_window != 0 ? kNotClearedAfter
                                                : kShown);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoDriver) GTEST_SKIP() << "SDL has no offscreen video driver here";
    EXPECT_EQ(WEXITSTATUS(status), kShown) << "1: not set while open, 2: not cleared after";
}

TEST(DemoPrograms, GuiDemoAnswersItsVersionWithoutAWindow) {
    const Outcome r = run(demo_program("GUIDEMO.EXE"), {"--version"});
    EXPECT_EQ(r.code(), 0);
    EXPECT_EQ(r.out.rfind("GUIDEMO.EXE ", 0), 0u) << r.out;
}

} // namespace
