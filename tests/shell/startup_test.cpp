// Start-up and shutdown. The built program runs as a child in a fresh directory: the console
// texts of the three refusals (with and without the key wait), the arguments taken without
// regard to case, the installation started (and quit at its first box), and a whole run that Esc
// ends. adeuvl runs in the test's own process (death tests for the exits): which codes ask, what a
// " No " leaves behind, the log kept as "elog.txt", the reset boxes and a machine that cannot
// restart; and start-up itself there, short of memory for the small font or the objects.
#include "shell/resident.h"
#include "shell/shutdown.h"
#include "shell/startup.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/config.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/button.h"
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef VOLPANE_PROGRAM
#error "VOLPANE_PROGRAM names the built volpane"
#endif

namespace {

using planetest::kBackground;
using shelltest::dos_file;
using shelltest::dying;
using shelltest::host_file;
using shelltest::write_host_file;

constexpr int kLeft = 0;
constexpr int kChildWaitS = 30; // a child that runs longer than this is killed

// The texts of the console, as the program prints them.
constexpr const char* kNotOwnDir = "\nYou must launch volpane from its directory or use VL9.BAT\n"
                                   "Try again, please[Press a key]\n";
constexpr const char* kNoMouse = "\nYou must run volpane when a mouse driver is loaded\n"
                                 "Please load your mouse driver and try again.\n[Press a key]\n";
constexpr const char* kBanner =
    "\nVolpane 9\n\n"
    "If Volpane has been installed and you want to launch it, please type VL9\n"
    "If you want to install Volpane, you must type:\n\n      volpane install\n\n"
    "Read VL9.DOC to get more information about Volpane\n";

// What a run of the program left: its exit code (-1 when it did not exit by itself), its
// console output, and how many bytes of its one-byte standard input it read.
struct ChildRun {
    int code;
    std::string out;
    long input_read;
};

// Runs volpane with args in the current directory, standard input a file of one byte; with
// on_board false the child gets no VPC_BOARD and so a private board without a mouse driver.
ChildRun run_volpane(const std::vector<std::string>& args, bool on_board) {
    write_host_file("key.in", "k", 1);
    const int in = open("key.in", O_RDONLY);
    const int out = open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(VOLPANE_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        if (!on_board) unsetenv("VPC_BOARD");
        execv(VOLPANE_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kChildWaitS);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ChildRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, host_file("console.out"),
               static_cast<long>(lseek(in, 0, SEEK_CUR))};
    close(in);
    close(out);
    return r;
}

// Writes a file as DOS makes it (upper-case host name), replacing one of any case.
void write_dos_file(const char* name, const std::string& bytes) {
    const int h = pc::dos_create(name, pc::FileMode::Binary);
    ASSERT_GE(h, 0);
    ASSERT_EQ(pc::dos_write(h, bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    pc::dos_close(h);
}

// A configuration file, so that a run shows no box about a missing one.
void write_config() {
    CONFIG c{};
    c.col[kColBackground] = 3;
    c.col[kColIconText] = 8;
    c.col[kColWindowBar] = 1;
    c.col[kColWindowText] = 15;
    c.mspeed = 700;
    write_host_file(kConfigFile, &c, sizeof c);
}

// Start-up runs on a board in text mode, as DOS leaves it, with some text on the screen.
class StartupTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        shelltest::ShellTest::SetUp();
        text_screen();
    }
    // Text mode, as DOS leaves it, with a prompt on the screen.
    void text_screen() {
        pc::video_set_mode(pc::kModeText);
        const char* line = "C:\\>vl9";
        for (int i = 0; line[i]; ++i) pc::video_text()[2 * i] = static_cast<uint8_t>(line[i]);
        screen_.assign(reinterpret_cast<const char*>(pc::video_text()), pc::kTextScreenBytes);
    }
    // The shell's own program file, as the start-up check looks for it.
    void own_program() { write_host_file("VOLPANE.EXE", "MZ", 2); }
    std::string screen_;
};

TEST_F(StartupTest, OutsideItsDirectoryItSaysSoWaitsForAKeyAndStops) {
    const ChildRun r = run_volpane({"vl"}, true);
    EXPECT_EQ(r.code, kExitStop);
    EXPECT_EQ(r.out, kNotOwnDir);
    EXPECT_EQ(r.input_read, 1) << "one key waited for";
    EXPECT_EQ(host_file("SCREEN.BAK"), "<none>") << "nothing done before the check";
}

TEST_F(StartupTest, WithoutAMouseDriverItSaysSoWaitsForAKeyAndStops) {
    own_program();
    const ChildRun r = run_volpane({"vl"}, false);
    EXPECT_EQ(r.code, kExitStop);
    EXPECT_EQ(r.out, kNoMouse);
    EXPECT_EQ(r.input_read, 1);
}

TEST_F(StartupTest, AnUnknownOrMissingArgumentPrintsTheBannerWithoutAKeyWait) {
    own_program();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {""}, {"vl9"}, {"v"}, {"instal"}, {"installx"}, {"-vl"}}) {
        SCOPED_TRACE(args.empty() ? std::string("(none)") : args[0]);
        const ChildRun r = run_volpane(args, true);
        EXPECT_EQ(r.code, kExitStop);
        EXPECT_EQ(r.out, kBanner);
        EXPECT_EQ(r.input_read, 0);
        EXPECT_EQ(pc::video_mode(), pc::kModeText) << "the graphics screen never started";
    }
}

