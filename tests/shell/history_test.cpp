// The run history: an entry written for each launch and found again by its object's folder,
// index and path; at most 16 objects, the oldest dropped; a full-screen launch completed by
// the next start from the board's note and SCREEN.BAK; a window launch from what the DOS
// window gave back; short, corrupt or foreign files ignored with a line in the log; the help
// line's texts and their pixels; Ctrl+F5 showing an object's own last screen.
#include "shell/history.h"

#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/lastrun.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/events.h"
#include "shell/events_pass.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/resident.h"
#include "shell/shutdown.h"
#include "tests/shell/console_stand_in.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shelltest::BoxAnswer;
using shelltest::ConsoleStandIn;
using shelltest::dying;
using shelltest::host_file;
using shelltest::program;
using shelltest::write_host_file;

constexpr const char* kLogBad = ">>History: HISTORY.DAT is corrupt, ignored\r\n";
constexpr int kPassLimit = 20000;
constexpr uint16_t kKeyCtrlF5 = 0x6200;
constexpr uint16_t kKeyAltF5 = 0x6C00;

// A text screen of one character and attribute everywhere.
std::string screen_of(char c, char attr) {
    std::string s(pc::kTextScreenBytes, c);
    for (size_t i = 1; i < s.size(); i += 2) s[i] = attr;
    return s;
}

// The history file as it lies on disk, parsed (n -1 when it does not parse).
RUNS on_disk() {
    static RUNS r;
    const std::string b = host_file(kHistoryFile);
    if (history_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &r) != 0) r.n = -1;
    return r;
}

// Waits until a second of the DOS clock begins, so that what follows within it reads the same
// second.
void to_second_start() {
    pc::delay(static_cast<uint32_t>(1000 - pc::clock_ms() % 1000));
}

class HistoryTest : public shelltest::LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        ws_ = WAITSTATE{};
        sel = -1;
        selfol = nullptr;
    }
    void TearDown() override {
        sel = -1;
        selfol = nullptr;
        LaunchDeskTest::TearDown();
    }
    // The entry of object n of the desktop, which must exist.
    static RUNENTRY entry(int16_t n) {
        RUNENTRY e{};
        EXPECT_TRUE(history_find(n, &e)) << "object " << n;
        return e;
    }
    // Runs event-loop passes until one is not idle (or no key is left to take).
    int16_t pass() {
        for (int i = 0; i < kPassLimit; ++i) {
            const int16_t r = wait_pass(&ws_);
            if (r != kPassIdle) return r;
            if (!pc::key_waiting() && pc::events_pending() == 0) return kPassIdle;
        }
        return -100;
    }
    // The help line's pixels now.
    static std::vector<uint8_t> help_panel() {
        std::vector<uint8_t> v;
        for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
            for (int x = kHelpX1Px; x <= kHelpX2Px; ++x)
                v.push_back(pc::video_plane()[y * 640 + x]);
        return v;
    }
    // The help line's pixels as helpmsg(text) alone draws them (the plane is put back).
    static std::vector<uint8_t> help_panel_of(const char* text) {
        const std::vector<uint8_t> saved(pc::video_plane(), pc::video_plane() + 640 * 480);
        helpmsg(text);
        std::vector<uint8_t> v = help_panel();
        std::memcpy(pc::video_plane(), saved.data(), saved.size());
        return v;
    }
    WAITSTATE ws_{};
};

TEST_F(HistoryTest, AWindowRunIsKeptAndFoundByItsFolderIndexAndPath) {
    put_objects(
        {program("C:\\A.EXE"), program("C:\\B.EXE", "", 0, 120), program("C:\\B.EXE", "", 0, 200)});
    RUNENTRY none;
    EXPECT_FALSE(history_find(0, &none)) << "no file: no history";
    ASSERT_EQ(history_begin(kDeskFile, 1, obj[1], kRunWindow), 0);
    EXPECT_EQ(entry(1).state, kRunPending);
    pc::delay(2500);
    ASSERT_EQ(history_end(3, nullptr), 0);
    const RUNENTRY e = entry(1);
    EXPECT_EQ(e.state, kRunEnded);
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.kind, kRunWindow);
    EXPECT_EQ(e.duration_ms, 2500u);
    EXPECT_EQ(e.has_screen, 0);
    EXPECT_EQ(host_file(kHistoryFile).size(), size_t{kHistoryHeaderBytes + kHistoryEntryBytes});
    EXPECT_EQ(history_end(0, nullptr), -1) << "nothing pending any more";

    EXPECT_FALSE(history_find(0, &none)) << "another object";
    EXPECT_FALSE(history_find(2, &none)) << "the same path at another index";
    // Its path changed (properties): it is no longer the object that ran.
    shell::field_set(obj[1].pth, "C:\\C.EXE");
    EXPECT_FALSE(history_find(1, &none));
    // Moved to index 0 with its path the only one of its kind: found all the same.
    put_objects({program("C:\\B.EXE"), program("C:\\A.EXE", "", 0, 120)});
    EXPECT_EQ(entry(0).code, 3);
    EXPECT_FALSE(history_find(1, &none));
    // Its next run replaces that entry: one entry an object.
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    ASSERT_EQ(history_end(6, nullptr), 0);
    EXPECT_EQ(on_disk().n, 1);
    EXPECT_EQ(entry(0).code, 6);
}

