// The desktop and the host's: finding an object by its path among the desktop and the folders
// reached from it (the first found, names without regard to case, a folder by its file, no
// folder file made, cycles walked once); the object the machine names opened at start-up, its
// folder's window first, or launched full screen; an unknown or too long path told in a box and
// forgotten; Ctrl+L without a machine told in a box.
#include "shell/hostlink.h"

#include "pc/dosenv.h"
#include "pc/hostlink.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/launch.h"
#include "shell/shutdown.h"
#include "shell/wastebasket.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shelltest::program;

constexpr const char* kNotFound = "I can't find this object";

OBJECTE folder_obj(const char* file, const char* d1, const char* d2) {
    OBJECTE o = program(file, "", kStFolder, 120, 60, d1, d2);
    return o;
}

// The desktop: a program, a folder GF1 and a folder whose file is missing. GF1 holds another
// program, the desktop's program again (lower case), a folder back to GF1 and a folder GF2;
// GF2 holds a third program.
class HostlinkTest : public shelltest::LaunchDeskTest {
  protected:
    void SetUp() override {
        shelltest::LaunchDeskTest::SetUp();
        put_objects({program("C:\\X\\ONE.EXE"), folder_obj("GF1.GRP", "Sub", "One"),
                     folder_obj("GF9.GRP", "Gone", "Away")});
        shelltest::write_folder("GF1.GRP", 100, 100, 400, 300,
                                {program("C:\\X\\TWO.EXE", "-t"), program("c:\\x\\one.exe"),
                                 folder_obj("GF1.GRP", "Self", "Loop"),
                                 folder_obj("C:\\GF2.GRP", "Deep", "Two")});
        shelltest::write_folder("GF2.GRP", 150, 150, 450, 350, {program("C:\\X\\THREE.EXE")});
    }
    void TearDown() override {
        pc::dos_setenv(pc::kLaunchEnvName, nullptr);
        shelltest::LaunchDeskTest::TearDown();
    }
    static bool asked() {
        char v[8];
        return pc::dos_getenv(pc::kLaunchEnvName, v, sizeof v) == 0;
    }
};

