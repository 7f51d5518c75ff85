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
    // One fresh record serves the whole search: dos_findfirst fills it and dos_findnext steps it
    // on, so two calls of this helper share nothing but dos_error().
    pc::DosFind f;
    std::string out;
    int r = pc::dos_findfirst(pattern, mask, &f);
    // Only kErrNoMoreFiles counts as an empty result. NOSUCH.* therefore gives "", while
    // \NODIR\*.* gives "error 3". On the empty path r is not 0, so the loop is skipped.
    if (r != 0 && pc::dos_error() != pc::kErrNoMoreFiles)
        return "error " + std::to_string(pc::dos_error());
    for (; r == 0; r = pc::dos_findnext(&f)) {
        // The longest item is a blank, a 12-character 8.3 name, a colon, two hex digits and the
        // terminator: 17 bytes.
        char item[32];
        std::snprintf(item, sizeof item, "%s%s:%02X", out.empty() ? "" : " ", f.name, f.attrib);
        out += item;
    }
    // A search has to end with kErrNoMoreFiles. If a later step fails in another way, the names
    // gathered so far are dropped and the error is returned, so a search cut short cannot pass for
    // a complete one.
    return pc::dos_error() == pc::kErrNoMoreFiles ? out
                                                  : "error " + std::to_string(pc::dos_error());
}

// A root holding one entry of each kind the search rules tell apart. The expected strings in the
// tests below depend on exactly these names, so an entry added here changes nearly every "*.*"
// listing.
class FindTest : public DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        put("FILE.TXT", "12345");
        put("edit.com");
        put("NOEXT");
        // The leading dot makes the entry hidden (0x20 + 0x02 = 22), and since the name is not 8.3
        // it is answered as HIDDEN~1.
        put(".hidden");
        put("ro.txt");
        read_only("ro.txt");
        mkdir("PLAIN");
        put("PLAIN/inner.txt");
        mkdir("rodir");
        // A directory without write permission is still answered as 10, not 11: the read-only bit
        // is shown for files alone.
        read_only("rodir");
        mkdir(".cfg");
        // A FIFO is neither a file nor a directory, so even mask 0xFF must not list it.
        ASSERT_EQ(0, mkfifo(host("pipe").c_str(), 0644));
        // The target does not exist, so there is nothing to describe and the entry is left out,
        // while the link to PLAIN below is listed as a directory and can be searched.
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
    // The mask is printed through int because a uint8_t would go to the stream as a character.
    for (const Case& c : cases)
        EXPECT_EQ(listing(c.pattern, c.mask), c.want) << c.pattern << " mask " << int(c.mask);
}

TEST_F(FindTest, AnswersCarrySizeAndADosDate) {
    pc::DosFind f;
    ASSERT_EQ(0, pc::dos_findfirst("FILE.TXT", 0, &f));
    EXPECT_EQ(5u, f.size);
    // The top seven bits of a DOS date count years from 1980, so a file made in 2024 gives 44, and
    // 40 is the least accepted here.
    EXPECT_GE(f.date >> 9, 2020 - 1980); // the file was made just now
    // The directory is stored in canonical form: a root keeps its backslash, a subdirectory such
    // as C:\PLAIN has none at the end.
    EXPECT_STREQ("C:\\", f.dir);
    ASSERT_EQ(0, pc::dos_findfirst("PLAIN\\*.*", 0, &f));
    EXPECT_STREQ("C:\\PLAIN", f.dir);
}

TEST_F(FindTest, ASearchGoesOnAfterTheFilesItFoundAreDeleted) {
    pc::DosFind f;
    std::string seen;
    for (int r = pc::dos_findfirst("*.*", 0, &f); r == 0; r = pc::dos_findnext(&f)) {
        seen += std::string(f.name) + " ";
        // RO.TXT is spared, which leaves exactly one file for the listing after the loop to find.
        if (!(f.attrib & pc::kAttrReadOnly)) {
            EXPECT_EQ(0, pc::dos_delete(f.name)) << f.name;
        }
    }
    // Deleting a name must not shift the search. With a plain index into the live directory,
    // removing EDIT.COM would move FILE.TXT into its place and the next step would skip it.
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
    // FILE.TXT shows its new size 2, not the 5 it had when the search began; the other two have
    // the single byte that put writes by default.
    EXPECT_EQ("FILE.TXT:2 MADE.TXT:1 RO.TXT:1 ", seen);
}

TEST_F(FindTest, SearchesAreRecordsThatCanBeKeptSideBySide) {
    pc::DosFind outer, inner;
    ASSERT_EQ(0, pc::dos_findfirst("*.*", 0x10, &outer));
    ASSERT_EQ(0, pc::dos_findnext(&outer));
    ASSERT_EQ(0, pc::dos_findfirst("PLAIN\\*.TXT", 0, &inner));
    // A plain copy carries the whole state of the search. Both records stand on FILE.TXT, so each
    // must answer LINKDIR next, although the inner search ran in between and outer was stepped
    // first.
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
    // Every byte is set, so no string in the record has a terminator; dos_findnext must refuse it
    // rather than read on past the end.
    std::memset(&f, 0xA5, sizeof f);
    EXPECT_EQ(-1, pc::dos_findnext(&f));
    std::memset(&f, 'A', sizeof f);
    // The text is now printable and the position small, which leaves the unterminated strings as
    // the implausible part.
    f.next = 3;
    EXPECT_EQ(-1, pc::dos_findnext(&f));
    EXPECT_EQ(-1, pc::dos_findfirst(nullptr, 0, &f));
    EXPECT_EQ(-1, pc::dos_findfirst("*.*", 0, nullptr));
}

