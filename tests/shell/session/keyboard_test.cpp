// The desktop worked by keys alone end to end: what keyboard.vps (replayed by vpc on the
// desktop of fixture/objects.txt, the test shell.script.keyboard) left behind: the window moved
// by Ctrl+Right, the object the desktop menu created, the folder that Enter opened on the
// selection, its frame in the snapshot, and the run's log.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

// The whole text of a file, empty when it cannot be read.
std::string text_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Keyboard, CtrlRightMovedTheActiveWindowTwiceOnTheGrid) {
    const Folder w = read_folder(kRun.volpane_file("GF902.GRP"));
    EXPECT_EQ(w.x1, 40);
    EXPECT_EQ(w.y1, 170);
    EXPECT_EQ(w.x2, 340);
    EXPECT_EQ(w.y2, 450);
}

TEST(Keyboard, TheDesktopMenuByKeysCreatedAnObjectOnTheDesktop) {
    const Folder d = read_folder(kRun.volpane_file("MAIN.GRP"));
    ASSERT_FALSE(d.objects.empty());
    EXPECT_STREQ(d.objects.back().des1, "New");
    EXPECT_STREQ(d.objects.back().des2, "Object");
}

TEST(Keyboard, TheArrowSelectedTargetAndEnterOpenedIt) {
    // Target's icon at (60,40): the frame two pixels outside it, white where x + y is even.
    const pc::Picture p = kRun.snap("selected");
    EXPECT_EQ(at(p, 58, 38), 15);
    EXPECT_EQ(at(p, 59, 38), 0);
    EXPECT_EQ(at(p, 93, 73), 15);
    EXPECT_EQ(at(p, 93, 72), 0);
    const std::string env = text_of(kRun.volpane_file("ENVIRON"));
    EXPECT_NE(env.find("GF901.GRP"), std::string::npos) << env;
    const std::string log = text_of(kRun.volpane_file("elog.txt"));
    for (const char* line : {">MoveFolder", ">FolderMenu", ">>CreateObj", ">FolderSet"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
