// The object menu and deleting: where the menu opens (beside the icon, kept inside the desktop)
// and what it shows by the folder bit, its entries (open a folder, properties, delete), the
// confirmation and its Cancel, the gap closed in the saved folder, the folder refusals (open,
// holding a folder, the confirmation asked first), a folder's file deleted with it and only
// its own (never a file a pth names elsewhere, never one that is no folder file), and a save
// that fails leaving the folder file, the object and its file as they were.
#include "shell/objmenu.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::plane_is;
using shelltest::box_button;
using shelltest::folder_bytes;
using shelltest::host_file;
using shelltest::menu_entry;
using shelltest::write_folder;

// Button numbers as queue_click and queue_button take them. In these tests the left button picks
// entries and the right one closes the menu.
constexpr int kLeft = 0, kRight = 1;
constexpr uint8_t kDeskColour = 3;

// The boxes of deleting.
constexpr const char* kSure1 = "Are you sure you";
// These texts, spaces included, are handed to box_button to find where a button lies, so they have
// to match the wording of the box delobj shows.
constexpr const char* kSure2 = "want to delete this object ?";
constexpr const char* kRefused = "You can't delete this folder.";

// An object whose icon is patterned with transparent pixels and colours 1 to 11.
OBJECTE make_obj(int x, int y, uint16_t st, const char* pth, const char* d1 = "Obj") {
    return shelltest::patterned_obj(x, y, st, pth, d1, 3, 11);
}

// Uses the same rectangle that desk_objects writes, so an untouched MAIN.GRP compares equal byte
// for byte, and a saved one differs just by its objects.
std::string desk_bytes(const std::vector<OBJECTE>& objs) {
    return folder_bytes(0, 0, 639, 459, objs);
}

// The menu as it shows while it waits, its corner at (x, y), nothing lit, over the plane's
// background with "Escriptori" on the help line.
planetest::Picture menu_picture(int x, int y, const char* first) {
    // The expected picture is drawn on the live plane and then copied out, so whatever the plane
    // held is lost. A caller has to clear the plane again before running the real menu, or this
    // drawing would still be there to match.
    planetest::fill_plane(kBackground);
    helpmsg("Escriptori");
    acfnt = bold;
    bony(x, y, x + 130, y + 61, 7, 0, 2);
    rectagle(x, y, x + 130, y + 61, 0);
    const char* entries[] = {first, "Properties", "Delete"};
    // The rows are 17 pixels apart: with y = 155 the three texts start at 165, 182 and 199, inside
    // a frame that ends at 216.
    for (int i = 0; i < 3; ++i) text(x + 15, y + 17 * i + 10, 0, entries[i]);
    const uint8_t* p = pc::video_plane();
    return {p, p + planetest::kPlaneBytes};
}

// Fixture for both ways into the code: objmenu driven by queued mouse events, and delobj called
// directly on an index into obj. The events are queued before the call, because the call returns
// once it has used them up; each test that queues some calls start_clock first.
class ObjmenuTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(500, false);
        cfg.col[kColBackground] = kDeskColour;
        pc::mouse_set_pos(5, 470); // on no menu entry
    }
    // MAIN.GRP written with objs and loaded into obj, the desktop active.
    void desk_objects(const std::vector<OBJECTE>& objs) {
        // The objects go through the file instead of straight into obj, so memory and disk agree
        // at the start and a later comparison of MAIN.GRP shows just what delobj did.
        write_folder(kDeskFile, 0, 0, 639, 459, objs);
        active = desk;
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // with whatever obj holds.
        ASSERT_EQ(loadfolder(desk), 0);
    }
    // A left press on button which of the box, at at_ms.
    void answer(uint64_t at_ms, const char* t1, const char* t2, const char* op1, const char* op2,
                int which) {
        // Buttons are counted from 1 in the order of op1 and op2: for the confirmation 1 is Delete
        // and 2 is Cancel. Menu entries, in contrast, are counted from 0.
        const auto [x, y] = box_button(t1, t2, op1, op2, which);
        // Tests follow this with a check that events_pending is 0: a press still queued after the
        // call means that the box it was meant for did not come up.
        queue_click(at_ms, x, y);
    }
    // Entry i of the menu at (x, y) chosen once the menu looks at the mouse.
    void choose(int x, int y, int i) {
        // The corner must be the one the menu opens at, 32 right of the icon and 45 above it when
        // no edge interferes: an icon at (200, 200) gives (232, 155).
        const auto [ex, ey] = menu_entry(x, y, i);
        // The pointer arrives well before the press, and the release follows 50 ms after it, so
        // the entry is already under the pointer when the button goes down.
        queue_move(300, ex, ey);
        queue_button(900, kLeft, true);
        queue_button(950, kLeft, false);
    }
    static std::string log() { return host_file("ERROR.LOG"); }
    // The descriptions of the objects in obj.
    static std::vector<std::string> names() {
        std::vector<std::string> v;
        for (int i = 0; i < nobj; ++i) v.emplace_back(obj[i].des1);
        return v;
    }
};

