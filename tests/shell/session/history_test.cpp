// The run history by keys alone end to end: what history.vps (replayed by vpc on the desktop of
// fixture/history, the test shell.script.history) left behind: the launch by Enter asked
// first, HISTORY.DAT with Three's exit code 3 and each object's own last screen, the help
// line telling the selection's last run (its pixels drawn again here with the drive's small
// font), and Ctrl+F5 showing another screen than Alt+F5.
#include "pc/board.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "shell/history.h"
#include "shell/message.h"
#include "tests/shell/session/drive_check.h"
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

// The characters of a text screen's cells.
std::string chars_of(const uint8_t* cells) {
    std::string s;
    for (int i = 0; i < pc::kTextScreenBytes; i += 2) s += static_cast<char>(cells[i]);
    return s;
}

// The history the run left: its two entries, Three's first.
RUNS history() {
    static RUNS r;
    const std::string b = read_all(kRun.volpane_file(kHistoryFile));
    EXPECT_EQ(history_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &r), 0);
    return r;
}

TEST(History, EnterOnTheSelectionAskedFirstAndTheKeyAnsweredIt) {
    // Three's icon at (60,40): the selection frame two pixels outside it.
    const pc::Picture selected = kRun.snap("selected");
    EXPECT_EQ(at(selected, 58, 38), 15);
    EXPECT_EQ(at(selected, 59, 38), 0);
    // The box's title bar while it waits, then the program at the text screen.
    EXPECT_EQ(at(kRun.snap("confirm"), 320, 127), 4);
    EXPECT_EQ(kRun.snap("three-ran").height_px, 400) << "the text screen's picture";
    // No start found the history file corrupt.
    const std::string log = read_all(kRun.volpane_file("elog.txt"));
    EXPECT_NE(log.find("**** VL9 ErrorLog ****"), std::string::npos);
    EXPECT_EQ(log.find(">>History"), std::string::npos) << log;
}

TEST(History, TheFileHoldsThreesExitCodeAndEachObjectsOwnScreen) {
    const RUNS r = history();
    ASSERT_EQ(r.n, 2);
    const RUNENTRY& three = r.e[0];
    EXPECT_STREQ(three.folder, "MAIN.GRP");
    EXPECT_EQ(three.pos, 0);
    EXPECT_EQ(three.hash, history_hash("C:\\DEMO\\EXITCODE.EXE"));
    EXPECT_EQ(three.kind, kRunFull);
    EXPECT_EQ(three.state, kRunEnded);
    EXPECT_EQ(three.code, 3);
    ASSERT_EQ(three.has_screen, 1);
    const std::string three_chars = chars_of(three.screen);
    EXPECT_NE(three_chars.find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(three_chars.find("ZERO RAN HERE"), std::string::npos);

    const RUNENTRY& zero = r.e[1];
    EXPECT_EQ(zero.pos, 1);
    EXPECT_EQ(zero.state, kRunEnded);
    EXPECT_EQ(zero.code, 0) << "the last program of the batch file";
    ASSERT_EQ(zero.has_screen, 1);
    EXPECT_NE(chars_of(zero.screen).find("ZERO RAN HERE"), std::string::npos);
    EXPECT_GE(zero.started_s, three.started_s);
}

TEST(History, TheHelpLineToldTheSelectionsLastRun) {
    // The help line as the shell draws "last run: exit 3, " with the drive's small font; the
    // seconds that follow depend on how long the program took.
    const std::string font = read_all(kRun.volpane_file("tiny.fnt"));
    ASSERT_EQ(font.size(), size_t{kTinyFontBytes});
    static uint8_t small[kTinyFontBytes];
    std::memcpy(small, font.data(), sizeof small);
    tiny = small;
    pc::video_set_mode(pc::kModeGraphics);
    const char* prefix = "last run: exit 3, ";
    helpmsg(prefix);
    acfnt = tiny;
    const int end_x = kHelpTextXPx + txtlen(prefix);
    const pc::Picture p = kRun.snap("history");
    int ink = 0;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y) {
        for (int x = kHelpX1Px; x < end_x; ++x) {
            const uint8_t want = pc::video_plane()[y * 640 + x];
            ASSERT_EQ(at(p, x, y), want) << x << "," << y;
            ink += want == 0 && y >= kHelpTextYPx && y < kHelpY2Px;
        }
    }
    EXPECT_GT(ink, 50) << "the text itself compared";
    // The whole text, with ", Ctrl+F5 its screen" after it, ends inside the panel.
    for (int y = kHelpTextYPx; y < kHelpY2Px; ++y)
        for (int x = kHelpX2Px - 12; x < kHelpX2Px; ++x) EXPECT_EQ(at(p, x, y), 7) << x << "," << y;
    // Before the launch the same selection told the keys instead.
    const pc::Picture before = kRun.snap("selected");
    int differ = 0;
    for (int x = kHelpTextXPx; x < end_x; ++x)
        for (int y = kHelpTextYPx; y < kHelpY2Px; ++y) differ += at(before, x, y) != at(p, x, y);
    EXPECT_GT(differ, 0);
}

TEST(History, CtrlF5ShowedThreesOwnScreenAndAltF5TheSavedOne) {
    const pc::Picture own = kRun.snap("own-screen"), saved = kRun.snap("saved-screen");
    ASSERT_EQ(own.height_px, 400);
    ASSERT_EQ(saved.height_px, 400);
    EXPECT_GT(differ_outside(own, saved, Rect{0, 0, -1, -1}), 0);
    // The desktop came back from the view with the selection's help line.
    EXPECT_EQ(differ_outside(kRun.snap("history"), kRun.snap("back"), Rect{0, 0, -1, -1}), 0);
}

} // namespace
