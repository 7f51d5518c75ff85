// Starting modules: the box of every exit code; the code that reads the configuration again
// and the one that leaves for the batch loop; a missing module and one that ends with a code,
// with the log of the start; the screen, the pointer and the object array given back after
// it, and the end of the shell when the array cannot be had back; the properties hand-off in
// "OBJEDIT.DAT", edits saved and the module opened again, and hand-off files that are not
// whole.
#include "shell/module.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/video.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "tests/shell/launch_fixture.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef SHELL_FIXTURE_MODULE
#error "SHELL_FIXTURE_MODULE names the test module"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "TESTMOD.VLM";
// The system's text for ENOENT, expected both in the box and in the error log.
constexpr const char* kNoFile = "No such file or directory";

// The box as missatge gets it, with one button and no second caption, and the answer 1 that its
// only button gives.
BoxAnswer ok_box(const char* t1, const char* t2) {
    return {t1, t2, kOk, nullptr, 1};
}

// What the far heap lost to a thread while a module held on, kept for the exit's leak check.
void* g_taken = nullptr;

class ModuleTest : public LaunchDeskTest {
  protected:
    // The test module is copied under a relative name, so it lands in the current directory once
    // the base set-up is done. Most tests work on the second object, obj[1], at (40, 60).
    void SetUp() override {
        LaunchDeskTest::SetUp();
        fs::copy_file(SHELL_FIXTURE_MODULE, kModule);
        put_objects({program("C:\\A.EXE"), program("C:\\GAMES\\PLAY.EXE", "-x", 0, 40, 60)});
    }
    // The module's orders, one word a start.
    static void orders(const char* words) { write_host_file("MODCODES.TXT", words); }
    // The plane the status-bar panels of the desktop's reload leave over the boxes.
    planetest::Picture boxes_then_reload(const std::vector<BoxAnswer>& boxes) {
        // The reload is passed as the last step because it paints after the boxes; drawn earlier,
        // it would give a different picture wherever the two overlap.
        return boxes_alone(boxes, {}, [] { loadfolder(active); });
    }
};

using ModuleDeathTest = ModuleTest;