TEST_F(HistoryTest, SixteenObjectsAreKeptTheOldestDroppedAndARunReplacesItsObjectsEntry) {
    std::vector<OBJECTE> objs;
    for (int i = 0; i < kMaxObjects; ++i) {
        char pth[16];
        std::snprintf(pth, sizeof pth, "C:\\P%d.EXE", i);
        objs.push_back(program(pth));
    }
    put_objects(objs);
    for (int16_t i = 0; i < 20; ++i) {
        ASSERT_EQ(history_begin(kDeskFile, i, obj[i], kRunWindow), 0);
        ASSERT_EQ(history_end(i, nullptr), 0);
    }
    RUNS r = on_disk();
    ASSERT_EQ(r.n, kHistoryEntries);
    EXPECT_EQ(r.e[0].pos, 4) << "the four oldest dropped";
    EXPECT_EQ(r.e[15].pos, 19);
    RUNENTRY e;
    EXPECT_FALSE(history_find(3, &e));
    EXPECT_EQ(entry(4).code, 4);
    // A new run of object 4 replaces its entry and becomes the newest: nothing else goes.
    ASSERT_EQ(history_begin(kDeskFile, 4, obj[4], kRunWindow), 0);
    ASSERT_EQ(history_end(40, nullptr), 0);
    r = on_disk();
    ASSERT_EQ(r.n, kHistoryEntries);
    EXPECT_EQ(r.e[0].pos, 5);
    EXPECT_EQ(r.e[15].pos, 4);
    EXPECT_EQ(r.e[15].code, 40);
    EXPECT_EQ(host_file(kHistoryFile).size(),
              size_t{kHistoryHeaderBytes} + size_t{kHistoryEntryBytes} * kHistoryEntries);
}

TEST_F(HistoryTest, ASaveThatCannotReplaceTheFileLeavesTheOldOneAndSaysSo) {
    put_objects({program("C:\\A.EXE")});
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    ASSERT_EQ(history_end(5, nullptr), 0);
    const std::string before = host_file(kHistoryFile);
    pc::dos_delete(kErrorLogFile);
    // A directory in the file's place: the scratch file cannot be moved over it.
    fs::rename(kHistoryFile, "KEEP");
    fs::create_directory(kHistoryFile);
    EXPECT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), -1);
    EXPECT_EQ(shelltest::dos_file(kErrorLogFile), ">>History: not saved\r\n");
    for (const fs::directory_entry& d : fs::directory_iterator("."))
        EXPECT_NE(d.path().extension(), ".TMP") << "no scratch file left: " << d.path();
    fs::remove(kHistoryFile);
    fs::rename("KEEP", kHistoryFile);
    EXPECT_EQ(host_file(kHistoryFile), before);
    EXPECT_EQ(entry(0).code, 5);
}

