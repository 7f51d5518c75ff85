// The icon libraries the build compiles from data/icons/ (VL9.ICN, FOLDERS.ICN, VL9TMP.ICN),
// their committed contact sheets, and the strictness of the compiler mkicn.
#include "pc/snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks icon libraries as bytes: those the build ships, and those that mkicn makes from small
// arts written by the tests. A library is a version and a count, two bytes each, then one record
// per icon with an 8-byte name and 32 by 32 pixels of a byte each. read_library() takes it apart
// after checking its size, and the tests compare names and pixels in the result. The Mkicn fixture
// writes art into a scratch directory, runs the compiler there and keeps its messages, which the
// tests of bad art search for file and line.
constexpr int kIconBytes = 1024;
constexpr size_t kNameBytes = 8;
// 8 + 1024 = 1032 bytes.
constexpr size_t kRecordBytes = kNameBytes + kIconBytes;
constexpr size_t kHeaderBytes = 4;
constexpr uint16_t kVersion = 255;
// One above the colours 0 to 15, so it is also the largest value a pixel byte may have.
constexpr uint8_t kTransparent = 16;
constexpr int kHalfIcons = 22; // each half of VL9.ICN
constexpr int kFullVl9 = 40;   // at least, once both halves are drawn
constexpr uint8_t kGround = 7; // the sheet's light grey
constexpr uint8_t kWhite = 15;

// A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The low byte comes first: 0xFF 0x00 is 255. The casts to uint8_t keep a signed char from
// spreading its sign over the high byte. The caller makes sure that both bytes exist.
uint16_t u16(const std::string& bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// names[k] and images[k] come from the same record, in the order of the file.
struct Library {
    uint16_t version = 0;
    std::vector<std::string> names; // the 8 name bytes of each record, zero padding kept
    std::vector<std::string> images;
};

// Reads a library, failing the test when its size does not match its count.
Library read_library(const fs::path& path) {
    Library lib;
    const std::string bytes = read_file(path);
    // EXPECT and a plain return are used because ASSERT needs a function returning void. On a bad
    // size the caller gets a library without icons, so callers check the count before they index.
    EXPECT_GE(bytes.size(), kHeaderBytes) << path;
    if (bytes.size() < kHeaderBytes) return lib;
    lib.version = u16(bytes, 0);
    const size_t count = u16(bytes, 2);
    // Three icons, for example, make 4 + 3 * 1032 = 3100 bytes; a byte more or less fails.
    EXPECT_EQ(bytes.size(), kHeaderBytes + count * kRecordBytes) << path;
    if (bytes.size() != kHeaderBytes + count * kRecordBytes) return lib;
    for (size_t k = 0; k < count; ++k) {
        const size_t at = kHeaderBytes + k * kRecordBytes;
        lib.names.push_back(bytes.substr(at, kNameBytes));
        lib.images.push_back(bytes.substr(at + kNameBytes, kIconBytes));
    }
    return lib;
}

// A name as it lies in a record: padded with zero bytes to 8.
std::string padded(const std::string& name) {
    // Longer names are cut to 8 first. "1" becomes the digit and seven zero bytes, while an
    // 8-character name gets no zero at all.
    std::string s = name.substr(0, kNameBytes);
    s.resize(kNameBytes, '\0');
    return s;
}

fs::path data_dir() {
    return VOLPANE_DATA_DIR;
}

// Goes by the art file in the source tree, not by the library, so a library built without the
// second half fails once that art exists.
bool vl9_second_half_drawn() {
    return fs::exists(fs::path(VOLPANE_SOURCE_DIR) / "data" / "icons" / "vl9-b.txt");
}

struct LibraryCase {
    const char* file;
    std::vector<const char*> names; // that the system asks for, or that we drew
};

// For test names and messages: the library's file.
void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << c.file;
}

class ShippedLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(ShippedLibrary, HoldsItsNamedIconsWithSoundImages) {
    const LibraryCase& c = GetParam();
    const Library lib = read_library(data_dir() / c.file);
    EXPECT_EQ(lib.version, kVersion);
    // This also stops the test when read_library() gave up on the size.
    ASSERT_FALSE(lib.names.empty()) << c.file;
    for (const char* name : c.names) {
        bool found = false;
        // All 8 bytes count, so "1 " is not found by a record named "1".
        for (const std::string& n : lib.names) found = found || n == padded(name);
        EXPECT_TRUE(found) << c.file << " lacks \"" << name << "\"";
    }
    for (size_t k = 0; k < lib.images.size(); ++k) {
        bool drawn = false;
        for (char b : lib.images[k]) {
            // The cast is needed before comparing: a byte from 0x80 up would be negative in a
            // signed char and pass as small.
            ASSERT_LE(uint8_t(b), kTransparent) << c.file << " icon " << k;
            // One pixel that is not transparent is enough for the icon to count as drawn.
            drawn = drawn || uint8_t(b) != kTransparent;
        }
        EXPECT_TRUE(drawn) << c.file << " icon " << k << " is fully transparent";
    }
}