// For -1 the text comes from errno, for the other codes from the code itself. Codes beyond a byte
// must not be cut: 256 would become 0, an ordinary end, and 523 would become 11.
TEST_F(ModuleTest, SayerrorShowsTheBoxOfEachCode) {
    struct Case {
        int16_t code;
        int err;
        const char* t1;
        const char* t2;
    };
    const Case cases[] = {
        {-1, ENOENT, "DOS Error", kNoFile},
        {-1, ENOMEM, "DOS Error", "Not enough memory"},
        {-1, ENOEXEC, "DOS Error", "Exec format error"},
        {2, 0, "I can't find one or more files", "running the module"},
        {3, 0, "An error has been", "detected"},
        {5, 0, "I can't find pointers table", ""},
        {6, 0, "HERENCIA.PTR", "File not found"},
        {7, 0, "I can't load module", "not enough memory"},
        {10, 0, "Unknown exit code", ""},
        {127, 0, "Unknown exit code", ""},
        {256, 0, "Unknown exit code", ""},
        {523, 0, "Unknown exit code", ""},
        {-2, 0, "Unknown exit code", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        pc::dos_delete(kErrorLogFile);
        const planetest::Picture want = boxes_alone({ok_box(c.t1, c.t2)});
        run_answered({ok_box(c.t1, c.t2)}, [&] {
            // Set inside the lambda, right before the call, because the work that queues the
            // answers may itself change errno.
            errno = c.err;
            EXPECT_EQ(sayerror(c.code), 0);
        });
        EXPECT_TRUE(planetest::plane_is(want));
        // Only the DOS error is logged by sayerror, with the same text as the box; the other codes
        // show a box and leave no log.
        EXPECT_EQ(dos_file(kErrorLogFile),
                  c.code == -1 ? std::string(">DOS Error...\r\n") + c.t2 + "\r\n" : "<none>");
    }
}

// Codes 0, 1 and 4 must leave the plane as it was filled and write no log.
TEST_F(ModuleTest, SayerrorSaysNothingForTheCodesOfAnOrdinaryEnd) {
    for (int16_t code : {int16_t{0}, int16_t{1}, int16_t{4}}) {
        SCOPED_TRACE(code);
        planetest::fill_plane(planetest::kBackground);
        EXPECT_EQ(sayerror(code), 0);
        EXPECT_TRUE(planetest::plane_is(planetest::picture()));
        EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
    }
}

TEST_F(ModuleTest, Code9ReadsTheConfigurationAgain) {
    // Starting from the configuration in use keeps the other fields valid; only the values checked
    // below, and the text colour that goes into one of them, are changed.
    CONFIG c = cfg;
    c.col[kColWindowBar] = 4;
    c.col[kColWindowText] = 14;
    c.mspeed = 333;
    write_host_file(kConfigFile, std::string(reinterpret_cast<const char*>(&c), sizeof c));
    orders("9");
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(exec_vlm(kModule), 9);
    // Reading the file joins the bar's colour and the text's colour into one byte: 4 * 16 + 14 =
    // 0x4E. Finding 4 here would mean that the file was read but the colours were not joined.
    EXPECT_EQ(cfg.col[kColWindowBar], 0x4E);
    EXPECT_EQ(cfg.mspeed, 333);
    EXPECT_EQ(pc::events_pending(), 0u);
}

// exec_vlm does not return for this code, so it runs in the child process of a death test. The
// files the child leaves behind are then read here.
TEST_F(ModuleDeathTest, Code8LeavesForTheLoopWithABatchFileThatRunsNothing) {
    write_host_file("EXECPROG.BAT", "@echo off\r\n.\\PLAY.EXE\r\n"); // the last launch
    orders("8");
    EXPECT_EXIT(dying([] { exec_vlm(kModule); }), ::testing::ExitedWithCode(kExitLaunch), "");
    // The line that started PLAY.EXE must be gone, or the batch loop would run the last launch
    // again.
    EXPECT_EQ(dos_file(kExecprogFile), "@echo off\r\n");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
    EXPECT_NE(dos_file("elog.txt").find(">End of spawning\r\n>Quit\r\n"), std::string::npos);
}

TEST_F(ModuleTest, Code8WithoutANewBatchFileKeepsTheShellRunning) {
    write_host_file("EXECPROG.BAT", "OLD\r\n");
    // A directory takes the name of the temporary file, so the new batch file cannot be written.
    fs::create_directory("EXECPROG.TMP");
    const BoxAnswer box = ok_box("I can't write execprog.bat", "Volpane goes on running");
    const planetest::Picture want = boxes_alone({box});
    run_answered({box}, [] { EXPECT_EQ(sayerror(kModEndShell), 0); });
    EXPECT_TRUE(planetest::plane_is(want));
    // The failed write leaves the old batch file whole, and the shell stays in graphics mode
    // instead of leaving for the loop with a stale command.
    EXPECT_EQ(dos_file(kExecprogFile), "OLD\r\n");
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
}

TEST_F(ModuleTest, AMissingModuleSaysDosErrorAndLogsTheStart) {
    const BoxAnswer box = ok_box("DOS Error", kNoFile);
    const planetest::Picture want = boxes_then_reload({box});
    // The array is wiped first, so the objects found in it after the call can only have been read
    // again from the file.
    std::memset(obj, 0, kObjArrayBytes);
    run_answered({box}, [] { EXPECT_EQ(exec_vlm("NOSUCH.VLM"), -1); });
    EXPECT_TRUE(planetest::plane_is(want));
    // The order matters: the end of the start is logged before the error is reported, since
    // sayerror runs once exec_vlm has the screen back.
    EXPECT_EQ(dos_file(kErrorLogFile), ">Spawning (exec_vlm)...\r\nNOSUCH.VLM\r\n"
                                       ">End of spawning\r\n>DOS Error...\r\n"
                                       "No such file or directory\r\n");
    // Stops the test if the array is missing, because the lines below read from it.
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(nobj, 2) << "the desktop's objects read again";
    EXPECT_STREQ(obj[1].pth, "C:\\GAMES\\PLAY.EXE");
}

TEST_F(ModuleTest, AModuleRunsAloneWithItsPathAndItsCodeIsReported) {
    struct Case {
        const char* order;
        int16_t code;
        const char* t1; // null: no box
        const char* t2;
    };
    // The order is the word the module reads and the code what exec_vlm must return. "sig" gives
    // 256, a value outside the 0..255 of an exit status, so it cannot be mistaken for a code the
    // module chose.
    const Case cases[] = {
        {"0", 0, nullptr, nullptr},
        {"1", 1, nullptr, nullptr},
        {"4", 4, nullptr, nullptr},
        {"3", 3, "An error has been", "detected"},
        {"6", 6, "HERENCIA.PTR", "File not found"},
        {"12", 12, "Unknown exit code", ""},
        {"sig", 256, "Unknown exit code", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Runs are added to this file, so it is removed to leave one line for each case.
        fs::remove("MODRUNS.TXT");
        pc::dos_delete(kErrorLogFile);
        orders(c.order);
        std::vector<BoxAnswer> boxes;
        // Without a text the list stays empty and the expected picture has only the reload's
        // panels.
        if (c.t1) boxes.push_back(ok_box(c.t1, c.t2));
        const planetest::Picture want = boxes_then_reload(boxes);
        run_answered(boxes, [&] { EXPECT_EQ(exec_vlm(kModule), c.code); });
        EXPECT_TRUE(planetest::plane_is(want));
        EXPECT_EQ(host_file("MODRUNS.TXT"), "run 1 C:\\TESTMOD.VLM\n") << "no other argument";
        // A module that did start leaves no error in the log, even when its code brings up a box.
        EXPECT_EQ(dos_file(kErrorLogFile),
                  ">Spawning (exec_vlm)...\r\nTESTMOD.VLM\r\n>End of spawning\r\n");
        EXPECT_EQ(nobj, 2);
    }
}

TEST_F(ModuleTest, AfterAModuleTheGraphicsModeAndThePointerAreBack) {
    // One order for each of the two starts below.
    orders("0 0");
    // A module that left text mode: graphics again.
    mouse_pos(123, 150);
    mouse_on();
    // The mode is changed before the call, so exec_vlm finds the text mode that a module could
    // have left and has to restore graphics, pointer position and visibility.
    pc::video_set_mode(pc::kModeText);
    EXPECT_EQ(exec_vlm(kModule), 0);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_EQ(pc::board().mouse.x, 123);
    EXPECT_EQ(pc::board().mouse.y, 150);
    EXPECT_EQ(pc::board().mouse.hide, 0) << "the pointer shown";

    // In graphics mode already: the picture stays (only the reload's status-bar panels).
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(exec_vlm(kModule), 0);
    const uint8_t* p = pc::video_plane();
    // A sample of the plane is enough: every seventh row and every fifth column. Rows from 460
    // down are left out because the reload draws its status-bar panels there.
    for (int y = 0; y < 460; y += 7)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(p[y * 640 + x], planetest::kBackground);
}

// The object array's memory is given up while a module runs. Here a second thread takes all that
// is left of the far heap in that time, so the array cannot be allocated again and the shell must
// end with kExitStop.
TEST_F(ModuleDeathTest, WithoutRoomForTheObjectsAfterAModuleTheShellEnds) {
    orders("hold");
    EXPECT_EXIT(dying([] {
                    // While the module holds on, the memory it was given goes elsewhere.
                    std::thread other([] {
                        while (access("HOLDING", F_OK) != 0) usleep(1000);
                        // Kept in a global so that the block stays reachable when the process
                        // exits. The file written next tells the module that the memory is gone.
                        g_taken = pc::farmalloc(pc::farcoreleft());
                        write_host_file("TAKEN", "");
                    });
                    // Expected to end the process; the join below is reached only if it returns,
                    // and the death test then fails.
                    exec_vlm(kModule);
                    other.join();
                }),
                ::testing::ExitedWithCode(kExitStop), "");
    EXPECT_NE(dos_file("elog.txt").find(">End of spawning\r\n>Quit\r\n"), std::string::npos);
}

// OBJEDIT.DAT as props writes it: the record, then x and y, least significant byte first.
std::string hand_off(const OBJECTE& o, int16_t x, int16_t y) {
    // The record goes in as its raw bytes, so the file has kObjecteBytes + 4 bytes in all.
    std::string s(reinterpret_cast<const char*>(&o), kObjecteBytes);
    for (int16_t v : {x, y}) {
        // Going through uint16_t keeps a negative coordinate from spreading its sign into the high
        // byte: 225 becomes E1 00 and -1 becomes FF FF.
        s += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
        s += static_cast<char>(static_cast<uint16_t>(v) >> 8);
    }
    return s;
}

// Object n of a folder file.
OBJECTE folder_object(const char* file, int n) {
    // Record n starts after the header and n whole records. If the file is too short to hold it,
    // an object of zeros is returned, so the text checks fail instead of reading past the end.
    const std::string b = dos_file(file);
    OBJECTE o{};
    if (b.size() >= static_cast<size_t>(kFolderHeaderBytes + (n + 1) * kObjecteBytes))
        std::memcpy(&o, b.data() + kFolderHeaderBytes + n * kObjecteBytes, kObjecteBytes);
    return o;
}

TEST_F(ModuleTest, PropertiesWithoutTheModuleWriteTheHandOffAndSaySo) {
    const std::vector<BoxAnswer> boxes = {ok_box("DOS Error", kNoFile),
                                          ok_box("I can't execute", "properties module")};
    // Copied before the call, because the reload after the failed start fills the array anew.
    const OBJECTE before = obj[1];
    // The picture is built in the order props paints: the help line cleared, the two boxes, then
    // the reload.
    const planetest::Picture want = boxes_alone(
        boxes, [] { helpmsg(""); }, [] { loadfolder(active); });
    run_answered(boxes, [] { EXPECT_EQ(props(1, 100, 200), 0); });
    // The help line cleared, and the boxes as missatge draws them.
    EXPECT_TRUE(planetest::plane_is(want));
    const std::string file = dos_file("OBJEDIT.DAT");
    // The record's 1147 bytes and two coordinates of 2 bytes each.
    ASSERT_EQ(file.size(), 1151u);
    EXPECT_TRUE(file == hand_off(before, 225, 200)) << "the record, x + 125, y";
    EXPECT_EQ(dos_file(kErrorLogFile), ">Properties of...\r\nC:\\GAMES\\PLAY.EXE\r\n"
                                       ">Spawning (exec_vlm)...\r\nobjedit.vlm\r\n"
                                       ">End of spawning\r\n>DOS Error...\r\n"
                                       "No such file or directory\r\n");
}

// Code 0 means an edit to save, after which props opens the module again; code 4 ends the loop
// without a change. Three orders therefore give three starts and two saved edits.
TEST_F(ModuleTest, EachEditIsSavedAndTheModuleOpensAgainRightOfTheIcon) {
    fs::copy_file(SHELL_FIXTURE_MODULE, "OBJEDIT.VLM");
    orders("0 0 4");
    EXPECT_EQ(props(1, 100, 200), 0);
    EXPECT_EQ(pc::events_pending(), 0u) << "no box";
    // The first start with the menu at x + 125; after each edit at the icon's right edge
    // (its x 40 on the desktop, plus 32), y unchanged.
    EXPECT_EQ(host_file("MODRUNS.TXT"), "run 1 C:\\OBJEDIT.VLM x 225 y 200\n"
                                        "run 1 C:\\OBJEDIT.VLM x 72 y 200\n"
                                        "run 1 C:\\OBJEDIT.VLM x 72 y 200\n");
    // The second edit's text, both in memory and in the file, shows that each round was taken over
    // and not just the first.
    EXPECT_STREQ(obj[1].des1, "Edited2");
    EXPECT_STREQ(folder_object(kDeskFile, 1).des1, "Edited2") << "saved";
    EXPECT_STREQ(folder_object(kDeskFile, 1).pth, "C:\\GAMES\\PLAY.EXE");
    EXPECT_STREQ(folder_object(kDeskFile, 0).pth, "C:\\A.EXE") << "the other object kept";
    const std::string log = dos_file(kErrorLogFile);
    size_t oks = 0;
    // Stepping one past each match lets find go on to the next one; without it the loop would find
    // the same place for ever.
    for (size_t at = 0; (at = log.find(">Properties ok!", at)) != std::string::npos; ++at) ++oks;
    EXPECT_EQ(oks, 2u);
}

// The module leaves a hand-off file that is too short, or ends with a code other than 0. In each
// case the object and the folder file must stay as they were, which also lets the cases follow one
// another without a new set-up.
TEST_F(ModuleTest, AnEditThatDoesNotComeBackWholeLeavesTheObjectAsItWas) {
    fs::copy_file(SHELL_FIXTURE_MODULE, "OBJEDIT.VLM");
    const std::string folder = dos_file(kDeskFile);
    struct Case {
        const char* order;
        std::vector<BoxAnswer> boxes;
    };
    const Case cases[] = {
        {"short", {ok_box("I can't read OBJEDIT.DAT", "The object is left as it was")}},
        {"4", {}},
        {"3", {ok_box("An error has been", "detected")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        orders(c.order);
        run_answered(c.boxes, [] { EXPECT_EQ(props(1, 100, 200), 0); });
        EXPECT_STREQ(obj[1].des1, "Games");
        // The whole file is compared, so a rewrite that changed another object or the header would
        // be noticed too.
        EXPECT_TRUE(dos_file(kDeskFile) == folder) << "the folder file untouched";
    }
}

TEST_F(ModuleTest, AHandOffThatCannotBeWrittenStartsNoModule) {
    fs::copy_file(SHELL_FIXTURE_MODULE, "OBJEDIT.VLM");
    // A directory under the hand-off's name makes the write fail, although the module itself is
    // there and could start.
    fs::create_directory("OBJEDIT.DAT");
    orders("0");
    const BoxAnswer box = ok_box("I can't write OBJEDIT.DAT", "properties module");
    const planetest::Picture want = boxes_alone({box}, [] { helpmsg(""); });
    run_answered({box}, [] { EXPECT_EQ(props(1, 100, 200), 0); });
    EXPECT_TRUE(planetest::plane_is(want));
    // No run was recorded, so props gave up before exec_vlm. The log is empty as well: the
    // hand-off is written before the line ">Properties of...".
    EXPECT_EQ(host_file("MODRUNS.TXT"), "<none>");
    EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
}

} // namespace
} // namespace shelltest
