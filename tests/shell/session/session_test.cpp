// The desktop end to end: what session.vps (replayed by vpc on a fresh demo drive, the test
// shell.script.session) left behind. Its snapshots show the desktop, the desktop menu, a new
// folder opened, moved and resized with the rubber band, the folders tiled and the windows
// back after a second start; its drive holds the folder files, ENVIRON. and the logs.
#include "pc/snapshot.h"
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

// What the script does, in the demo drive's terms (data/demo/desktop.txt): the desktop holds
// kDemoObjects objects, the demo folder (GF1.GRP, "Demo Folder") among them in slot
// kDemoFolderSlot; the new folder lands in slot kDemoObjects.
constexpr int kDemoObjects = 7;
constexpr int kDemoFolderSlot = 4;
constexpr const char* kDemoFolderFile = "GF1.GRP";
constexpr const char* kDemoFolderTitle = "Demo Folder";
constexpr int kDeskWidthPx = 639;

// The rectangles the script makes (see session.vps).
constexpr Rect kOpened{100, 100, 400, 300}; // a folder whose file did not exist
constexpr Rect kMoved{150, 140, 450, 340};  // dragged by the title bar to (150, 140)
constexpr Rect kSized{150, 140, 500, 380};  // its corner dragged to (500, 380)
constexpr Rect kTiledFirst{5, 28, 355, 228};
constexpr Rect kTiledSecond{10, 56, 360, 256};
// The desktop menu.
constexpr Rect kDeskMenu{464, 347, 639, 459};

constexpr uint8_t kBandColour = 12, kActiveCorner = 12, kInactiveBar = 7, kActiveBar = 1;
constexpr uint8_t kOutline = 0;

const fs::path kWork = SESSION_WORK;
const fs::path kDrive = kWork / "c";

const drivecheck::Run kRun{kWork};

fs::path volpane_dir() {
    return kRun.volpane_dir();
}
fs::path volpane_file(const std::string& name) {
    return kRun.volpane_file(name);
}
pc::Picture snap(const char* name) {
    return kRun.snap(name);
}

// The new folder's file: the desktop's object after the demo ones.
std::string new_folder_file() {
    Folder main = read_folder(volpane_file("MAIN.GRP"));
    if (main.objects.size() <= static_cast<size_t>(kDemoObjects)) return {};
    return main.objects[kDemoObjects].pth;
}

TEST(Session, TheDesktopIsDrawnFromTheDemoDrive) {
    EXPECT_TRUE(testsupport::picture_matches_golden(snap("desktop"), "shell_desktop"));
}

TEST(Session, APressOnTheMenuButtonOpensTheDesktopMenuInTheCorner) {
    pc::Picture desktop = snap("desktop"), menu = snap("menu");
    EXPECT_TRUE(outline_is(menu, kDeskMenu, kOutline));
    EXPECT_EQ(differ_outside(desktop, menu, kDeskMenu), 0);
}

TEST(Session, CreateAFolderAppendsANewFolderObjectOnTheGrid) {
    std::string original = read_all(fs::path(VOLPANE_DATA_DIR) / "MAIN.GRP");
    ASSERT_EQ(original.size(),
              static_cast<size_t>(kFolderHeaderBytes + kDemoObjects * kObjecteBytes));
    Folder main = read_folder(volpane_file("MAIN.GRP"));
    EXPECT_EQ(main.bytes, original.size() + kObjecteBytes);
    ASSERT_EQ(main.count, kDemoObjects + 1);
    ASSERT_EQ(main.objects.size(), static_cast<size_t>(kDemoObjects + 1));
    const OBJECTE& o = main.objects[kDemoObjects];
    int x = 0, y = 0;
    grid(kDeskWidthPx, kDemoObjects, x, y);
    const int16_t ox = o.x, oy = o.y; // packed fields: compared through copies
    EXPECT_EQ(ox, x);
    EXPECT_EQ(oy, y);
    EXPECT_STREQ(o.des1, "New");
    EXPECT_STREQ(o.des2, "Folder");
    EXPECT_STREQ(o.icn, "FOLDERS.ICN");
    const uint16_t st = o.st;
    EXPECT_EQ(st, kStFolder);
    EXPECT_TRUE(std::regex_match(o.pth, std::regex("GF[0-9]{3,6}\\.GRP"))) << o.pth;
    // The demo objects are as they were.
    EXPECT_EQ(std::memcmp(read_all(volpane_file("MAIN.GRP")).data() + kFolderHeaderBytes,
                          original.data() + kFolderHeaderBytes,
                          original.size() - kFolderHeaderBytes),
              0);
}

