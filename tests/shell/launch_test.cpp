// Launching programs: the split of a path; "execprog.bat" as makebat writes it, and run by the
// command interpreter as the batch loop runs it; the file and the exit code every kind of
// object leaves when it launches full screen; texts that could add a command, or do not fit,
// refused with a box and nothing written; the extension boxes; modules and the DOS window; the
// typed-arguments window; a batch file that cannot be written; and the question of check.
#include "shell/launch.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "tests/shell/launch_fixture.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/tbox.h"
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef SHELL_FIXTURE_PROG
#error "SHELL_FIXTURE_PROG names the test program"
#endif
#ifndef SHELL_FIXTURE_MODULE
#error "SHELL_FIXTURE_MODULE names the test module"
#endif
#ifndef COMMAND_EXE
#error "COMMAND_EXE names the built command interpreter"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "OLD\r\n";
constexpr const char* kRefused = "I can't launch this object";
constexpr const char* kHead = "@echo off\r\n";

// The one-button box of a refusal.
BoxAnswer refusal(const char* why) {
    return {kRefused, why, kOk, nullptr, 1};
}

// The two extension boxes, the second answered with which (1 "Continue", 2 "Cancel").
std::vector<BoxAnswer> extension_boxes(const char* ext, int which) {
    return {{"Sorry but this file extension is", ext, kOk, nullptr, 1},
            {"So you can't launch it.", "It must be .EXE, .COM, .BAT o .VLM", "Continue", "Cancel",
             which}};
}

// The left-most and right-most columns of the box missatge draws for txt1 and txt2.
std::pair<int, int> box_columns(const char* t1, const char* t2) {
    uint8_t* const saved = acfnt;
    acfnt = bold;
    const int lt = std::max(txtlen(t1), txtlen(t2));
    acfnt = saved;
    return {320 - lt / 2 - 70, lt / 2 + 390};
}

// Success when the plane matches want inside the box of txt1 and txt2 (rows 120 to 250),
// whatever lies around it.
::testing::AssertionResult box_is(const planetest::Picture& want, const char* t1, const char* t2) {
    const auto [x1, x2] = box_columns(t1, t2);
    const uint8_t* got = pc::video_plane();
    for (int y = 120; y <= 250; ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x)
            if (got[y * 640 + x] != want[y * 640 + x])
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << "): " << int(got[y * 640 + x]) << " not "
                       << int(want[y * 640 + x]);
    return ::testing::AssertionSuccess();
}

class LaunchTest : public LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        write_host_file("EXECPROG.BAT", kOld);
    }
    // Runs exec_dos(n, ddpar) in a death test's child: a box nobody answers ends it by alarm.
    static void launch(int16_t n, const char* ddpar) {
        dying([n, ddpar] { exec_dos(n, ddpar); });
    }
    // Queues the keys of text, then Enter, from at_ms.
    void type(uint64_t at_ms, const char* text) {
        for (; *text; ++text, at_ms += 10)
            queue_key(at_ms, static_cast<uint16_t>(static_cast<unsigned char>(*text)));
        queue_key(at_ms, pc::kKeyEnter);
    }
};

using LaunchDeathTest = LaunchTest;

