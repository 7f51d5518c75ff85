// The DOS window run by the test's process as the shell runs it (pc::dos_exec of BOXTERM.VLM on
// the test's board), with small programs of the test's own: the program's text drawn into the
// grid on the board's plane, the window kept until a left click on its X (a right click does
// nothing), the program run in its own directory and the start directory back afterwards, a
// program that cannot be started, a program that asks for the full screen, no memory.
#include "modules/boxterm/screen.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "pc/video.h"
#include "shell/records.h"
#include "tests/shell/shell_fixture.h"
#include "toolkit/param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef BOXTERM_PROGRAM
#error "BOXTERM_PROGRAM names the window's program"
#endif

namespace {

namespace fs = std::filesystem;
using namespace boxterm;

constexpr int kCloseX = kWinX2 - 25 + 6, kCloseY = kWinY1 + 6 + 6;
constexpr uint8_t kBack = 1, kText = 14;

class WindowTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        fs::copy_file(BOXTERM_PROGRAM, "BOXTERM.VLM");
        for (const char* f : {"msdos.fnt", "helvbld.fnt"})
            fs::copy_file(fs::path(VOLPANE_DATA_DIR) / f, f);
        CONFIG cfg{};
        cfg.col[kColDosBack] = kBack;
        cfg.col[kColDosText] = kText;
        std::strcpy(cfg.dos, "C:\\DOS");
        std::ofstream("SETUP.CFG", std::ios::binary)
            .write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
        fs::create_directory("SUB");
    }
    // A program of ours: a shell script at a host path of the drive.
    void program(const std::string& host, const std::string& body) {
        std::ofstream(host) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(host, fs::perms::owner_all);
    }
    void params(const char* file, const char* arg = "") {
        const int16_t fp = openpar("param.in", kParWrite);
        ASSERT_GE(fp, 0);
        settpar(fp, "FILE", file);
        settpar(fp, "ARG", arg);
        pc::dos_close(fp);
    }
    int16_t run() { return pc::dos_exec("C:\\BOXTERM.VLM", nullptr); }
    static uint8_t at(int x, int y) { return pc::video_plane()[y * pc::kScreenWidthPx + x]; }
    // Text-colour pixels of a cell of the grid.
    static int ink(int col, int row) {
        int n = 0;
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x)
                n += at(kX0 + col * kCellW + x, kY0 + row * kCellH + y) == kText;
        return n;
    }
    static int inked_cells(int row) {
        int last = -1;
        for (int c = 0; c < kCols; ++c)
            if (ink(c, row) > 0) last = c;
        return last + 1;
    }
};

TEST_F(WindowTest, TheProgramsTextStaysUntilALeftClickOnTheX) {
    program("SUB/PRINT.EXE", "pwd > WHERE.TXT\nprintf 'AB\\r\\nC\\n%s' \"$1\"");
    params("C:\\SUB\\PRINT.EXE", "an arg");
    ASSERT_EQ(pc::dos_chdir("C:\\"), 0);
    start_clock();
    queue_click(1000, kCloseX, kCloseY, 1); // the right button: nothing
    queue_click(2000, kCloseX, kCloseY);
    EXPECT_EQ(run(), 0);
    EXPECT_GE(pc::clock_ms() - t0_, 2000u) << "ended by the right click";
    // Row 0 "AB", row 1 "C", row 2 the argument, in the configured colours.
    EXPECT_EQ(inked_cells(0), 2);
    EXPECT_EQ(inked_cells(1), 1);
    EXPECT_EQ(inked_cells(2), 6);
    EXPECT_GT(ink(0, 0), 5);
    EXPECT_EQ(at(kX0 + 300, kY0 + 150), kBack);
    EXPECT_EQ(at(kX0 + 6 * 2 + 2, kY0 + 7), kBack) << "the cursor is erased at the end";
    // The program ran in its own directory; the window's start directory is back.
    std::string where;
    std::getline(std::ifstream("SUB/WHERE.TXT"), where);
    EXPECT_EQ(fs::path(where), fs::current_path() / "SUB");
    char cwd[80];
    ASSERT_EQ(pc::dos_getcwd(cwd, sizeof cwd), 0);
    EXPECT_STREQ(cwd, "C:\\");
}

TEST_F(WindowTest, AProgramThatCannotStartLeavesTwoLines) {
    params("C:\\NOPE.EXE");
    start_clock();
    queue_click(1000, kCloseX, kCloseY);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inked_cells(0), 0);
    EXPECT_EQ(inked_cells(1), 32); // "No es pot executar >C:\NOPE.EXE<"
    EXPECT_EQ(inked_cells(2), 32); // "Error: No such file or directory"
}

TEST_F(WindowTest, WithoutAParameterFileTheBannerRunsTheInterpreter) {
    // No "param.in": the banner, then the configured interpreter, C:\DOS\COMMAND.COM, which
    // this drive has not.
    start_clock();
    queue_click(1000, kCloseX, kCloseY);
    EXPECT_EQ(run(), 0);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(inked_cells(r), 44) << r;
    EXPECT_EQ(inked_cells(7), 39); // "No es pot executar >C:\DOS\COMMAND.COM<"
}

TEST_F(WindowTest, AProgramAskingForTheFullScreenEndsTheWindowWithoutAClick) {
    program("FULL.EXE", "printf 'in the window\\033[?1049hfull\\033[?1049l'");
    params("C:\\FULL.EXE");
    start_clock();
    EXPECT_EQ(run(), 0); // no click was queued
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_EQ(at(kX0 + 1, kY0 + 1), 0) << "graphics mode again, cleared";
}

TEST_F(WindowTest, CtrlCIsAnInterruptToTheProgramsGroup) {
    program("WAIT.EXE", "trap 'echo got INT; exit 3' INT\necho ready\n"
                        "while :; do sleep 0.05; done");
    params("C:\\WAIT.EXE");
    start_clock();
    queue_key(300, 0x2E03); // Ctrl+C from the BIOS keyboard
    queue_click(1500, kCloseX, kCloseY);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inked_cells(0), 5); // "ready"
    EXPECT_EQ(inked_cells(1), 9); // "^Cgot INT": the terminal echoes the key, as terminals do
}

TEST_F(WindowTest, ClosingTheWindowEndsAProgramThatIgnoresTheGentleSignals) {
    program("STUBBORN.EXE", "trap '' HUP TERM\necho $$ > PID.TXT\necho stubborn\n"
                            "while :; do sleep 0.05; done");
    params("C:\\STUBBORN.EXE");
    start_clock();
    queue_click(500, kCloseX, kCloseY);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inked_cells(0), 8);
    int pid = 0;
    std::ifstream("PID.TXT") >> pid;
    ASSERT_GT(pid, 0);
    // Gone, or a zombie that nobody has reaped yet: not running.
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
    const size_t paren = stat.rfind(')');
    if (paren != std::string::npos) {
        EXPECT_EQ(stat.substr(paren + 2, 1), "Z") << stat;
    }
}

TEST_F(WindowTest, NoMemoryForTheGridIsExitCode7) {
    void* taken = pc::farmalloc(pc::farcoreleft() - pc::kExecMinFreeBytes - 16);
    ASSERT_NE(taken, nullptr);
    params("C:\\NOPE.EXE");
    EXPECT_EQ(run(), 7);
    pc::farfree(taken);
}

} // namespace