// Compares the whole plane with a drawn picture, so the position, the first entry's wording and
// the absence of any other drawing are checked together.
TEST_F(ObjmenuTest, TheMenuOpensBesideTheObjectKeptInsideTheDesktop) {
    struct Case {
        const char* name;
        bool window; // in a window at (200, 100)-(500, 300), else on the desktop
        int ox, oy;
        uint16_t st;
        int x, y; // where the menu opens
        const char* first;
    };
    // The corner is (ox + 32, oy - 45), plus the window's corner when in one, then held to x at
    // most 509 and y from 0 to 394. An icon at x 477 gives exactly 509, and 600 would give 632 and
    // is pulled back to 509, where the menu's 130 pixels end at 639. An icon at y 440 would give
    // 395 and becomes 394. In the window, 200 + 10 + 32 = 242 and 100 + 40 - 45 = 95.
    const Case cases[] = {
        {"program on the desktop", false, 100, 200, 0, 132, 155, "Launch"},
        {"folder on the desktop", false, 100, 200, kStFolder, 132, 155, "Open"},
        {"at the right edge", false, 600, 200, 0, 509, 155, "Launch"},
        {"right edge exactly", false, 477, 200, 0, 509, 155, "Launch"},
        {"one short of it", false, 476, 200, 0, 508, 155, "Launch"},
        {"near the top", false, 100, 20, 0, 132, 0, "Launch"},
        {"at the top exactly", false, 100, 45, 0, 132, 0, "Launch"},
        {"near the bottom", false, 100, 440, kStFolder, 132, 394, "Open"},
        {"just above the bottom limit", false, 100, 438, 0, 132, 393, "Launch"},
        {"in a window", true, 10, 40, kStFolder, 242, 95, "Open"},
        {"in a window near the desktop's corner", true, 290, 10, 0, 509, 65, "Launch"},
    };
    // The window stays in the list for the desktop cases too. What changes the origin of the
    // icon's coordinates is which folder is active, not which one is on top.
    FOLDER* const win = push_node("GF1.GRP", "Games", 200, 100, 500, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active = c.window ? win : desk;
        // Put straight into obj with no folder file behind it, which is enough because the menu is
        // closed without an action and nothing is loaded or saved.
        obj[0] = make_obj(c.ox, c.oy, c.st, "GF9.GRP");
        nobj = 1;
        const planetest::Picture want = menu_picture(c.x, c.y, c.first);
        // Wipes the picture menu_picture has just drawn, so that the snapshot can match only if
        // objmenu draws the menu itself.
        planetest::fill_plane(kBackground);
        const std::string shot = (dir_ / "menu.png").string();
        start_clock();
        // Taken at 400, while the menu waits and before the press at 600 that closes it; after
        // that the menu's own picture could no longer be caught.
        queue_snapshot(400, shot);
        queue_click(600, 5, 470, kRight); // closes it with no action
        EXPECT_EQ(objmenu(0), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "the menu took the press";
        pc::Picture got;
        ASSERT_TRUE(pc::picture_read_png(shot.c_str(), got));
        ASSERT_EQ(got.pixels.size(), want.size());
        EXPECT_TRUE(got.pixels == want) << "the menu at " << c.x << "," << c.y;
        EXPECT_EQ(grp, win) << "nothing opened";
        EXPECT_EQ(nobj, 1);
    }
    EXPECT_EQ(log().find(">ObjectMenu\r\n"), 0u);
    EXPECT_EQ(log().find(">DeletingObject"), std::string::npos);
}

// GF7.GRP is never written, so this also shows that a folder whose file does not exist yet can be
// opened.
TEST_F(ObjmenuTest, OpenOpensTheFolderAsTheNewActiveTopWindow) {
    desk_objects({make_obj(100, 200, 0, "A.EXE"), make_obj(200, 200, kStFolder, "GF7.GRP")});
    start_clock();
    choose(232, 155, 0);
    EXPECT_EQ(objmenu(1), 0);
    EXPECT_EQ(pc::events_pending(), 0u);
    ASSERT_NE(grp, desk);
    EXPECT_STREQ(grp->file, "GF7.GRP");
    EXPECT_EQ(active, grp);
    EXPECT_EQ(log(), ">ObjectMenu\r\n>FolderSet\r\n");
}

// The menu's action must neither reach the deletion nor rewrite MAIN.GRP, and no window may be
// left open.
TEST_F(ObjmenuTest, PropertiesLeavesTheFolderAsItWas) {
    const std::vector<OBJECTE> objs = {make_obj(100, 200, 0, "A.EXE"),
                                       make_obj(200, 200, 0, "B.EXE")};
    desk_objects(objs);
    start_clock();
    choose(232, 155, 1);
    // Without the properties module the boxes that say so are answered.
    queue_click(1500, 296, 229);
    queue_click(2200, 296, 229);
    EXPECT_EQ(objmenu(1), 0);
    EXPECT_EQ(log().find(">ObjectMenu\r\n"), 0u);
    EXPECT_EQ(log().find(">DeletingObject"), std::string::npos);
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(objs));
    EXPECT_EQ(grp, desk);
}