TEST_F(LaunchTest, SplitCutsAtTheLastBackslashAndRefusesPartsTooLong) {
    struct Case {
        const char* path;
        int16_t result;
        const char* dir;
        const char* file;
        bool logged;
    };
    const std::string dir29 = "C:\\" + std::string(26, 'D');
    const std::string dir30 = "C:\\" + std::string(27, 'D');
    const std::string long_dir = dir29 + "\\P.EXE", too_long_dir = dir30 + "\\P.EXE";
    const Case cases[] = {
        {"C:\\GAMES\\PLAY.EXE", 0, "C:\\GAMES", "PLAY.EXE", true},
        {"C:\\PLAY.EXE", 0, "C:", "PLAY.EXE", true},
        {"\\PLAY.EXE", 0, "", "PLAY.EXE", true},
        {"PLAY.EXE", 0, "", "PLAY.EXE", false},
        {"C:\\GAMES\\", 0, "C:\\GAMES", "", true},
        {"C:\\A\\B.C\\RUN.BAT", 0, "C:\\A\\B.C", "RUN.BAT", true},
        {long_dir.c_str(), 0, dir29.c_str(), "P.EXE", true},
        {"C:\\ABCDEFGHI.EXE", 0, "C:", "ABCDEFGHI.EXE", true},
        {too_long_dir.c_str(), -1, "", "", true},
        {"C:\\ABCDEFGHIJ.EXE", -1, "", "", true},
        {"ABCDEFGHIJ.EXE", -1, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pc::dos_delete(kErrorLogFile);
        char dir[kLaunchDirBytes], file[kLaunchFileBytes];
        std::memset(dir, 'x', sizeof dir);
        std::memset(file, 'x', sizeof file);
        EXPECT_EQ(split(c.path, dir, file), c.result);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(file, c.file);
        EXPECT_EQ(dos_file(kErrorLogFile), c.logged ? ">SplitFileName\r\n" : "<none>");
    }
}

TEST_F(LaunchTest, MakebatWritesTheDriveTheDirectoryAndTheProgram) {
    struct Case {
        const char* dir;
        const char* file;
        const char* param;
        bool pause;
        std::string text;
    };
    const Case cases[] = {
        {"C:\\GAMES", "PLAY.EXE", "-x 1", false, "C:\r\ncd C:\\GAMES\r\n.\\PLAY.EXE -x 1\r\n"},
        {"C:\\", "PLAY.EXE", "", false, "C:\r\ncd C:\\\r\n.\\PLAY.EXE\r\n"},
        {"", "PLAY.EXE", "", false, "PLAY.EXE\r\n"}, // found as DOS finds it, PATH too
        {"\\GAMES", "PLAY.COM", "a", false, "cd \\GAMES\r\n.\\PLAY.COM a\r\n"},
        {"d:", "X.COM", "", false, "d:\r\n.\\X.COM\r\n"},
        {"C:\\GAMES", "go.bat", "a b", false, "C:\r\ncd C:\\GAMES\r\ncall .\\go.bat a b\r\n"},
        {"C:\\GAMES", "PLAY.EXE", "", true, "C:\r\ncd C:\\GAMES\r\n.\\PLAY.EXE\r\npause\r\n"},
        {"C:\\100%", "P.EXE", "50% %PATH%", false,
         "C:\r\ncd C:\\100%%\r\n.\\P.EXE 50%% %%PATH%%\r\n"},
        {"", "C:PLAY.EXE", "", false, "C:PLAY.EXE\r\n"},
        {"C:\\GAMES", "DEL.EXE", "*.*", false, "C:\r\ncd C:\\GAMES\r\n.\\DEL.EXE *.*\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + c.file);
        EXPECT_EQ(makebat(c.dir, c.file, c.param, c.pause), 0);
        EXPECT_EQ(dos_file(kExecprogFile), kHead + c.text);
        EXPECT_EQ(dos_file("EXECPROG.TMP"), "<none>");
    }
}

TEST_F(LaunchTest, MakebatRefusesWhatCouldAddACommandAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        std::string dir, file, param;
    };
    const std::string ok_dir = "C:\\GAMES", ok_file = "PLAY.EXE";
    const Case cases[] = {
        {"CR LF in the arguments", ok_dir, ok_file, "a\r\necho x"},
        {"LF in the directory", "C:\\A\nB", ok_file, ""},
        {"Ctrl-Z", ok_dir, ok_file, "a\x1A"},
        {"Tab", ok_dir, ok_file, "a\tb"},
        {"another control byte", ok_dir, "P\x01.EXE", ""},
        {"DEL", ok_dir, ok_file, "\x7F"},
        {"<", ok_dir, ok_file, "<IN"},
        {">", ok_dir, ok_file, "> C:\\AUTOEXEC.BAT"},
        {"|", ok_dir, ok_file, "| DEL *.*"},
        {"> in the directory", "C:\\A>B", ok_file, ""},
        {"a directory of 30", "C:\\" + std::string(27, 'D'), ok_file, ""},
        {"a file of 14", ok_dir, "ABCDEFGHIJ.EXE", ""},
        {"arguments of 80", ok_dir, ok_file, std::string(80, 'a')},
        {"no file", ok_dir, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(makebat(c.dir.c_str(), c.file.c_str(), c.param.c_str()), -1);
        EXPECT_EQ(dos_file(kExecprogFile), kOld);
        EXPECT_EQ(dos_file("EXECPROG.TMP"), "<none>");
    }
    // The longest texts that fit are written, every "%" doubled.
    const std::string dir29 = "C:\\" + std::string(26, '%'), arg79(79, '%');
    EXPECT_EQ(makebat(dir29.c_str(), "ABCDEFGH.EXE", arg79.c_str(), true), 0);
    EXPECT_EQ(dos_file(kExecprogFile), std::string(kHead) + "C:\r\ncd C:\\" + std::string(52, '%') +
                                           "\r\n.\\ABCDEFGH.EXE " + std::string(158, '%') +
                                           "\r\npause\r\n");
}

TEST_F(LaunchTest, MakebatThatCannotWriteLeavesTheOldFileWhole) {
    fs::create_directory("EXECPROG.TMP"); // the scratch file cannot be made
    EXPECT_EQ(makebat("C:\\GAMES", "PLAY.EXE", ""), -1);
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
    EXPECT_EQ(clearbat(), -1);
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
    fs::remove("EXECPROG.TMP");
    EXPECT_EQ(clearbat(), 0);
    EXPECT_EQ(dos_file(kExecprogFile), kHead);
}

// execprog.bat run as the batch loop runs it: "call execprog.bat" from a batch file of the
// interpreter, then a line after it, which shows that control came back.
class ExecprogRunTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        report_ = (dir_ / "REPORT.TXT").string();
        setenv("LAUNCH_REPORT", report_.c_str(), 1);
        fs::create_directory("GAMES");
        fs::copy_file(SHELL_FIXTURE_PROG, "GAMES/PLAY.EXE");
        fs::copy_file(SHELL_FIXTURE_PROG, "GAMES/DEL.EXE");
        fs::copy_file(SHELL_FIXTURE_PROG, "PLAY.EXE");
        fs::copy_file(SHELL_FIXTURE_PROG, "AFTER.EXE");
        write_host_file("LOOP.BAT", "@echo off\r\ncall execprog.bat\r\nC:\\AFTER.EXE back\r\n");
        pc::video_set_mode(pc::kModeText); // the shell has left: the console has the keys
    }
    void TearDown() override {
        unsetenv("LAUNCH_REPORT");
        LaunchTest::TearDown();
    }
    // Runs "command /C LOOP.BAT" with input on its standard input: what it wrote.
    static std::string run_loop(const std::string& input) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            execl(COMMAND_EXE, COMMAND_EXE, "/C", "LOOP.BAT", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        close(in[1]);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        return text;
    }
    std::string report_;
};

