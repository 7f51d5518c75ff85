// Launching end to end: what launch.vps (replayed by vpc on the desktop of fixture/objects.txt,
// the test shell.script.launch) left behind: the desktop the same before and after a
// full-screen launch, the saved text screen shown and left again, the two extension boxes of a
// lower-case ".vlm", the resident prompt, and the run's batch file and logs.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};
const fs::path kFix = OBJECTS_FIX;

// Everything above the status bar.
constexpr Rect kNothing{0, 0, -1, -1};
// A message box's title bar while the box waits (colour 4), and its greyed look after.
constexpr int kBoxBarX = 320, kBoxBarY = 127;
constexpr uint8_t kBoxBar = 4;

TEST(Launch, TheDesktopComesBackWithTheSameWindowsInTheSameOrder) {
    const pc::Picture before = kRun.snap("before");
    for (const char* after : {"after", "after-view", "after-typed"}) {
        SCOPED_TRACE(after);
        EXPECT_EQ(differ_outside(before, kRun.snap(after), kNothing), 0);
    }
    // The press on Lower made the desktop active; the resident prompt brings back the same.
    EXPECT_EQ(differ_outside(kRun.snap("cancelled"), kRun.snap("resident-back"), kNothing), 0);
    EXPECT_EQ(read_all(kRun.volpane_file("ENVIRON")), read_all(kFix / "ENVIRON"));
}

TEST(Launch, TheQuestionComesFirstAndTheProgramRunsAtTheTextScreen) {
    const pc::Picture confirm = kRun.snap("confirm");
    EXPECT_EQ(at(confirm, kBoxBarX, kBoxBarY), kBoxBar);
    // The program's screen: text mode, so the snapshot is the text screen's picture.
    const pc::Picture printed = kRun.snap("printed");
    EXPECT_EQ(printed.width_px, 640);
}

TEST(Launch, TheSavedScreenIsWhatTheProgramLeft) {
    // SCREEN.BAK holds the text screen as the shell found it at its start after the launch
    // it came back from (the last, the typed-arguments one).
    const std::string bak = read_all(kRun.volpane_file("SCREEN.BAK"));
    ASSERT_EQ(bak.size(), 4000u);
    std::string chars;
    for (size_t i = 0; i < bak.size(); i += 2) chars += bak[i];
    EXPECT_NE(chars.find("TYPED: one two"), std::string::npos);
}

TEST(Launch, ALowerCaseVlmGetsTheTwoExtensionBoxes) {
    const pc::Picture first = kRun.snap("extension"), second = kRun.snap("cannot");
    EXPECT_EQ(at(first, kBoxBarX, kBoxBarY), kBoxBar);
    EXPECT_EQ(at(second, kBoxBarX, kBoxBarY), kBoxBar);
    EXPECT_GT(differ_outside(first, second, kNothing), 0) << "two different boxes";
}

TEST(Launch, TheLogsTellTheResidentPromptAndTheSplit) {
    // The last run (after the typed-arguments launch) went to the resident prompt and back.
    const std::optional<fs::path> elog = on_drive(kRun.volpane_dir(), "ELOG.TXT");
    ASSERT_TRUE(elog);
    const std::string log = read_all(*elog);
    for (const char* line : {">MakeResident\r\n", ">EndResident\r\n", ">SplitFileName\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