TEST_F(StartupTest, InstallInAnyCaseRunsTheInstallationAfterTheScreenIsSaved) {
    own_program();
    // The child's bold font is the test's, so that its boxes stand where the test measures.
    write_host_file("helvbld.fnt", bold, kFontBytes);
    for (const char* arg : {"install", "INSTALL", "InStAlL"}) {
        SCOPED_TRACE(arg);
        text_screen();
        start_clock();
        const auto [x, y] = shelltest::box_button(
            "Welcome to VL9 installation.", "Do you want to continue ?", "Continue", "Quit", 2);
        queue_move(50, x, y);
        queue_button(60, kLeft, true);
        queue_button(80, kLeft, false);
        const ChildRun r = run_volpane({arg, "ignored"}, true);
        EXPECT_EQ(r.code, kExitStop);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.input_read, 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "the installation's first box, answered Quit";
        EXPECT_TRUE(dos_file("screen.bak") == screen_) << "the text screen of the start";
        EXPECT_EQ(pc::video_mode(), pc::kModeText);
        EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
        EXPECT_EQ(dos_file("elog.txt"),
                  "**** VL9 ErrorLog ****\r\n>Creating FunctionPointerTable\r\n>Quit\r\n");
        EXPECT_EQ(dos_file(kEnvironFile), "") << "written, with no window in it";
        EXPECT_EQ(dos_file("VL9.BAT"), "<none>");
        pc::dos_delete(kEnvironFile);
        pc::dos_delete("elog.txt");
    }
}

TEST_F(StartupTest, VlInAnyCaseRunsTheDesktopUntilEscEndsIt) {
    own_program();
    write_config();
    for (const char* arg : {"vl", "Vl", "VL"}) {
        SCOPED_TRACE(arg);
        text_screen();
        start_clock();
        queue_key(3000, pc::kKeyEsc);
        const ChildRun r = run_volpane({arg}, true);
        EXPECT_EQ(r.code, kExitStop);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(dos_file("screen.bak") == screen_);
        EXPECT_EQ(pc::video_mode(), pc::kModeText) << "text mode again at the end";
        EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
        EXPECT_EQ(dos_file("elog.txt"),
                  "**** VL9 ErrorLog ****\r\n>Creating FunctionPointerTable\r\n>Quit\r\n");
        EXPECT_EQ(dos_file(kEnvironFile), "") << "written, with no window in it";
        EXPECT_NE(dos_file(kDeskFile), "<none>") << "the desktop's folder file made";
        EXPECT_EQ(pc::events_pending(), 0u);
    }
}

