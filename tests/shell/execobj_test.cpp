// Opening objects: the press animation's pixels while it shows and after it, on the desktop and
// in a window; a folder whose window is open refused with the box; a new folder window put on
// top and made active; indexes outside the loaded objects; a program launched after the
// question "Launch this object ?", or at once when the configuration does not ask it.
#include "shell/execobj.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/launch.h"
#include "shell/shutdown.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/launch_fixture.h"
#include "toolkit/font.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::paint;
using planetest::Picture;
using planetest::plane_is;

constexpr int kLeft = 0;

// An icon with transparent pixels on a diagonal pattern and colours 1-14 elsewhere.
void fill_icon(uint8_t* dat) {
    for (int i = 0; i < kIconBytes; ++i)
        dat[i] = static_cast<uint8_t>((i / 32 + i % 32) % 4 == 0 ? kIconTransparent : 1 + i % 14);
}

// Draws the icon into a picture with its corner at (x, y), skipping transparent pixels.
void put_icon(Picture& pic, int x, int y, const uint8_t* dat) {
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c) {
            const uint8_t v = dat[r * kIconSidePx + c];
            if (v != kIconTransparent) pic[(y + r) * 640 + x + c] = v;
        }
}

class ExecobjTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(500, false);
        cfg.col[kColIconText] = 0;
    }
    static FOLDER* push(const char* file, int x1, int y1, int x2, int y2) {
        return push_node(file, file, x1, y1, x2, y2);
    }
    // Object n: an icon at (x, y) of its window.
    OBJECTE& put(int n, int x, int y, uint16_t st, const char* pth, const char* d1 = "Games",
                 const char* d2 = "old") {
        OBJECTE& o = obj[n];
        o.x = static_cast<int16_t>(x);
        o.y = static_cast<int16_t>(y);
        fill_icon(o.dat);
        o.st = st;
        shell::field_set(o.pth, pth);
        shell::field_set(o.des1, d1);
        shell::field_set(o.des2, d2);
        nobj = std::max<int16_t>(nobj, static_cast<int16_t>(n + 1));
        return o;
    }
};

TEST_F(ExecobjTest, ThePressAnimationSinksTheIconForAMomentThenPutsItBack) {
    struct Case {
        const char* where;
        bool in_window;
        int bg;
    };
    for (const Case c : {Case{"desktop", false, 3}, Case{"window", true, 7}}) {
        SCOPED_TRACE(c.where);
        if (c.in_window) push("GF1.GRP", 100, 80, 400, 300);
        // A folder object: it opens without a question or a repaint, so the picture the
        // animation leaves is what stays. A program's icon is pressed in the same way.
        const OBJECTE& o = put(1, 40, 60, kStFolder, c.in_window ? "GF8.GRP" : "GF7.GRP");
        const int x = active->x1 + 40, y = active->y1 + 60;
        planetest::fill_plane(kBackground);
        const std::string shot = (dir_ / (std::string(c.where) + ".png")).string();
        const int16_t hide = pc::board().mouse.hide;
        start_clock();
        queue_snapshot(100, shot);
        EXPECT_EQ(execobj(1, 1), 0);
        EXPECT_GE(pc::clock_ms() - t0_, 200u);
        EXPECT_EQ(pc::board().mouse.hide, hide) << "the pointer shown again";

        // Halfway: a sunken frame one pixel deep, dark grey top and left, white right and
        // bottom, its face the background, the icon one pixel right and down.
        Picture mid = planetest::picture();
        paint(mid, {{x - 1, y - 1, x + 34, y + 34, c.bg},
                    {x - 1, y - 1, x + 34, y - 1, 8},
                    {x - 1, y, x - 1, y + 33, 8},
                    {x + 34, y, x + 34, y + 34, 15},
                    {x - 1, y + 34, x + 34, y + 34, 15}});
        put_icon(mid, x + 1, y + 1, o.dat);
        pc::Picture got;
        ASSERT_TRUE(pc::picture_read_png(shot.c_str(), got));
        ASSERT_EQ(got.pixels.size(), mid.size());
        EXPECT_TRUE(got.pixels == mid) << "the frame at 100 ms";

        // After: the place cleared to the background, the icon back at (x, y).
        Picture end = planetest::picture();
        paint(end, {{x - 1, y - 1, x + 34, y + 34, c.bg}});
        put_icon(end, x, y, o.dat);
        EXPECT_TRUE(plane_is(end));
    }
}

