// saveicn: an icon saved into a library at each kind of place (a new library, after the last
// icon, in the place of one), the library checked byte for byte; the libraries it refuses to
// build on; a full disk and a save killed in the middle, both leaving the library as it was.
#include "toolkit/icon_save.h"

#include "pc/dosfile.h"
#include "tests/shell/whole_files.h"
#include "tests/support/board_fixture.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using shelltest::host_file;
using shelltest::write_host_file;

// A bare name, which resolves in the temporary directory that SetUp makes current.
constexpr const char* kLibrary = "LIB.ICN";

// The record of icon name, its image all colour.
std::string record(const std::string& name, char colour) {
    // Names are stored in a fixed field: shorter ones are padded with zeros, longer ones are cut
    // and have no terminator. "LONGNAME99" is stored as "LONGNAME".
    std::string r(kIcnNameBytes, '\0');
    r.replace(0, std::min<size_t>(name.size(), kIcnNameBytes), name.substr(0, kIcnNameBytes));
    return r + std::string(kIconBytes, colour);
}

// Both fields are stored low byte first. The default version 0x00FF gives the bytes FF 00, and a
// count of 3 gives 03 00.
std::string header(int16_t count, uint16_t version = 0x00FF) {
    return {static_cast<char>(version & 0xFF), static_cast<char>(version >> 8),
            static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)};
}

// A library of the icons A, B, C (colours 1, 2, 3) and a tail of bytes after them.
const std::string kTail = "TAIL";
// The tail lies past the counted records. A save has to carry it over unchanged, and an appended
// icon goes between the last record and the tail.
std::string three() {
    return header(3) + record("A", 1) + record("B", 2) + record("C", 3) + kTail;
}

// Gives every test an empty directory of its own, so saving, failing and looking for leftovers
// cannot touch other files or other tests.
class IconSaveTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        // The directory is changed before the board is set up, so the board starts with the
        // temporary directory as the current one.
        home_ = fs::current_path();
        std::string dir = (fs::temp_directory_path() / "toolkit-iconsave-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        fs::current_path(dir_);
        testsupport::BoardTest::SetUp();
        // The image is all colour 9, so a saved icon equals record("NEW", 9) in the expected
        // libraries.
        std::memset(dat_, 9, sizeof dat_);
    }
    void TearDown() override {
        // Undone in reverse order: the board first, then the old directory is made current again,
        // and only then is the temporary one removed.
        testsupport::BoardTest::TearDown();
        fs::current_path(home_);
        fs::remove_all(dir_);
    }
    // Only the library (and what the test put there) is left: no scratch file.
    static bool no_scratch() { return !fs::exists(kIcnScratchName); }

    uint8_t dat_[kIconBytes];
    fs::path home_, dir_;
};