TEST_F(HistoryTest, ShortCorruptOrForeignFilesAreIgnoredWithALineInTheLog) {
    put_objects({program("C:\\A.EXE")});
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    ASSERT_EQ(history_end(7, nullptr), 0);
    const std::string good = host_file(kHistoryFile);
    const size_t e0 = kHistoryHeaderBytes; // the first entry's first byte
    // Byte offsets in an entry: folder 0, pos 13, hash 15, kind 19, state 20, code 21, started
    // 23, duration 27, boot 31, start 39, seq 47, has_screen 51.
    const auto with = [&](size_t at, char v) {
        std::string b = good;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"a header cut short", good.substr(0, 5)},
        {"an entry cut short", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"a folder file's bytes", std::string("\x01\x00", 2) + std::string(8, '\0')},
        {"another version", with(4, 2)},
        {"more entries than kept", with(5, static_cast<char>(kHistoryEntries + 1))},
        {"a count the bytes do not hold", with(5, 2)},
        {"spare bytes set", with(6, 1)},
        {"a folder name not ended",
         [&] {
             std::string b = good;
             std::memset(&b[e0], 'A', kFolderFileBytes);
             return b;
         }()},
        {"a folder name with a directory",
         [&] {
             std::string b = good;
             std::memcpy(&b[e0], "..\\X.GRP\0", 9);
             return b;
         }()},
        {"a negative index", with(e0 + 14, static_cast<char>(0x80))},
        {"an index past the folder", with(e0 + 13, kMaxObjects)},
        {"an unknown kind", with(e0 + 19, 3)},
        {"an unknown state", with(e0 + 20, 9)},
        {"a screen flag of 2", with(e0 + 51, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file(kHistoryFile, c.bytes);
        pc::dos_delete(kErrorLogFile);
        RUNENTRY e;
        EXPECT_FALSE(history_find(0, &e));
        char text[80] = "x";
        EXPECT_FALSE(history_help(0, text, sizeof text));
        EXPECT_STREQ(text, "");
        EXPECT_EQ(shelltest::dos_file(kErrorLogFile), std::string(kLogBad) + kLogBad);
        EXPECT_EQ(history_restart(), 0);
        EXPECT_EQ(host_file(kHistoryFile), c.bytes) << "a start does not write over it";
        // The next launch writes a whole new file.
        ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
        EXPECT_EQ(on_disk().n, 1);
    }
    EXPECT_EQ(with(e0 + 51, 1).size(), good.size()) << "the offsets lie inside an entry";
    RUNS r;
    EXPECT_EQ(history_parse(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &r), 0);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.e[0].code, 7);
}

// A full-screen launch as the batch loop carries it: the entry written by exec_dos before the
// shell leaves, the program noted by the interpreter, the next start completing it.
class FullScreenHistoryTest : public HistoryTest {
  protected:
    void SetUp() override {
        HistoryTest::SetUp();
        put_objects({program("C:\\DEMO\\EXITCODE.EXE", "3")});
        write_host_file(kExecprogFile, "@echo off\r\n");
    }
    // exec_dos in a death test's child: it leaves with the launch's code.
    static void launch() {
        EXPECT_EXIT(dying([] { exec_dos(0, nullptr); }), ::testing::ExitedWithCode(kExitLaunch),
                    "");
    }
};

TEST_F(FullScreenHistoryTest, TheNextStartCompletesTheLaunchFromTheBoardsNoteAndTheSavedScreen) {
    struct Case {
        const char* name;
        bool shell_noted;    // the interpreter noted the shell leaving
        const char* program; // noted after that; null: none
        int16_t code;
        uint8_t state;
    };
    const Case cases[] = {
        {"exit 3", true, "C:\\DEMO\\EXITCODE.EXE", 3, kRunEnded},
        {"a crash", true, "C:\\DEMO\\EXITCODE.EXE", pc::kExitCritical | 11, kRunEnded},
        {"the last program of a batch file", true, "C:\\DOS\\FIND.EXE", 1, kRunEnded},
        {"a shell started by hand", false, "C:\\DEMO\\EXITCODE.EXE", 4, kRunEnded},
        {"only the shell leaving", true, nullptr, 0, kRunUnseen},
        {"nothing after the launch", false, nullptr, 0, kRunUnseen},
    };
    const std::string left = screen_of('E', 0x1E);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(kHistoryFile);
        pc::lastrun_note("C:\\BEFORE.EXE", 9, pc::clock_ms(), pc::clock_ms()); // before the launch
        launch();
        RUNS r = on_disk();
        ASSERT_EQ(r.n, 1);
        EXPECT_EQ(r.e[0].state, kRunPending);
        EXPECT_EQ(r.e[0].kind, kRunFull);
        const uint32_t launched_s = r.e[0].started_s;
        pc::delay(1000);
        if (c.shell_noted) pc::lastrun_note("C:\\VOLPANE\\volpane.exe", 0, 0, pc::clock_ms());
        if (c.program) {
            const uint64_t start = pc::clock_ms();
            pc::delay(4000);
            pc::lastrun_note(c.program, c.code, start, pc::clock_ms());
        }
        write_host_file(kScreenFile, left);
        pc::delay(3000);
        ASSERT_EQ(history_restart(), 0);
        const RUNENTRY e = entry(0);
        EXPECT_EQ(e.state, c.state);
        EXPECT_EQ(e.code, c.state == kRunEnded ? c.code : 0);
        EXPECT_EQ(e.has_screen, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.screen), sizeof e.screen), left);
        if (c.state == kRunEnded) {
            EXPECT_EQ(e.duration_ms, 4000u);
            EXPECT_GE(e.started_s, launched_s);
        }
        EXPECT_EQ(history_restart(), 0);
        EXPECT_EQ(entry(0).state, c.state) << "a second start changes nothing";
    }
}