// adeuvl in this process: a desktop with one window open, the shell's memory from the far
// heap as start-up gets it, the configuration's defaults.
class AdeuvlTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(700);
        // The window stands left of every box the tests answer.
        const uint8_t head[kFolderHeaderBytes] = {kFolderMagic, 0, 60, 0, 60, 0, 170, 0, 144, 1};
        write_host_file("GF1.GRP", head, sizeof head);
        push_node("GF1.GRP", "Games", 60, 60, 170, 400);
    }
    // Queues a left press on button which of that box, at at_ms after start_clock().
    void answer(uint64_t at_ms, const char* t1, const char* t2, const char* op1, const char* op2,
                int which) {
        const auto [x, y] = shelltest::box_button(t1, t2, op1, op2, which);
        queue_click(at_ms, x, y);
    }
    // Runs adeuvl(bye) in a death test's child: a box nobody answers ends it by the alarm.
    static void leave(int16_t bye) {
        dying([bye] { adeuvl(bye); });
    }
};

using AdeuvlDeathTest = AdeuvlTest;

TEST_F(AdeuvlDeathTest, CodesThatAskNothingExitAtOnce) {
    struct Case {
        int16_t bye;
        int code;
    };
    for (const Case c : {Case{kByeNow, kExitStop}, Case{kByeNoMemory, kExitStop},
                         Case{kByeLaunch, kExitLaunch}, Case{12, kExitStop}}) {
        SCOPED_TRACE(c.bye);
        pc::video_set_mode(pc::kModeGraphics);
        elog("**** VL9 ErrorLog ****");
        elog(">Something");
        write_dos_file("elog.txt", "the run before\r\n");
        EXPECT_EXIT(leave(c.bye), ::testing::ExitedWithCode(c.code), "");
        EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
        EXPECT_EQ(dos_file("elog.txt"), "**** VL9 ErrorLog ****\r\n>Something\r\n>Quit\r\n");
        EXPECT_EQ(dos_file(kEnvironFile), "GF1.GRP=Games\r\n") << "the open window saved";
        EXPECT_EQ(pc::video_mode(), pc::kModeText);
        pc::dos_delete(kEnvironFile);
    }
}

TEST_F(AdeuvlDeathTest, WithoutTheDesktopRecordNothingIsSaved) {
    FOLDER* const d = desk;
    desk = nullptr;
    EXPECT_EXIT(leave(kByeNoMemory), ::testing::ExitedWithCode(kExitStop), "");
    desk = d;
    EXPECT_EQ(dos_file(kEnvironFile), "<none>");
}

TEST_F(AdeuvlDeathTest, QuitToDosAsksAndYesStops) {
    start_clock();
    answer(50, "Quit to DOS", "are you sure?", " Yes ", " No ", 1);
    EXPECT_EXIT(leave(kByeQuit), ::testing::ExitedWithCode(kExitStop), "");
    EXPECT_EQ(pc::events_pending(), 0u) << "the box took the press";
    EXPECT_EQ(dos_file("elog.txt"), ">Quit\r\n");
}

TEST_F(AdeuvlTest, QuitToDosNoRedrawsTheDesktopAndGoesOn) {
    start_clock();
    answer(50, "Quit to DOS", "are you sure?", " Yes ", " No ", 2);
    EXPECT_EQ(adeuvl(kByeQuit), -1);
    EXPECT_EQ(pc::events_pending(), 0u);
    EXPECT_EQ(dos_file(kEnvironFile), "GF1.GRP=Games\r\n") << "saved all the same";
    // The box stood over (320, 160); the desktop's background is there again, the window
    // drawn in its own place.
    EXPECT_EQ(pc::video_plane()[160 * 640 + 320], cfg.col[kColBackground]);
    EXPECT_EQ(pc::video_plane()[200 * 640 + 30], cfg.col[kColBackground]);
    EXPECT_EQ(pc::video_plane()[200 * 640 + 120], 7) << "the window's client area";
    EXPECT_EQ(dos_file(kErrorLogFile), "<none>") << "no quit logged";
    EXPECT_EQ(desk->next, grp) << "the window is still open";
    EXPECT_NE(tiny, nullptr);
}