TEST_F(ObjmenuTest, DeleteAsksFirstAndCancelKeepsEverything) {
    const std::vector<OBJECTE> objs = {make_obj(100, 200, 0, "A.EXE", "A"),
                                       make_obj(200, 200, kStFolder, "GF1.GRP", "B")};
    write_folder("GF1.GRP", 100, 100, 400, 300, {});
    const std::string inner = host_file("GF1.GRP");
    // Object 0 is a program and object 1 a folder with a file of its own, so Cancel is tried on
    // both kinds.
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        desk_objects(objs);
        planetest::fill_plane(kBackground);
        start_clock();
        answer(50, kSure1, kSure2, "Delete", "Cancel", 2);
        EXPECT_EQ(delobj(static_cast<int16_t>(n)), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "the confirmation was shown";
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(objs));
        EXPECT_EQ(host_file("GF1.GRP"), inner);
    }
}

// Takes out the first, the middle and the last object: deleting index 1 of A, B, C has to move C
// down into its place and leave A, C both in obj and in the file.
TEST_F(ObjmenuTest, ADeletedObjectClosesTheGapInTheSavedFolderAndLeavesItsProgram) {
    std::filesystem::create_directory("GAMES");
    ASSERT_NO_FATAL_FAILURE(shelltest::write_host_file("GAMES/PLAY.EXE", "MZ"));
    const std::vector<OBJECTE> objs = {make_obj(10, 10, 0, "C:\\GAMES\\PLAY.EXE", "A"),
                                       make_obj(90, 10, 0, "C:\\GAMES\\PLAY.EXE", "B"),
                                       make_obj(170, 10, 0, "C:\\GAMES\\PLAY.EXE", "C")};
    struct Case {
        int n;
        bool ask;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0, false, {"B", "C"}}, {1, false, {"A", "C"}}, {2, false, {"A", "B"}},
        {0, true, {"B", "C"}},  {2, true, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.ask ? " asked" : " not asked"));
        desk_objects(objs);
        // The setting works in reverse: 0 asks before deleting and 1 deletes at once. Tests that
        // leave it alone get the question.
        cfg.chk[kChkDelete] = c.ask ? 0 : 1;
        // Removed for each case because the log is appended to; otherwise the comparison below
        // would hold for the first case alone.
        std::filesystem::remove("ERROR.LOG");
        start_clock();
        if (c.ask) answer(50, kSure1, kSure2, "Delete", "Cancel", 1);
        EXPECT_EQ(delobj(static_cast<int16_t>(c.n)), 0);
        EXPECT_EQ(pc::events_pending(), 0u);
        EXPECT_EQ(names(), c.left);
        std::vector<OBJECTE> want = objs;
        want.erase(want.begin() + c.n);
        EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(want)) << "saved whole, the gap closed";
        EXPECT_EQ(host_file("GAMES/PLAY.EXE"), "MZ") << "the program's file is never touched";
        EXPECT_EQ(log(), ">DeletingObject\r\n");
    }
}