TEST_F(FullScreenHistoryTest, ALaunchOfAnotherBootOrAWindowRunLeftPendingIsUnseen) {
    launch();
    ASSERT_EQ(history_begin(kDeskFile, 1, program("C:\\W.EXE"), kRunWindow), 0);
    // The entry as another boot of the board wrote it.
    std::string b = host_file(kHistoryFile);
    b[kHistoryHeaderBytes + 32] ^= 0x55; // a byte of its boot
    write_host_file(kHistoryFile, b);
    pc::lastrun_note("C:\\DEMO\\EXITCODE.EXE", 3, pc::clock_ms(), pc::clock_ms());
    write_host_file(kScreenFile, std::string(10, 'x')); // no whole screen either
    ASSERT_EQ(history_restart(), 0);
    const RUNS r = on_disk();
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.e[0].state, kRunUnseen);
    EXPECT_EQ(r.e[0].has_screen, 0);
    EXPECT_EQ(r.e[1].state, kRunUnseen);
}

TEST_F(HistoryTest, AWindowLaunchKeepsWhatTheDosWindowGaveBack) {
    put_objects({program("C:\\DEMO\\HELLO.EXE", "", kStWindowed)});
    // No window program: the start fails.
    const BoxAnswer dos_error{"DOS Error", "No such file or directory", kOk, nullptr, 1};
    run_answered({dos_error}, [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
    EXPECT_EQ(entry(0).state, kRunNotStarted);
    // A window program that ends with 3: the box says so and the run keeps it.
    fs::copy_file(SHELL_FIXTURE_MODULE, "BOXTERM.VLM");
    write_host_file("MODCODES.TXT", "3");
    const BoxAnswer failed{"An error has been", "detected", kOk, nullptr, 1};
    run_answered({failed}, [] { EXPECT_EQ(exec_dos(0, nullptr), 0); });
    RUNENTRY e = entry(0);
    EXPECT_EQ(e.state, kRunEnded);
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.kind, kRunWindow);
    // The window's child noted by the window (or the interpreter it runs) is taken instead.
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    pc::lastrun_note("C:\\DEMO\\HELLO.EXE", pc::kExitCtrlC, pc::clock_ms(), pc::clock_ms() + 700);
    const std::string grid = screen_of('W', 0x07);
    ASSERT_EQ(history_end(0, reinterpret_cast<const uint8_t*>(grid.data())), 0);
    e = entry(0);
    EXPECT_EQ(e.code, pc::kExitCtrlC);
    EXPECT_EQ(e.duration_ms, 700u);
    EXPECT_EQ(e.has_screen, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.screen), sizeof e.screen), grid);
}

