// Find first / find next: the FCB wildcard rule, DOS's attribute rule, "." and ".." below a
// root, the order of entries, what is left out, and searches that outlive changes.
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "tests/pc/dos_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using dostest::DosTest;
namespace fs = dostest::fs;

// What a search lists: "NAME:attrib" (hex) joined by blanks, or "error N".
std::string listing(const char* pattern, uint8_t mask) {
    pc::DosFind f;
    std::string out;
    int r = pc::dos_findfirst(pattern, mask, &f);
    if (r != 0 && pc::dos_error() != pc::kErrNoMoreFiles)
        return "error " + std::to_string(pc::dos_error());
    for (; r == 0; r = pc::dos_findnext(&f)) {
        char item[32];
        std::snprintf(item, sizeof item, "%s%s:%02X", out.empty() ? "" : " ", f.name, f.attrib);
        out += item;
    }
    return pc::dos_error() == pc::kErrNoMoreFiles ? out
                                                  : "error " + std::to_string(pc::dos_error());
}

class FindTest : public DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        put("FILE.TXT", "12345");
        put("edit.com");
        put("NOEXT");
        put(".hidden");
        put("ro.txt");
        read_only("ro.txt");
        mkdir("PLAIN");
        put("PLAIN/inner.txt");
        mkdir("rodir");
        read_only("rodir");
        mkdir(".cfg");
        ASSERT_EQ(0, mkfifo(host("pipe").c_str(), 0644));
        fs::create_symlink(host("nowhere"), host("dangling"));
        fs::create_directory_symlink(host("PLAIN"), host("linkdir"));
    }
};