TEST_F(ExecobjTest, AFolderWhoseWindowIsOpenIsRefusedWithTheBox) {
    push("GF1.GRP", 100, 80, 400, 300);
    push("GF22.GRP", 150, 120, 450, 350);
    active = desk;
    put(0, 40, 60, kStFolder, "gf1.grp");
    planetest::fill_plane(kBackground);
    // The box "I can't open this folder." / "This folder is currently open!" with " Ok ":
    // its one button about the middle.
    start_clock();
    queue_move(10, 320, 229);
    queue_button(20, kLeft, true);
    queue_button(40, kLeft, false);
    EXPECT_EQ(execobj(0, 0), -1);
    EXPECT_EQ(pc::events_pending(), 0u) << "the box took the press";
    EXPECT_EQ(grp->next, nullptr);
    EXPECT_STREQ(grp->file, "GF22.GRP") << "nothing opened";
    EXPECT_EQ(active, desk);
    // The box stays on the screen, its title bar greyed once answered.
    EXPECT_EQ(pc::video_plane()[130 * 640 + 320], 7);
}

TEST_F(ExecobjTest, ANewFolderOpensOnTopAndBecomesActive) {
    push("GF1.GRP", 100, 80, 400, 300);
    FOLDER* const below = grp;
    active = desk;
    put(0, 40, 60, kStFolder, "GF5.GRP", "My", "games");
    EXPECT_EQ(execobj(0, 1), 0);
    ASSERT_NE(grp, below);
    EXPECT_EQ(grp->bef, below);
    EXPECT_EQ(below->next, grp);
    EXPECT_EQ(active, grp);
    EXPECT_STREQ(grp->file, "GF5.GRP");
    EXPECT_STREQ(grp->txt, "My games");
}

TEST_F(ExecobjTest, AnIndexOutsideTheObjectsOpensNothing) {
    put(0, 40, 60, kStFolder, "GF5.GRP");
    planetest::fill_plane(kBackground);
    for (int16_t n : {int16_t{-1}, int16_t{1}, int16_t{25}, int16_t{32767}}) {
        EXPECT_EQ(execobj(n, 1), -1) << n;
        EXPECT_EQ(grp, desk);
    }
    EXPECT_TRUE(plane_is(planetest::picture()));
}

// A program object on the desktop, in obj and in MAIN.GRP (the question's repaint reads it
// again), the launch question on or off as a test sets it.
class ExecobjLaunchTest : public shelltest::LaunchDeskTest {
  protected:
    void SetUp() override {
        shelltest::LaunchDeskTest::SetUp();
        put_objects(
            {shelltest::program("C:\\A.EXE"), shelltest::program("C:\\GAMES\\PLAY.EXE", "-x")});
    }
    // Runs execobj(n, 0) in a death test's child: a box nobody answers ends it by the alarm.
    static void open(int16_t n) {
        shelltest::dying([n] { execobj(n, 0); });
    }
};

using ExecobjLaunchDeathTest = ExecobjLaunchTest;

// The question about object 1, answered with which (1 " Ok ", 2 "Cancel").
shelltest::BoxAnswer launch_question(int which) {
    return {"Launch this object ?", "Games old", kOk, "Cancel", which};
}

TEST_F(ExecobjLaunchTest, CancelAtTheQuestionLaunchesNothingAndRedrawsTheDesktop) {
    cfg.chk[kChkLaunch] = 0;
    planetest::fill_plane(kBackground);
    drwdesktop(desk);
    const Picture desktop(pc::video_plane(), pc::video_plane() + planetest::kPlaneBytes);
    run_answered({launch_question(2)}, [] { EXPECT_EQ(execobj(1, 0), 0); });
    EXPECT_TRUE(plane_is(desktop));
    EXPECT_EQ(shelltest::dos_file(kExecprogFile), "<none>");
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
}

TEST_F(ExecobjLaunchDeathTest, OkAtTheQuestionOrNoQuestionLaunchesTheProgram) {
    for (int16_t ask : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(ask);
        pc::dos_delete(kExecprogFile);
        cfg.chk[kChkLaunch] = ask;
        pc::video_set_mode(pc::kModeGraphics);
        start_clock();
        if (ask == 0) answer({launch_question(1)});
        EXPECT_EXIT(open(1), ::testing::ExitedWithCode(kExitLaunch), "");
        EXPECT_EQ(pc::events_pending(), 0u);
        EXPECT_EQ(shelltest::dos_file(kExecprogFile),
                  "@echo off\r\nC:\r\ncd C:\\GAMES\r\n.\\PLAY.EXE -x\r\n");
    }
}

} // namespace
