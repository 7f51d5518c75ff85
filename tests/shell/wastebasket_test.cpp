// The wastebasket: a delete undone by Ctrl+Z (the folder file back byte for byte, a folder
// object's file with it), the oldest dropped past 25, Ctrl+W's window, a drag out of it that
// restores, a delete inside it that is for good, and its files read as hostile.
#include "shell/wastebasket.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/dragdrop.h"
#include "shell/events_pass.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/objmenu.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shelltest::Folder;
using shelltest::read_folder;
using shelltest::read_text;
using shelltest::write_folder;
using shelltest::write_host_file;

constexpr uint16_t kKeyCtrlZ = 0x2C1A;
constexpr uint16_t kKeyCtrlW = 0x1117;
constexpr int kLeft = 0;
// Bounds the passes key() runs for one key, so a key that is not taken fails the test instead of
// hanging it.
constexpr int kPassLimit = 20000;

OBJECTE make_obj(int x, int y, const char* d1, uint16_t st = 0, const char* pth = "A.EXE") {
    return shelltest::patterned_obj(x, y, st, pth, d1, 5, 13);
}

// The des1 texts in file order, so comparing the result checks the order of the objects as well as
// which ones are there.
std::vector<std::string> names(const Folder& f) {
    std::vector<std::string> v;
    for (const OBJECTE& o : f.objs) v.emplace_back(o.des1);
    return v;
}

// Tests start from folder files written by hand, act through the shell's own routines, and then
// read the files back. Relative names are enough because the base fixture has made a fresh
// directory current. ws_ carries the event loop's state from one key() call to the next.
class WasteTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(500);
        cfg.chk[kChkDelete] = 1; // no question: the deletes below are not asked
        ws_ = WAITSTATE{};
        pc::mouse_set_pos(630, 450); // on nothing
    }
    // MAIN.GRP written with objs and loaded, the desktop active.
    void desk_objects(const std::vector<OBJECTE>& objs) {
        // The file is written first and then loaded, so the indices given to delobj() and
        // moveobj() afterwards count in the order of objs. The ASSERT leaves this helper only; the
        // calling test goes on after a failure.
        write_folder(kDeskFile, kDeskX1, kDeskY1, kDeskX2, kDeskY2, objs);
        active = desk;
        ASSERT_EQ(loadfolder(desk), 0);
    }
    // Pushes key code and runs passes until one is not idle.
    int16_t key(uint16_t code) {
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. The result is
        // the first pass code other than idle, kPassIdle when the key was taken by a pass that
        // still reported idle, or -100 when the limit ran out with the key still waiting.
        EXPECT_TRUE(pc::key_push(code));
        for (int i = 0; i < kPassLimit; ++i) {
            const int16_t r = wait_pass(&ws_);
            if (r != kPassIdle) return r;
            if (!pc::key_waiting()) return kPassIdle;
        }
        return -100;
    }
    // Closes every window above the desktop.
    static void close_windows() {
        // Walks from the top window down the bef links, reading each link before its node is
        // freed. The folder files are not touched.
        while (grp != desk) {
            FOLDER* const below = grp->bef;
            pc::farfree(grp);
            grp = below;
        }
        // Both pointers may still name a freed window, so they are set back to the state of a bare
        // desktop.
        desk->next = nullptr;
        active = desk;
    }
    // Cases looped inside one test share its directory, so what one case left in the wastebasket
    // has to go before the next. The error_code overloads keep a missing file or directory from
    // throwing.
    static void empty_basket() {
        std::error_code ec;
        fs::remove(kWasteFile, ec);
        fs::remove_all(kWasteDir, ec);
    }
    static std::string log() { return read_text("ERROR.LOG"); }
    WAITSTATE ws_{};
};