TEST(HistoryText, TellsHowTheLastRunEndedAndHowLongAgo) {
    struct Case {
        uint8_t state;
        int16_t code;
        uint32_t duration_ms;
        uint32_t ago_s; // from the start
        const char* text;
    };
    const Case cases[] = {
        {kRunEnded, 0, 0, 12, "last run: exit 0, 12 s ago"},
        {kRunEnded, 3, 5000, 17, "last run: exit 3, 12 s ago"},
        {kRunEnded, 255, 0, 59, "last run: exit 255, 59 s ago"},
        {kRunEnded, 1, 0, 60, "last run: exit 1, 1 min ago"},
        {kRunEnded, 1, 0, 3599, "last run: exit 1, 59 min ago"},
        {kRunEnded, 1, 0, 3600, "last run: exit 1, 1 h ago"},
        {kRunEnded, 1, 0, 86399, "last run: exit 1, 23 h ago"},
        {kRunEnded, 1, 0, 86400, "last run: exit 1, 1 day ago"},
        {kRunEnded, 1, 0, 3 * 86400 + 5, "last run: exit 1, 3 days ago"},
        {kRunEnded, pc::kExitCritical | 11, 0, 5, "last run: signal 11, 5 s ago"},
        {kRunEnded, pc::kExitCtrlC, 0, 5, "last run: broken off, 5 s ago"},
        {kRunNotStarted, 0, 0, 5, "last run: not started, 5 s ago"},
        {kRunUnseen, 0, 0, 120, "last run: end not seen, 2 min ago"},
        {kRunPending, 0, 0, 7, "last run: end not seen, 7 s ago"},
        {kRunEnded, 0, 9000, 3, "last run: exit 0, 0 s ago"}, // the clock set back
    };
    constexpr uint32_t kStart = 1000000;
    for (const Case& c : cases) {
        RUNENTRY e{};
        e.state = c.state;
        e.code = c.code;
        e.duration_ms = c.duration_ms;
        e.started_s = kStart;
        char out[80];
        history_text(e, kStart + c.ago_s, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
    RUNENTRY e{};
    e.state = kRunEnded;
    char small[12];
    history_text(e, 0, small, sizeof small);
    EXPECT_STREQ(small, "last run: e") << "cut to its buffer";
}

TEST_F(HistoryTest, ThePointerOnAnObjectThatRanShowsItsLastRunInTheHelpLine) {
    put_objects({program("C:\\A.EXE", "", 0, 40, 60), program("C:\\B.EXE", "", 0, 120, 60),
                 shelltest::patterned_obj(200, 60, kStFolder, "GF1.GRP", "F", 3, 5)});
    to_second_start();
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    pc::delay(2000);
    ASSERT_EQ(history_end(3, nullptr), 0);
    drwdesktop(desk);
    pc::delay(12000);
    struct Case {
        int x, y;
        const char* text;
    };
    const Case cases[] = {
        {50, 70, "last run: exit 3, 12 s ago"},
        {130, 70, "Executable"}, // no history: the help text as it was
        {210, 70, "Folder"},
        {600, 300, kHelpIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pc::mouse_set_pos(c.x, c.y);
        EXPECT_EQ(wait_pass(&ws_), kPassIdle);
        EXPECT_EQ(help_panel(), help_panel_of(c.text));
    }
    EXPECT_NE(help_panel_of("last run: exit 3, 12 s ago"), help_panel_of("Executable"));
}

TEST_F(HistoryTest, CtrlF5ShowsTheSelectedObjectsOwnLastScreenAndAltF5StillTheSavedOne) {
    put_objects({program("C:\\A.EXE", "", 0, 40, 60), program("C:\\B.EXE", "", 0, 120, 60)});
    const std::string own = screen_of('O', 0x4E), saved = screen_of('S', 0x17);
    write_host_file(kScreenFile, saved);
    to_second_start();
    ASSERT_EQ(history_begin(kDeskFile, 0, obj[0], kRunWindow), 0);
    ASSERT_EQ(history_end(0, reinterpret_cast<const uint8_t*>(own.data())), 0);
    drwdesktop(desk);
    pc::mouse_set_pos(600, 300);
    ASSERT_TRUE(pc::key_push(pc::kKeyRight));
    ASSERT_EQ(pass(), kPassKey);
    ASSERT_EQ(sel, 0);
    const std::vector<uint8_t> desktop(pc::video_plane(), pc::video_plane() + 640 * 480);
    // The keys' help line tells the selection's last run.
    EXPECT_EQ(help_panel(), help_panel_of("last run: exit 0, 0 s ago, Ctrl+F5 its screen"));
    for (const auto& [code, cells] : {std::pair{kKeyCtrlF5, own}, std::pair{kKeyAltF5, saved}}) {
        SCOPED_TRACE(code);
        ConsoleStandIn console;
        ASSERT_TRUE(pc::key_push(code));
        start_clock();
        queue_key(100, 0x2D78);
        pass();
        EXPECT_EQ(console.keys(), 1);
        EXPECT_TRUE(console.screen_at_key() == cells) << "the screen shown while it waits";
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
        for (int y = 0; y < 460; ++y)
            for (int x = 0; x < 640; x += 7)
                ASSERT_EQ(pc::video_plane()[y * 640 + x], desktop[y * 640 + x]) << x << "," << y;
    }
    // An object with no history: a box says so, and the desktop comes back.
    ASSERT_TRUE(pc::key_push(pc::kKeyRight));
    ASSERT_EQ(pass(), kPassKey);
    ASSERT_EQ(sel, 1);
    const BoxAnswer none{"No screen kept", "of this object's last run", kOk, nullptr, 1};
    run_answered({none}, [&] {
        ASSERT_TRUE(pc::key_push(kKeyCtrlF5));
        EXPECT_EQ(pass(), kPassKey);
    });
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
}

} // namespace
