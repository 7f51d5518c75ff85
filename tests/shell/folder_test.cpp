// Folders and folder files: names made from the clock, the window under a point on stacked
// windows, opening a folder object, loading and saving folder files byte for byte (with the
// status-bar panels loading paints), hostile folder files, refused names and the atomic
// replace of a folder file.
#include "shell/folder.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/drives.h"
#include "shell/globals.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shelltest::Bytes;
using shelltest::read_file;
using shelltest::write_host_file;

constexpr int kLeft = 0;
// A press on the " Ok " of a one-button box (its button spans 292..336 x 220..238).
constexpr int kOkXPx = 310, kOkYPx = 228;
// The press comes after the move queued at 10 ms and before the release, so the pointer is already
// on the button when it goes down.
constexpr uint64_t kOkPressMs = 50, kOkReleaseMs = 60;
// Long enough for every queued event to fall due.
constexpr uint32_t kDrainMs = 500;

// Appends a 16-bit value low byte first, the order the folder files use. The cast to unsigned
// comes before the shift so that a negative value gives its two's complement bytes: -5 is 0xFFFB
// and is stored as FB FF.
void put_word(Bytes& b, int16_t v) {
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

// Builds the ten bytes that open a folder file: magic, object count, then the four window corners
// as words. The count is taken as given and need not match what follows, which lets the tests make
// files that lie about their length.
Bytes header(uint8_t magic, uint8_t count, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Bytes b{magic, count};
    put_word(b, x1);
    put_word(b, y1);
    put_word(b, x2);
    put_word(b, y2);
    return b;
}

// An object whose every byte depends on i, with proper zero-ended text fields.
OBJECTE make_object(int i) {
    OBJECTE o;
    // Clears the whole record first, so the bytes behind each text's ending zero are known too.
    // The tests compare records as raw memory, and stray bytes there would make two equal objects
    // differ.
    std::memset(&o, 0, sizeof o);
    o.x = static_cast<int16_t>(24 + 80 * i);
    o.y = static_cast<int16_t>(40 + i);
    for (int k = 0; k < kObjImageBytes; ++k) o.dat[k] = static_cast<uint8_t>((k + i) % 17);
    std::snprintf(o.icn, sizeof o.icn, "VL9.ICN");
    std::snprintf(o.ico, sizeof o.ico, "ICO%d", i);
    std::snprintf(o.des1, sizeof o.des1, "Object %d", i);
    std::snprintf(o.des2, sizeof o.des2, "Line %d", i);
    std::snprintf(o.pth, sizeof o.pth, "C:\\DEMO\\PROG%d.EXE", i);
    std::snprintf(o.par, sizeof o.par, "/a %d", i);
    // Keeps the low five bits, so i = 50 gives 18. Callers go beyond 25 (i + 30, i + 50) to get
    // objects that differ from those in the files.
    o.st = static_cast<uint16_t>(i & 0x1F);
    return o;
}

// Returns the record exactly as it lies in memory. The tests expect the same bytes in the file, so
// a change to the layout of OBJECTE changes the file format as well.
Bytes object_bytes(const OBJECTE& o) {
    const auto* p = reinterpret_cast<const uint8_t*>(&o);
    return Bytes(p, p + sizeof o);
}

// Gives each test an empty object array and a window list holding just the desktop. The list runs
// from desk, the bottom, through next up to grp, the top, and back down through bef; active may
// point at any node in it.
class FolderTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        shelltest::ShellTest::SetUp();
        obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
        // If this fails, the test body is skipped but TearDown still runs.
        ASSERT_NE(obj, nullptr);
        std::memset(obj, 0, kObjArrayBytes);
        nobj = 0;
        desk = new_node("MAIN.GRP", "DeskTop", 0, 0, 639, 459);
        grp = active = desk;
        // The panels that loadfolder paints are drawn in the active font, so one has to be set
        // before any test loads a folder.
        acfnt = bold;
    }
    void TearDown() override {
        // Frees every node linked above the desktop, including those that folderset and
        // folder_push added, so tests need not free what they open. The next pointer is read
        // before the node is freed, because the node's memory may not be touched afterwards.
        for (FOLDER* f = desk; f;) {
            FOLDER* next = f->next;
            pc::farfree(f);
            f = next;
        }
        pc::farfree(obj);
        obj = nullptr;
        nobj = 0;
        // The list and array pointers are shared globals; clearing them keeps the next test from
        // starting with pointers to freed memory.
        desk = grp = active = nullptr;
        shelltest::ShellTest::TearDown();
    }
    // A node from the far heap, as the shell makes them.
    FOLDER* new_node(const char* file, const char* txt, int16_t x1, int16_t y1, int16_t x2,
                     int16_t y2) {
        auto* f = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
        std::memset(f, 0, sizeof *f);
        std::snprintf(f->file, sizeof f->file, "%s", file);
        std::snprintf(f->txt, sizeof f->txt, "%s", txt);
        f->x1 = x1;
        f->y1 = y1;
        f->x2 = x2;
        f->y2 = y2;
        return f;
    }
    // Appends a node on top of the list.
    FOLDER* push(const char* file, const char* txt, int16_t x1, int16_t y1, int16_t x2,
                 int16_t y2) {
        FOLDER* f = new_node(file, txt, x1, y1, x2, y2);
        // The old top is linked in both directions before grp moves on to the new node. The active
        // window stays as it was, so a test that needs another one sets it itself.
        f->bef = grp;
        grp->next = f;
        grp = f;
        return f;
    }
    // Queues the press that answers a one-button box, starting now.
    void queue_ok() {
        // The times queued below count from this call, so it belongs right before the code that
        // may open a box.
        start_clock();
        queue_move(10, kOkXPx, kOkYPx);
        queue_button(kOkPressMs, kLeft, true);
        queue_button(kOkReleaseMs, kLeft, false);
    }
    // True when a box took the press of queue_ok (it is still waiting otherwise); the rest of
    // the queue is delivered either way.
    bool box_answered() {
        // Three events were queued. A box that took the press leaves at most the release, so fewer
        // than two are pending; with no box at least the press and the release still wait. Call it
        // once per queue_ok, since the delay after it empties the queue.
        const bool answered = pc::events_pending() < 2;
        pc::delay(kDrainMs);
        return answered;
    }
    // Sets the board's time of day to h:m:s.cs.
    void set_time(int h, int m, int s, int cs) {
        const uint32_t want = static_cast<uint32_t>(((h * 60 + m) * 60 + s) * 100 + cs);
        pc::Board& b = pc::board();
        const uint32_t day = 24u * 3600u * 100u;
        // The board derives the time of day from a start value plus the running clock in
        // hundredths, so the start is set to the wanted time less what has already run. Adding a
        // whole day first keeps the unsigned subtraction from going below zero. For 10:07:05.03
        // the wanted value is 3642503.
        b.clock.tod_boot_cs = (want + day - static_cast<uint32_t>(b.clock.now_ms / 10 % day)) % day;
    }
};