// Follows the entry from the menu into delobj with the index objmenu was given: the menu stands
// beside object 0, so A goes and B stays.
TEST_F(ObjmenuTest, TheMenusThirdEntryDeletes) {
    desk_objects({make_obj(100, 200, 0, "A.EXE", "A"), make_obj(200, 200, 0, "B.EXE", "B")});
    cfg.chk[kChkDelete] = 1;
    start_clock();
    choose(132, 155, 2);
    EXPECT_EQ(objmenu(0), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    EXPECT_EQ(log(), ">ObjectMenu\r\n>DeletingObject\r\n");
}

TEST_F(ObjmenuTest, AnOpenFolderIsRefusedAfterTheConfirmation) {
    write_folder("GF1.GRP", 100, 100, 400, 300, {});
    // The path is in lower case while the open window's file is "GF1.GRP", so the two have to be
    // matched without regard to case for the refusal to come.
    const std::vector<OBJECTE> objs = {make_obj(100, 200, kStFolder, "gf1.grp", "A")};
    push_node("GF1.GRP", "A", 100, 100, 400, 300);
    desk_objects(objs);
    start_clock();
    answer(50, kSure1, kSure2, "Delete", "Cancel", 1);
    // Queued after the answer to the confirmation, so the refusal must be the second box. Were it
    // shown first, the press meant for Delete would meet the wrong box.
    answer(600, kRefused, "It's open !", kOk, nullptr, 1);
    EXPECT_EQ(delobj(0), 0);
    EXPECT_EQ(pc::events_pending(), 0u) << "both boxes shown";
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(objs));
    EXPECT_EQ(host_file("GF1.GRP"), folder_bytes(100, 100, 400, 300, {}));
}

