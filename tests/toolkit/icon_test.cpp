// Icons: finding an icon by name in libraries written by the test (hostile ones included, with
// guard bytes round the destination), drawing images with their transparency, the icon button's
// pixels and its press on the virtual clock.
#include "toolkit/icon.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;
using planetest::Rect;

constexpr const char* kLibrary = "FIXTURE.ICN";
constexpr uint8_t kUntouched = 0x5A; // destination bytes before a load
constexpr uint8_t kGuard = 0xA5;     // bytes round the destination
constexpr int kGuardBytes = 64;
// Used in place of a seed in the case tables; the seeds there are positive, so it cannot be
// mistaken for one.
constexpr int kNoRecord = -1; // expected: the transparent icon

using Bytes = std::vector<uint8_t>;

// An image that no other seed gives, with transparent pixels in it.
Bytes image(int seed) {
    Bytes img(kIconBytes);
    // The values run from 0 to 16, and 16 is the transparent byte. With seed 1, byte 4 is (28 + 5)
    // % 17 = 16, a transparent pixel.
    for (int i = 0; i < kIconBytes; ++i) img[i] = static_cast<uint8_t>((i * 7 + seed * 5) % 17);
    img[0] = static_cast<uint8_t>(seed); // the first byte tells the records apart for certain
    return img;
}

// The seed stands for the whole image, which lets a test name the expected icon by a small number.
struct Record {
    std::string name; // its bytes as stored, at most 8; shorter names are padded with zeros
    int seed;
};

// A library: version, count (whatever it claims), then the records whole.
Bytes library(int16_t count, const std::vector<Record>& records) {
    // The count is written as given, low byte first, and is not checked against the records. Tests
    // use that to build headers that lie: -5 becomes FB FF.
    Bytes out = {0xFF, 0x00, static_cast<uint8_t>(count & 0xFF),
                 static_cast<uint8_t>((count >> 8) & 0xFF)};
    for (const Record& r : records) {
        // The field starts as zeros, so short names are padded, while a name of 8 characters fills
        // it and has no terminator.
        uint8_t name[kIcnNameBytes] = {};
        std::memcpy(name, r.name.data(), std::min<size_t>(r.name.size(), kIcnNameBytes));
        out.insert(out.end(), name, name + kIcnNameBytes);
        const Bytes img = image(r.seed);
        out.insert(out.end(), img.begin(), img.end());
    }
    return out;
}