TEST_F(FindTest, PatternsAndAttributeMasks) {
    struct Case {
        const char* pattern;
        uint8_t mask;
        const char* want;
    } cases[] = {
        {"*.*", 0x00, "EDIT.COM:20 FILE.TXT:20 NOEXT:20 RO.TXT:21"},
        {"*.*", 0x01, "EDIT.COM:20 FILE.TXT:20 NOEXT:20 RO.TXT:21"},
        {"*.*", 0x10, "EDIT.COM:20 FILE.TXT:20 LINKDIR:10 NOEXT:20 PLAIN:10 RO.TXT:21 RODIR:10"},
        {"*.*", 0x02, "EDIT.COM:20 FILE.TXT:20 HIDDEN~1:22 NOEXT:20 RO.TXT:21"},
        {"*.*", 0x12,
         "CFG~1:12 EDIT.COM:20 FILE.TXT:20 HIDDEN~1:22 LINKDIR:10 NOEXT:20 PLAIN:10 RO.TXT:21 "
         "RODIR:10"},
        {"*.*", 0xFF,
         "CFG~1:12 EDIT.COM:20 FILE.TXT:20 HIDDEN~1:22 LINKDIR:10 NOEXT:20 PLAIN:10 RO.TXT:21 "
         "RODIR:10"},
        {"*.*", 0x20, "EDIT.COM:20 FILE.TXT:20 NOEXT:20 RO.TXT:21"},
        {"*", 0x10, "LINKDIR:10 NOEXT:20 PLAIN:10 RODIR:10"},
        {"EDIT.COM", 0x00, "EDIT.COM:20"},
        {"edit.com", 0x10, "EDIT.COM:20"},
        {"E*.C?M", 0x00, "EDIT.COM:20"},
        {"*.TX?", 0x00, "FILE.TXT:20 RO.TXT:21"},
        {"?????", 0x00, "NOEXT:20"},
        {"????", 0x00, ""},
        {"*.", 0x00, "NOEXT:20"},
        {"PLAIN", 0x00, ""},
        {"PLAIN", 0x10, "PLAIN:10"},
        {"*.*", 0x08, ""},
        {"NOSUCH.*", 0xFF, ""},
        {"PIPE", 0xFF, ""},
        {"DANGLING", 0xFF, ""},
        {"PLAIN\\*.*", 0x00, "INNER.TXT:20"},
        {"PLAIN\\*.*", 0x10, ".:10 ..:10 INNER.TXT:20"},
        {"PLAIN\\*", 0x10, ".:10 ..:10"},
        {"LINKDIR\\*.*", 0x10, ".:10 ..:10 INNER.TXT:20"},
        {"\\NODIR\\*.*", 0xFF, "error 3"},
        {"FILE.TXT\\*.*", 0xFF, "error 3"},
        {"B:\\*.*", 0xFF, "error 21"},
        {"E:\\*.*", 0xFF, "error 15"},
        {"*.*.*", 0xFF, "error 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listing(c.pattern, c.mask), c.want) << c.pattern << " mask " << int(c.mask);
}

TEST_F(FindTest, AnswersCarrySizeAndADosDate) {
    pc::DosFind f;
    ASSERT_EQ(0, pc::dos_findfirst("FILE.TXT", 0, &f));
    EXPECT_EQ(5u, f.size);
    EXPECT_GE(f.date >> 9, 2020 - 1980); // the file was made just now
    EXPECT_STREQ("C:\\", f.dir);
    ASSERT_EQ(0, pc::dos_findfirst("PLAIN\\*.*", 0, &f));
    EXPECT_STREQ("C:\\PLAIN", f.dir);
}

TEST_F(FindTest, ASearchGoesOnAfterTheFilesItFoundAreDeleted) {
    pc::DosFind f;
    std::string seen;
    for (int r = pc::dos_findfirst("*.*", 0, &f); r == 0; r = pc::dos_findnext(&f)) {
        seen += std::string(f.name) + " ";
        if (!(f.attrib & pc::kAttrReadOnly)) {
            EXPECT_EQ(0, pc::dos_delete(f.name)) << f.name;
        }
    }
    EXPECT_EQ("EDIT.COM FILE.TXT NOEXT RO.TXT ", seen);
    EXPECT_EQ("RO.TXT:21", listing("*.*", 0));
}

// Each answer is the entry as it is when it is answered: a file made or changed between two
// steps is seen, one removed is not.
TEST_F(FindTest, ASearchSeesTheDirectoryAsItIsAtEachStep) {
    pc::DosFind f;
    ASSERT_EQ(0, pc::dos_findfirst("*.*", 0, &f));
    EXPECT_STREQ("EDIT.COM", f.name);
    put("FILE.TXT", "12"); // changes the file, not the directory
    put("MADE.TXT");       // a new name after the current one
    fs::remove(host("NOEXT"));
    std::string seen;
    while (pc::dos_findnext(&f) == 0)
        seen += std::string(f.name) + ":" + std::to_string(f.size) + " ";
    EXPECT_EQ("FILE.TXT:2 MADE.TXT:1 RO.TXT:1 ", seen);
}

TEST_F(FindTest, SearchesAreRecordsThatCanBeKeptSideBySide) {
    pc::DosFind outer, inner;
    ASSERT_EQ(0, pc::dos_findfirst("*.*", 0x10, &outer));
    ASSERT_EQ(0, pc::dos_findnext(&outer));
    ASSERT_EQ(0, pc::dos_findfirst("PLAIN\\*.TXT", 0, &inner));
    pc::DosFind copy = outer;
    ASSERT_EQ(0, pc::dos_findnext(&outer));
    ASSERT_EQ(0, pc::dos_findnext(&copy));
    EXPECT_STREQ(outer.name, copy.name);
    EXPECT_STREQ("INNER.TXT", inner.name);
    EXPECT_EQ(-1, pc::dos_findnext(&inner));
    EXPECT_EQ(pc::kErrNoMoreFiles, pc::dos_error());
}

TEST_F(FindTest, ARecordFullOfGarbageIsRefusedCleanly) {
    pc::DosFind f;
    std::memset(&f, 0xA5, sizeof f);
    EXPECT_EQ(-1, pc::dos_findnext(&f));
    std::memset(&f, 'A', sizeof f);
    f.next = 3;
    EXPECT_EQ(-1, pc::dos_findnext(&f));
    EXPECT_EQ(-1, pc::dos_findfirst(nullptr, 0, &f));
    EXPECT_EQ(-1, pc::dos_findfirst("*.*", 0, nullptr));
}

TEST_F(FindTest, TheCurrentDirectoryIsSearchedForBareNames) {
    ASSERT_EQ(0, pc::dos_chdir("PLAIN"));
    EXPECT_EQ(".:10 ..:10 INNER.TXT:20", listing("*.*", 0xFF));
    ASSERT_EQ(0, pc::dos_chdir("\\"));
    EXPECT_EQ("EDIT.COM:20", listing("ED*.*", 0xFF));
}

} // namespace