TEST_F(AdeuvlTest, ResetAsksTwiceAndNoAtTheSecondBoxGoesOn) {
    for (int first : {1, 2}) {
        SCOPED_TRACE(first);
        planetest::fill_plane(kBackground);
        start_clock();
        answer(50, "Select reset type", "", "Ctrl+Alt+Del", "Reset", first);
        answer(600, "Shutdown the system", "are you sure?", " Yes ", " No ", 2);
        EXPECT_EQ(adeuvl(kByeReset), -1);
        EXPECT_EQ(pc::events_pending(), 0u) << "both boxes answered";
        EXPECT_EQ(pc::video_plane()[160 * 640 + 320], cfg.col[kColBackground]);
        EXPECT_EQ(dos_file(kEnvironFile), "GF1.GRP=Games\r\n");
    }
}

TEST_F(AdeuvlTest, ResetWithoutAMachineSetsTheFlagTellsTheUserAndGoesOn) {
    struct Case {
        int first;
        uint16_t flag;
    };
    for (const Case c : {Case{1, 0x1234}, Case{2, 0x0000}}) {
        SCOPED_TRACE(c.first);
        pc::board().reset_flag = 0x5555;
        planetest::fill_plane(kBackground);
        start_clock();
        answer(50, "Select reset type", "", "Ctrl+Alt+Del", "Reset", c.first);
        answer(600, "Shutdown the system", "are you sure?", " Yes ", " No ", 1);
        answer(1200, "The system can't be restarted", "No machine serves this session", " Ok ",
               nullptr, 1);
        EXPECT_EQ(adeuvl(kByeReset), -1);
        EXPECT_EQ(pc::events_pending(), 0u) << "three boxes answered";
        EXPECT_EQ(pc::board().reset_flag, c.flag);
        EXPECT_EQ(pc::board().restart, 0) << "no machine asked";
        EXPECT_EQ(pc::video_plane()[160 * 640 + 320], cfg.col[kColBackground]);
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    }
}

// What a start-up short of memory takes from the budget, kept so that the exit's leak check
// finds it still held.
void* g_taken = nullptr;

// Start-up in this process with the far heap nearly used up: the shell's own program file
// there, the argument "vl", no shell memory or desktop record yet, and only room_bytes of the
// budget left to it.
class StartupMemoryDeathTest : public AdeuvlTest {
  protected:
    void SetUp() override {
        AdeuvlTest::SetUp();
        release();
        write_host_file("VOLPANE.EXE", "MZ", 2);
    }
    // Runs vlmain in a death test's child after taking all but room_bytes of the budget.
    static void start_with(uint32_t room_bytes) {
        dying([room_bytes] {
            const uint32_t left = pc::farcoreleft();
            if (left > room_bytes) g_taken = pc::farmalloc(left - room_bytes);
            char prog[] = "volpane", arg[] = "vl";
            char* argv[] = {prog, arg, nullptr};
            vlmain(2, argv);
        });
    }
};

TEST_F(StartupMemoryDeathTest, NoRoomForTheSmallFontShowsTheBoxAndStops) {
    start_clock();
    answer(50, "Atention !", "Not enough memory", " Ok ", nullptr, 1);
    EXPECT_EXIT(start_with(0), ::testing::ExitedWithCode(kExitStop), "");
    EXPECT_EQ(pc::events_pending(), 0u) << "the box took the press";
    EXPECT_EQ(dos_file(kEnvironFile), "<none>") << "no list to save";
    EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
    EXPECT_EQ(dos_file("elog.txt"), ">Quit\r\n");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
}

TEST_F(StartupMemoryDeathTest, NoRoomForTheObjectsStopsWithoutABox) {
    // Room for the small font, not for the 25 object records.
    EXPECT_EXIT(start_with(kObjArrayBytes / 2), ::testing::ExitedWithCode(kExitStop), "");
    EXPECT_EQ(dos_file(kEnvironFile), "<none>");
    EXPECT_EQ(dos_file("elog.txt"), "**** VL9 ErrorLog ****\r\n>Quit\r\n");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
}

TEST_F(AdeuvlTest, GetscrWritesTheTextScreenWholeOverAnOldFile) {
    write_dos_file("SCREEN.BAK", std::string(5000, 'x'));
    for (int i = 0; i < pc::kTextScreenBytes; ++i)
        pc::video_text()[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(getscr(), 0);
    EXPECT_TRUE(dos_file("screen.bak") ==
                std::string(reinterpret_cast<const char*>(pc::video_text()), pc::kTextScreenBytes));
}

} // namespace
