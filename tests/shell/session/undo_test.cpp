// Delete and undo by keys end to end: what undo.vps (replayed by vpc on the desktop of
// fixture/objects.txt, the test shell.script.undo) left behind: the window's folder file back
// byte for byte after Ctrl+Z, the wastebasket empty again, the deleted object shown gone and
// then back, and the run's log.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};
const fs::path kFix = OBJECTS_FIX;

// The whole text of a file, empty when it cannot be read.
std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Undo, CtrlZPutTheDeletedObjectBackAndTheFolderFileByteForByte) {
    EXPECT_EQ(read_all(kRun.volpane_file("GF902.GRP")), read_all(kFix / "GF902.GRP"));
}

TEST(Undo, TheWastebasketIsEmptyAgainAndItsIndexWithIt) {
    const Folder w = read_folder(kRun.volpane_file("WASTE.GRP"));
    EXPECT_TRUE(w.objects.empty());
    const std::string idx = text_of(kRun.volpane_dir() / "WASTE" / "WASTE.IDX");
    ASSERT_EQ(idx.size(), 6u);
    EXPECT_EQ(idx.substr(0, 4), "VLWB");
    EXPECT_EQ(idx[5], '\0');
}

// Pixels of a and b that differ inside rectangle r.
int differ_inside(const pc::Picture& a, const pc::Picture& b, Rect r) {
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (at(a, x, y) != at(b, x, y)) ++n;
    return n;
}

TEST(Undo, TheObjectWasGoneBeforeTheUndoAndBackAfterIt) {
    // Second sits at slot 1 of the window at (20,170)-(320,450): its icon's place on the screen.
    const pc::Picture selected = kRun.snap("selected"), deleted = kRun.snap("deleted"),
                      undone = kRun.snap("undone");
    int x = 0, y = 0;
    grid(300, 1, x, y);
    const Rect icon{20 + x, 170 + y, 20 + x + 31, 170 + y + 31};
    EXPECT_GT(differ_inside(selected, deleted, icon), 0);
    EXPECT_GT(differ_inside(deleted, undone, icon), 0);
    const std::string log = text_of(kRun.volpane_file("elog.txt"));
    for (const char* line : {">ObjectMenu", ">DeletingObject", ">UndoDelete"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
