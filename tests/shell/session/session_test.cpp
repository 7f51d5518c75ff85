// The desktop end to end: what session.vps (replayed by vpc on a fresh demo drive, the test
// shell.script.session) left behind. Its snapshots show the desktop, the desktop menu, a new
// folder opened, moved and resized with the rubber band, the folders tiled and the windows
// back after a second start; its drive holds the folder files, ENVIRON. and the logs.
#include "pc/snapshot.h"
#include "shell/records.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <strings.h>

namespace {

namespace fs = std::filesystem;

// What the script does, in the demo drive's terms (data/demo/desktop.txt): the desktop holds
// kDemoObjects objects, the demo folder (GF1.GRP, "Demo Folder") among them in slot
// kDemoFolderSlot; the new folder lands in slot kDemoObjects.
constexpr int kDemoObjects = 5;
constexpr int kDemoFolderSlot = 4;
constexpr const char* kDemoFolderFile = "GF1.GRP";
constexpr const char* kDemoFolderTitle = "Demo Folder";
constexpr int kDeskWidthPx = 639;

// The rectangles the script makes (see session.vps).
struct Rect {
    int x1, y1, x2, y2;
};
constexpr Rect kOpened{100, 100, 400, 300}; // a folder whose file did not exist
constexpr Rect kMoved{150, 140, 450, 340};  // dragged by the title bar to (150, 140)
constexpr Rect kSized{150, 140, 500, 380};  // its corner dragged to (500, 380)
constexpr Rect kTiledFirst{5, 28, 355, 228};
constexpr Rect kTiledSecond{10, 56, 360, 256};
// The desktop menu.
constexpr Rect kDeskMenu{464, 347, 639, 459};
constexpr int kStatusBarY = 460;

constexpr uint8_t kBandColour = 12, kActiveCorner = 12, kInactiveBar = 7, kActiveBar = 1;
constexpr uint8_t kOutline = 0;

const fs::path kWork = SESSION_WORK;
const fs::path kDrive = kWork / "c";
const fs::path kSnaps = kWork / "snaps";

// A host file of the drive, its name matched without regard to case as DOS does.
std::optional<fs::path> on_drive(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0)
            return e.path();
    }
    return std::nullopt;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder file, whole.
struct Folder {
    uint8_t magic = 0, count = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<OBJECTE> objects;
    size_t bytes = 0;
};

Folder read_folder(const fs::path& p) {
    std::string b = read_all(p);
    Folder f;
    f.bytes = b.size();
    if (b.size() < static_cast<size_t>(kFolderHeaderBytes)) return f;
    f.magic = static_cast<uint8_t>(b[0]);
    f.count = static_cast<uint8_t>(b[1]);
    std::memcpy(&f.x1, &b[2], 2);
    std::memcpy(&f.y1, &b[4], 2);
    std::memcpy(&f.x2, &b[6], 2);
    std::memcpy(&f.y2, &b[8], 2);
    for (size_t at = kFolderHeaderBytes; at + kObjecteBytes <= b.size(); at += kObjecteBytes) {
        OBJECTE o;
        std::memcpy(&o, &b[at], sizeof o);
        f.objects.push_back(o);
    }
    return f;
}

// C:\VOLPANE, the shell's directory, and a file in it.
fs::path volpane_dir() {
    return on_drive(kDrive, "VOLPANE").value_or(kDrive / "VOLPANE");
}
fs::path volpane_file(const std::string& name) {
    return on_drive(volpane_dir(), name).value_or(volpane_dir() / name);
}

pc::Picture snap(const char* name) {
    pc::Picture pic;
    EXPECT_TRUE(pc::picture_read_png((kSnaps / (std::string(name) + ".png")).c_str(), pic))
        << "no snapshot " << name;
    return pic;
}

uint8_t at(const pc::Picture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width_px || y >= p.height_px) return 0xFF;
    return p.pixels[static_cast<size_t>(y) * p.width_px + x];
}

// Every pixel of the outline of r has colour c.
::testing::AssertionResult outline_is(const pc::Picture& p, Rect r, uint8_t c) {
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y : {r.y1, r.y2})
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                     << int(at(p, x, y)) << ", not " << int(c);
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x : {r.x1, r.x2})
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                     << int(at(p, x, y)) << ", not " << int(c);
    return ::testing::AssertionSuccess();
}

// The window's resize corner, (x2 - 5, y2 - 5)-(x2 - 1, y2 - 1), all of colour c.
::testing::AssertionResult corner_is(const pc::Picture& p, Rect r, uint8_t c) {
    for (int y = r.y2 - 5; y <= r.y2 - 1; ++y)
        for (int x = r.x2 - 5; x <= r.x2 - 1; ++x)
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure()
                       << "corner pixel (" << x << ", " << y << ") is " << int(at(p, x, y));
    return ::testing::AssertionSuccess();
}

// Pixels of a and b that differ outside rectangle r, above the status bar.
int differ_outside(const pc::Picture& a, const pc::Picture& b, Rect r) {
    int n = 0;
    for (int y = 0; y < kStatusBarY; ++y)
        for (int x = 0; x < a.width_px; ++x) {
            const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
            if (!inside && at(a, x, y) != at(b, x, y)) ++n;
        }
    return n;
}

// The slot position of the arrangement grid in a folder of width w.
void grid(int w, int k, int& x, int& y) {
    const int cols = w / 80;
    const int col = cols > 0 ? k % cols : k, row = cols > 0 ? k / cols : 0;
    x = (col * 80 + (w - cols * 80) / 2 + 24) / 10 * 10;
    y = (row * 60 + 45) / 10 * 10;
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