TEST_F(HostlinkTest, TheFirstObjectFoundDesktopFirstThenEachFolderOnce) {
    struct Case {
        const char* want;
        int16_t result;
        const char* file;
        const char* title;
        int16_t n;
    };
    const Case cases[] = {
        {"C:\\X\\ONE.EXE", 0, "MAIN.GRP", "DeskTop", 0}, // before GF1's copy
        {"c:\\x\\two.exe", 0, "GF1.GRP", "Sub One", 0},
        {"C:\\X\\THREE.EXE", 0, "GF2.GRP", "Deep Two", 0},
        {"GF1.GRP", 0, "MAIN.GRP", "DeskTop", 1},
        {"C:\\GF1.GRP", 0, "MAIN.GRP", "DeskTop", 1}, // a full path into the shell's directory
        {"gf2.grp", 0, "GF1.GRP", "Sub One", 3},      // a folder by the file its path names
        {"C:\\X\\NONE.EXE", -1, "", "", 0},
        {"", -1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        OBJPLACE p{};
        EXPECT_EQ(objfind(c.want, &p), c.result);
        EXPECT_EQ(active, desk);
        if (c.result != 0) continue;
        EXPECT_STREQ(p.file, c.file);
        EXPECT_STREQ(p.title, c.title);
        EXPECT_EQ(p.n, c.n);
    }
    EXPECT_FALSE(std::filesystem::exists("GF9.GRP")) << "a search makes no folder file";
}

TEST_F(HostlinkTest, AFolderInsideAFolderOpensOverItsParentsWindow) {
    pc::dos_setenv(pc::kLaunchEnvName, "C:\\GF2.GRP");
    drwdesktop(desk);
    start_clock();
    EXPECT_EQ(autolaunch(), 0);
    EXPECT_FALSE(asked()) << "asked once";
    ASSERT_NE(desk->next, nullptr);
    EXPECT_STREQ(desk->next->file, "GF1.GRP");
    EXPECT_STREQ(desk->next->txt, "Sub One");
    ASSERT_NE(desk->next->next, nullptr);
    EXPECT_STREQ(grp->file, "GF2.GRP");
    EXPECT_STREQ(grp->txt, "Deep Two");
    EXPECT_EQ(active, grp);
    EXPECT_EQ(pc::events_pending(), 0u);
}

TEST_F(HostlinkTest, AnOpenWindowIsUsedAsItIs) {
    push_node("GF1.GRP", "Sub One", 100, 100, 400, 300);
    active = desk;
    pc::dos_setenv(pc::kLaunchEnvName, "gf2.grp");
    drwdesktop(desk);
    autolaunch();
    ASSERT_NE(desk->next, nullptr);
    ASSERT_NE(desk->next->next, nullptr);
    EXPECT_EQ(desk->next->next->next, nullptr) << "GF1 once, GF2 over it";
    EXPECT_STREQ(grp->file, "GF2.GRP");
}

using HostlinkDeathTest = HostlinkTest;

TEST_F(HostlinkDeathTest, AProgramInAFolderLaunchesAsADoubleClickDoes) {
    pc::dos_setenv(pc::kLaunchEnvName, "C:\\X\\TWO.EXE");
    drwdesktop(desk);
    EXPECT_EXIT(shelltest::dying([] { autolaunch(); }), ::testing::ExitedWithCode(kExitLaunch), "");
    EXPECT_EQ(shelltest::dos_file(kExecprogFile),
              "@echo off\r\nC:\r\ncd C:\\X\r\n.\\TWO.EXE -t\r\n");
    // The folder's window was open when the shell left, so it comes back with the desktop.
    EXPECT_NE(shelltest::dos_file("ENVIRON").find("GF1.GRP=Sub One"), std::string::npos)
        << shelltest::dos_file("ENVIRON");
}

TEST_F(HostlinkTest, AnUnknownOrTooLongPathIsToldAndForgotten) {
    const std::string too_long(kObjPthBytes, 'A');
    struct Case {
        std::string path;
        std::string said;
    };
    const Case cases[] = {
        {"C:\\NOWHERE\\GONE.EXE", "C:\\NOWHERE\\GONE.EXE"},
        {too_long, "Its path is too long"},
        {"C:\\X\\TWO.EXE trailing", "C:\\X\\TWO.EXE trailing"},
    };
    const std::string shot = (dir_ / "box.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const shelltest::BoxAnswer box{kNotFound, c.said.c_str(), kOk, nullptr, 1};
        // What missatge alone shows over the desktop, then what autolaunch shows.
        const auto alone = boxes_alone(
            {box},
            [&] {
                drwdesktop(desk);
                queue_snapshot(30, shot);
            },
            [] { drwdesktop(desk); });
        pc::Picture want;
        ASSERT_TRUE(pc::picture_read_png(shot.c_str(), want));
        pc::dos_setenv(pc::kLaunchEnvName, c.path.c_str());
        const auto got = boxes_alone({}, [&] {
            drwdesktop(desk);
            queue_snapshot(30, shot);
            answer({box});
            autolaunch();
        });
        pc::Picture seen;
        ASSERT_TRUE(pc::picture_read_png(shot.c_str(), seen));
        EXPECT_TRUE(seen.pixels == want.pixels) << "the same box";
        EXPECT_EQ(seen.pixels[127 * 640 + 320], 4) << "a box's title bar";
        EXPECT_EQ(alone, got) << "the desktop after";
        EXPECT_FALSE(asked());
        EXPECT_EQ(grp, desk) << "no window opened";
    }
}

TEST_F(HostlinkTest, NothingAskedNothingDone) {
    drwdesktop(desk);
    const planetest::Picture before(pc::video_plane(), pc::video_plane() + planetest::kPlaneBytes);
    start_clock();
    EXPECT_EQ(autolaunch(), 0);
    EXPECT_TRUE(planetest::plane_is(before));
    EXPECT_EQ(pc::events_pending(), 0u);
}

TEST_F(HostlinkTest, CtrlLWithoutAMachineSaysSo) {
    // The test's board has no machine: the menu's first entry, then the box that says why.
    drwdesktop(desk);
    start_clock();
    queue_key(50, 0x2064); // "d": the first entry, "Desktop launcher"
    answer({{"I can't write the launcher", "No machine serves this PC", kOk, nullptr, 1}}, 300);
    EXPECT_EQ(sendhost(0), -1);
    EXPECT_EQ(pc::events_pending(), 0u) << "the box came and was answered";
    EXPECT_EQ(sendhost(-1), -1);
    EXPECT_EQ(sendhost(nobj), -1);
}

TEST_F(HostlinkTest, CtrlLInTheWastebasketIsRefused) {
    shelltest::write_folder(kWasteFile, 100, 100, 400, 300, {program("C:\\X\\OLD.EXE")});
    FOLDER* const w = push_node(kWasteFile, kWasteTitle, 100, 100, 400, 300);
    ASSERT_EQ(loadfolder(w), 0);
    drwdesktop(desk);
    start_clock();
    answer({{"I can't write the launcher", "Its object is in the wastebasket", kOk, nullptr, 1}});
    EXPECT_EQ(sendhost(0), -1);
    EXPECT_EQ(pc::events_pending(), 0u) << "the box came at once, with no menu";
}

} // namespace
