// The first-time installation, run in death tests' children (it always ends the process) on a
// drive laid out as C:\VOLPANE (the shell's directory, current), C:\DOS and C:\UTIL: the PATH
// offered in a cycle, a lower-case entry written as the system reports it, a missing directory
// said and the selection started over, "Quit" at the first box, "Add it" and "Don't add it",
// VL9.BAT byte for byte the machine's, an empty PATH's way out, names too long for their room
// refused, and files that cannot be written said so.
#include "shell/install.h"

#include "machine/demo_drive.h"
#include "pc/dosenv.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using shelltest::host_file;
using shelltest::write_host_file;

constexpr unsigned kInstallAlarmS = 30; // a child stuck in a box nobody answers ends by alarm
constexpr uint64_t kBoxStepMs = 550;    // between the answers of two boxes

// A box and the button that answers it (1 or 2).
struct Box {
    const char* t1;
    std::string t2;
    const char* op1;
    const char* op2;
    int which;
};

const Box kContinue{"Welcome to VL9 installation.", "Do you want to continue ?", "Continue", "Quit",
                    1};
const Box kQuitFirst{"Welcome to VL9 installation.", "Do you want to continue ?", "Continue",
                     "Quit", 2};
const Box kSelect{"VL9 have to create a VL9.BAT file", "in a PATH directory", " Select it ",
                  nullptr, 1};
const Box kDontAdd{"VL9.BAT can be added to autoexec.bat", "and be loaded after boot", "Add it",
                   "Don't add it", 2};
const Box kAdd{"VL9.BAT can be added to autoexec.bat", "and be loaded after boot", "Add it",
               "Don't add it", 1};
const Box kLast{"Now you must type VL9", "to run Volpane", " Quit ", nullptr, 1};

// The offer of a PATH entry, taken or passed over.
Box offer(const std::string& entry, bool take) {
    return {"VL9 is going to create VL9.BAT into", entry, " Ok ", "Another", take ? 1 : 2};
}
Box one_button(const char* t1, const std::string& t2, const char* op = " Ok ") {
    return {t1, t2, op, nullptr, 1};
}

// The whole installation in this process's child: standard output into "console.out".
void install() {
    shelltest::dying(
        [] {
            const int fd = open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            close(fd);
            firsttime();
        },
        kInstallAlarmS);
}

class InstallDeathTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(700);
        for (const char* d : {"VOLPANE", "DOS", "UTIL"}) std::filesystem::create_directory(d);
        home("C:\\VOLPANE");
    }
    void TearDown() override {
        chmod_all();
        shelltest::HeapDeskTest::TearDown();
    }
    // Makes dir the current directory of C:, the current drive: the shell's directory.
    static void home(const char* dir) {
        ASSERT_EQ(pc::dos_setdrive(2), 0);
        ASSERT_EQ(pc::dos_chdir(dir), 0);
    }
    static void set_path(const char* value) { ASSERT_EQ(pc::dos_setenv("PATH", value), 0); }
    // Queues the answers, one box after the other.
    void answer(const std::vector<Box>& boxes) {
        start_clock();
        uint64_t at = 50;
        for (const Box& b : boxes) {
            const auto [x, y] = shelltest::box_button(b.t1, b.t2.c_str(), b.op1, b.op2, b.which);
            queue_click(at, x, y);
            at += kBoxStepMs;
        }
    }
    // Runs the installation with those answers on the graphics screen: it ends with exit code
    // 4, having taken them all. The shell's drive and directory are made current again
    // afterwards (the child's changes are the board's).
    void run(const std::vector<Box>& boxes, const char* h = "C:\\VOLPANE") {
        // The graphics screen of start-up (an installation before ends in text mode).
        pc::video_set_mode(pc::kModeGraphics);
        mouse_beg();
        answer(boxes);
        EXPECT_EXIT(install(), ::testing::ExitedWithCode(kExitStop), "");
        EXPECT_EQ(pc::events_pending(), 0u) << "every box shown and answered";
        home(h);
    }
    // Host files given back their write permission, so that the directory can go.
    void chmod_all() {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
            chmod(e.path().c_str(), 0755);
    }
};

TEST_F(InstallDeathTest, QuitAtTheFirstBoxLeavesWithOnlyTheWindowListWritten) {
    set_path("C:\\DOS");
    run({kQuitFirst});
    EXPECT_EQ(host_file("VOLPANE/ENVIRON"), "") << "written, without entries";
    EXPECT_NE(host_file("VOLPANE/ELOG.TXT").find(">Quit"), std::string::npos) << "adeuvl's end";
    EXPECT_EQ(host_file("DOS/VL9.BAT"), "<none>");
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "<none>");
    EXPECT_EQ(host_file("console.out"), "");
}

