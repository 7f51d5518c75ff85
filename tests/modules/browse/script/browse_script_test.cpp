// The file chooser end to end: what chooser.vps (replayed by vpc on the demo drive, the test
// modules.browse.script.chooser) left behind: the chooser's window over the desktop, the row
// picked on its bar, the desktop without the window afterwards, and PARAM.OUT in C:\VOLPANE
// naming the demo's editor.
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

// The window's title bar, a point of the list's empty last row, the left end of row 3's bar.
constexpr int kTitleX = 220, kTitleY = 64;
constexpr int kEmptyRowX = 400, kEmptyRowY = 252;
constexpr int kBarX = 227, kBarY = 173;
constexpr uint8_t kTitleBar = 1, kPaper = 15, kBar = 1, kDemoBackground = 3;

TEST(BrowseScript, TheChooserOpensOverTheDesktopAndTheFirstPressSelects) {
    EXPECT_EQ(at(kRun.snap("desktop"), kTitleX, kTitleY), kDemoBackground);
    const pc::Picture chooser = kRun.snap("chooser");
    EXPECT_EQ(at(chooser, kTitleX, kTitleY), kTitleBar);
    EXPECT_EQ(at(chooser, kEmptyRowX, kEmptyRowY), kPaper);
    EXPECT_EQ(at(chooser, kBarX, kBarY), kPaper) << "nothing selected at the start";
    EXPECT_EQ(at(kRun.snap("selected"), kBarX, kBarY), kBar);
}

TEST(BrowseScript, TheSecondPressPicksTheEditorAndTheWindowGoes) {
    EXPECT_EQ(read_all(kRun.volpane_file("PARAM.OUT")),
              "FILE=EDIT.EXE\r\nDIR=C:\\DEMO\r\nPATH=C:\\DEMO\\EDIT.EXE\r\n");
    EXPECT_EQ(at(kRun.snap("after"), kTitleX, kTitleY), kDemoBackground);
}

} // namespace