void write_file(const char* name, const Bytes& bytes) {
    // The old contents are dropped, so a short library written after a long one has no remains of
    // it at the end.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The destination of a load with guard bytes on both sides; the whole block is one heap
// allocation, so that a write past it also trips AddressSanitizer.
struct Dest {
    // Guard bytes, the icon, guard bytes. The guards also catch a stray write that stays inside
    // the block, which AddressSanitizer would not report.
    Bytes block = Bytes(kGuardBytes + kIconBytes + kGuardBytes, kGuard);
    // The middle gets a value of its own, so a load that wrote nothing can be told from one that
    // filled in the transparent icon.
    Dest() { std::memset(data(), kUntouched, kIconBytes); }
    uint8_t* data() { return block.data() + kGuardBytes; }
    Bytes icon() const {
        return Bytes(block.begin() + kGuardBytes, block.begin() + kGuardBytes + kIconBytes);
    }
    bool guards_intact() const {
        // One index walks both guards at once, the one before the icon and the one after it.
        for (int i = 0; i < kGuardBytes; ++i)
            if (block[i] != kGuard || block[kGuardBytes + kIconBytes + i] != kGuard) return false;
        return true;
    }
};

// The icon that loadicn gives when the library opens but the name is not found.
Bytes transparent() {
    return Bytes(kIconBytes, kIconTransparent);
}

// Every test runs in a fresh host directory, made current before the board maps its C: drive.
class IconTest : public planetest::ToolkitTest {
  protected:
    // The directory must exist and be current before the base class is set up, because the board
    // takes its C: drive from it. mkdtemp replaces the X's in the string itself, so the final name
    // is read back from dir.
    void SetUp() override {
        home_ = std::filesystem::current_path();
        std::string dir = (std::filesystem::temp_directory_path() / "toolkit-icon-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        std::filesystem::current_path(dir_);
        planetest::ToolkitTest::SetUp();
    }
    void TearDown() override {
        // The board is closed down first, and the old directory is made current before the
        // temporary one is removed.
        planetest::ToolkitTest::TearDown();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path home_, dir_;
};

TEST_F(IconTest, LoadicnFindsNamesWithoutRegardToCaseOnEightCharacters) {
    write_file(kLibrary, library(4, {{"FOLDER", 1}, {"MONITOR", 2}, {"PRINTER8", 3}, {"a", 4}}));
    struct Case {
        const char* nm;
        int seed; // kNoRecord: not there
    };
    // The comparison covers all 8 bytes of the stored field with its padding. "MONITOR" is
    // followed by one zero, so "MONITOR2" and "MONITORS" differ in the last byte, and "MONITO"
    // differs in the seventh. The empty name would match only a field of zeros, and there is none
    // here.
    const Case cases[] = {
        {"monitor", 2},
        {"MONITOR", 2},
        {"MoNiToR", 2},
        {"MONITOR2", kNoRecord}, // the 8th character differs from the padding
        {"MONITO", kNoRecord},
        {"MONITORS", kNoRecord},
        {"folder", 1},
        {"PRINTER8", 3},  // 8 characters, no terminator in the file
        {"printer8x", 3}, // a longer name is matched on its first 8
        {"PRINTER", kNoRecord},
        {"A", 4},
        {"", kNoRecord},
        {"FOLDER\x85", kNoRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nm);
        Dest dest;
        EXPECT_EQ(loadicn(kLibrary, c.nm, dest.data()), 0) << "the file opened: 0, found or not";
        EXPECT_EQ(dest.icon(), c.seed == kNoRecord ? transparent() : image(c.seed));
        EXPECT_TRUE(dest.guards_intact());
    }
}

TEST_F(IconTest, LoadicnTakesTheFirstOfTwoRecordsOfOneName) {
    // "TWIN" and "twin" are one name once case is ignored, so the order in the file decides and
    // the search has to stop at its first match.
    write_file(kLibrary, library(3, {{"OTHER", 1}, {"TWIN", 2}, {"twin", 3}}));
    Dest dest;
    EXPECT_EQ(loadicn(kLibrary, "Twin", dest.data()), 0);
    EXPECT_EQ(dest.icon(), image(2));
}

TEST_F(IconTest, LoadicnOfAMissingLibraryAnswersMinusOneAndLeavesDestAlone) {
    write_file(kLibrary, library(1, {{"MONITOR", 1}}));
    struct Case {
        const char* fle;
        const char* nm;
    };
    // A library that cannot be opened is a different answer from a name that is not found: -1 with
    // the destination untouched, against 0 with the transparent icon written.
    const Case cases[] = {{"ABSENT.ICN", "MONITOR"}, {nullptr, "MONITOR"}, {"", "MONITOR"}};
    for (const Case& c : cases) {
        // A null path is given a printable label, since the trace cannot take a null string.
        SCOPED_TRACE(c.fle ? c.fle : "null");
        Dest dest;
        EXPECT_EQ(loadicn(c.fle, c.nm, dest.data()), -1);
        EXPECT_EQ(dest.icon(), Bytes(kIconBytes, kUntouched));
        EXPECT_TRUE(dest.guards_intact());
    }
    EXPECT_EQ(loadicn(kLibrary, "MONITOR", nullptr), -1) << "no destination";
    Dest dest;
    EXPECT_EQ(loadicn(kLibrary, nullptr, dest.data()), 0) << "a null name matches nothing";
    EXPECT_EQ(dest.icon(), transparent());
}

// Libraries whose header and contents disagree: reading stops at the end of the file, and a
// record cut short never matches.
TEST_F(IconTest, LoadicnReadsOnlyWhatAHostileLibraryHolds) {
    // The header promises 30000 records and the file holds two. A reader that believed the count
    // would go on past the end.
    const Bytes two = library(30000, {{"FIRST", 1}, {"SECOND", 2}});
    Bytes cut_image = library(2, {{"WHOLE", 1}, {"CUT", 2}});
    // The last 500 bytes of CUT's image are gone, while its name and the whole record before it
    // are intact.
    cut_image.resize(cut_image.size() - 500);
    Bytes cut_name = library(2, {{"WHOLE", 1}, {"CUTNAME", 2}});
    // Leaves one whole record and the five bytes "CUTNA". Both the full name and these five
    // letters are looked up later: padding the short read with zeros would make the second one
    // match by mistake.
    cut_name.resize(kIcnHeaderBytes + kIcnRecordBytes + 5);
    Bytes one_byte_short = library(1, {{"ALMOST", 3}});
    one_byte_short.pop_back();
    struct Case {
        const char* name;
        Bytes file;
        const char* nm;
        int seed;
    };
    // A count of zero or less means that no record is looked at, even though one is there. In all
    // these cases the file does open, so the answer is 0 and the miss shows only in the
    // transparent icon.
    const Case cases[] = {
        {"count 30000, two records: the second is found", two, "second", 2},
        {"count 30000, two records: a miss ends at the end of the file", two, "THIRD", kNoRecord},
        {"count -5", library(-5, {{"FIRST", 1}}), "FIRST", kNoRecord},
        {"count 0", library(0, {{"FIRST", 1}}), "FIRST", kNoRecord},
        {"a whole record before a cut one", cut_image, "WHOLE", 1},
        {"a record cut in its image", cut_image, "CUT", kNoRecord},
        {"a record cut in its name", cut_name, "CUTNAME", kNoRecord},
        {"a record cut in its name, by its first letters", cut_name, "CUTNA", kNoRecord},
        {"the last byte of the only record missing", one_byte_short, "ALMOST", kNoRecord},
        {"the header alone", library(5, {}), "FIRST", kNoRecord},
        {"a 3-byte file", Bytes{0xFF, 0x00, 0x01}, "FIRST", kNoRecord},
        {"an empty file", Bytes{}, "FIRST", kNoRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(kLibrary, c.file);
        Dest dest;
        EXPECT_EQ(loadicn(kLibrary, c.nm, dest.data()), 0);
        EXPECT_EQ(dest.icon(), c.seed == kNoRecord ? transparent() : image(c.seed));
        EXPECT_TRUE(dest.guards_intact());
    }
}

TEST_F(IconTest, LoadicnClosesTheLibraryEveryTime) {
    write_file(kLibrary, library(1, {{"MONITOR", 1}}));
    Dest dest;
    // Hits and misses take turns, so each of the two ways out of loadicn runs kDosMaxHandles
    // times. A handle left open on either one would use up the table and make a later load fail.
    for (int i = 0; i < 2 * pc::kDosMaxHandles; ++i) {
        ASSERT_EQ(loadicn(kLibrary, i % 2 ? "MONITOR" : "ABSENT", dest.data()), 0) << i;
    }
    const int handle = pc::dos_open(kLibrary, pc::OpenMode::Read);
    EXPECT_GE(handle, 0) << "handles left for others";
    pc::dos_close(handle);
}

// The plane after drawing img at (x, y) over the background.
Picture with_icon(Picture pic, int x, int y, const Bytes& img) {
    // Works on its own copy of the picture and returns it, so the caller's background stays
    // usable. It is a plain loop over the bytes, independent of the drawing code it is compared
    // with.
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c) {
            const int px = x + c, py = y + r;
            const uint8_t v = img[r * kIconSidePx + c];
            // Transparency is decided on the whole byte before the colour is cut to four bits; the
            // other way round, 16 would turn into colour 0 and be drawn.
            if (v == kIconTransparent || px < 0 || py < 0 || px >= planetest::kWidthPx ||
                py >= planetest::kHeightPx)
                continue;
            pic[py * planetest::kWidthPx + px] = v & 0x0F;
        }
    return pic;
}

TEST_F(IconTest, IcodrwLeavesTransparentPixelsAlone) {
    icodrw(100, 50, transparent().data());
    EXPECT_TRUE(plane_is(picture())) << "an image of all 16 changes no pixel";

    Bytes one = transparent();
    // Byte 33 is row 1, column 1 of an icon 32 pixels wide. Colour 0 is used because it is a real
    // colour that has to be drawn, not a sign for an empty pixel.
    one[33] = 0;
    icodrw(100, 50, one.data());
    Picture want = picture();
    paint(want, {{101, 51, 101, 51, 0}});
    EXPECT_TRUE(plane_is(want)) << "byte 33 is pixel (x+1, y+1)";
}

TEST_F(IconTest, IcodrwPutsEveryOtherByteAtItsOffset) {
    struct Case {
        const char* name;
        int x, y;
    };
    // The offsets cover an icon fully on the screen, one touching its corner, two cut on two sides
    // each and one entirely outside, all checked over the whole plane.
    const Case cases[] = {
        {"in the middle", 300, 200},           {"the screen's corner", 0, 0},
        {"cut at the bottom-right", 620, 460}, {"cut at the top-left", -20, -10},
        {"wholly off the screen", 700, -100},
    };
    Bytes img = image(9);
    // 0x1C is not the transparent byte, so it is drawn, and its low four bits make it colour 12.
    img[5] = 0x1C; // a byte above 16 reaches the screen in its low four bits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        icodrw(c.x, c.y, img.data());
        EXPECT_TRUE(plane_is(with_icon(picture(), c.x, c.y, img)));
    }
}

// The rings of a bevelled rectangle as the bevel routine draws them, then its face.
void paint_bevel(Picture& pic, int x1, int y1, int x2, int y2, int light, int dark, int h,
                 int face) {
    // The bottom edge is painted last in each ring and so takes the bottom-left corner, while the
    // side edges start one row down and leave the top-right corner to the top edge.
    for (int i = 0; i < h; ++i)
        paint(pic, {{x1 + i, y1 + i, x2 - i, y1 + i, light},
                    {x1 + i, y1 + i + 1, x1 + i, y2 - i, light},
                    {x2 - i, y1 + i + 1, x2 - i, y2 - i, dark},
                    {x1 + i, y2 - i, x2 - i, y2 - i, dark}});
    // Painted after the rings, over what they leave free. For the button's bevel, from +1 to +37
    // with depth 2, the face runs from +3 to +35.
    paint(pic, {{x1 + h, y1 + h, x2 - h, y2 - h, face}});
}

// The two edge colours, top and left first, and how far the icon lies from the button's corner.
struct Look {
    int light, dark, icon_offset;
};
// The icon moves one pixel right and down when the button is not raised: 32 pixels from +3 end at
// +34, and from +4 at +35, still on the face.
constexpr Look kRaisedLook = {15, 8, 3};
constexpr Look kSunkenLook = {8, 15, 4};
// The dark edge has colour 7 like the face, so a pressed button shows an edge only at the top and
// on the left.
constexpr Look kPressedLook = {8, 7, 4};

// The icon button at (x1, y1) over the background.
Picture button_picture(int x1, int y1, const Look& look, const Bytes& img) {
    Picture pic = picture();
    // Fills the whole 39 x 39 square with colour 0. The bevel then covers everything but the
    // outermost ring, which remains as the outline.
    paint(pic, {{x1, y1, x1 + 38, y1 + 38, 0}}); // the outline shows as the outer ring
    paint_bevel(pic, x1 + 1, y1 + 1, x1 + 37, y1 + 37, look.light, look.dark, 2, 7);
    return with_icon(pic, x1 + look.icon_offset, y1 + look.icon_offset, img);
}

// Adds to the icon tests a library with two known icons and a started mouse, which the checks of
// hide counts and presses rest on.
class IbuttonTest : public IconTest {
  protected:
    void SetUp() override {
        IconTest::SetUp();
        write_file(kLibrary, library(2, {{"DISK", 1}, {"PRINTER", 7}}));
        mouse_beg();
    }
};

TEST_F(IbuttonTest, IbtnsetFillsTheRecordAndLoadsTheIcon) {
    IBUTTON b;
    // Set to something other than 0 first, so that the check below proves ibtnset resets the
    // state.
    b.st = 1;
    ibtnset(&b, 120, 80, kLibrary, "printer");
    EXPECT_EQ(b.x1, 120);
    EXPECT_EQ(b.y1, 80);
    EXPECT_EQ(b.st, 0);
    EXPECT_EQ(Bytes(b.dat, b.dat + kIconBytes), image(7));

    // The position is taken over even though the library is missing. The image is still that of
    // the first call, because a failed open leaves the destination alone.
    ibtnset(&b, 10, 20, "ABSENT.ICN", "DISK");
    EXPECT_EQ(b.x1, 10);
    EXPECT_EQ(b.y1, 20);
    EXPECT_EQ(Bytes(b.dat, b.dat + kIconBytes), image(7)) << "no library: the icon stays";
}

TEST_F(IbuttonTest, IbtndrwDrawsOutlineBevelAndIconByState) {
    struct Case {
        const char* name;
        int16_t st;
        Look look;
    };
    // Only the two lasting states are here. State 2 takes time and changes the state, so it has a
    // test of its own.
    const Case cases[] = {{"raised", 0, kRaisedLook}, {"sunken", 1, kSunkenLook}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        IBUTTON b;
        ibtnset(&b, 200, 150, kLibrary, "PRINTER");
        // Set after ibtnset, which would put it back to 0.
        b.st = c.st;
        // The clock and the hide count are read just before the drawing, so the setup does not
        // count towards either.
        const uint64_t start_ms = pc::clock_ms();
        const int16_t hides = pc::mouse_hide_count();
        ibtndrw(&b);
        EXPECT_EQ(pc::clock_ms(), start_ms) << "no wait";
        EXPECT_EQ(pc::mouse_hide_count(), hides) << "every hide undone";
        EXPECT_EQ(b.st, c.st);
        EXPECT_TRUE(plane_is(button_picture(200, 150, c.look, image(7))));
    }
}

TEST_F(IbuttonTest, APressedButtonShowsThePressFor200MsThenEndsRaised) {
    IBUTTON b;
    ibtnset(&b, 40, 300, kLibrary, "DISK");
    b.st = 2;
    const std::string during = (dir_ / "during.png").string();
    // The press cannot be seen after the call returns, so a snapshot is queued to be taken while
    // ibtndrw is waiting: 100 ms from now, half of the 200 ms wait.
    pc::Event shot{};
    shot.kind = pc::EventKind::Snapshot;
    // One byte less than the field is copied, and the event was zeroed beforehand, so the path
    // always ends in a terminator.
    std::strncpy(shot.path, during.c_str(), sizeof shot.path - 1);
    ASSERT_TRUE(pc::event_queue_in(100, shot));

    const uint64_t start_ms = pc::clock_ms();
    ibtndrw(&b);
    // An exact comparison works because this is the virtual clock, which moves by the wait and not
    // by the speed of the machine.
    EXPECT_EQ(pc::clock_ms() - start_ms, kIbtnPressMs);
    EXPECT_EQ(b.st, 0);
    EXPECT_TRUE(plane_is(button_picture(40, 300, kRaisedLook, image(1))));

    pc::Picture shown;
    ASSERT_TRUE(pc::picture_read_png(during.c_str(), shown));
    // The snapshot must show the edges and the shifted icon of the press, while the plane after
    // the call already shows the raised button again.
    EXPECT_TRUE(shown.pixels == button_picture(40, 300, kPressedLook, image(1)))
        << "half-way through the press";
}

TEST_F(IbuttonTest, IpressibtnAnswersOnAllButTheTwoRightmostColumns) {
    constexpr int kX1 = 300, kY1 = 200;
    struct Case {
        int dx, dy;
        bool hit;
    };
    // The button covers +0 to +38 both ways. All 39 rows answer, but only columns +0 to +36 do, so
    // +37 and +38 miss although the button is drawn there.
    const Case cases[] = {
        {0, 0, true},    {36, 38, true},  {18, 20, true},  {36, 0, true},
        {0, 38, true},   {37, 0, false},  {38, 38, false}, {36, 39, false},
        {-1, 10, false}, {10, -1, false}, {37, 38, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "+" << c.dx << ", +" << c.dy);
        planetest::fill_plane(kBackground);
        IBUTTON b;
        ibtnset(&b, kX1, kY1, kLibrary, "DISK");
        // The position is put straight into the globals that ipressibtn reads; no mouse event is
        // needed.
        mx = static_cast<int16_t>(kX1 + c.dx);
        my = static_cast<int16_t>(kY1 + c.dy);
        mb = 0; // the buttons are not looked at
        const uint64_t start_ms = pc::clock_ms();
        EXPECT_EQ(ipressibtn(&b), c.hit ? -1 : 0);
        EXPECT_EQ(b.st, 0);
        // A hit lasts exactly one press and a miss takes no time at all.
        EXPECT_EQ(pc::clock_ms() - start_ms, c.hit ? kIbtnPressMs : 0u);
        // A miss leaves the plain background, which also shows that ibtnset draws nothing by
        // itself.
        EXPECT_TRUE(plane_is(c.hit ? button_picture(kX1, kY1, kRaisedLook, image(1)) : picture()));
    }
}

TEST_F(IbuttonTest, ASunkenButtonPressedOnceEndsRaised) {
    IBUTTON b;
    ibtnset(&b, 0, 0, kLibrary, "DISK");
    // The button is down already when it is pressed. The press does not restore that state: it
    // ends at 0 with the raised look, as it would for a button that was up.
    b.st = 1;
    mx = 5;
    my = 5;
    EXPECT_EQ(ipressibtn(&b), -1);
    EXPECT_EQ(b.st, 0);
    EXPECT_TRUE(plane_is(button_picture(0, 0, kRaisedLook, image(1))));
}

} // namespace
