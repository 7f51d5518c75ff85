// The file chooser from the properties module end to end: what filechooser.vps (replayed by
// vpc on the demo drive, the test modules.script.filechooser) left behind: the chooser opened
// where the module asks, in the directory of the object's path, what it was handed in
// PARAM.IN, the path picked in MAIN.GRP, and the module's menu back at the icon's right edge.
#include "tests/modules/objedit/script_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace objeditscript;

constexpr size_t kHelloSlot = 0;
constexpr uint8_t kBlack = 0, kTitleBar = 1;

TEST(FileChooserScript, TheChooserOpensWhereTheModuleAsks) {
    EXPECT_EQ(read_all(kRun.volpane_file("PARAM.IN")),
              "TITLE=Choose a file\r\nATRIB=*.*\r\nDIR=C:\\DEMO\r\nFLAGS=ADPs\r\nX0=100\r\n"
              "Y0=100\r\n");
    // Its window from (100, 100), 300 wide: the title bar, over the module's menu at (217, 0).
    const pc::Picture chooser = kRun.snap("chooser");
    EXPECT_EQ(at(chooser, 120, 110), kTitleBar);
    EXPECT_EQ(at(chooser, 360, 110), kTitleBar);
    EXPECT_EQ(at(chooser, 217, 50), kBlack) << "the module's menu beside it";
}

TEST(FileChooserScript, ThePathPickedBecomesTheProgramsPath) {
    const OBJECTE got = object_of(desk(), kHelloSlot);
    EXPECT_STREQ(got.pth, "C:\\DEMO\\EDIT.EXE");
    OBJECTE want = object_of(demo_desk(), kHelloSlot);
    std::memset(want.pth, 0, sizeof want.pth);
    std::strcpy(want.pth, "C:\\DEMO\\EDIT.EXE");
    EXPECT_TRUE(bytes_of(got) == bytes_of(want)) << "nothing else changed";
    EXPECT_NE(read_all(kRun.volpane_file("PARAM.OUT")).find("PATH=C:\\DEMO\\EDIT.EXE\r\n"),
              std::string::npos);
}

TEST(FileChooserScript, TheMenuComesBackAtTheIconsRightEdge) {
    // After the change the module opens again at 60 + 32; dismissed, the desktop is drawn.
    EXPECT_TRUE(outline_is(kRun.snap("path"), {92, 0, 242, 95}, kBlack));
    const pc::Picture after = kRun.snap("after");
    EXPECT_EQ(at(after, 300, 300), 3) << "the desktop";
    EXPECT_NE(at(after, 242, 50), kBlack) << "the menu gone";
}

} // namespace
