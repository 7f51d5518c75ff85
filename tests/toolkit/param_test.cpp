// Parameter files over real files: the exact bytes written, lookups (case, duplicates, the cut
// last line, "=" in values, lines without "=", LF-only files, Ctrl-Z), reading entry by entry,
// and buffers that hostile files can never overrun.
#include "toolkit/param.h"

#include "pc/dosfile.h"
#include "pc/drives.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Default name for put and bytes, and the file open_read opens, so a test can lay down raw bytes
// and read them through the routines, or write through the routines and compare the raw bytes.
constexpr const char* kFile = "PARAM.IN";
constexpr int kDriveC = 2;
// Fills buffers before a call: a '#' still standing beyond the size passed shows that nothing was
// written there.
constexpr char kGuard = '#';

// Each test runs on a test drive: a fresh host directory mapped as C:.
class Param : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/volpane-param-XXXXXX";
        // mkdtemp replaces the X's inside tmpl itself, so tmpl must be a writable array and dir_
        // is taken only after the call.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        BoardTest::SetUp();
        ASSERT_TRUE(pc::drive_map(kDriveC, dir_.c_str(), pc::DriveType::Fixed));
    }
    void TearDown() override {
        BoardTest::TearDown();
        fs::remove_all(dir_);
    }
    // Writes raw bytes to a file of the drive.
    void put(const std::string& bytes, const char* name = kFile) {
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // a test opens the file. Opening also empties an old file, which lets LookupsOverFiles
        // reuse one name for every case.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The raw bytes of a file of the drive.
    std::string bytes(const char* name = kFile) {
        // A file that cannot be opened comes back as an empty string, the same as an empty file.
        std::ifstream f(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    int16_t open_read() {
        const int16_t fp = openpar(kFile, kParRead);
        // ASSERT_GE cannot stand in a function that returns a value, so a failed open is reported
        // but the test runs on with the negative handle.
        EXPECT_GE(fp, 0);
        return fp;
    }
    fs::path dir_;
};

TEST_F(Param, WritersAppendExactlyKeyEqualsValueCrLf) {
    int16_t fp = openpar(kFile, kParWrite);
    ASSERT_GE(fp, 0);
    settpar(fp, "FILE", "C:\\DOS\\EDIT.COM");
    settpar(fp, "ARG", "/H");
    setipar(fp, "X0", 100);
    // Written as an unsigned 16-bit number: 65536 - 1 = 65535. IntegersReadBack shows it coming
    // back as -1.
    setipar(fp, "NUM", -1);
    settpar(fp, "KEY", "A=B");
    settpar(fp, "EMPTY", "");
    pc::dos_close(fp);
    EXPECT_EQ(bytes(), "FILE=C:\\DOS\\EDIT.COM\r\nARG=/H\r\nX0=100\r\nNUM=65535\r\nKEY=A=B\r\n"
                       "EMPTY=\r\n");
}

TEST_F(Param, WritersCutTextsThatWouldMakeAnotherEntry) {
    int16_t fp = openpar(kFile, kParWrite);
    settpar(fp, "A=B", "1");
    // The value ends at its first CR; otherwise "D=3" would stand on its own line and read as a
    // second entry.
    settpar(fp, "C", "2\r\nD=3");
    // The key is cut at LF and the value at Ctrl-Z. The literal is split because "\x1A5" would
    // take the 5 as another hex digit.
    settpar(fp, "E\nF",
            "4\x1A"
            "5");
    // Null texts are written as empty ones, which leaves a line of "=" alone.
    settpar(fp, nullptr, nullptr);
    pc::dos_close(fp);
    EXPECT_EQ(bytes(), "A=1\r\nC=2\r\nE=4\r\n=\r\n");
}

// "param.in" and "PARAM.IN" are one file, kept on the drive under the upper-case name.
TEST_F(Param, FileNamesAreDosNames) {
    int16_t fp = openpar("param.in", kParWrite);
    settpar(fp, "FILE", "X");
    pc::dos_close(fp);
    EXPECT_TRUE(fs::exists(dir_ / "PARAM.IN"));
    // Tells the two names apart only where the host's file system is case-sensitive.
    EXPECT_FALSE(fs::exists(dir_ / "param.in"));
    fp = openpar("C:\\Param.In", kParRead);
    char value[8];
    EXPECT_EQ(asktpar(fp, "FILE", value), -1);
    EXPECT_STREQ(value, "X");
    pc::dos_close(fp);
}

TEST_F(Param, OpeningForWritingEmptiesAnOldFile) {
    put("OLD=1\r\n");
    int16_t fp = openpar(kFile, kParWrite);
    settpar(fp, "NEW", "2");
    pc::dos_close(fp);
    EXPECT_EQ(bytes(), "NEW=2\r\n");
}

TEST_F(Param, OpeningAMissingFileForReadingFails) {
    EXPECT_EQ(openpar("NONE.IN", kParRead), -1);
    // A mode of 0 must not create the file either; the check below covers both calls.
    EXPECT_EQ(openpar("NONE.IN", 0), -1);
    EXPECT_FALSE(fs::exists(dir_ / "NONE.IN"));
}

TEST_F(Param, LookupsOverFiles) {
    // result is -1 for a key that was found and 0 for one that was not; on 0 the value must be
    // empty.
    struct Case {
        const char* what;
        std::string file;
        const char* key;
        int16_t result;
        const char* value;
    };
    const std::string long_key(100, 'K');
    const std::string longest_key = long_key.substr(0, kParKeyBytes - 1); // 69 characters
    // In the cases without "=", the key runs on past the line end to the next "=": "NOTHING HERE"
    // and "X" become one key, so X is not found, while Y starts cleanly on the line after.
    const Case cases[] = {
        {"first entry", "FILE=C:\\DOS\\EDIT.COM\r\nARG=/H\r\n", "FILE", -1, "C:\\DOS\\EDIT.COM"},
        {"key in small letters", "FILE=C:\\DOS\\EDIT.COM\r\nARG=/H\r\n", "file", -1,
         "C:\\DOS\\EDIT.COM"},
        {"second entry", "FILE=C:\\DOS\\EDIT.COM\r\nARG=/H\r\n", "Arg", -1, "/H"},
        {"missing key", "FILE=x\r\n", "ARG", 0, ""},
        {"key is a prefix", "FILES=x\r\n", "FILE", 0, ""},
        {"duplicate keys: the first wins", "X0=1\r\nX0=2\r\n", "X0", -1, "1"},
        {"cut last line", "A=1\r\nPATH=C:\\", "PATH", -1, "C:\\"},
        {"= inside a value", "KEY=A=B\r\n", "KEY", -1, "A=B"},
        {"a line without = hides the next", "NOTHING HERE\r\nX=1\r\nY=2\r\n", "X", 0, ""},
        {"... but not the one after", "NOTHING HERE\r\nX=1\r\nY=2\r\n", "Y", -1, "2"},
        {"LF-only lines", "A=1\nB=2\n", "B", -1, "2"},
        {"CR dropped wherever it stands", "A\r=1\r\r\nB=\r2\r\n", "B", -1, "2"},
        {"Ctrl-Z ends the file",
         "A=1\r\n\x1A"
         "B=2\r\n",
         "B", 0, ""},
        {"empty file", "", "A", 0, ""},
        {"empty key", "=v\r\n", "", -1, "v"},
        {"an over-long key matches nothing", long_key + "=v\r\nB=2\r\n", long_key.c_str(), 0, ""},
        {"... not even its first 69 characters", long_key + "=v\r\nB=2\r\n", longest_key.c_str(), 0,
         ""},
        {"... and hides nothing after it", long_key + "=v\r\nB=2\r\n", "B", -1, "2"},
        {"a 69-character key is found", longest_key + "=v\r\n", longest_key.c_str(), -1, "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.file);
        const int16_t fp = open_read();
        char value[64];
        // With no zero byte left in the buffer, a miss compares equal to "" only if asktpar itself
        // wrote the terminator.
        std::memset(value, kGuard, sizeof value);
        EXPECT_EQ(asktpar(fp, c.key, value), c.result);
        EXPECT_STREQ(value, c.value);
        pc::dos_close(fp);
    }
}

TEST_F(Param, LookupsComeInAnyOrder) {
    put("FILE=C:\\DOS\\EDIT.COM\r\nARG=/H\r\n");
    const int16_t fp = open_read();
    char value[32];
    EXPECT_EQ(asktpar(fp, "ARG", value), -1);
    EXPECT_STREQ(value, "/H");
    // FILE stands before ARG, so a search that merely ran on from where the last lookup stopped
    // would miss it.
    EXPECT_EQ(asktpar(fp, "FILE", value), -1);
    EXPECT_STREQ(value, "C:\\DOS\\EDIT.COM");
    EXPECT_EQ(asktpar(fp, "ARG", value), -1);
    EXPECT_STREQ(value, "/H");
    pc::dos_close(fp);
}

TEST_F(Param, IntegersReadBack) {
    int16_t fp = openpar(kFile, kParWrite);
    setipar(fp, "X0", 100);
    setipar(fp, "NEG", -1);
    setipar(fp, "TOP", 32767);
    settpar(fp, "WORD", "abc");
    // Only "123456789" is read of the thirteen digits. 123456789 = 1883 * 65536 + 52501, and 52501
    // as an int16_t is -13035.
    settpar(fp, "LONG", "1234567890123");
    pc::dos_close(fp);
    fp = open_read();
    EXPECT_EQ(askipar(fp, "X0"), 100);
    EXPECT_EQ(askipar(fp, "NEG"), -1);
    EXPECT_EQ(askipar(fp, "TOP"), 32767);
    // A missing key gives the same -1 as the stored NEG, so the result alone cannot tell them
    // apart.
    EXPECT_EQ(askipar(fp, "MISSING"), -1);
    EXPECT_EQ(askipar(fp, "WORD"), 0);
    // Nine characters fit the integer buffer: "123456789" mod 65536.
    EXPECT_EQ(askipar(fp, "LONG"), static_cast<int16_t>(123456789 % 65536));
    pc::dos_close(fp);
}

TEST_F(Param, NextparReadsEntryByEntryAndStopsAtACutLastEntry) {
    put("X0=1\r\nX0=2\nKEY=A=B\r\nPATH=C:\\");
    const int16_t fp = open_read();
    struct Step {
        int16_t result;
        const char* key;
        const char* value;
    };
    // 0 is an entry with its line end, -1 a last entry cut before it, -2 no further entry. Unlike
    // a lookup, both X0 entries are returned, in file order.
    const Step steps[] = {
        {0, "X0", "1"}, {0, "X0", "2"}, {0, "KEY", "A=B"}, {-1, "PATH", "C:\\"}, {-2, "", ""}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        char key[kParKeyBytes], value[32];
        EXPECT_EQ(nextpar(fp, key, value), s.result);
        EXPECT_STREQ(key, s.key);
        EXPECT_STREQ(value, s.value);
    }
    pc::dos_close(fp);
}

TEST_F(Param, OneEndlessLineIsReadWithoutHarm) {
    put(std::string(100000, 'x'));
    const int16_t fp = open_read();
    char key[8], value[8];
    std::memset(key, kGuard, sizeof key);
    // No "=" ever comes, so there is no entry, yet the key still holds the seven characters that
    // fit beside the terminator.
    EXPECT_EQ(nextpar(fp, key, value), -2);
    EXPECT_STREQ(key, "xxxxxxx");
    EXPECT_STREQ(value, "");
    EXPECT_EQ(asktpar(fp, "x", value), 0);
    pc::dos_close(fp);
}

TEST_F(Param, ValuesAreCutAtTheCallersBuffer) {
    put("A=" + std::string(50, 'v') + "\r\nB=2\r\n");
    const int16_t fp = open_read();
    // Four bytes more than the size of 16 passed below, to catch a write past it.
    char buf[16 + 4];
    std::memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(asktpar(fp, "A", buf, 16), -1);
    EXPECT_EQ(std::string(buf), std::string(15, 'v'));
    for (int i = 16; i < 20; ++i) EXPECT_EQ(buf[i], kGuard);
    // Reading on still starts at the next entry.
    char key[kParKeyBytes], value[8];
    // The lookup has moved the file position, and nextpar reads from wherever it stands.
    pc::dos_seek(fp, 0, pc::SeekFrom::Start);
    // Still 0 although the value is cut: the 35 characters that do not fit are read past, so the
    // next call starts at B.
    EXPECT_EQ(nextpar(fp, key, sizeof key, buf, 16), 0);
    EXPECT_EQ(nextpar(fp, key, value), 0);
    EXPECT_STREQ(key, "B");
    EXPECT_STREQ(value, "2");
    pc::dos_close(fp);
}

TEST_F(Param, BinaryJunkIsReadWithoutHarm) {
    std::string junk;
    // A fixed seed gives the same junk on every run; the unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        junk += static_cast<char>(seed >> 24);
    }
    put(junk + "\nLAST=ok\r\n");
    const int16_t fp = open_read();
    char value[4 + 4];
    std::memset(value, kGuard, sizeof value);
    // The result is left unchecked, since a Ctrl-Z in the junk may end the file before LAST. Only
    // the bounds of the buffer matter here.
    asktpar(fp, "LAST", value, 4);
    EXPECT_LT(std::strlen(value), 4u);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(value[i], kGuard);
    char key[kParKeyBytes], val[kParKeyBytes];
    pc::dos_seek(fp, 0, pc::SeekFrom::Start);
    // Each entry uses up at least its "=", so a file of 20010 bytes cannot hold 100000; reaching
    // the cap means that reading never ends.
    int entries = 0;
    while (nextpar(fp, key, val) == 0 && entries < 100000) ++entries;
    EXPECT_LT(entries, 100000);
    pc::dos_close(fp);
}

TEST_F(Param, ReadersOnAClosedHandleEndAtOnce) {
    put("A=1\r\n");
    const int16_t fp = open_read();
    pc::dos_close(fp);
    char key[8], value[8];
    // From here on, each reader answers a closed handle with the value it gives at the end of a
    // file.
    EXPECT_EQ(asktpar(fp, "A", value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(askipar(fp, "A"), -1);
    EXPECT_EQ(nextpar(fp, key, value), -2);
    EXPECT_EQ(rdto(fp, key, sizeof key, '='), -1);
    EXPECT_EQ(srchto(fp, '\n'), -1);
}

TEST_F(Param, RdtoAndSrchtoStopAtTheDelimiter) {
    put("AB=CD\nEF");
    const int16_t fp = open_read();
    char buf[8];
    EXPECT_EQ(rdto(fp, buf, sizeof buf, '='), 0);
    EXPECT_STREQ(buf, "AB");
    // rdto consumed the "=", so this skips "CD" and its LF and leaves the position at "EF".
    EXPECT_EQ(srchto(fp, '\n'), 0);
    // The file ends before the delimiter: the result is -1, but the text read so far is kept and
    // terminated.
    EXPECT_EQ(rdto(fp, buf, sizeof buf, '\n'), -1);
    EXPECT_STREQ(buf, "EF");
    EXPECT_EQ(srchto(fp, '\n'), -1);
    pc::dos_close(fp);
}

} // namespace