TEST_F(ExecprogRunTest, TheInterpreterRunsTheProgramWithItsArgumentsAndComesBack) {
    const std::string games = "cwd " + (dir_ / "GAMES").string() + "\n";
    const std::string root = "cwd " + dir_.string() + "\n";
    const std::string back = "arg C:\\AFTER.EXE\narg back\n";
    write_host_file("GAMES/GO.BAT", "@echo off\r\nC:\\GAMES\\PLAY.EXE from-bat %1\r\n");
    struct Case {
        const char* what;
        const char* dir;
        const char* file;
        const char* param;
        bool pause;
        std::string report;
    };
    const Case cases[] = {
        {"a program in its directory", "C:\\GAMES", "PLAY.EXE", "one 50% %PATH% two", false,
         "arg C:\\GAMES\\PLAY.EXE\narg one\narg 50%\narg %PATH%\narg two\n" + games + back + games},
        {"a batch file, called", "C:\\GAMES", "GO.BAT", "x%", false,
         "arg C:\\GAMES\\PLAY.EXE\narg from-bat\narg x%\n" + games + back + games},
        {"a program named as a command of the interpreter", "C:\\GAMES", "DEL.EXE", "*.*", false,
         "arg C:\\GAMES\\DEL.EXE\narg *.*\n" + games + back + games},
        {"no directory: the current one", "", "PLAY.EXE", "", false,
         "arg C:\\PLAY.EXE\n" + root + back + root},
        {"the root of a bare drive", "C:\\", "PLAY.EXE", "a", true,
         "arg C:\\PLAY.EXE\narg a\n" + root + back + root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(pc::dos_chdir("C:\\"), 0);
        fs::remove(report_);
        ASSERT_EQ(makebat(c.dir, c.file, c.param, c.pause), 0);
        const std::string out = run_loop("k");
        EXPECT_EQ(host_file(report_), c.report) << out;
        EXPECT_EQ(out.find("Press any key") != std::string::npos, c.pause) << out;
        EXPECT_EQ(out.find("Bad command"), std::string::npos) << out;
    }
}

TEST_F(LaunchDeathTest, EachKindOfObjectLeavesItsBatchFileAndExitCode0) {
    struct Case {
        const char* what;
        OBJECTE o;
        const char* ddpar;
        const char* typed; // null: no keys
        int16_t dos_pause; // cfg.chk[3]
        std::string text;
    };
    const std::string games = "C:\r\ncd C:\\GAMES\r\n";
    const Case cases[] = {
        {"plain", program("C:\\GAMES\\PLAY.EXE", "-x"), nullptr, nullptr, 1,
         games + ".\\PLAY.EXE -x\r\n"},
        {"a batch file", program("C:\\GAMES\\GO.BAT", "a"), nullptr, nullptr, 1,
         games + "call .\\GO.BAT a\r\n"},
        {"no directory", program("PLAY.EXE"), nullptr, nullptr, 1, "PLAY.EXE\r\n"},
        {"an empty directory before the backslash", program("\\PLAY.EXE"), nullptr, nullptr, 1,
         "PLAY.EXE\r\n"},
        {"a bare drive", program("C:\\PLAY.EXE"), nullptr, nullptr, 1,
         "C:\r\ncd C:\\\r\n.\\PLAY.EXE\r\n"},
        {"lower case", program("c:\\games\\play.com"), nullptr, nullptr, 1,
         "c:\r\ncd c:\\games\r\n.\\play.com\r\n"},
        {"MS-Windows", program("C:\\APPS\\CALC.EXE", "/X", kStMsWindows), nullptr, nullptr, 1,
         "C:\r\ncd C:\\WIN\r\n.\\WIN.COM C:\\APPS\\CALC.EXE/X\r\n"},
        {"a dropped path", program("C:\\GAMES\\PLAY.EXE", "-a"), "C:\\DOCS\\A.TXT", nullptr, 1,
         games + ".\\PLAY.EXE -a C:\\DOCS\\A.TXT\r\n"},
        {"a dropped path, no arguments", program("C:\\GAMES\\PLAY.EXE"), "C:\\A.TXT", nullptr, 1,
         games + ".\\PLAY.EXE  C:\\A.TXT\r\n"},
        {"an empty dropped path", program("C:\\GAMES\\PLAY.EXE"), "", nullptr, 1,
         games + ".\\PLAY.EXE\r\n"},
        {"typed arguments", program("C:\\GAMES\\PLAY.EXE", "-a", kStDynamicArgs), nullptr, "b 5%",
         1, games + ".\\PLAY.EXE -a b 5%%\r\n"},
        {"typed arguments left empty", program("C:\\GAMES\\PLAY.EXE", "-a", kStDynamicArgs),
         nullptr, "", 1, games + ".\\PLAY.EXE -a \r\n"},
        {"dropped, then typed", program("C:\\GAMES\\PLAY.EXE", "", kStDynamicArgs), "C:\\A.TXT",
         "z", 1, games + ".\\PLAY.EXE  C:\\A.TXT z\r\n"},
        {"pause at exit", program("C:\\GAMES\\PLAY.EXE", "", kStPauseAtExit), nullptr, nullptr, 1,
         games + ".\\PLAY.EXE\r\npause\r\n"},
        {"pause after DOS applications", program("C:\\GAMES\\PLAY.EXE"), nullptr, nullptr, 0,
         games + ".\\PLAY.EXE\r\npause\r\n"},
        {"a % in the stored arguments", program("C:\\GAMES\\PLAY.EXE", "100%"), nullptr, nullptr, 1,
         games + ".\\PLAY.EXE 100%%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_objects({program("C:\\OTHER.EXE"), c.o});
        cfg.chk[kChkDosPause] = c.dos_pause;
        pc::video_set_mode(pc::kModeGraphics);
        start_clock();
        if (c.typed) type(50, c.typed);
        EXPECT_EXIT(launch(1, c.ddpar), ::testing::ExitedWithCode(kExitLaunch), "");
        EXPECT_EQ(dos_file(kExecprogFile), kHead + c.text);
        EXPECT_EQ(pc::events_pending(), 0u) << "the keys typed";
        EXPECT_EQ(pc::video_mode(), pc::kModeText) << "the shell left through adeuvl";
        EXPECT_NE(dos_file("elog.txt").find(">Quit"), std::string::npos);
    }
}

TEST_F(LaunchTest, TextsThatCouldAddACommandOrDoNotFitAreRefusedWithNothingWritten) {
    struct Case {
        const char* what;
        OBJECTE o;
        std::string ddpar;
        const char* typed; // null: no keys
        const char* why;
    };
    const std::string long_dir = "C:\\" + std::string(27, 'D') + "\\P.EXE";
    const std::string path44 = "C:\\APPS\\" + std::string(32, 'A') + ".EXE";
    const std::string par19(19, 'p'), drop44 = "C:\\" + std::string(41, 'd');
    const Case cases[] = {
        {"CR LF in the arguments", program("C:\\P.EXE", "a\r\nDEL *.*"), "", nullptr,
         "A control code in its arguments"},
        {"Ctrl-Z in the arguments", program("C:\\P.EXE", "a\x1A"), "", nullptr,
         "A control code in its arguments"},
        {"Tab in the arguments", program("C:\\P.EXE", "a\tb"), "", nullptr,
         "A control code in its arguments"},
        {"a control byte in the path", program("C:\\G\x01\\P.EXE"), "", nullptr,
         "A control code in its path"},
        {"LF in the path", program("C:\\G\n\\P.EXE"), "", nullptr, "A control code in its path"},
        {"> in the arguments", program("C:\\P.EXE", ">C:\\X"), "", nullptr,
         "A < > or | in its arguments"},
        {"< in the arguments", program("C:\\P.EXE", "<C:\\X"), "", nullptr,
         "A < > or | in its arguments"},
        {"| in the path", program("C:\\A|B\\P.EXE"), "", nullptr, "A < > or | in its path"},
        {"CR LF in the dropped path", program("C:\\P.EXE"), "C:\\A.TXT\r\nDEL *.*", nullptr,
         "A control code in the dropped path"},
        {"| in the dropped path", program("C:\\P.EXE"), "C:\\A|B", nullptr,
         "A < > or | in the dropped path"},
        {"> typed", program("C:\\P.EXE", "", kStDynamicArgs), "", "a>b",
         "A < > or | in the typed arguments"},
        {"| typed", program("C:\\P.EXE", "", kStDynamicArgs), "", "x | y",
         "A < > or | in the typed arguments"},
        {"a directory of 30", program(long_dir.c_str()), "", nullptr, "Too long: its directory"},
        {"a file of 14", program("C:\\ABCDEFGHIJ.EXE"), "", nullptr, "Too long: its file name"},
        {"stored and dropped over 79", program(path44.c_str(), par19.c_str(), kStMsWindows), drop44,
         nullptr, "Too long: the argument string"},
        {"typed over 79", program("C:\\P.EXE", par19.c_str(), kStDynamicArgs), drop44,
         "123456789012345678901234567890", "Too long: the argument string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_objects({c.o});
        const planetest::Picture want = boxes_alone({refusal(c.why)});
        // Typed keys come first; the box's answer after the last of them.
        run_answered(
            {refusal(c.why)},
            [&] {
                if (c.typed) type(5, c.typed);
                EXPECT_EQ(exec_dos(0, c.ddpar.c_str()), 0);
            },
            c.typed ? 800 : kFirstAnswerMs);
        EXPECT_TRUE(box_is(want, kRefused, c.why));
        EXPECT_EQ(dos_file(kExecprogFile), kOld);
        EXPECT_EQ(dos_file("EXECPROG.TMP"), "<none>");
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics) << "the shell stays";
    }
}

TEST_F(LaunchTest, AnMsWindowsDirectoryThatCouldAddACommandOrDoesNotFitIsRefused) {
    struct Case {
        const char* win;
        size_t bytes;
        const char* why;
    };
    const Case cases[] = {
        {"C:\\WIN\r\nDEL *.*", 16, "A control code in the MS-Windows directory"},
        {"C:\\WIN>X", 8, "A < > or | in the MS-Windows directory"},
        {"C:\\WWWWWWWWWWWWWWWWWWWWWWWWWWW", kCfgDirBytes, "Too long: the MS-Windows directory"},
    };
    put_objects({program("C:\\APPS\\CALC.EXE", "", kStMsWindows)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::memcpy(cfg.win, c.win, c.bytes); // the last one without its zero byte
        if (c.bytes < kCfgDirBytes) cfg.win[c.bytes] = 0;
        const planetest::Picture want = boxes_alone({refusal(c.why)});
        run_answered({refusal(c.why)}, [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
        EXPECT_TRUE(planetest::plane_is(want));
        EXPECT_EQ(dos_file(kExecprogFile), kOld);
    }
}

TEST_F(LaunchTest, AnExtensionOtherThanExeComOrBatAsksTwiceAndCancelLaunchesNothing) {
    struct Case {
        const char* path;
        const char* ext;
    };
    for (const Case c :
         {Case{"C:\\SETUP.vlm", ".vlm"}, Case{"C:\\README.TXT", ".TXT"},
          Case{"C:\\TOOLS\\NOEXT", ""}, Case{"C:\\A.B.EXE", ".B.EXE"}, Case{"C:\\X.Vlm", ".Vlm"}}) {
        SCOPED_TRACE(c.path);
        put_objects({program(c.path)});
        const planetest::Picture want = boxes_alone(extension_boxes(c.ext, 2));
        run_answered(extension_boxes(c.ext, 2), [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
        EXPECT_TRUE(planetest::plane_is(want));
        EXPECT_EQ(dos_file(kExecprogFile), kOld);
    }
}

TEST_F(LaunchDeathTest, ContinueAfterTheExtensionBoxesLaunchesFullScreen) {
    put_objects({program("C:\\TOOLS\\SETUP.vlm", "-q")});
    start_clock();
    answer(extension_boxes(".vlm", 1));
    EXPECT_EXIT(launch(0, nullptr), ::testing::ExitedWithCode(kExitLaunch), "");
    EXPECT_EQ(pc::events_pending(), 0u);
    EXPECT_EQ(dos_file(kExecprogFile),
              std::string(kHead) + "C:\r\ncd C:\\TOOLS\r\n.\\SETUP.vlm -q\r\n");
}

TEST_F(LaunchTest, APathThatNamesNoProgramIsRefusedAfterTheExtensionBoxes) {
    put_objects({program("C:\\GAMES\\")});
    std::vector<BoxAnswer> boxes = extension_boxes("", 1);
    boxes.push_back(refusal("No program in its path"));
    const planetest::Picture want = boxes_alone(boxes);
    run_answered(boxes, [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
    EXPECT_TRUE(planetest::plane_is(want));
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
}

TEST_F(LaunchTest, ABatchFileThatCannotBeWrittenIsToldAndTheShellStays) {
    put_objects({program("C:\\GAMES\\PLAY.EXE")});
    fs::create_directory("EXECPROG.TMP");
    const BoxAnswer box{"I can't write execprog.bat", "The program is not launched", kOk, nullptr,
                        1};
    const planetest::Picture want = boxes_alone({box});
    run_answered({box}, [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
    EXPECT_TRUE(planetest::plane_is(want));
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_EQ(dos_file("elog.txt"), "<none>") << "adeuvl never ran";
}

TEST_F(LaunchTest, TheArgumentsWindowStandsWhereItShouldAndEscGivesUp) {
    put_objects({program("C:\\GAMES\\PLAY.EXE", "", kStDynamicArgs)});
    cfg.col[kColWindowBar] = 0x4E;
    planetest::fill_plane(planetest::kBackground);
    start_clock();
    queue_key(50, 'a');
    queue_key(60, pc::kKeyEsc);
    EXPECT_EQ(exec_dos(0, nullptr), 0);
    EXPECT_EQ(pc::events_pending(), 0u);
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
    const planetest::Picture got(pc::video_plane(), pc::video_plane() + planetest::kPlaneBytes);

    // The same window drawn by hand: at (175,205)-(465,315) in the window colour, titled with
    // the path; the box of 39 characters of 6 pixels at (195,260) in the small font, holding
    // the "a" typed and the cursor after it; "<ESC> Cancel" in grey 8 at (345,282) in the small
    // font and "Arguments" in blue 1 at (200,248) in bold.
    planetest::fill_plane(planetest::kBackground);
    WINDOW w;
    winset(&w, 175, 205, 465, 315, 0x4E, "C:\\GAMES\\PLAY.EXE");
    windrw(&w);
    acfnt = tiny;
    char typed[kTypedArgBytes] = "a";
    std::memset(typed + 1, ' ', 38);
    TBOX t;
    tboxset(&t, 195, 260, 39, 6, typed);
    text(345, 282, 8, "<ESC> Cancel");
    acfnt = bold;
    text(200, 248, 1, "Arguments");
    tboxdrw(&t);
    acfnt = tiny;
    vline(195 + 8 + txtlen("a"), 262, 272, 0);
    acfnt = bold;
    EXPECT_TRUE(planetest::plane_is(got));
}

TEST_F(LaunchTest, AModulePathRunsTheModuleAloneWithoutArguments) {
    fs::create_directory("TOOLS");
    fs::copy_file(SHELL_FIXTURE_MODULE, "TOOLS/SETUP.VLM");
    write_host_file("MODCODES.TXT", "4");
    put_objects({program("C:\\TOOLS\\SETUP.VLM", "-x", kStDynamicArgs | kStWindowed)});
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(exec_dos(0, "C:\\DROPPED.TXT"), 0);
    EXPECT_EQ(host_file("MODRUNS.TXT"), "run 1 C:\\TOOLS\\SETUP.VLM\n");
    EXPECT_EQ(dos_file(kExecprogFile), kOld);
    EXPECT_EQ(dos_file("param.in"), "<none>") << "not the DOS window";
    EXPECT_EQ(pc::events_pending(), 0u);
}

TEST_F(LaunchTest, AWindowedObjectHandsItsPathAndStoredArgumentsToTheDosWindow) {
    put_objects({program("C:\\DEMO\\HELLO.EXE", "windowed", kStWindowed | kStDynamicArgs)});
    const BoxAnswer dos_error{"DOS Error", "No such file or directory", kOk, nullptr, 1};
    const planetest::Picture want = boxes_alone({dos_error});
    run_answered({dos_error}, [] { EXPECT_EQ(exec_dos(0, "C:\\DROPPED.TXT"), 0); });
    EXPECT_TRUE(box_is(want, dos_error.t1, dos_error.t2));
    EXPECT_EQ(pc::video_plane()[400 * 640 + 600], cfg.col[kColBackground])
        << "the desktop drawn before the window program starts";
    EXPECT_EQ(dos_file("param.in"), "FILE=C:\\DEMO\\HELLO.EXE\r\nARG=windowed\r\n");
    EXPECT_EQ(dos_file(kErrorLogFile),
              ">SplitFileName\r\n>Spawning (exec_vlm)...\r\nboxterm.vlm\r\n"
              ">End of spawning\r\n>DOS Error...\r\n"
              "No such file or directory\r\n");
    EXPECT_EQ(dos_file(kExecprogFile), kOld);

    // With the window program there, it is started and nothing is said.
    fs::copy_file(SHELL_FIXTURE_MODULE, "BOXTERM.VLM");
    write_host_file("MODCODES.TXT", "0");
    EXPECT_EQ(boxterm(0), 0);
    EXPECT_EQ(host_file("MODRUNS.TXT"), "run 1 C:\\BOXTERM.VLM\n");
    EXPECT_EQ(pc::events_pending(), 0u);
}

TEST_F(LaunchTest, WithoutAWholeParamInTheDosWindowIsNotStarted) {
    put_objects({program("C:\\DEMO\\HELLO.EXE", "windowed", kStWindowed)});
    fs::create_directory("PARAM.IN");
    const BoxAnswer box{"I can't write param.in", "The program is not launched", kOk, nullptr, 1};
    const planetest::Picture want = boxes_alone({box});
    run_answered({box}, [] { EXPECT_EQ(boxterm(0), 0); });
    EXPECT_TRUE(box_is(want, box.t1, box.t2));
    EXPECT_EQ(dos_file(kErrorLogFile), "<none>") << "no module started";
}

TEST_F(LaunchTest, CheckAsksAboutTheObjectThenRedrawsTheDesktop) {
    put_objects({program("C:\\P.EXE"), program("C:\\GAMES\\PLAY.EXE", "", 0, 40, 60,
                                               "ABCDEFGHIJKLMN", "OPQRSTUVWXYZ12")});
    // The box as missatge shows it, caught while it waits.
    const std::string want_shot = (dir_ / "want.png").string();
    const std::string got_shot = (dir_ / "got.png").string();
    const char* line = "ABCDEFGHIJKLMN OPQRSTUVWXYZ12";
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        const BoxAnswer box{"Launch this object ?", line, kOk, "Cancel", which};
        planetest::fill_plane(planetest::kBackground);
        start_clock();
        queue_snapshot(30, want_shot);
        answer({box});
        missatge(box.t1, box.t2, box.op1, box.op2);
        planetest::fill_plane(planetest::kBackground);
        drwdesktop(desk);
        const planetest::Picture desktop(pc::video_plane(),
                                         pc::video_plane() + planetest::kPlaneBytes);

        planetest::fill_plane(planetest::kBackground);
        start_clock();
        queue_snapshot(30, got_shot);
        answer({box});
        EXPECT_EQ(check("Launch this object ?", 1), which == 1 ? 1 : 0);
        EXPECT_EQ(pc::events_pending(), 0u);
        pc::Picture want, got;
        ASSERT_TRUE(pc::picture_read_png(want_shot.c_str(), want));
        ASSERT_TRUE(pc::picture_read_png(got_shot.c_str(), got));
        EXPECT_TRUE(want.pixels == got.pixels) << "the question over the object's two lines";
        EXPECT_TRUE(planetest::plane_is(desktop)) << "the whole desktop drawn again";
    }
}

} // namespace
} // namespace shelltest