// The name is GF, then minutes, seconds and hundredths without leading zeros; the hour does not
// appear. 10:07:05.03 gives 7, 5, 3 and so GF753, while 12:30:00.10 gives 30, 0, 10 and so
// GF30010. The longest, GF595999.GRP, just fills the 12 characters of a DOS name.
TEST_F(FolderTest, RndfileNamesTheFileAfterTheClock) {
    struct Case {
        int h, m, s, cs;
        const char* name;
    };
    const Case cases[] = {
        {10, 7, 5, 3, "GF753.GRP"},
        {0, 0, 0, 0, "GF000.GRP"},
        {23, 59, 59, 99, "GF595999.GRP"},
        {12, 30, 0, 10, "GF30010.GRP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_time(c.h, c.m, c.s, c.cs);
        const std::string name = rndfile();
        EXPECT_EQ(name, c.name);
        EXPECT_LE(name.size(), 12u);
        // The same hundredth gives the same name again while no such file exists.
        EXPECT_EQ(std::string(rndfile()), c.name);
    }
}

TEST_F(FolderTest, RndfileWaitsForAFreshNameWhenOneIsTaken) {
    set_time(10, 7, 5, 3);
    // Takes the names of this hundredth and of the next one. Each wait of 10 ms moves the clock on
    // by one hundredth, so the third try, 755, is the first free name.
    write_host_file(dir_ / "GF753.GRP", Bytes{});
    write_host_file(dir_ / "GF754.GRP", Bytes{});
    const uint64_t t0 = pc::clock_ms();
    EXPECT_STREQ(rndfile(), "GF755.GRP");
    EXPECT_EQ(pc::clock_ms() - t0, 20u) << "two waits of 10 ms";
}

// folderman walks from the given node down through bef and takes the first window that holds the
// point, edges included. It returns 1 when that makes another window active and 0 when nothing
// changes. Window a spans 100..300 both ways and b spans 250..500 x 250..400, so (260, 260) lies
// in both and (249, 260) is one pixel left of b.
TEST_F(FolderTest, FoldermanFindsTheTopmostWindowUnderThePoint) {
    FOLDER* a = push("A.GRP", "A", 100, 100, 300, 300);
    FOLDER* b = push("B.GRP", "B", 250, 250, 500, 400);
    struct Case {
        const char* name;
        FOLDER* start;
        FOLDER* active_before;
        int16_t x, y;
        int16_t result;
        FOLDER* active_after;
    };
    const Case cases[] = {
        {"inside the active window: nothing changes", b, b, 400, 300, 0, b},
        {"where both overlap the higher one wins", b, desk, 260, 260, 1, b},
        {"a lower window just beside the top one", b, b, 249, 260, 1, a},
        {"the corners are inside", b, desk, 500, 400, 1, b},
        {"the desktop under everything", b, b, 600, 50, 1, desk},
        {"below the desktop: nothing", b, a, 320, 470, 0, a},
        {"a negative point", b, a, -1, 10, 0, a},
        {"from a lower node the higher ones are not looked at", a, desk, 400, 350, 0, desk},
        {"no node", nullptr, a, 10, 10, 0, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active = c.active_before;
        EXPECT_EQ(folderman(c.start, c.x, c.y), c.result);
        EXPECT_EQ(active, c.active_after);
        // Making a window active does not raise it: the order of the list has to stay the same in
        // every case.
        EXPECT_EQ(grp, b);
        EXPECT_EQ(desk->next, a);
        EXPECT_EQ(a->next, b);
    }
}

TEST_F(FolderTest, FoldersetOpensTheFolderOfAnObjectOnTop) {
    obj[0] = make_object(0);
    obj[1] = make_object(1);
    std::snprintf(obj[1].des1, sizeof obj[1].des1, "Demo");
    std::snprintf(obj[1].des2, sizeof obj[1].des2, "Folder");
    std::snprintf(obj[1].pth, sizeof obj[1].pth, "GF1.GRP");
    // Fields filled to the brim and without their zero byte still make a title that fits.
    std::memset(obj[0].des1, 'x', sizeof obj[0].des1);
    std::memset(obj[0].des2, 'y', sizeof obj[0].des2);
    std::snprintf(obj[0].pth, sizeof obj[0].pth, "GF12345678.GRP"); // longer than a name
    nobj = 2;

    EXPECT_EQ(folderset(1), 0);
    ASSERT_NE(grp, desk);
    FOLDER* f = grp;
    EXPECT_STREQ(f->txt, "Demo Folder");
    EXPECT_STREQ(f->file, "GF1.GRP");
    EXPECT_EQ(f->bef, desk);
    EXPECT_EQ(desk->next, f);
    EXPECT_EQ(f->next, nullptr);
    EXPECT_EQ(active, desk) << "the caller makes it active";
    // The comparison covers the whole log, so it is made right after the first folderset, when one
    // line is expected.
    EXPECT_EQ(read_file(dir_ / "ERROR.LOG"),
              (Bytes{'>', 'F', 'o', 'l', 'd', 'e', 'r', 'S', 'e', 't', '\r', '\n'}));

    // The path has 14 characters, more than the 12 of a DOS name. Cutting it would open some other
    // file, so folderset returns -1 and leaves the list alone.
    EXPECT_EQ(folderset(0), -1) << "a path that no file field holds is not cut into a name";
    EXPECT_EQ(grp, f) << "nothing pushed";
    std::snprintf(obj[0].pth, sizeof obj[0].pth, "GF22.GRP");
    EXPECT_EQ(folderset(0), 0);
    EXPECT_EQ(grp->bef, f);
    // Of each filled description 14 characters reach the title, which makes 29 with the space
    // between them.
    EXPECT_EQ(std::string(grp->txt), std::string(14, 'x') + " " + std::string(14, 'y'));

    FOLDER* top = grp;
    // An index outside the objects returns 0, the same as success, so a caller can tell that
    // nothing opened only by looking at grp.
    EXPECT_EQ(folderset(2), 0) << "no such object";
    EXPECT_EQ(folderset(-1), 0);
    EXPECT_EQ(grp, top);
}

TEST_F(FolderTest, FolderPushAppendsOnTopWithItsTextsCutToTheirFields) {
    FOLDER* a = folder_push("unused", "One", "GF1.GRP");
    ASSERT_NE(a, nullptr);
    const std::string long_title(40, 't');
    // folder_push cuts a long name to the field, where folderset refuses it. A caller with a name
    // from outside has to check it beforehand.
    FOLDER* b = folder_push("unused", long_title.c_str(), "GF1234567.GRPX");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(desk->next, a);
    EXPECT_EQ(a->bef, desk);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->bef, a);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(grp, b);
    EXPECT_EQ(active, desk) << "the caller makes it active";
    EXPECT_STREQ(a->txt, "One");
    EXPECT_STREQ(a->file, "GF1.GRP");
    // The OR is zero only if all four corners are zero: a new node has no window rectangle until
    // loadfolder or the caller fills it in.
    EXPECT_EQ(a->x1 | a->y1 | a->x2 | a->y2, 0);
    EXPECT_EQ(std::string(b->txt), std::string(kFolderTitleBytes - 1, 't'));
    EXPECT_EQ(std::string(b->file), std::string("GF1234567.GRPX").substr(0, kFolderFileBytes - 1));
}

TEST_F(FolderTest, FoldersetWithoutMemoryRingsAndTellsAndOpensNothing) {
    obj[0] = make_object(0);
    std::snprintf(obj[0].pth, sizeof obj[0].pth, "GF7.GRP");
    nobj = 1;
    // Takes all the far heap that is left, so the allocation of the new node has to fail. The
    // block is freed at the end of the test because TearDown knows only the list and the object
    // array.
    void* rest = pc::farmalloc(pc::farcoreleft());
    ASSERT_NE(rest, nullptr);
    queue_ok();
    testing::internal::CaptureStdout();
    // Running out of memory also returns 0; the bell on standard output and the box are the signs
    // of the failure.
    EXPECT_EQ(folderset(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_TRUE(box_answered());
    EXPECT_EQ(grp, desk);
    EXPECT_EQ(desk->next, nullptr);
    pc::farfree(rest);
}

TEST_F(FolderTest, SaveAndLoadKeepEveryByteOfTwentyFiveObjects) {
    // The corners include both ends of the 16-bit range and are even in the wrong order. They have
    // to come back unchanged, so neither saving nor loading may clip or sort them.
    FOLDER* f = push("GF42.GRP", "Full", -5, 7, 32767, -32768);
    for (int i = 0; i < kMaxObjects; ++i) obj[i] = make_object(i);
    nobj = kMaxObjects;
    ASSERT_EQ(savefolder(f), 0);

    Bytes want = header(0xFE, 25, -5, 7, 32767, -32768);
    for (int i = 0; i < kMaxObjects; ++i) {
        const Bytes o = object_bytes(make_object(i));
        want.insert(want.end(), o.begin(), o.end());
    }
    const Bytes got = read_file(dir_ / "GF42.GRP");
    // Ten header bytes and 25 records of 1147 bytes each: 10 + 28675 = 28685.
    EXPECT_EQ(got.size(), 28685u);
    EXPECT_EQ(got, want);
    EXPECT_FALSE(fs::exists(dir_ / "VL9GRP.TMP"));

    // Wipes the memory copy, so that what is compared below can have come only from the file.
    std::memset(obj, 0, kObjArrayBytes);
    nobj = 0;
    f->x1 = f->y1 = f->x2 = f->y2 = 0;
    ASSERT_EQ(loadfolder(f), 0);
    EXPECT_EQ(active, f);
    EXPECT_EQ(nobj, 25);
    EXPECT_EQ(f->x1, -5);
    EXPECT_EQ(f->y1, 7);
    EXPECT_EQ(f->x2, 32767);
    EXPECT_EQ(f->y2, -32768);
    for (int i = 0; i < kMaxObjects; ++i)
        EXPECT_EQ(object_bytes(obj[i]), object_bytes(make_object(i))) << i;
}

TEST_F(FolderTest, LoadingPaintsTheTitleAndCountPanels) {
    FOLDER* f = push("GF7.GRP", "Games", 10, 10, 200, 200);
    for (int i = 0; i < 12; ++i) obj[i] = make_object(i);
    nobj = 12;
    ASSERT_EQ(savefolder(f), 0);

    // The panels as the toolkit draws them, in the active font.
    planetest::fill_plane(planetest::kBackground);
    // Draws the expected panels with the same toolkit calls and copies the plane. The plane is
    // then filled again, so the comparison sees just what loadfolder paints, and a stray pixel
    // outside the panels fails too.
    bony(5, 463, 200, 476, 7, 1, 1);
    text(10, 466, 1, "Games");
    bony(205, 463, 235, 476, 7, 1, 1);
    text(210, 466, 8, "12");
    const uint8_t* p = pc::video_plane();
    const planetest::Picture want(p, p + planetest::kPlaneBytes);

    planetest::fill_plane(planetest::kBackground);
    // With the count cleared, the 12 in the panel has to come from the file.
    nobj = 0;
    ASSERT_EQ(loadfolder(f), 0);
    EXPECT_TRUE(planetest::plane_is(want));
}

TEST_F(FolderTest, AMissingMainGrpGivesAnEmptyDesktopAndItsFile) {
    std::snprintf(desk->txt, sizeof desk->txt, "DeskTop");
    // Wrong corners, title and count are set first, to show that the missing file replaces them
    // all.
    desk->x1 = desk->y1 = desk->x2 = desk->y2 = 5;
    nobj = 3;
    ASSERT_EQ(loadfolder(desk), 0);
    EXPECT_EQ(nobj, 0);
    EXPECT_EQ(active, desk);
    EXPECT_STREQ(desk->txt, "Escriptori");
    EXPECT_STREQ(desk->file, "MAIN.GRP");
    EXPECT_EQ(desk->x1, 0);
    EXPECT_EQ(desk->y1, 0);
    EXPECT_EQ(desk->x2, 639);
    EXPECT_EQ(desk->y2, 459);
    // The new file is a bare header with no objects. 639 is 0x027F and 459 is 0x01CB, each stored
    // low byte first.
    EXPECT_EQ(read_file(dir_ / "MAIN.GRP"), (Bytes{0xFE, 0, 0, 0, 0, 0, 0x7F, 0x02, 0xCB, 0x01}));
}

TEST_F(FolderTest, AMissingFolderFileGivesTheDefaultWindowAndAnEmptyFile) {
    FOLDER* f = push("GF99.GRP", "New Folder", 1, 2, 3, 4);
    nobj = 4;
    queue_ok(); // a safety: no box is expected
    ASSERT_EQ(loadfolder(f), 0);
    EXPECT_FALSE(box_answered());
    EXPECT_EQ(nobj, 0);
    EXPECT_EQ(active, f);
    // An ordinary folder keeps its title when its file is missing, unlike the desktop, which gets
    // a default one.
    EXPECT_STREQ(f->txt, "New Folder");
    EXPECT_EQ(f->x1, 100);
    EXPECT_EQ(f->y1, 100);
    EXPECT_EQ(f->x2, 400);
    EXPECT_EQ(f->y2, 300);
    EXPECT_EQ(read_file(dir_ / "GF99.GRP"), header(0xFE, 0, 100, 100, 400, 300));
}

TEST_F(FolderTest, HostileFolderFilesNeverCrashNorLoadWhatIsNotThere) {
    // The header promises three records, but two whole ones and 600 bytes of a third follow. The
    // load keeps the two and drops the piece, since a record needs 1147 bytes.
    const Bytes good_head = header(0xFE, 3, 10, 20, 300, 200);
    Bytes two_and_a_half = good_head;
    for (int i = 0; i < 2; ++i) {
        const Bytes o = object_bytes(make_object(i));
        two_and_a_half.insert(two_and_a_half.end(), o.begin(), o.end());
    }
    two_and_a_half.insert(two_and_a_half.end(), 600, 0x41);
    // One record whose text fields are all full, with no zero byte anywhere.
    Bytes no_zero = header(0xFE, 1, 0, 0, 10, 10);
    no_zero.insert(no_zero.end(), kObjecteBytes, 0x5A);
    // A count of 1 followed by three records: the rest is not read.
    Bytes longer = header(0xFE, 1, 0, 0, 10, 10);
    for (int i = 0; i < 3; ++i) {
        const Bytes o = object_bytes(make_object(i));
        longer.insert(longer.end(), o.begin(), o.end());
    }

    struct Case {
        std::string name;
        Bytes bytes;
        bool box;
        int16_t result;
        int16_t loaded;
    };
    // The array holds 25 objects, so 26 is the first count to be refused. A count larger than the
    // records present is accepted and lowered to the whole records found.
    std::vector<Case> cases = {
        {"wrong magic", header(0xFD, 0, 0, 0, 10, 10), true, -1, 0},
        {"count 26", header(0xFE, 26, 0, 0, 10, 10), true, -1, 0},
        {"count 255", header(0xFE, 255, 0, 0, 10, 10), true, -1, 0},
        {"a count above the records there", two_and_a_half, false, 0, 2},
        {"a count with no records", header(0xFE, 5, 0, 0, 10, 10), false, 0, 0},
        {"text fields with no zero byte", no_zero, false, 0, 1},
        {"more records than the count", longer, false, 0, 1},
    };
    // Tries each header length that is too short, starting with an empty file. An empty file is
    // refused with the box and left alone, whereas a missing one is created.
    for (size_t cut = 0; cut < kFolderHeaderBytes; ++cut)
        cases.push_back({"header cut at " + std::to_string(cut),
                         Bytes(good_head.begin(), good_head.begin() + static_cast<long>(cut)), true,
                         -1, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What was loaded before stays when the file is refused.
        FOLDER* before = push("OLD.GRP", "Old", 1, 1, 99, 99);
        // Fills the array with objects that occur in none of the files, so that a refused load
        // which wrote even one record would show.
        for (int i = 0; i < kMaxObjects; ++i) obj[i] = make_object(i + 30);
        nobj = 7;
        active = before;
        FOLDER* f = push("HOSTILE.GRP", "Hostile", 11, 12, 13, 14);
        write_host_file(dir_ / "HOSTILE.GRP", c.bytes);
        const Bytes obj_before(reinterpret_cast<uint8_t*>(obj),
                               reinterpret_cast<uint8_t*>(obj) + kObjArrayBytes);

        queue_ok();
        EXPECT_EQ(loadfolder(f), c.result);
        EXPECT_EQ(box_answered(), c.box);
        EXPECT_EQ(read_file(dir_ / "HOSTILE.GRP"), c.bytes) << "the file is left as it was";
        // A refusal must leave the objects, their count, the active window and the node's corners
        // untouched, so loadfolder has to check the header before it changes any of them.
        if (c.result < 0) {
            EXPECT_EQ(nobj, 7);
            EXPECT_EQ(active, before);
            EXPECT_EQ(f->x1, 11);
            EXPECT_EQ(f->y2, 14);
            EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(obj),
                            reinterpret_cast<uint8_t*>(obj) + kObjArrayBytes),
                      obj_before);
        } else {
            EXPECT_EQ(nobj, c.loaded);
            EXPECT_EQ(active, f);
            for (int i = 0; i < nobj; ++i) {
                // In the record filled with 0x5A the zeros can come only from loadfolder, which
                // has to end each text field itself. Without them, code that reads these fields as
                // strings would run on past their ends.
                EXPECT_EQ(obj[i].icn[kObjIcnBytes - 1], 0);
                EXPECT_EQ(obj[i].ico[kObjIcoBytes - 1], 0);
                EXPECT_EQ(obj[i].des1[kObjDesBytes - 1], 0);
                EXPECT_EQ(obj[i].des2[kObjDesBytes - 1], 0);
                EXPECT_EQ(obj[i].pth[kObjPthBytes - 1], 0);
                EXPECT_EQ(obj[i].par[kObjParBytes - 1], 0);
            }
        }
    }
}

TEST_F(FolderTest, NamesThatAreNotBareAreRefusedAndNeverTouched) {
    fs::create_directories(dir_ / "SUB");
    // This file really exists, so a name with a path in it would find something to load and to
    // overwrite.
    write_host_file(dir_ / "SUB" / "A.GRP", header(0xFE, 0, 0, 0, 10, 10));
    // A good name has one to eight characters, then optionally a dot and one to three more.
    // Drives, directories, a second dot, blanks and signs such as * and = are refused.
    const char* names[] = {"C:MAIN.GRP", "SUB\\A.GRP", "SUB/A.GRP",     "..\\X.GRP", "..", ".",
                           "",           "A:",         "ABCDEFGHI.GRP", "A.GRPX",    "A.", ".GRP",
                           "A.B.C",      "A B.GRP",    "A*.GRP",        "A=B.GRP"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folder_name_ok(name));
        FOLDER* f = push("", "Bad", 1, 2, 3, 4);
        std::snprintf(f->file, sizeof f->file, "%s", name);
        nobj = 2;
        FOLDER* was = active;
        queue_ok();
        EXPECT_EQ(loadfolder(f), -1);
        EXPECT_TRUE(box_answered());
        EXPECT_EQ(nobj, 2);
        EXPECT_EQ(active, was);
        // nobj is 2 here, so a save that went through would write records, and the file in SUB
        // checked after the loop would no longer be a bare header.
        EXPECT_EQ(savefolder(f), -1);
    }
    EXPECT_EQ(read_file(dir_ / "SUB" / "A.GRP"), header(0xFE, 0, 0, 0, 10, 10));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "X.GRP"));
    for (const char* name : {"MAIN.GRP", "GF595999.GRP", "A", "ABCDEFGH.ABC", "gf1.grp", "A.B"})
        EXPECT_TRUE(folder_name_ok(name)) << name;
}

