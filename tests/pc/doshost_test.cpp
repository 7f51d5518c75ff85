// Host names under DOS: matched without regard to case, made in upper case, and shown through
// short aliases (NAME~N.EXT) when they are not 8.3 names.
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "tests/pc/dos_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dostest::dos_get;
using dostest::DosTest;
namespace fs = dostest::fs;

// The DOS names of a directory, as find first/next lists them (dots left out).
std::vector<std::string> dos_names(const std::string& dir) {
    std::vector<std::string> out;
    pc::DosFind f;
    const std::string pattern = dir + "\\*.*";
    for (int r = pc::dos_findfirst(pattern.c_str(), 0x16, &f); r == 0; r = pc::dos_findnext(&f))
        if (f.name[0] != '.') out.emplace_back(f.name);
    return out;
}

TEST_F(DosTest, MixedCaseHostNamesAreFoundUnderAnyCase) {
    put("MiXeD.TxT", "mixed");
    put("Games/Doom/DOOM.exe", "doom");
    for (const char* path : {"MIXED.TXT", "mixed.txt", "Mixed.Txt", "C:\\GAMES\\DOOM\\DOOM.EXE",
                             "c:/games/doom/doom.exe", "\\gAmEs\\dOoM\\DoOm.ExE"})
        EXPECT_NE(dos_get(path).find_first_of("md"), std::string::npos) << path;
    EXPECT_EQ("<error 2>", dos_get("MIXED.TX"));
    EXPECT_EQ("<error 3>", dos_get("\\GAME\\DOOM\\DOOM.EXE"));
}

TEST_F(DosTest, NewFilesAndDirectoriesTakeTheUpperCaseName) {
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"ENVIRON.", "ENVIRON"},
        {"error.log", "ERROR.LOG"},
        {"gf123456.grp", "GF123456.GRP"},
        {"longfilename.text", "LONGFILE.TEX"},
    };
    for (const Case& c : cases) {
        const int h = pc::dos_create(c.dos);
        ASSERT_GE(h, 0) << c.dos;
        pc::dos_close(h);
        EXPECT_TRUE(exists(c.host)) << c.dos;
    }
    ASSERT_EQ(0, pc::dos_mkdir("NewDir"));
    EXPECT_TRUE(fs::is_directory(host("NEWDIR")));
    const int h = pc::dos_create("newdir\\file.txt");
    ASSERT_GE(h, 0);
    pc::dos_close(h);
    EXPECT_TRUE(exists("NEWDIR/FILE.TXT"));
}

TEST_F(DosTest, CreatingAnExistingNameEmptiesTheHostFileWhateverItsCase) {
    put("Old.txt", "old contents");
    const int h = pc::dos_create("OLD.TXT");
    ASSERT_GE(h, 0);
    ASSERT_EQ(3, pc::dos_write(h, "new", 3));
    pc::dos_close(h);
    EXPECT_EQ("new", get("Old.txt"));
    EXPECT_FALSE(exists("OLD.TXT"));
}

TEST_F(DosTest, LongHostNamesGetShortAliasesThatOpenThem) {
    const char* hosts[] = {".bashrc",
                           "My Documents",
                           "MYLONG~1.TXT",
                           "README",
                           "a+b.txt",
                           "abc.",
                           "archive.tar.gz",
                           "longfile_two.txt",
                           "longfilename.txt",
                           "my long name.txt",
                           "readme",
                           "r\xc3\xa9sum\xc3\xa9.doc",
                           "x.html"};
    for (const char* h : hosts) put(h, h);
    struct Case {
        const char* alias;
        const char* host;
    } cases[] = {
        {"BASHRC~1", ".bashrc"},                    // a leading dot is no extension
        {"MYDOCU~1", "My Documents"},               // the blank dropped
        {"MYLONG~1.TXT", "MYLONG~1.TXT"},           // a real 8.3 name keeps its name...
        {"MYLONG~2.TXT", "my long name.txt"},       // ...and the alias skips it
        {"README", "README"},                       // the first of two case twins...
        {"README~1", "readme"},                     // ...and the second
        {"AB~1.TXT", "a+b.txt"},                    // an invalid character dropped
        {"ABC~1", "abc."},                          // an empty extension is not 8.3
        {"ARCHIV~1.GZ", "archive.tar.gz"},          // the text after the last dot
        {"LONGFI~1.TXT", "longfile_two.txt"},       // numbered in sorted host order
        {"LONGFI~2.TXT", "longfilename.txt"},       //
        {"RSUM~1.DOC", "r\xc3\xa9sum\xc3\xa9.doc"}, // non-ASCII bytes dropped
        {"X~1.HTM", "x.html"},                      // the extension cut to 3
    };
    for (const Case& c : cases) EXPECT_EQ(c.host, dos_get(c.alias)) << c.alias;
    std::vector<std::string> want;
    for (const Case& c : cases) want.emplace_back(c.alias);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, dos_names("C:"));
    // Only the alias names such a file: its host name, cut to 8.3, is some other name.
    EXPECT_EQ("<error 2>", dos_get("LONGFILE.TXT"));
}

TEST_F(DosTest, AliasesStayWhileTheDirectorysNamesStay) {
    put("Program Files/setup.exe", "setup");
    put("program data.txt", "data");
    const auto before = dos_names("C:");
    put("zzz.txt");
    put("Another Long Name.txt");
    mkdir("SUB");
    auto after = dos_names("C:");
    for (const std::string& n : before)
        EXPECT_NE(std::find(after.begin(), after.end(), n), after.end()) << n;
    EXPECT_EQ("setup", dos_get("C:\\PROGRA~1\\SETUP.EXE"));
    EXPECT_EQ("data", dos_get("C:\\PROGRA~2.TXT"));
    // Writing through an alias writes the host file it names, and creates nothing new.
    const int h = pc::dos_open("PROGRA~2.TXT", pc::OpenMode::ReadWrite);
    ASSERT_GE(h, 0);
    EXPECT_EQ(4, pc::dos_write(h, "DATA", 4));
    pc::dos_close(h);
    EXPECT_EQ("DATA", get("program data.txt"));
    EXPECT_EQ(after, dos_names("C:"));
}

TEST_F(DosTest, ADirectoryReachedThroughAnAliasCanBeTheCurrentOne) {
    put("Long Directory Name/inside.txt", "in");
    ASSERT_EQ(0, pc::dos_chdir("longdi~1"));
    char cwd[pc::kDosPathBytes];
    ASSERT_EQ(0, pc::dos_getcwd(cwd, sizeof cwd));
    EXPECT_STREQ("C:\\LONGDI~1", cwd);
    EXPECT_EQ("in", dos_get("INSIDE.TXT"));
}

} // namespace