TEST_F(InstallDeathTest, ThePathIsOfferedInACycle) {
    set_path("C:\\DOS;C:\\UTIL");
    struct Case {
        int passed; // entries passed over with "Another"
        const char* chosen;
    };
    for (const Case c : {Case{0, "DOS"}, Case{1, "UTIL"}, Case{2, "DOS"}, Case{3, "UTIL"}}) {
        SCOPED_TRACE(c.passed);
        std::vector<Box> boxes{kContinue, kSelect};
        const char* entries[] = {"C:\\DOS", "C:\\UTIL"};
        for (int i = 0; i < c.passed; ++i) boxes.push_back(offer(entries[i % 2], false));
        boxes.push_back(offer(entries[c.passed % 2], true));
        boxes.insert(boxes.end(), {kDontAdd, kLast});
        run(boxes);
        const std::string other = std::string(c.chosen) == "DOS" ? "UTIL" : "DOS";
        EXPECT_EQ(host_file(std::string(c.chosen) + "/VL9.BAT"),
                  machine::vl9_bat_text("C:\\VOLPANE", std::string("C:\\") + c.chosen));
        EXPECT_EQ(host_file(other + "/VL9.BAT"), "<none>");
        std::filesystem::remove(std::string(c.chosen) + "/VL9.BAT");
    }
}

TEST_F(InstallDeathTest, TheBatchFileIsTheMachinesByteForByteAndTheInstallationEnds) {
    set_path("C:\\DOS;C:\\UTIL");
    run({kContinue, kSelect, offer("C:\\DOS", true), kDontAdd, kLast});
    EXPECT_EQ(host_file("DOS/VL9.BAT"), machine::vl9_bat_text("C:\\VOLPANE", "C:\\DOS"));
    EXPECT_EQ(host_file("console.out"), "Please type VL9 or read VL9.DOC\n");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "<none>") << "\"Don't add it\" makes none";
    EXPECT_EQ(host_file("VOLPANE/ENVIRON"), "<none>") << "not through adeuvl";
    EXPECT_EQ(host_file("VOLPANE/ELOG.TXT"), "<none>") << "the log not rotated";
}

TEST_F(InstallDeathTest, ALowerCaseEntryIsWrittenAsTheSystemReportsIt) {
    set_path("c:\\util");
    run({kContinue, kSelect, offer("c:\\util", true), kDontAdd, kLast});
    const std::string bat = host_file("UTIL/VL9.BAT");
    EXPECT_EQ(bat, machine::vl9_bat_text("C:\\VOLPANE", "C:\\UTIL"));
    EXPECT_NE(bat.find("\r\nC:\r\ncd C:\\UTIL\r\n"), std::string::npos);
}

TEST_F(InstallDeathTest, AMissingDirectoryIsSaidAndTheSelectionStartsOver) {
    struct Case {
        const char* entry;
        const char* shown; // the box's second line
    };
    for (const Case c :
         {Case{"C:\\NOPE", "C:\\NOPE"}, Case{"q:\\bin", "Q:\\bin"}, Case{"NOPE", "NOPE"}}) {
        SCOPED_TRACE(c.entry);
        set_path((std::string(c.entry) + ";C:\\DOS").c_str());
        run({kContinue, kSelect, offer(c.entry, true),
             one_button("The directory does not exist", c.shown), offer(c.entry, false),
             offer("C:\\DOS", true), kDontAdd, kLast});
        EXPECT_EQ(host_file("DOS/VL9.BAT"), machine::vl9_bat_text("C:\\VOLPANE", "C:\\DOS"))
            << "the shell's directory was current again";
        std::filesystem::remove("DOS/VL9.BAT");
    }
}

TEST_F(InstallDeathTest, AddItAppendsTheLineEachTimeDontAddItLeavesTheFile) {
    set_path("C:\\DOS");
    const std::vector<Box> add{kContinue, kSelect, offer("C:\\DOS", true), kAdd, kLast};
    const std::vector<Box> dont{kContinue, kSelect, offer("C:\\DOS", true), kDontAdd, kLast};
    const std::string line = "\r\nC:\\DOS\\vl9.bat\r\n";

    run(add);
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), line) << "made when it is missing";
    write_host_file("AUTOEXEC.BAT", "PROMPT $P$G\r\n");
    run(add);
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "PROMPT $P$G\r\n" + line);
    run(add);
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "PROMPT $P$G\r\n" + line + line) << "added twice";
    run(dont);
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "PROMPT $P$G\r\n" + line + line);

    // The root ends in its backslash already.
    set_path("C:\\");
    run({kContinue, kSelect, offer("C:\\", true), kAdd, kLast});
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "PROMPT $P$G\r\n" + line + line + "\r\nC:\\vl9.bat\r\n");
    EXPECT_EQ(host_file("VL9.BAT"), machine::vl9_bat_text("C:\\VOLPANE", "C:\\"));
}