TEST_F(FolderTest, FolderFindComparesWithoutRegardToCase) {
    FOLDER* a = push("GF12.GRP", "A", 0, 0, 1, 1);
    EXPECT_EQ(folder_find("gf12.grp"), a);
    EXPECT_EQ(folder_find("main.GRP"), desk);
    EXPECT_EQ(folder_find("GF13.GRP"), nullptr);
    // The whole name has to match; a name that merely begins with a folder's file name finds
    // nothing.
    EXPECT_EQ(folder_find("GF12.GRP\\X"), nullptr);
    EXPECT_EQ(folder_find(nullptr), nullptr);
}

TEST_F(FolderTest, AFolderObjectsPathNamesAFileOfTheShellsDirectoryOrNone) {
    fs::create_directories(dir_ / "SUB");
    struct Case {
        const char* pth;
        const char* file; // null: refused
    };
    // A bare name is kept as written, while one with a drive or a leading backslash comes out in
    // upper case. Directory parts are accepted only if they lead to the current directory, here
    // the root of C.
    const Case in_root[] = {
        {"GF1.GRP", "GF1.GRP"},
        {"gf1.grp", "gf1.grp"},
        {"C:\\GF1.GRP", "GF1.GRP"},
        {"\\gf1.grp", "GF1.GRP"},
        {"C:GF1.GRP", "GF1.GRP"},
        {"C:\\SUB\\GF1.GRP", nullptr},
        {"SUB\\GF1.GRP", nullptr},
        {"D:\\GF1.GRP", nullptr},
        {"GF123456789.GRP", nullptr},
        {"C:\\GF1.GRP\\", nullptr},
        {"", nullptr},
        {"C:\\", nullptr},
    };
    for (const Case& c : in_root) {
        SCOPED_TRACE(c.pth);
        // The buffer starts with text in it to show that a refusal empties it and leaves no old
        // name behind.
        char file[kFolderFileBytes] = "junk";
        EXPECT_EQ(folder_file_of(c.pth, file), c.file != nullptr);
        EXPECT_STREQ(file, c.file ? c.file : "");
    }
    // The shell's directory means the current one, so after this change the answers for the root
    // and for SUB swap.
    ASSERT_EQ(pc::dos_chdir("SUB"), 0);
    char file[kFolderFileBytes];
    EXPECT_TRUE(folder_file_of("C:\\SUB\\GF1.GRP", file));
    EXPECT_STREQ(file, "GF1.GRP");
    EXPECT_FALSE(folder_file_of("C:\\GF1.GRP", file))
        << "the root is not the shell's directory now";
    EXPECT_FALSE(folder_file_of(nullptr, file));
}

