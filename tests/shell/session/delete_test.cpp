// Deleting end to end: what delete.vps (replayed by vpc on the desktop of fixture/objects.txt,
// the test shell.script.delete) left behind: the objects deleted with and without the
// question, the refused folders still there with their files, and the folder of programs gone
// with its file.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};
const fs::path kFix = OBJECTS_FIX;

std::vector<std::string> names(const Folder& f) {
    std::vector<std::string> v;
    for (const OBJECTE& o : f.objects) v.push_back(o.des1);
    return v;
}

TEST(Delete, TheDeletedObjectsAreGoneAndTheRefusedOnesStay) {
    const Folder d = read_folder(kRun.volpane_file("MAIN.GRP"));
    EXPECT_EQ(names(d), (std::vector<std::string>{"Target", "Opened", "Drop", "Typed", "Lower",
                                                  "Self", "Copied"}));
}

TEST(Delete, AFolderOfProgramsGoesWithItsFileAndTheRefusedFoldersKeepTheirs) {
    EXPECT_FALSE(on_drive(kRun.volpane_dir(), "GF903.GRP"));
    for (const char* f : {"GF901.GRP", "GF902.GRP"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(read_all(kRun.volpane_file(f)), read_all(kFix / f));
    }
}

TEST(Delete, TheCancelledQuestionChangesNothing) {
    const pc::Picture start = kRun.snap("start"), cancelled = kRun.snap("cancelled");
    EXPECT_EQ(differ_outside(start, cancelled, {0, 0, -1, -1}), 0);
}

} // namespace