TEST_F(InstallDeathTest, AnEmptyOrMissingPathOffersTheWayOut) {
    for (const char* path : {static_cast<const char*>(nullptr), ";", ";;"}) {
        SCOPED_TRACE(path ? path : "(unset)");
        set_path(path);
        run({kContinue, kSelect,
             one_button("There is no directory in the PATH", "to create VL9.BAT into", " Quit ")});
        EXPECT_EQ(host_file("VOLPANE/ENVIRON"), "") << "left through adeuvl";
        EXPECT_EQ(host_file("console.out"), "");
        std::filesystem::remove("VOLPANE/ENVIRON");
    }
}

TEST_F(InstallDeathTest, AnEntryTooLongForItsRoomIsRefusedNeverCut) {
    // Full forms of 31 characters leave the autoexec line 39, the most it holds; 32 do not.
    std::filesystem::create_directories("ABCDEFGH/ABCDEFGH/ABCDEFGH/A");
    std::filesystem::create_directories("ABCDEFGH/ABCDEFGH/ABCDEFGH/AB");
    const std::string fits = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\A";
    const std::string over = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\AB";
    const std::string huge = "C:\\" + std::string(77, 'X'); // 80 characters

    for (const std::string& entry : {over, huge}) {
        SCOPED_TRACE(entry);
        set_path((entry + ";C:\\DOS").c_str());
        run({kContinue, kSelect, offer(entry, true),
             one_button("This directory name is too long", entry), offer(entry, false),
             offer("C:\\DOS", true), kDontAdd, kLast});
        EXPECT_EQ(host_file("DOS/VL9.BAT"), machine::vl9_bat_text("C:\\VOLPANE", "C:\\DOS"));
        EXPECT_EQ(host_file("ABCDEFGH/ABCDEFGH/ABCDEFGH/AB/VL9.BAT"), "<none>");
        std::filesystem::remove("DOS/VL9.BAT");
    }

    set_path(fits.c_str());
    run({kContinue, kSelect, offer(fits, true), kAdd, kLast});
    EXPECT_EQ(host_file("ABCDEFGH/ABCDEFGH/ABCDEFGH/A/VL9.BAT"),
              machine::vl9_bat_text("C:\\VOLPANE", fits));
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "\r\n" + fits + "\\vl9.bat\r\n");
}

TEST_F(InstallDeathTest, AShellDirectoryTooLongForTheConfigurationIsRefused) {
    set_path("C:\\DOS");
    // 29 characters are the most cfg.dir holds.
    std::filesystem::create_directories("ABCDEFGH/ABCDEFGH/ABCDEFGH");
    std::filesystem::create_directories("ABCDEFGH/ABCDEFGH/ABCDEFG/X");
    const char* fits = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";
    home(fits);
    run({kContinue, kSelect, offer("C:\\DOS", true), kDontAdd, kLast}, fits);
    EXPECT_EQ(host_file("DOS/VL9.BAT"), machine::vl9_bat_text(fits, "C:\\DOS"));
    std::filesystem::remove("DOS/VL9.BAT");

    const char* over = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFG\\X"; // 30
    home(over);
    run({kContinue, kSelect, offer("C:\\DOS", true),
         one_button("Volpane's directory name is too long", "(29 characters at most)", " Quit ")},
        over);
    EXPECT_EQ(host_file("DOS/VL9.BAT"), "<none>");
    EXPECT_EQ(host_file("ABCDEFGH/ABCDEFGH/ABCDEFG/X/ENVIRON"), "") << "left through adeuvl";
}

TEST_F(InstallDeathTest, AFileThatCannotBeWrittenIsSaidNeverReportedAsDone) {
    set_path("C:\\DOS;C:\\UTIL");
    write_host_file("DOS/VL9.BAT", "old");
    ASSERT_EQ(chmod("DOS/VL9.BAT", 0444), 0);
    run({kContinue, kSelect, offer("C:\\DOS", true),
         one_button("I can't create VL9.BAT into", "C:\\DOS"), offer("C:\\DOS", false),
         offer("C:\\UTIL", true), kDontAdd, kLast});
    EXPECT_EQ(host_file("DOS/VL9.BAT"), "old");
    EXPECT_EQ(host_file("UTIL/VL9.BAT"), machine::vl9_bat_text("C:\\VOLPANE", "C:\\UTIL"));

    write_host_file("AUTOEXEC.BAT", "PROMPT $P$G\r\n");
    ASSERT_EQ(chmod("AUTOEXEC.BAT", 0444), 0);
    run({kContinue, kSelect, offer("C:\\DOS", false), offer("C:\\UTIL", true), kAdd,
         one_button("I can't add VL9.BAT to", "C:\\autoexec.bat"), kLast});
    EXPECT_EQ(host_file("AUTOEXEC.BAT"), "PROMPT $P$G\r\n");
    EXPECT_EQ(host_file("console.out"), "Please type VL9 or read VL9.DOC\n");
}

} // namespace