// Deletes from the inside out in three steps. To see what a folder holds, delobj has to load it,
// which replaces the contents of obj; the active folder's objects must be loaded again afterwards,
// whether the deletion is refused or goes on.
TEST_F(ObjmenuTest, AFolderHoldingAFolderGoesOnlyOnceTheInnerOneHasGone) {
    cfg.chk[kChkDelete] = 1;
    const std::vector<OBJECTE> inner = {make_obj(10, 40, 0, "A.EXE", "Prog"),
                                        make_obj(90, 40, kStFolder, "GF2.GRP", "Inner")};
    write_folder("GF1.GRP", 100, 100, 400, 300, inner);
    write_folder("GF2.GRP", 120, 120, 420, 320, {make_obj(10, 40, 0, "B.EXE", "Deep")});
    const std::vector<OBJECTE> outer = {make_obj(20, 20, 0, "X.EXE", "X"),
                                        make_obj(100, 200, kStFolder, "GF1.GRP", "Outer")};
    desk_objects(outer);
    // Measured once the desktop is loaded and before the look inside, so any window record left
    // allocated would show as a lower figure.
    const uint32_t free_before = pc::farcoreleft();

    start_clock();
    answer(50, kRefused, "It contains another folders !", kOk, nullptr, 1);
    EXPECT_EQ(delobj(1), 0);
    EXPECT_EQ(pc::events_pending(), 0u) << "the refusal was shown";
    EXPECT_EQ(grp, desk) << "the look inside left no window";
    EXPECT_EQ(desk->next, nullptr);
    EXPECT_EQ(active, desk);
    EXPECT_EQ(pc::farcoreleft(), free_before) << "its record given back";
    EXPECT_EQ(names(), (std::vector<std::string>{"X", "Outer"})) << "the desktop's objects back";
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(outer));
    EXPECT_EQ(host_file("GF1.GRP"), folder_bytes(100, 100, 400, 300, inner));

    // The inner folder, from a window on the outer one: it holds programs only and goes with
    // its file.
    FOLDER* const win = push_node("GF1.GRP", "Outer", 100, 100, 400, 300);
    // obj holds the objects of one folder at a time. From here index 1 means "Inner" in GF1.GRP
    // and no longer "Outer" on the desktop.
    ASSERT_EQ(loadfolder(win), 0);
    EXPECT_EQ(delobj(1), 0);
    EXPECT_EQ(host_file("GF2.GRP"), "<none>");
    EXPECT_EQ(host_file("GF1.GRP"), folder_bytes(100, 100, 400, 300, {inner[0]}));
    EXPECT_EQ(active, win);
    EXPECT_EQ(grp, win);

    // Its window closed, the outer folder goes too, with its file.
    grp = desk;
    desk->next = nullptr;
    pc::farfree(win);
    ASSERT_EQ(loadfolder(desk), 0);
    EXPECT_EQ(delobj(1), 0);
    EXPECT_EQ(host_file("GF1.GRP"), "<none>");
    EXPECT_EQ(names(), std::vector<std::string>{"X"});
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes({outer[0]}));
    // Each of the three deletions logs a folder being set up after it starts, the look inside,
    // which happens for the refused one as well as for the two that succeed.
    EXPECT_EQ(log(), ">DeletingObject\r\n>FolderSet\r\n>DeletingObject\r\n>FolderSet\r\n"
                     ">DeletingObject\r\n>FolderSet\r\n");
}

// No answer is queued and none is needed: a missing file counts as an empty folder, and the look
// inside must not leave a newly created GF3.GRP behind.
TEST_F(ObjmenuTest, AFolderWithoutAFileYetGoesLeavingNoFile) {
    cfg.chk[kChkDelete] = 1;
    desk_objects({make_obj(100, 200, kStFolder, "GF3.GRP", "New")});
    EXPECT_EQ(delobj(0), 0);
    EXPECT_EQ(nobj, 0);
    EXPECT_EQ(host_file("GF3.GRP"), "<none>");
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes({}));
}

TEST_F(ObjmenuTest, APathNamingNoFileHereTakesOnlyTheObject) {
    cfg.chk[kChkDelete] = 1;
    std::filesystem::create_directory("OTHER");
    write_folder("OTHER/GF5.GRP", 100, 100, 400, 300, {});
    write_folder("LONGFOLDERNAME.GRP", 100, 100, 400, 300, {});
    // An absolute path, a relative one with a directory, and a bare name whose 14 characters
    // before the dot exceed the 8 of a DOS name. All of them name files that do exist on the
    // test's drive, so their survival is a real result.
    for (const char* pth : {"C:\\OTHER\\GF5.GRP", "OTHER\\GF5.GRP", "LONGFOLDERNAME.GRP"}) {
        SCOPED_TRACE(pth);
        desk_objects({make_obj(100, 200, kStFolder, pth, "Far")});
        EXPECT_EQ(delobj(0), 0);
        EXPECT_EQ(nobj, 0);
        EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes({}));
        EXPECT_EQ(host_file("OTHER/GF5.GRP"), folder_bytes(100, 100, 400, 300, {}));
        EXPECT_EQ(host_file("LONGFOLDERNAME.GRP"), folder_bytes(100, 100, 400, 300, {}));
    }
}

