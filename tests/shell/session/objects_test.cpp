// Objects at work end to end: what objects.vps (replayed by vpc on the desktop of
// fixture/objects.txt, the test shell.script.objects) left behind: the folder files after the
// moves, the copies and the refused drops, the target indicator over a folder, the run's log,
// and the launch of a program that takes drops.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};
const fs::path kFix = OBJECTS_FIX;

// An object's position, read through copies (the record is packed).
struct Pos {
    int x, y;
    bool operator==(const Pos&) const = default;
};
Pos pos(const OBJECTE& o) {
    const int16_t x = o.x, y = o.y;
    return {x, y};
}
std::ostream& operator<<(std::ostream& os, const Pos& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

// The first description lines of a folder's objects, in order.
std::vector<std::string> names(const Folder& f) {
    std::vector<std::string> v;
    for (const OBJECTE& o : f.objects) v.push_back(o.des1);
    return v;
}

const OBJECTE* find(const Folder& f, const char* des1) {
    for (const OBJECTE& o : f.objects)
        if (std::strcmp(o.des1, des1) == 0) return &o;
    return nullptr;
}

TEST(Objects, MovesInsideAWindowStopAtItsLimitsOnTheGridAndACtrlCopyAddsOne) {
    Folder w = read_folder(kRun.volpane_file("GF902.GRP"));
    ASSERT_EQ(names(w), (std::vector<std::string>{"Inside", "Second", "Copied"}));
    // Window (20,170)-(320,450): dropped at (315,445), stopped at (250,390).
    EXPECT_EQ(pos(w.objects[0]), (Pos{230, 220}));
    // Dropped at (22,172): (35,205), relative (15,35), on the grid (10,30).
    EXPECT_EQ(pos(w.objects[1]), (Pos{10, 30}));
    // Copied at (150,300).
    EXPECT_EQ(pos(w.objects[2]), (Pos{130, 130}));
    EXPECT_EQ(w.bytes, static_cast<size_t>(kFolderHeaderBytes + 3 * kObjecteBytes));
}

TEST(Objects, TheDesktopKeepsEveryObjectButTheOneMovedIntoAFolder) {
    Folder d = read_folder(kRun.volpane_file("MAIN.GRP"));
    // Refused drops put the dragged object back at the end, at its old place; the drop on a
    // program that takes drops puts it back there too before the launch.
    EXPECT_EQ(names(d), (std::vector<std::string>{"Target", "Opened", "Drop", "Lower", "Full",
                                                  "Copied", "Self", "Print", "Typed"}));
    Folder orig = read_folder(kFix / "MAIN.GRP");
    for (const OBJECTE& o : d.objects) {
        SCOPED_TRACE(o.des1);
        const OBJECTE* was = find(orig, o.des1);
        ASSERT_NE(was, nullptr);
        EXPECT_EQ(std::memcmp(&o, was, sizeof o), 0) << "the record as it was";
    }
}

TEST(Objects, ADropOnAClosedFolderAddsTheObjectAtItsNextGridSlot) {
    Folder t = read_folder(kRun.volpane_file("GF901.GRP"));
    ASSERT_EQ(t.objects.size(), 8u);
    EXPECT_STREQ(t.objects[7].des1, "Mover");
    EXPECT_EQ(pos(t.objects[7]), (Pos{180, 100})) << "slot 7 of a 400-wide folder";
}

TEST(Objects, TheTargetIndicatorShowsOverAFolder) {
    // The indicator is icon "1 " of VL9TMP.ICN: its records follow the 4-byte header.
    const std::string lib = read_all(fs::path(VOLPANE_DATA_DIR) / "VL9TMP.ICN");
    const uint8_t* img = nullptr;
    for (size_t at = kIcnHeaderBytes; at + kIcnRecordBytes <= lib.size(); at += kIcnRecordBytes)
        if (std::memcmp(lib.data() + at, "1 \0\0\0\0\0\0", kIcnNameBytes) == 0)
            img = reinterpret_cast<const uint8_t*>(lib.data() + at + kIcnNameBytes);
    ASSERT_NE(img, nullptr);
    const pc::Picture p = kRun.snap("indicator");
    int opaque = 0;
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c) {
            const uint8_t v = img[r * kIconSidePx + c];
            if (v == kIconTransparent) continue;
            ++opaque;
            ASSERT_EQ(at(p, 62 + c, 42 + r), v) << "pixel " << c << ", " << r;
        }
    EXPECT_GT(opaque, 100);
}

TEST(Objects, AFolderIntoItsOwnWindowIsRefusedAndItsCopyIsANewEmptyFolder) {
    Folder s = read_folder(kRun.volpane_file("GF904.GRP"));
    ASSERT_EQ(s.objects.size(), 1u);
    const OBJECTE& c = s.objects[0];
    const uint16_t st = c.st;
    EXPECT_EQ(st, kStFolder);
    EXPECT_STREQ(c.des1, "Carpeta");
    EXPECT_STREQ(c.des2, c.pth);
    EXPECT_TRUE(std::regex_match(c.pth, std::regex("GF[0-9]{3,6}\\.GRP"))) << c.pth;
    EXPECT_EQ(pos(c), (Pos{120, 80})) << "dropped at (450,250) in (330,170)-(630,320)";
    EXPECT_FALSE(on_drive(kRun.volpane_dir(), c.pth)) << "created when first opened";
}

TEST(Objects, FullFoldersTakeNoTwentySixthObject) {
    for (const char* f : {"GF903.GRP", "GF905.GRP"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(read_all(kRun.volpane_file(f)), read_all(kFix / f));
    }
}

TEST(Objects, TheRunsLogHoldsEveryStep) {
    // The drop on Drop left the shell through the batch loop; its batch file copied the log.
    const std::optional<fs::path> p = on_drive(kRun.drive() / "FIX", "DROP.LOG");
    ASSERT_TRUE(p);
    const std::string log = read_all(*p);
    for (const char* line :
         {">MoveObject\r\n", ">CopyObject\r\n", ">Correct move/copy operation\r\n",
          ">>Drag&Drop\r\n", ">Error! Copying folder over itself\r\n", ">Folder is full\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.substr(log.size() - 7), ">Quit\r\n");
}

TEST(Objects, TheDesktopComesBackAfterTheLaunchAsItWasLeft) {
    const pc::Picture end = kRun.snap("end"), back = kRun.snap("back");
    EXPECT_EQ(differ_outside(end, back, {0, 0, -1, -1}), 0);
    // The copy into Self Folder made it active, and the repaint put it on top.
    EXPECT_EQ(read_all(kRun.volpane_file("ENVIRON")),
              "GF905.GRP=Full Window\r\nGF902.GRP=Open Folder\r\nGF904.GRP=Self Folder\r\n");
}

} // namespace