TEST_F(FindTest, TheCurrentDirectoryIsSearchedForBareNames) {
    // Below a root "*.*" also answers "." and "..", which the root listings above do not contain.
    ASSERT_EQ(0, pc::dos_chdir("PLAIN"));
    EXPECT_EQ(".:10 ..:10 INNER.TXT:20", listing("*.*", 0xFF));
    ASSERT_EQ(0, pc::dos_chdir("\\"));
    EXPECT_EQ("EDIT.COM:20", listing("ED*.*", 0xFF));
}

} // namespace

// A whole listing as "NAME:attrib" joined by blanks, or "error N".
std::string whole(const pc::DosListing& l) {
    // Same item format as listing(), so that the two results can be compared as strings.
    std::string out;
    for (const pc::DosDirEntry& e : l.entries) {
        char item[32];
        std::snprintf(item, sizeof item, "%s%s:%02X", out.empty() ? "" : " ", e.name, e.attrib);
        out += item;
    }
    return out;
}

// Without the read-only bit a search answers, which a listing does not look for.
std::string without_read_only(std::string s) {
    // Each replacement removes one ":21", so the loop ends. Only that exact value is changed: a
    // hidden read-only file (23) would stay as it is, and FindTest makes none.
    for (size_t at; (at = s.find(":21")) != std::string::npos;) s.replace(at, 3, ":20");
    return s;
}

TEST_F(FindTest, AListingHoldsWhatASearchAnswersInItsOrder) {
    struct Case {
        const char* dir;
        uint8_t mask;
    } cases[] = {{"C:\\", 0x00},      {"C:\\", 0x10},        {"C:\\", 0x12}, {"C:\\", 0xFF},
                 {"C:\\PLAIN", 0x10}, {"C:\\LINKDIR", 0x00}, {"PLAIN", 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " mask " + std::to_string(c.mask));
        pc::DosListing l;
        ASSERT_EQ(pc::dos_listdir(c.dir, c.mask, &l), 0);
        // dos_listdir takes a directory where a search takes a pattern. "C:\" already ends in a
        // backslash and becomes "C:\*.*"; "C:\PLAIN" needs one added. The directory must not be
        // empty, since its last character is read.
        const std::string pattern =
            std::string(c.dir) + (c.dir[std::strlen(c.dir) - 1] == '\\' ? "" : "\\") + "*.*";
        EXPECT_EQ(whole(l), without_read_only(listing(pattern.c_str(), c.mask)));
    }
    pc::DosListing l;
    EXPECT_EQ(pc::dos_listdir("C:\\NODIR", 0xFF, &l), -1);
    EXPECT_EQ(pc::dos_error(), pc::kErrPathNotFound);
    EXPECT_EQ(pc::dos_listdir("B:\\", 0xFF, &l), -1);
    EXPECT_EQ(pc::dos_error(), pc::kErrNotReady);
    EXPECT_EQ(pc::dos_listdir("E:\\", 0xFF, &l), -1);
    EXPECT_EQ(pc::dos_error(), pc::kErrInvalidDrive);
}

TEST_F(FindTest, ASubdirectoryListedThroughItsParentIsTheSameListing) {
    pc::DosListing root;
    ASSERT_EQ(pc::dos_listdir("C:\\", 0x10, &root), 0);
    int subdirs = 0;
    for (size_t i = 0; i < root.entries.size(); ++i) {
        const pc::DosDirEntry& e = root.entries[i];
        pc::DosListing via_parent, direct;
        if (!(e.attrib & pc::kAttrDirectory)) {
            // The index must name a directory; a file's index is refused.
            EXPECT_EQ(pc::dos_listdir_at(root, i, 0x10, &via_parent), -1) << e.name;
            continue;
        }
        ++subdirs;
        SCOPED_TRACE(e.name);
        ASSERT_EQ(pc::dos_listdir_at(root, i, 0x10, &via_parent), 0);
        ASSERT_EQ(pc::dos_listdir((std::string("C:\\") + e.name).c_str(), 0x10, &direct), 0);
        EXPECT_EQ(via_parent.dir, direct.dir);
        EXPECT_EQ(whole(via_parent), whole(direct));
        // Equal device and inode show that both ways reached the same host directory, not just two
        // with equal contents.
        EXPECT_EQ(via_parent.dev, direct.dev);
        EXPECT_EQ(via_parent.ino, direct.ino);
    }
    // The count proves that the loop compared something. The hidden .cfg is not among them,
    // because mask 0x10 leaves it out.
    EXPECT_EQ(subdirs, 3); // LINKDIR, PLAIN, RODIR
    // The link and its target are one host directory.
    pc::DosListing a, b;
    ASSERT_EQ(pc::dos_listdir("C:\\LINKDIR", 0, &a), 0);
    ASSERT_EQ(pc::dos_listdir("C:\\PLAIN", 0, &b), 0);
    EXPECT_EQ(a.ino, b.ino);
    // A directory gone since its parent was listed is refused, not listed as empty.
    fs::remove_all(host("rodir"));
    for (size_t i = 0; i < root.entries.size(); ++i) {
        // The old listing still holds RODIR, so its index is valid although the host directory is
        // gone.
        if (std::strcmp(root.entries[i].name, "RODIR") != 0) continue;
        pc::DosListing gone;
        EXPECT_EQ(pc::dos_listdir_at(root, i, 0x10, &gone), -1);
        EXPECT_EQ(pc::dos_error(), pc::kErrPathNotFound);
    }
}