TEST_F(ObjmenuTest, AFileThatIsNoFolderFileStaysWhenItsObjectGoes) {
    cfg.chk[kChkDelete] = 1;
    ASSERT_NO_FATAL_FAILURE(shelltest::write_host_file("NOTES.TXT", "my notes, not a folder"));
    desk_objects({make_obj(20, 20, 0, "X.EXE", "X"), make_obj(100, 200, kStFolder, "NOTES.TXT")});
    start_clock();
    // The second line is the object's description, here make_obj's default "Obj", followed by a
    // space.
    answer(50, "This is not a valid folder", "Obj ", kOk, nullptr, 1);
    EXPECT_EQ(delobj(1), 0);
    EXPECT_EQ(pc::events_pending(), 0u) << "the box said it is no folder";
    EXPECT_EQ(names(), std::vector<std::string>{"X"});
    EXPECT_EQ(host_file("NOTES.TXT"), "my notes, not a folder");
    EXPECT_EQ(grp, desk);
}

// Fixes the order of the work: the folder has to be saved before the deleted object's own file is
// removed, since a failed save must still find that file in place.
TEST_F(ObjmenuTest, AFailedSaveLeavesTheFolderFileTheObjectAndItsFile) {
    cfg.chk[kChkDelete] = 1;
    write_folder("GF1.GRP", 100, 100, 400, 300, {make_obj(10, 40, 0, "A.EXE")});
    const std::string inner = host_file("GF1.GRP");
    const std::vector<OBJECTE> objs = {make_obj(20, 20, 0, "X.EXE", "X"),
                                       make_obj(100, 200, kStFolder, "GF1.GRP", "F")};
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        desk_objects(objs);
        // Made read-only after desk_objects has written it, so loading works and the save is what
        // fails.
        ASSERT_EQ(chmod("MAIN.GRP", 0444), 0);
        start_clock();
        answer(50, "I can't save the folder", "DeskTop", kOk, nullptr, 1);
        EXPECT_EQ(delobj(static_cast<int16_t>(n)), 0);
        EXPECT_EQ(pc::events_pending(), 0u) << "the user was told";
        EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes(objs));
        EXPECT_EQ(host_file("GF1.GRP"), inner) << "the folder's file kept with its object";
        EXPECT_EQ(names(), (std::vector<std::string>{"X", "F"}));
        // Object 1 is the one deleted when n is 1, and the one that would have moved down into
        // slot 0 when n is 0, so comparing its bytes covers both ways of undoing the change.
        EXPECT_EQ(0, std::memcmp(&obj[1], &objs[1], kObjecteBytes)) << "the object put back";
        // Writable again, because the next round's desk_objects has to write the same file.
        ASSERT_EQ(chmod("MAIN.GRP", 0644), 0);
    }
}

// By the time the file is to be removed the folder has been saved without the object, so a refusal
// there leaves a stray file and not a half-done deletion.
TEST_F(ObjmenuTest, AFolderFileThatCannotBeDeletedDoesNotStopTheDeletion) {
    cfg.chk[kChkDelete] = 1;
    write_folder("GF1.GRP", 100, 100, 400, 300, {});
    // A read-only file refuses deletion under DOS rules. The host alone would go by the
    // directory's permissions, so the file's survival checked below depends on that rule being
    // kept.
    ASSERT_EQ(chmod("GF1.GRP", 0444), 0);
    desk_objects({make_obj(100, 200, kStFolder, "GF1.GRP")});
    EXPECT_EQ(delobj(0), 0);
    EXPECT_EQ(nobj, 0);
    EXPECT_EQ(host_file("MAIN.GRP"), desk_bytes({}));
    EXPECT_EQ(host_file("GF1.GRP"), folder_bytes(100, 100, 400, 300, {}));
}

} // namespace