TEST(Session, TheNewFolderOpensAsAnEmptyWindowWithA10ByteFile) {
    pc::Picture opened = snap("opened");
    EXPECT_TRUE(outline_is(opened, kOpened, kOutline));
    EXPECT_TRUE(corner_is(opened, kOpened, kActiveCorner));
    const std::string file = new_folder_file();
    ASSERT_FALSE(file.empty());
    Folder f = read_folder(volpane_file(file));
    EXPECT_EQ(f.bytes, static_cast<size_t>(kFolderHeaderBytes));
    EXPECT_EQ(f.magic, kFolderMagic);
    EXPECT_EQ(f.count, 0);
}

TEST(Session, TheTitleBarDragShowsTheBandAndMovesTheWindow) {
    pc::Picture moving = snap("moving"), moved = snap("moved"), opened = snap("opened");
    EXPECT_TRUE(outline_is(moving, kMoved, kBandColour));
    // While the band is shown the window is still where it was.
    EXPECT_TRUE(corner_is(moving, kOpened, kActiveCorner));
    EXPECT_TRUE(outline_is(moved, kMoved, kOutline));
    EXPECT_TRUE(corner_is(moved, kMoved, kActiveCorner));
    EXPECT_NE(at(moved, kOpened.x1 + 1, kOpened.y1 + 1),
              at(opened, kOpened.x1 + 1, kOpened.y1 + 1));
}

TEST(Session, TheCornerDragResizesAndTheNewRectangleIsStored) {
    pc::Picture sizing = snap("sizing"), sized = snap("sized"), reopened = snap("reopened");
    EXPECT_TRUE(outline_is(sizing, kSized, kBandColour));
    EXPECT_TRUE(corner_is(sizing, kMoved, kActiveCorner));
    EXPECT_TRUE(outline_is(sized, kSized, kOutline));
    EXPECT_TRUE(corner_is(sized, kSized, kActiveCorner));
    // Closed and opened again, it comes back from its file at the new size.
    EXPECT_TRUE(outline_is(reopened, kSized, kOutline));
    EXPECT_TRUE(corner_is(reopened, kSized, kActiveCorner));
}

TEST(Session, TileFoldersCascadesTheOpenWindowsInListOrder) {
    pc::Picture tiled = snap("tiled");
    EXPECT_TRUE(outline_is(tiled, kTiledSecond, kOutline));
    EXPECT_TRUE(corner_is(tiled, kTiledSecond, kActiveCorner));
    // The lower window's title bar shows above the upper one, in the inactive colours.
    EXPECT_EQ(at(tiled, 200, kTiledFirst.y1 + 12), kInactiveBar);
    EXPECT_EQ(at(tiled, 200, kTiledSecond.y1 + 12), kActiveBar);
    Folder first = read_folder(volpane_file(new_folder_file()));
    EXPECT_EQ(first.x1, kTiledFirst.x1);
    EXPECT_EQ(first.y1, kTiledFirst.y1);
    EXPECT_EQ(first.x2, kTiledFirst.x2);
    EXPECT_EQ(first.y2, kTiledFirst.y2);
    Folder second = read_folder(volpane_file(kDemoFolderFile));
    EXPECT_EQ(second.x1, kTiledSecond.x1);
    EXPECT_EQ(second.y1, kTiledSecond.y1);
    EXPECT_EQ(second.x2, kTiledSecond.x2);
    EXPECT_EQ(second.y2, kTiledSecond.y2);
    EXPECT_EQ(second.magic, kFolderMagic);
}

TEST(Session, EscEndsTheRunAndElogTxtHoldsItsLog) {
    // The script's first run is copied to C:\FIRST.LOG at the prompt after Esc.
    std::optional<fs::path> first = on_drive(kDrive, "FIRST.LOG");
    ASSERT_TRUE(first);
    const std::string log = read_all(*first);
    EXPECT_EQ(log.rfind("**** VL9 ErrorLog ****\r\n", 0), 0u) << log;
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log.substr(log.size() - 7), ">Quit\r\n") << log;
    for (const char* line : {">FolderMenu\r\n", ">>CreateFolder\r\n", ">FolderSet\r\n",
                             ">MoveFolder\r\n", ">ReSizeFolder\r\n", ">>ArrangeFolders\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // After the second run's Esc the log was turned into elog.txt again.
    EXPECT_FALSE(on_drive(volpane_dir(), "ERROR.LOG"));
    std::optional<fs::path> elog = on_drive(volpane_dir(), "ELOG.TXT");
    ASSERT_TRUE(elog);
    EXPECT_EQ(read_all(*elog).rfind("**** VL9 ErrorLog ****\r\n", 0), 0u);
}

TEST(Session, ASecondStartReopensTheSameWindowsInTheSameOrder) {
    const std::string env = read_all(volpane_file("ENVIRON"));
    EXPECT_EQ(env, new_folder_file() + "=New Folder\r\n" + kDemoFolderFile + "=" +
                       kDemoFolderTitle + "\r\n");
    pc::Picture tiled = snap("tiled"), again = snap("again");
    EXPECT_EQ(differ_outside(tiled, again, {0, 0, -1, -1}), 0);
}

} // namespace
