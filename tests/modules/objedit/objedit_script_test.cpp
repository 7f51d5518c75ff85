// The properties module end to end: what objedit.vps (replayed by vpc on the demo drive, the
// test modules.script.objedit) left behind: the module's menu at the place the object menu
// hands over and, after a change, at the icon's right edge; the options window; and MAIN.GRP
// holding each change made (a description trimmed, the program type and options as flags, a
// new object's description) and nothing where the window was closed at once.
#include "tests/modules/objedit/script_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace objeditscript;

constexpr uint8_t kBlack = 0, kFace = 7;

// The module's menu of five entries, 150 wide, at (x, y): its outline.
void expect_menu(const pc::Picture& p, int x, int y) {
    EXPECT_TRUE(outline_is(p, {x, y, x + 150, y + 17 * 5 + 10}, kBlack));
}

TEST(ObjeditScript, TheMenuOpensRightOfTheObjectMenuThenAtTheIconsRightEdge) {
    // The object menu at (92, 0) for Hello's icon at (60, 40); the module's 125 further right.
    expect_menu(kRun.snap("menu"), 217, 0);
    EXPECT_EQ(at(kRun.snap("menu"), 300, 50), kFace);
    // After the change the shell saved it and started the module again at 60 + 32.
    const pc::Picture cycle = kRun.snap("cycle");
    expect_menu(cycle, 92, 0);
    EXPECT_EQ(at(cycle, 300, 50), at(kRun.snap("desktop"), 300, 50)) << "the desktop repainted";
}

TEST(ObjeditScript, ADescriptionTypedIsKeptWithoutItsTrailingBlanks) {
    const OBJECTE got = object_of(desk(), 0);
    EXPECT_STREQ(got.des1, "Greeting");
    OBJECTE want = object_of(demo_desk(), 0);
    std::memset(want.des1, 0, sizeof want.des1);
    std::strcpy(want.des1, "Greeting");
    EXPECT_TRUE(bytes_of(got) == bytes_of(want)) << "nothing else changed";
}

TEST(ObjeditScript, TheOptionsWindowsTypeAndBoxesGiveTheFlags) {
    const pc::Picture opt = kRun.snap("options");
    EXPECT_EQ(at(opt, 220, 144), 1) << "the window's title bar";
    EXPECT_EQ(at(opt, 236, 236), 15) << "Dinamic arguments unchecked";
    EXPECT_EQ(at(opt, 236, 256), kBlack) << "Pause at exit checked";
    EXPECT_EQ(at(opt, 236, 276), kBlack) << "Allow drag & drop checked";
    const OBJECTE got = object_of(desk(), 1);
    EXPECT_EQ(int{got.st}, kStWindowed | kStPauseAtExit | kStDragDrop);
    OBJECTE want = object_of(demo_desk(), 1);
    want.st = got.st;
    EXPECT_TRUE(bytes_of(got) == bytes_of(want));
}

TEST(ObjeditScript, ClosingTheOptionsAtOnceChangesNothing) {
    EXPECT_TRUE(bytes_of(object_of(desk(), 2)) == bytes_of(object_of(demo_desk(), 2)));
    // Code 4 ends the cycle: no menu is opened again at the icon's right edge (252 for the
    // object menu, 220 + 32 for the icon's).
    const pc::Picture closed = kRun.snap("closed");
    EXPECT_NE(at(closed, 252, 5), kBlack);
}

TEST(ObjeditScript, ANewObjectGetsItsPropertiesAtOnce) {
    const Folder f = desk();
    ASSERT_EQ(f.objects.size(), demo_desk().objects.size() + 1);
    const OBJECTE got = object_of(f, f.objects.size() - 1);
    EXPECT_EQ(int{got.x}, 60);
    EXPECT_EQ(int{got.y}, 100);
    EXPECT_STREQ(got.des1, "Mine");
    EXPECT_STREQ(got.des2, "Test");
    EXPECT_STREQ(got.pth, "COMMAND.COM");
    EXPECT_STREQ(got.icn, "VL9TMP.ICN");
    EXPECT_EQ(int{got.st}, 0);
}

TEST(ObjeditScript, EveryChangeWasLogged) {
    const std::string log = read_all(kRun.volpane_file("Error.LOG"));
    size_t oks = 0;
    for (size_t p = 0; (p = log.find(">Properties ok!", p)) != std::string::npos; ++p) ++oks;
    EXPECT_EQ(oks, 3u) << log;
    EXPECT_NE(log.find(".ChangeOptions\r\n.Quit properties"), std::string::npos);
}

} // namespace