TEST_F(IconSaveTest, EachPlaceGivesTheLibraryWithTheIconThereAndNothingElseChanged) {
    // The exists field says whether the library of three is on disk before the save, and num is
    // the place asked for, counted from 1.
    struct Case {
        const char* what;
        bool exists;
        int16_t num;
        const char* name;
        std::string want;
    };
    const std::string n = record("NEW", 9);
    const Case cases[] = {
        {"in place of the first", true, 1, "NEW",
         header(3) + n + record("B", 2) + record("C", 3) + kTail},
        {"in place of the middle one", true, 2, "NEW",
         header(3) + record("A", 1) + n + record("C", 3) + kTail},
        {"in place of the last", true, 3, "NEW",
         header(3) + record("A", 1) + record("B", 2) + n + kTail},
        {"after the last", true, 4, "NEW",
         header(4) + record("A", 1) + record("B", 2) + record("C", 3) + n + kTail},
        {"a name cut to 8", true, 4, "LONGNAME99",
         header(4) + record("A", 1) + record("B", 2) + record("C", 3) + record("LONGNAME", 9) +
             kTail},
        {"a new library", false, kIcnNewFile, "NEW", header(1) + n},
        {"the first icon of a missing library", false, 1, "NEW", header(1) + n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves its library behind, and the last two cases need it to be
        // missing.
        fs::remove(kLibrary);
        if (c.exists) write_host_file(kLibrary, three());
        EXPECT_EQ(saveicn(kLibrary, c.num, c.name, dat_), 0);
        // Comparing the whole file shows the new record, the count, the neighbouring records and
        // the tail in one check.
        EXPECT_EQ(host_file(kLibrary), c.want);
        EXPECT_TRUE(no_scratch());
    }
}

TEST_F(IconSaveTest, AnIconAppendedToAnEmptyLibraryAndToTheVl9FormIsReadBackByLoadicn) {
    // A header with count 0 is a valid library, and its place after the last is 1. The second save
    // then relies on the count that the first one wrote.
    write_host_file(kLibrary, header(0));
    ASSERT_EQ(saveicn(kLibrary, 1, "FIRST", dat_), 0);
    ASSERT_EQ(saveicn(kLibrary, 2, "second", dat_), 0);
    uint8_t got[kIconBytes] = {};
    // Saved as "second" and asked for as "SECOND": the lookup ignores case. The buffer starts as
    // zeros, so a match with the image of nines must come from the file.
    EXPECT_EQ(loadicn(kLibrary, "SECOND", got), 0);
    EXPECT_EQ(std::memcmp(got, dat_, kIconBytes), 0);
    EXPECT_EQ(host_file(kLibrary).size(), 4u + 2u * kIcnRecordBytes);
}

TEST_F(IconSaveTest, ALibraryItCannotTrustOrAPlaceOutsideItIsRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::string bytes;
        int16_t num;
    };
    // Each library is wrong in one way, or is sound and only the place is wrong. With three icons
    // the places are 1 to 3 and 4 for appending, so 5 is refused. substr(4) removes the good
    // header so that another can be put in front, and the two-byte file is given its length
    // because the zero would otherwise end the string.
    const Case cases[] = {
        {"a new library over one that is there", three(), kIcnNewFile},
        {"past the place after the last", three(), 5},
        {"a negative place", three(), -1},
        {"the version's bytes swapped (00 FF)", header(3, 0xFF00) + three().substr(4), 2},
        {"a negative count", header(-2) + three().substr(4), 1},
        {"a count above the records there", header(3) + record("A", 1) + record("B", 2), 3},
        {"cut in the middle of a record", three().substr(0, 4 + kIcnRecordBytes + 100), 1},
        {"shorter than its header", std::string("\xFF\x00", 2), 1},
        {"empty", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(kLibrary, c.bytes);
        EXPECT_EQ(saveicn(kLibrary, c.num, "NEW", dat_), -1);
        // A refusal has to come before the library is altered, so its bytes are compared and not
        // just its size.
        EXPECT_EQ(host_file(kLibrary), c.bytes);
        EXPECT_TRUE(no_scratch());
    }
    // Without a library only the first place makes sense. The refused save must not create an
    // empty file on its way out either.
    fs::remove(kLibrary);
    EXPECT_EQ(saveicn(kLibrary, 2, "NEW", dat_), -1) << "a missing library has no place 2";
    EXPECT_FALSE(fs::exists(kLibrary));
    EXPECT_EQ(saveicn(nullptr, 1, "NEW", dat_), -1);
    EXPECT_EQ(saveicn(kLibrary, 1, nullptr, dat_), -1);
    EXPECT_EQ(saveicn(kLibrary, 1, "NEW", nullptr), -1);
}

TEST_F(IconSaveTest, ALibraryInADirectoryIsReplacedThroughAScratchFileBesideIt) {
    fs::create_directory("ICONS");
    write_host_file("ICONS/LIB.ICN", three());
    // The path is given with a backslash and found on the host under a forward slash. Both
    // directories are then searched for the scratch file, since either would be a wrong place to
    // leave it.
    EXPECT_EQ(saveicn("ICONS\\LIB.ICN", 4, "NEW", dat_), 0);
    EXPECT_EQ(host_file("ICONS/LIB.ICN").size(), 4u + 4u * kIcnRecordBytes + kTail.size());
    EXPECT_FALSE(fs::exists(fs::path("ICONS") / kIcnScratchName));
    EXPECT_TRUE(no_scratch());
}

TEST_F(IconSaveTest, AFullDiskLeavesTheLibraryAsItWas) {
    std::string big = header(20);
    for (int i = 0; i < 20; ++i) big += record("I" + std::to_string(i), static_cast<char>(i % 16));
    struct Case {
        const char* what;
        int16_t num;
        // The size beyond which the host refuses to let a file grow during the save.
        rlim_t room_bytes;
    };
    // Two bytes cannot hold the four-byte header. A limit of big.size() takes all 20 old records
    // but not the 21st. A replacement keeps the library's size, so one byte less makes it fail on
    // the very last byte.
    const Case cases[] = {
        {"no room for the header", 21, 2},
        {"room for half the records", 21, big.size() / 2},
        {"room for all but the new icon", 21, big.size()},
        {"a replacement with one byte short", 3, big.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the limit applies, so each case starts from a whole library.
        write_host_file(kLibrary, big);
        int16_t r = 0;
        shelltest::with_file_size_limit(c.room_bytes,
                                        [&] { r = saveicn(kLibrary, c.num, "NEW", dat_); });
        EXPECT_EQ(r, -1);
        EXPECT_EQ(host_file(kLibrary), big);
        EXPECT_TRUE(no_scratch());
    }
}

TEST_F(IconSaveTest, ASaveKilledInTheMiddleLeavesTheLibraryAsItWasAndTheNextOneWorks) {
    std::string big = header(20);
    for (int i = 0; i < 20; ++i) big += record("I" + std::to_string(i), static_cast<char>(i % 16));
    write_host_file(kLibrary, big);
    // The save runs in a child process, so the limit and the signal that ends it do not reach the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The host kills the process when a write would grow a file past the limit.
        rlimit small{static_cast<rlim_t>(big.size() / 2), static_cast<rlim_t>(big.size() / 2)};
        // The default action of this signal ends the process. Were it ignored, the write would
        // merely fail and the save could tidy up after itself, which is the full-disk case and not
        // this one.
        std::signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &small);
        saveicn(kLibrary, 21, "NEW", dat_);
        // Reached only if the save was not killed. Leaving this way skips the fixture's cleanup,
        // which would delete the directory the parent still uses, and the normal exit then fails
        // the WIFSIGNALED check.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was killed in the middle";
    EXPECT_EQ(host_file(kLibrary), big);
    EXPECT_EQ(saveicn(kLibrary, 21, "NEW", dat_), 0) << "a scratch file left by the crash";
    // The retry adds its icon to the 20 old ones: only the count in the header and the new record
    // at the end differ from the library before the crash.
    EXPECT_EQ(host_file(kLibrary), header(21) + big.substr(4) + record("NEW", 9));
    EXPECT_TRUE(no_scratch());
}

} // namespace