// The old file as it was when a save could not finish.
class SaveFailTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        f = push("GF5.GRP", "Five", 10, 10, 300, 300);
        for (int i = 0; i < 3; ++i) obj[i] = make_object(i);
        nobj = 3;
        ASSERT_EQ(savefolder(f), 0);
        old = read_file(dir_ / "GF5.GRP");
        // Memory now holds 25 other objects, while the file holds three and is 10 + 3 * 1147 =
        // 3451 bytes long. A save that went through, even in part, would change both the size and
        // the content.
        for (int i = 0; i < kMaxObjects; ++i) obj[i] = make_object(i + 50);
        nobj = kMaxObjects;
    }
    FOLDER* f = nullptr;
    Bytes old;
};

TEST_F(SaveFailTest, AReadOnlyFolderFileIsLeftWhole) {
    // On POSIX systems a rename over a file asks for write permission on the directory, not on the
    // file. The replace alone would therefore succeed, and savefolder has to look at the file's
    // own permission.
    fs::permissions(dir_ / "GF5.GRP",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(savefolder(f), -1);
    EXPECT_EQ(read_file(dir_ / "GF5.GRP"), old);
    EXPECT_FALSE(fs::exists(dir_ / "VL9GRP.TMP"));
}

// A scratch name taken by a directory no longer stops the save: durable_save_test.cpp.

TEST_F(SaveFailTest, AShortWriteLeavesTheOldFileAndNoScratch) {
    // The host refuses to grow any file past a few kilobytes: the save's writes come up short.
    int16_t r = 0;
    // The limit of 8000 lies between the old file's 3451 bytes and the 28685 of the new one, so
    // the write starts and then fails partway. The scratch file takes the damage and has to be
    // removed afterwards. Since r starts at 0, a save that did not run would fail the next check.
    ASSERT_NO_FATAL_FAILURE(shelltest::with_file_size_limit(8000, [&] { r = savefolder(f); }));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(read_file(dir_ / "GF5.GRP"), old);
    EXPECT_FALSE(fs::exists(dir_ / "VL9GRP.TMP"));
}

} // namespace