INSTANTIATE_TEST_SUITE_P(
    IconLibraries, ShippedLibrary,
    ::testing::Values(LibraryCase{"VL9TMP.ICN", {"1 ", "3 "}},
                      LibraryCase{"FOLDERS.ICN", {"1", "12"}},
                      LibraryCase{"VL9.ICN",
                                  {"TERMINAL", "EDITOR",   "BROWSER", "MAIL",  "CALC",   "CALENDAR",
                                   "CLOCK",    "NOTES",    "FILES",   "DISK",  "FLOPPY", "CDROM",
                                   "PRINTER",  "SETTINGS", "HELP",    "INFO",  "TRASH",  "LOCK",
                                   "KEY",      "NETWORK",  "MONITOR", "DOSBOX"}}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) {
        // The extension is cut off because a test name may not contain a dot: "VL9.ICN" gives VL9.
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST(IconLibraries, FoldersHoldsEightFolders) {
    EXPECT_EQ(read_library(data_dir() / "FOLDERS.ICN").names.size(), 8u);
}

TEST(IconLibraries, Vl9HoldsBothHalvesFirstHalfFirst) {
    const Library lib = read_library(data_dir() / "VL9.ICN");
    // 40 icons are expected with the second half and 22 without it. Both are lower limits, so
    // icons can be added without touching the test.
    const size_t least = vl9_second_half_drawn() ? kFullVl9 : kHalfIcons;
    EXPECT_GE(lib.names.size(), least);
    // Asserted, not expected, because index 21 is read below.
    ASSERT_GE(lib.names.size(), size_t(kHalfIcons));
    EXPECT_EQ(lib.names.front(), padded("TERMINAL"));
    // The last icon of the first half must be at index 21, so anything from the second half comes
    // after it.
    EXPECT_EQ(lib.names[kHalfIcons - 1], padded("DOSBOX"));
}

// The pictures in docs/ are copies of what the build draws; they must not go stale.
class CommittedSheet : public ::testing::TestWithParam<const char*> {};

TEST_P(CommittedSheet, EqualsTheBuiltOne) {
    const std::string name = std::string(GetParam()) + ".png";
    const fs::path built = data_dir() / "sheets" / name;
    const fs::path committed = fs::path(VOLPANE_SOURCE_DIR) / "docs" / "pictures" / name;
    // Without the built sheet there is nothing to compare with or to copy from, so the test ends
    // here.
    ASSERT_TRUE(fs::exists(built)) << built;
    // The files are compared byte for byte, so a sheet with equal pixels but another encoding
    // counts as different.
    EXPECT_TRUE(fs::exists(committed) && read_file(built) == read_file(committed))
        << committed << " differs from the freshly built sheet; refresh it with\n  cp "
        << built.string() << " " << committed.string();
}

INSTANTIATE_TEST_SUITE_P(IconSheets, CommittedSheet, ::testing::Values("VL9", "FOLDERS", "VL9TMP"));

// ---- mkicn -------------------------------------------------------------------------------

// A scratch directory of its own for each test, removed afterwards.
class Mkicn : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() writes the final name over the X characters, so it needs a string of its own
        // to change.
        std::string tmpl = (fs::temp_directory_path() / "mkicn-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // With an error code remove_all() reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path write(const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before mkicn is started.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    // Runs mkicn on the given art files; the exit status, with its messages in `messages_`.
    int run(const std::vector<fs::path>& art) { return run(art, sheet()); }
    int run(const std::vector<fs::path>& art, const fs::path& sheet_path) {
        // The library comes first, then the sheet, then the art files in the order given.
        std::string cmd = std::string("'") + VOLPANE_MKICN + "' '" + out().string() + "' '" +
                          sheet_path.string() + "'";
        for (const fs::path& a : art) cmd += " '" + a.string() + "'";
        // Joins stderr to stdout, since popen() passes on only the latter.
        cmd += " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        // A test may run the compiler more than once; messages_ keeps those of the last run.
        messages_.clear();
        std::array<char, 256> buf;
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) messages_.append(buf.data(), n);
        // The pipe has been read to its end by now, so mkicn cannot be stuck writing to it while
        // pclose() waits.
        const int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path out() const { return dir_ / "OUT.ICN"; }
    fs::path sheet() const { return dir_ / "out.png"; }

    fs::path dir_;
    std::string messages_;
};

// 32 rows of one character.
std::string rows(char c, int n = 32) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(32, c) + "\n";
    return s;
}

TEST_F(Mkicn, WritesVersionCountAndPaddedRecordsAcrossFiles) {
    // Sixteen transparent pixels, then sixteen of colour 15.
    std::string half = std::string(16, '.') + std::string(16, 'f') + "\n";
    // The name is in quotes because it ends in a blank, which has to reach the record.
    std::string first = "; two icons\nicon \"1 \"\n";
    for (int i = 0; i < 32; ++i) first += half;
    first += "\n" + std::string("icon LONGNAME\n") + rows('0');
    const fs::path a = write("a.txt", first);
    const fs::path b = write("b.txt", "icon c\n" + rows('c'));
    ASSERT_EQ(run({a, b}), 0) << messages_;

    const Library lib = read_library(out());
    EXPECT_EQ(lib.version, kVersion);
    ASSERT_EQ(lib.names.size(), 3u);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the blank.
    EXPECT_EQ(lib.names[0], std::string("1 \0\0\0\0\0\0", 8));
    EXPECT_EQ(lib.names[1], "LONGNAME"); // eight characters: no terminator
    EXPECT_EQ(lib.names[2], padded("c"));
    EXPECT_EQ(uint8_t(lib.images[0][0]), kTransparent);
    // Pixel 16 is the first of the right half; the next line takes the last pixel of the icon, 31
    // * 32 + 31 = 1023.
    EXPECT_EQ(uint8_t(lib.images[0][16]), kWhite);
    EXPECT_EQ(uint8_t(lib.images[0][31 * 32 + 31]), kWhite);
    // The digit 0 is colour 0, a drawn colour, and must not be confused with transparency, which
    // is 16.
    EXPECT_EQ(lib.images[1], std::string(kIconBytes, '\0'));
    // The letter c is the hex digit for colour 12.
    EXPECT_EQ(lib.images[2], std::string(kIconBytes, '\x0c'));
}

TEST_F(Mkicn, SheetShowsTheGroundThroughTransparentPixels) {
    // One icon, left half transparent, right half white: the sheet holds exactly those 512
    // white pixels (names are lettered in black), on the light grey ground.
    std::string art = "icon A\n";
    for (int i = 0; i < 32; ++i) art += std::string(16, '.') + std::string(16, 'f') + "\n";
    ASSERT_EQ(run({write("a.txt", art)}), 0) << messages_;
    pc::Picture one;
    ASSERT_TRUE(pc::picture_read_png(sheet().c_str(), one));
    int white = 0, ground = 0;
    for (uint8_t p : one.pixels) {
        white += p == kWhite;
        ground += p == kGround;
    }
    // 16 columns by 32 rows are 512.
    EXPECT_EQ(white, 512);
    // The transparent half alone shows 512 pixels of ground, so more than that means there is
    // ground around the icon too.
    EXPECT_GT(ground, 512);
    EXPECT_EQ(one.pixels[0], kGround);

    // Nine icons take two rows of eight.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "icon I" + std::to_string(i) + "\n" + rows('f');
    // Writes over the library and the sheet of the first run; the first picture is already in
    // memory.
    ASSERT_EQ(run({write("nine.txt", nine)}), 0) << messages_;
    pc::Picture two;
    ASSERT_TRUE(pc::picture_read_png(sheet().c_str(), two));
    EXPECT_GT(two.width_px, one.width_px);
    EXPECT_GT(two.height_px, one.height_px);
    // Two rows may be at most twice as high as one.
    EXPECT_LT(two.height_px, 2 * one.height_px + 1);
    int nine_white = 0;
    for (uint8_t p : two.pixels) nine_white += p == kWhite;
    // Nine full icons give 9 * 1024 = 9216 white pixels, so none is cut off or covered by a name.
    EXPECT_EQ(nine_white, 9 * kIconBytes);
}

struct BadArt {
    const char* what;
    std::string first;  // the first art file
    std::string second; // a second file of the same library, when not empty
    std::string where;  // the start of the expected message
};

// For test names and messages: what is wrong with the art.
void PrintTo(const BadArt& c, std::ostream* os) {
    *os << c.what;
}

// Takes the scratch directory and run() from Mkicn and the cases from the parameter.
class MkicnRejects : public Mkicn, public ::testing::WithParamInterface<BadArt> {};

TEST_P(MkicnRejects, WithFileAndLineWritingNothing) {
    const BadArt& c = GetParam();
    std::vector<fs::path> art = {write("a.txt", c.first)};
    if (!c.second.empty()) art.push_back(write("b.txt", c.second));
    EXPECT_NE(run(art), 0) << c.what;
    // The expected text starts at the file name and is searched for anywhere, so the path of the
    // scratch directory before it does not matter.
    EXPECT_NE(messages_.find(c.where), std::string::npos)
        << c.what << ": expected \"" << c.where << "\" in:\n"
        << messages_;
    // The directory is new for each case, so a file found here could only come from this run.
    EXPECT_FALSE(fs::exists(out())) << c.what;
    EXPECT_FALSE(fs::exists(sheet())) << c.what;
}

const std::string kGood = "icon GOOD\n" + rows('7');

INSTANTIATE_TEST_SUITE_P(
    BadIconArt, MkicnRejects,
    ::testing::Values(
        BadArt{"a short row", kGood + "icon X\n" + rows('1', 4) + std::string(31, '1') + "\n", "",
               "a.txt:39: error"},
        BadArt{"a long row", "icon X\n" + std::string(33, '1') + "\n" + rows('1', 31), "",
               "a.txt:2: error"},
        BadArt{"a stray character", "icon X\n" + rows('1', 2) + std::string(31, '1') + "g\n", "",
               "a.txt:4: error"},
        BadArt{"a blank instead of transparency",
               "icon X\n" + std::string(31, '1') + " \n" + rows('1', 31), "", "a.txt:2: error"},
        BadArt{"an upper-case colour", "icon X\n" + std::string(31, '1') + "F\n" + rows('1', 31),
               "", "a.txt:2: error"},
        BadArt{"a missing row before the next icon", "icon X\n" + rows('1', 31) + kGood, "",
               "a.txt:33: error"},
        BadArt{"a missing row at the end", kGood + "icon X\n" + rows('1', 31), "",
               "a.txt:65: error"},
        BadArt{"a blank line inside an icon", "icon X\n" + rows('1', 10) + "\n" + rows('1', 22), "",
               "a.txt:12: error"},
        BadArt{"a name of 9 characters", "icon NINECHARS\n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"an empty quoted name", "icon \"\"\n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"a header without a name", "icon\n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"an unclosed quote", "icon \"1 \n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"two words unquoted", "icon TWO WORDS\n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"a control character in the name",
               "icon \"A\x01"
               "B\"\n" +
                   rows('1'),
               "", "a.txt:1: error"},
        BadArt{"a non-ASCII name", "icon \xc3\xa0\n" + rows('1'), "", "a.txt:1: error"},
        BadArt{"text before the first header", "; fine\nGOOD\n" + rows('1'), "", "a.txt:2: error"},
        BadArt{"a name used twice", kGood + "\nicon GOOD\n" + rows('1'), "", "a.txt:35: error"},
        BadArt{"a name used twice, in another case", kGood + "icon good\n" + rows('1'), "",
               "a.txt:34: error"},
        BadArt{"a name used again in the second file", kGood, "; b\nicon GOOD\n" + rows('2'),
               "b.txt:2: error"},
        BadArt{"a mistake in the second file", kGood, "icon B\n" + rows('2', 3) + "2\n",
               "b.txt:5: error"},
        BadArt{"a library without icons", "; nothing drawn yet\n", "", "a.txt: error"}));

TEST_F(Mkicn, NamesWithBlanksAndOneFromEightAreDistinct) {
    // "1" and "1 " are different names, as the system compares all 8 bytes.
    const fs::path a = write("a.txt", "icon 1\n" + rows('1') + "icon \"1 \"\n" + rows('2'));
    // mkicn refuses a name used twice, so a normal exit already shows that it tells the two apart.
    ASSERT_EQ(run({a}), 0) << messages_;
    const Library lib = read_library(out());
    ASSERT_EQ(lib.names.size(), 2u);
    EXPECT_EQ(lib.names[0], padded("1"));
    // The second byte is a blank here and zero in the name before.
    EXPECT_EQ(lib.names[1], padded("1 "));
}

// The second art breaks off after 3 of 32 rows. The bytes of the old library are compared, not
// just its existence, since a rewrite would leave a file there too.
TEST_F(Mkicn, LeavesAnOldLibraryUntouchedOnAMistake) {
    ASSERT_EQ(run({write("a.txt", kGood)}), 0) << messages_;
    const std::string before = read_file(out());
    EXPECT_NE(run({write("a.txt", "icon X\n" + rows('1', 3))}), 0);
    EXPECT_EQ(read_file(out()), before);
}

TEST_F(Mkicn, ASheetThatCannotBeWrittenLeavesNoLibrary) {
    ASSERT_EQ(run({write("a.txt", kGood)}), 0) << messages_;
    const std::string before = read_file(out());
    // The art is good and holds another icon than the old library, so a write that happened before
    // the sheet failed would show in the bytes.
    EXPECT_NE(run({write("b.txt", "icon NEW\n" + rows('1'))}, dir_ / "no-such-dir" / "x.png"), 0);
    EXPECT_EQ(read_file(out()), before);
    // The same failure again with no old library in place: now no file may appear at all.
    fs::remove(out());
    EXPECT_NE(run({write("b.txt", "icon NEW\n" + rows('1'))}, dir_ / "no-such-dir" / "x.png"), 0);
    EXPECT_FALSE(fs::exists(out()));
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().extension(), ".tmp") << "a scratch file is left: " << e.path();
}

} // namespace