// Deletes object n of three and undoes it by the key. For n = 1 the file goes from A, B, C to A, C
// with B in the wastebasket, and the undo has to insert B between them again: B put at the end
// would give the right objects but not the same bytes.
TEST_F(WasteTest, CtrlZPutsTheObjectBackAtItsPlaceAndTheFolderFileByteForByte) {
    struct Case {
        const char* what;
        bool window; // deleted in the window GF1.GRP, closed before the undo
        int n;
    };
    // Both ends and the middle, because putting an object back in front, between two others and at
    // the end are different insertions.
    const Case cases[] = {
        {"first on the desktop", false, 0}, {"middle on the desktop", false, 1},
        {"last on the desktop", false, 2},  {"middle of a window", true, 1},
        {"first of a window", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty_basket();
        const std::vector<OBJECTE> three = {make_obj(20, 40, "A"), make_obj(100, 40, "B"),
                                            make_obj(180, 40, "C")};
        desk_objects(c.window ? std::vector<OBJECTE>{make_obj(300, 300, "W")} : three);
        const char* const file = c.window ? "GF1.GRP" : kDeskFile;
        if (c.window) {
            write_folder("GF1.GRP", 100, 100, 400, 300, three);
            push_node("GF1.GRP", "Win", 100, 100, 400, 300);
            // The window's folder is loaded after the desktop's, so the index given to delobj()
            // counts in GF1.GRP.
            ASSERT_EQ(loadfolder(grp), 0);
        }
        const auto before = shelltest::read_file(file);

        EXPECT_EQ(delobj(static_cast<int16_t>(c.n)), 0);
        Folder left = read_folder(file);
        ASSERT_EQ(left.objs.size(), 2u);
        const Folder basket = read_folder(kWasteFile);
        ASSERT_EQ(basket.objs.size(), 1u);
        EXPECT_STREQ(basket.objs[0].des1, three[c.n].des1);
        // With the window closed the undo has no open folder to work on and must restore the
        // object into GF1.GRP on disk; afterwards grp must be the desktop again.
        if (c.window) close_windows();
        drwdesktop(desk);

        EXPECT_EQ(key(kKeyCtrlZ), kPassKey);
        EXPECT_EQ(shelltest::read_file(file), before);
        EXPECT_TRUE(read_folder(kWasteFile).objs.empty());
        EXPECT_EQ(grp, desk) << "no window left open by the undo";
        EXPECT_EQ(active, desk);
    }
}

TEST_F(WasteTest, AFolderObjectsFileMovesIntoTheWastebasketAndComesBackWithIt) {
    write_folder("GF5.GRP", 100, 100, 400, 300, {make_obj(20, 40, "In1"), make_obj(90, 40, "In2")});
    const auto inside = shelltest::read_file("GF5.GRP");
    desk_objects({make_obj(20, 40, "P"), make_obj(100, 40, "F", kStFolder, "GF5.GRP")});
    const auto desk_before = shelltest::read_file(kDeskFile);

    delobj(1);
    EXPECT_FALSE(fs::exists("GF5.GRP")) << "gone from where it was";
    EXPECT_EQ(shelltest::read_file("WASTE/GF5.GRP"), inside);
    const Folder basket = read_folder(kWasteFile);
    ASSERT_EQ(basket.objs.size(), 1u);
    // The object in the wastebasket follows its file: its pth names the moved copy, in DOS form
    // with a backslash, while the host checks use a slash.
    EXPECT_STREQ(basket.objs[0].pth, "WASTE\\GF5.GRP");
    for (const OBJECTE& o : read_folder(kDeskFile).objs) EXPECT_STRNE(o.pth, "GF5.GRP");

    EXPECT_EQ(waste_undo(), 0);
    EXPECT_EQ(shelltest::read_file("GF5.GRP"), inside);
    EXPECT_FALSE(fs::exists("WASTE/GF5.GRP"));
    EXPECT_EQ(shelltest::read_file(kDeskFile), desk_before);
}

// A folder object that names the wastebasket's own file (given that path by hand or by its
// properties): deleting it takes the object only; the wastebasket and what it holds stay.
TEST_F(WasteTest, DeletingAFolderObjectNamingTheWastebasketLeavesTheWastebasket) {
    empty_basket();
    desk_objects({make_obj(20, 40, "Kept"), make_obj(100, 40, "Odd", kStFolder, "WASTE.GRP")});
    delobj(0); // "Kept" goes to the wastebasket
    ASSERT_EQ(read_folder(kWasteFile).objs.size(), 1u);

    // No reload in between: delobj() leaves the loaded list without "Kept", so index 0 now means
    // "Odd".
    delobj(0); // "Odd", now the first object
    EXPECT_TRUE(read_folder(kDeskFile).objs.empty());
    const Folder basket = read_folder(kWasteFile);
    EXPECT_EQ(names(basket), (std::vector<std::string>{"Kept", "Odd"}));
    EXPECT_FALSE(fs::exists("WASTE/WASTE.GRP")) << "the wastebasket's file never moves into it";
    // Undo takes the newest first. "Odd" was at index 0 when deleted and returns to the empty
    // desktop; "Kept" then returns to index 0 in front of it, which gives the first order again.
    EXPECT_EQ(waste_undo(), 0);
    EXPECT_EQ(waste_undo(), 0);
    EXPECT_EQ(names(read_folder(kDeskFile)), (std::vector<std::string>{"Kept", "Odd"}));
}

TEST_F(WasteTest, AFolderWhoseNameWasTakenMeanwhileComesBackUnderANewOne) {
    write_folder("GF5.GRP", 100, 100, 400, 300, {make_obj(20, 40, "In1")});
    const auto inside = shelltest::read_file("GF5.GRP");
    desk_objects({make_obj(100, 40, "F", kStFolder, "GF5.GRP")});
    delobj(0);
    write_folder("GF5.GRP", 100, 100, 400, 300, {}); // a new folder of that name
    const auto other = shelltest::read_file("GF5.GRP");

    EXPECT_EQ(waste_undo(), 0);
    const Folder d = read_folder(kDeskFile);
    ASSERT_EQ(d.objs.size(), 1u);
    // The new name is the shell's choice, so the file is looked up through the restored object's
    // pth. The contents tell the two folders apart: the old one holds In1, the new one is empty.
    EXPECT_STRNE(d.objs[0].pth, "GF5.GRP");
    EXPECT_EQ(shelltest::read_file(d.objs[0].pth), inside);
    EXPECT_EQ(shelltest::read_file("GF5.GRP"), other);
}

TEST_F(WasteTest, TwoDeletedFoldersOfOneNameKeepTheirOwnFiles) {
    write_folder("GF5.GRP", 100, 100, 400, 300, {make_obj(20, 40, "First")});
    const auto first = shelltest::read_file("GF5.GRP");
    desk_objects({make_obj(20, 40, "F1", kStFolder, "GF5.GRP")});
    delobj(0);
    write_folder("GF5.GRP", 100, 100, 400, 300, {make_obj(20, 40, "Second")});
    const auto second = shelltest::read_file("GF5.GRP");
    desk_objects({make_obj(20, 40, "F2", kStFolder, "GF5.GRP")});
    delobj(0);
    // The first file keeps its name in the wastebasket. The second finds that name in use there
    // and is stored as WB000.GRP.
    EXPECT_EQ(shelltest::read_file("WASTE/GF5.GRP"), first);
    EXPECT_EQ(shelltest::read_file("WASTE/WB000.GRP"), second);

    EXPECT_EQ(waste_undo(), 0); // F2, under its own name again
    EXPECT_EQ(waste_undo(), 0); // F1, its name now taken
    // Each object was alone at index 0 when it was deleted, so F1, undone last, is inserted in
    // front of F2. F2 came back while GF5.GRP was free and has that name; F1 has another, read
    // from its pth.
    const Folder d = read_folder(kDeskFile);
    ASSERT_EQ(d.objs.size(), 2u);
    EXPECT_STREQ(d.objs[0].des1, "F1");
    EXPECT_STREQ(d.objs[1].des1, "F2");
    EXPECT_STREQ(d.objs[1].pth, "GF5.GRP");
    EXPECT_EQ(shelltest::read_file("GF5.GRP"), second);
    EXPECT_EQ(shelltest::read_file(d.objs[0].pth), first);
    EXPECT_FALSE(fs::exists("WASTE/WB000.GRP"));
    EXPECT_FALSE(fs::exists("WASTE/GF5.GRP"));
}

TEST_F(WasteTest, TheTwentySixthDeleteDropsTheOldestAndItsFolderFile) {
    write_folder("GF0.GRP", 100, 100, 400, 300, {});
    // The desktop is rewritten with one new object each time, so index 0 is the right one to
    // delete. After O0 to O25 the wastebasket holds O1 to O25; O0, the one folder object, is
    // dropped, and its file must be gone from both places.
    for (int i = 0; i < 26; ++i) {
        const std::string d = "O" + std::to_string(i);
        desk_objects({i == 0 ? make_obj(20, 40, d.c_str(), kStFolder, "GF0.GRP")
                             : make_obj(20, 40, d.c_str())});
        delobj(0);
    }
    const Folder basket = read_folder(kWasteFile);
    ASSERT_EQ(basket.objs.size(), 25u);
    EXPECT_STREQ(basket.objs.front().des1, "O1");
    EXPECT_STREQ(basket.objs.back().des1, "O25");
    EXPECT_FALSE(fs::exists("WASTE/GF0.GRP"));
    EXPECT_FALSE(fs::exists("GF0.GRP"));
    // The undo brings the newest back.
    EXPECT_EQ(waste_undo(), 0);
    EXPECT_EQ(names(read_folder(kDeskFile)), (std::vector<std::string>{"O25"}));
}

TEST_F(WasteTest, CtrlWOpensTheWastebasketAsTheActiveTopWindowOnce) {
    desk_objects({make_obj(20, 40, "A")});
    delobj(0);
    drwdesktop(desk);
    EXPECT_EQ(key(kKeyCtrlW), kPassKey);
    ASSERT_NE(grp, desk);
    EXPECT_STREQ(grp->file, kWasteFile);
    EXPECT_STREQ(grp->txt, kWasteTitle);
    EXPECT_EQ(active, grp);
    // Its object is drawn in the window: the icon's opaque pixels in place.
    const Folder basket = read_folder(kWasteFile);
    ASSERT_EQ(basket.objs.size(), 1u);
    const OBJECTE& o = basket.objs[0];
    // An object's coordinates count from its window's corner, so the icon's place on the screen is
    // the sum of the two.
    const int x = grp->x1 + o.x, y = grp->y1 + o.y;
    int same = 0;
    for (int i = 0; i < kObjImageBytes; ++i)
        if (o.dat[i] != kIconTransparent &&
            pc::video_plane()[(y + i / 32) * 640 + x + i % 32] == o.dat[i])
            ++same;
    // One image byte in five, rounded up, is transparent in the test's pattern and not counted.
    // For an image of 1024 bytes that is 205 transparent and 819 that must match the screen.
    EXPECT_EQ(same, kObjImageBytes - (kObjImageBytes + 4) / 5);
    // A second Ctrl+W opens no second window.
    FOLDER* const top = grp;
    key(kKeyCtrlW);
    EXPECT_EQ(grp, top);
    EXPECT_EQ(grp->bef, desk);
}

TEST_F(WasteTest, AFolderDraggedOutOfTheWastebasketIsRestoredWithItsFile) {
    write_folder("GF5.GRP", 100, 100, 400, 300, {make_obj(20, 40, "In1")});
    const auto inside = shelltest::read_file("GF5.GRP");
    desk_objects({make_obj(20, 40, "F", kStFolder, "GF5.GRP")});
    delobj(0);
    ASSERT_EQ(waste_open(), 0);
    drwdesktop(desk);
    // Loaded after the desktop is drawn, so that obj[0] and moveobj(0) mean the wastebasket's
    // object.
    ASSERT_EQ(loadfolder(grp), 0);
    ASSERT_EQ(nobj, 1);
    const int sx = grp->x1 + obj[0].x + 2, sy = grp->y1 + obj[0].y + 2;
    pc::mouse_set_pos(sx, sy);
    // The whole drag is queued before moveobj() is called, since that call returns only after the
    // release. The press at 0 ms is two pixels inside the icon.
    start_clock();
    queue_button(0, kLeft, true);
    queue_move(20, 500, 400);
    queue_move(40, 520, 410);
    queue_button(60, kLeft, false);
    EXPECT_EQ(moveobj(0), 0);

    const Folder d = read_folder(kDeskFile);
    ASSERT_EQ(d.objs.size(), 1u);
    EXPECT_STREQ(d.objs[0].des1, "F");
    EXPECT_STREQ(d.objs[0].pth, "GF5.GRP");
    // x is the pointer's own 520 at the release, with the two pixels of the grab not taken off. y
    // would be 410 by the same rule and is held at 390.
    EXPECT_EQ(int{d.objs[0].x}, 520);
    EXPECT_EQ(int{d.objs[0].y}, 390) << "kept above the bottom limit";
    EXPECT_EQ(shelltest::read_file("GF5.GRP"), inside);
    EXPECT_FALSE(fs::exists("WASTE/GF5.GRP"));
    EXPECT_TRUE(read_folder(kWasteFile).objs.empty());
}

TEST_F(WasteTest, ADeleteInsideTheWastebasketIsForGood) {
    write_folder("GF5.GRP", 100, 100, 400, 300, {});
    desk_objects({make_obj(20, 40, "F", kStFolder, "GF5.GRP")});
    delobj(0);
    ASSERT_EQ(waste_open(), 0);
    // Makes the wastebasket's own list the loaded one, so the next delobj(0) acts inside it and
    // not on the desktop.
    ASSERT_EQ(loadfolder(grp), 0);
    ASSERT_EQ(nobj, 1);
    EXPECT_EQ(delobj(0), 0);
    EXPECT_TRUE(read_folder(kWasteFile).objs.empty());
    EXPECT_FALSE(fs::exists("WASTE/GF5.GRP"));
    EXPECT_FALSE(fs::exists("GF5.GRP"));
    close_windows();
    EXPECT_EQ(waste_undo(), -1) << "nothing left to undo";
    EXPECT_TRUE(read_folder(kDeskFile).objs.empty());
}

TEST_F(WasteTest, DropsIntoTheWastebasketAreRefused) {
    desk_objects({make_obj(20, 40, "A"), make_obj(100, 40, "B")});
    delobj(1);
    ASSERT_EQ(waste_open(), 0);
    // waste_open() made its window the active one. The drag is to start on the desktop, so the
    // desktop is made active and its list loaded again before moveobj().
    active = desk;
    drwdesktop(desk);
    ASSERT_EQ(loadfolder(desk), 0);
    pc::mouse_set_pos(22, 42);
    start_clock();
    queue_button(0, kLeft, true);
    queue_move(20, grp->x1 + 150, grp->y1 + 100);
    queue_button(40, kLeft, false);
    // The refusal shows a box that waits for an answer, and moveobj() does not return before it
    // gets one. The click is therefore queued ahead: pointer at 300 ms, press at 310, release at
    // 330, well after the drop at 40.
    queue_click(300, 320, 229); // " Ok "
    EXPECT_EQ(moveobj(0), 0);
    EXPECT_EQ(names(read_folder(kDeskFile)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(read_folder(kWasteFile)), (std::vector<std::string>{"B"}));
}

// A bad folder file leaves nothing to restore, so the undo returns -1 and the desktop stays empty.
// A bad index costs only the record of where the object came from: the undo still succeeds and X
// lands on the desktop.
TEST_F(WasteTest, HostileWastebasketFilesAreIgnoredWithALogLine) {
    const std::string one = shelltest::folder_bytes(100, 100, 400, 300, {make_obj(20, 40, "X")});
    // An index header is six bytes: four of signature, a version and a count. The zero count is
    // appended by itself because a string built from a plain literal ends at its first zero byte,
    // which is also why the cases below pass a length.
    std::string idx_ok = "VLWB\x01";
    idx_ok += '\0';
    struct Case {
        const char* what;
        std::string grp; // WASTE.GRP's bytes ("" none)
        std::string idx; // WASTE\WASTE.IDX's bytes ("" none)
        const char* line;
        // Also decides the expected result: empty means -1, anything else 0.
        std::vector<std::string> desk_after;
    };
    const Case cases[] = {
        {"short folder file", std::string("\xFE\x01", 2), "", "WASTE.GRP is not a folder file", {}},
        {"foreign folder file", "MZ" + one.substr(2), "", "WASTE.GRP is not a folder file", {}},
        {"count too big",
         std::string("\xFE\x1E", 2) + one.substr(2),
         "",
         "WASTE.GRP is not a folder file",
         {}},
        {"trailing bytes", one + "junk", "", "WASTE.GRP is not a folder file", {}},
        {"short index", one, "VLW", "WASTE.IDX is corrupt", {"X"}},
        {"foreign index", one, "MZ\x90\x00\x03\x00", "WASTE.IDX is corrupt", {"X"}},
        {"index of another version",
         one,
         std::string("VLWB\x02\x00", 6),
         "WASTE.IDX is corrupt",
         {"X"}},
        {"index count past its bytes",
         one,
         std::string("VLWB\x01\x01", 6),
         "WASTE.IDX is corrupt",
         {"X"}},
        {"no entry for the object", one, idx_ok, "no index entry", {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty_basket();
        std::error_code ec;
        // The log is cleared for each case, so a line found in it cannot come from an earlier one.
        fs::remove("ERROR.LOG", ec);
        desk_objects({});
        // No delete has run in this case to create the directory, and the index file needs it.
        fs::create_directory("WASTE");
        if (!c.grp.empty()) write_host_file(kWasteFile, c.grp);
        if (!c.idx.empty()) write_host_file("WASTE/WASTE.IDX", c.idx);
        const int16_t r = waste_undo();
        EXPECT_EQ(r, c.desk_after.empty() ? -1 : 0);
        EXPECT_NE(log().find(c.line), std::string::npos) << log();
        EXPECT_EQ(names(read_folder(kDeskFile)), c.desk_after);
    }
}

TEST_F(WasteTest, AnIndexEntryNamingNoFolderOfOursSendsTheObjectToTheDesktop) {
    // A folder object whose pth leads out of the wastebasket and an entry whose folder is a
    // path: the object lands on the desktop as a new, empty folder, nothing else touched.
    for (const char* pth : {"WASTE\\..\\MAIN.GRP", "WASTE\\\x96.\\MAIN.GRP"}) {
        SCOPED_TRACE(pth);
        empty_basket();
        OBJECTE o = make_obj(20, 40, "F", kStFolder, pth);
        write_folder(kWasteFile, 100, 100, 400, 300, {o});
        std::string idx("VLWB\x01\x01", 6);
        // The entry is tied to its object by this hash. With another value the undo would find no
        // entry for the object, and the hostile fields below would not be tried.
        const uint32_t h = waste_hash(o);
        idx.append(reinterpret_cast<const char*>(&h), 4);
        std::string from = "..\\GF1.GRP";
        from.resize(kFolderFileBytes, '\0');
        idx += from;
        idx += std::string("\x00\x01\x10\x27\x10\x27", 6); // pos 256, x = y = 10000
        // These two fields are filled to their last byte with no terminating zero, so the reader
        // has to end them itself.
        idx += std::string(kObjPthBytes, 'P');
        idx += std::string(kFolderFileBytes, 'Q');
        // Checks that the entry built by hand has the full length. An index of the wrong size
        // would be refused as corrupt, and since the object reaches the desktop in that case too,
        // the test could pass without trying the entry.
        ASSERT_EQ(idx.size(), static_cast<size_t>(kWasteIndexHeaderBytes + kWasteEntryBytes));
        fs::create_directory("WASTE");
        write_host_file("WASTE/WASTE.IDX", idx);
        // P stands at (20, 40), the very coordinates the wastebasket's object carries, so the
        // restored one has to be moved aside.
        desk_objects({make_obj(20, 40, "P")});

        EXPECT_EQ(waste_undo(), 0);
        const Folder d = read_folder(kDeskFile);
        ASSERT_EQ(d.objs.size(), 2u);
        const OBJECTE& back = d.objs[1];
        EXPECT_STREQ(back.des1, "F");
        char file[kFolderFileBytes];
        // The restored pth must give a plain folder file name, and not that of the desktop or the
        // wastebasket, or opening the object would open one of those.
        ASSERT_TRUE(folder_file_of(back.pth, file)) << back.pth;
        EXPECT_STRNE(file, "MAIN.GRP");
        EXPECT_STRNE(file, kWasteFile);
        EXPECT_FALSE(fs::exists("GF1.GRP"));
        EXPECT_TRUE(back.x != 20 || back.y != 40) << "not on top of P";
        EXPECT_LT(int{back.x}, 640);
    }
}

TEST(WasteIndex, ParseTakesWholeEntriesOnlyAndEndsTheirFields) {
    std::string idx("VLWB\x01\x01", 6);
    // An entry of nothing but 'A' has no zero byte anywhere, so the strings can end only where the
    // parser ends them: pth keeps its field's size less one.
    idx += std::string(kWasteEntryBytes, 'A');
    WASTEINDEX ix{};
    EXPECT_EQ(waste_index_parse(reinterpret_cast<const uint8_t*>(idx.data()), idx.size(), &ix), 0);
    ASSERT_EQ(ix.n, 1);
    EXPECT_EQ(std::string(ix.e[0].pth).size(), static_cast<size_t>(kObjPthBytes - 1));
    EXPECT_STREQ(ix.e[0].from, "") << "AAAAAAAAAAAA is no 8.3 name";
    // One byte short of the entry its count promises, the index is refused whole. ix still held
    // one entry from the call before, so the zero count shows that a failed parse clears it.
    EXPECT_EQ(waste_index_parse(reinterpret_cast<const uint8_t*>(idx.data()), idx.size() - 1, &ix),
              -1);
    EXPECT_EQ(ix.n, 0);
    EXPECT_EQ(waste_index_parse(nullptr, 0, &ix), -1);
}

} // namespace
