// DOS paths: canonical forms (drive, current directory, "." and "..", 8.3 cuts, refused
// characters, lengths) and their host paths; the default C: of a new board.
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "tests/pc/dos_fixture.h"

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using dostest::dos_get;
using dostest::DosTest;

// Starts two levels below the root, so that "", ".", ".." and "..\..\.." give different answers
// and a name relative to the current directory cannot be mistaken for one at the root.
class TruenameTest : public DosTest {
  protected:
    void SetUp() override {
        DosTest::SetUp();
        mkdir("DIR/SUB");
        ASSERT_EQ(0, pc::dos_chdir("C:\\DIR\\SUB"));
    }
};

// What dos_truename answers: the canonical form, or "error N".
std::string truename(const char* path, bool wildcards = false) {
    // Read only after success; on failure the error number is returned and the buffer is left
    // alone.
    char out[pc::kDosPathBytes];
    if (pc::dos_truename(path, out, sizeof out, wildcards) != 0)
        return "error " + std::to_string(pc::dos_error());
    return out;
}

TEST_F(TruenameTest, CanonicalForms) {
    // Two names of 60 letters. Each is cut to eight, so a long input may have a short canonical
    // form.
    const std::string long_names = std::string(60, 'A') + "\\" + std::string(60, 'B');
    const std::string deep = [] {
        std::string p;
        for (int i = 0; i < 12; ++i) p += "ABCDEFGH\\";
        return p + "ABCDEFGH"; // 116 bytes: 127 once under C:\DIR\SUB
    }();
    // A bad last name is error 2, a bad directory name error 3, and wildcards may stand only in
    // the last name. ".." at a root stays there. Names are cut to 8.3 without complaint: in
    // "Long?Name*.Text" the star is the tenth character, so it falls away and LONG?NAM.TEX
    // remains. The length limit holds for the result, where deep just fits and deep + "\Y" does
    // not, and for the input too: a single name of kDosPathBytes letters is refused although its
    // first eight would fit.
    struct Case {
        std::string path;
        bool wildcards;
        std::string want;
    } cases[] = {
        {"FILE.TXT", false, "C:\\DIR\\SUB\\FILE.TXT"},
        {"file.txt", false, "C:\\DIR\\SUB\\FILE.TXT"},
        {"\\x", false, "C:\\X"},
        {"/a/b", false, "C:\\A\\B"},
        {"\\\\dir//x\\", false, "C:\\DIR\\X"},
        {"", false, "C:\\DIR\\SUB"},
        {".", false, "C:\\DIR\\SUB"},
        {"..", false, "C:\\DIR"},
        {".\\.\\f", false, "C:\\DIR\\SUB\\F"},
        {"..\\..\\..\\etc", false, "C:\\ETC"},
        {"C:\\..\\..", false, "C:\\"},
        {"C:/../x", false, "C:\\X"},
        {"c:f", false, "C:\\DIR\\SUB\\F"},
        {"a:f", false, "A:\\F"},
        {"B:\\x", false, "B:\\X"}, // pure: an empty floppy has names too
        {"D:", false, "D:\\"},
        {"LONGFILENAME.TEXT", false, "C:\\DIR\\SUB\\LONGFILE.TEX"},
        {"ABCDEFGHIJKLM", false, "C:\\DIR\\SUB\\ABCDEFGH"},
        {"\\" + long_names + "\\x", false, "C:\\" + std::string(8, 'A') + "\\BBBBBBBB\\X"},
        {"ENVIRON.", false, "C:\\DIR\\SUB\\ENVIRON"},
        {"!#$%&'()-@^_`{}~.TXT", false, "C:\\DIR\\SUB\\!#$%&'().TXT"},
        {"E:\\x", false, "error 15"},
        {"1:\\x", false, "error 15"},
        {"z:", false, "error 15"},
        {"a\x01"
         "b",
         false, "error 2"},
        {"d\x1f\\x", false, "error 3"},
        {"a b", false, "error 2"},
        {"caf\x85", false, "error 2"},
        {"a.b.c", false, "error 2"},
        {".bashrc", false, "error 2"},
        {"...", false, "error 2"},
        {"x*", false, "error 2"},
        {"x*", true, "C:\\DIR\\SUB\\X*"},
        {"\\*.*", true, "C:\\*.*"},
        {"Long?Name*.Text", true, "C:\\DIR\\SUB\\LONG?NAM.TEX"},
        {"*\\x", true, "error 3"},
        {"a?\\*", true, "error 3"},
        {deep, false, "C:\\DIR\\SUB\\" + deep},
        {deep + "\\Y", false, "error 3"},
        {std::string(pc::kDosPathBytes, 'A'), false, "error 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truename(c.path.c_str(), c.wildcards), c.want) << "path " << c.path;
}

TEST_F(TruenameTest, EveryCharacterDosRefusesInANameIsRefused) {
    // "*" and "?" belong to the set because truename() is called here without wildcards.
    for (char c : std::string("\"*+,:;<=>?[]|")) {
        std::string last = std::string("ab") + c + "c"; // "a:b" would name drive A:
        std::string dir = last + "\\x";
        EXPECT_EQ(truename(last.c_str()), "error 2") << "in the last name: " << c;
        EXPECT_EQ(truename(dir.c_str()), "error 3") << "in a directory: " << c;
    }
}

TEST_F(TruenameTest, TheAnswerNeverRunsPastTheCallersBuffer) {
    char out[8];
    std::memset(out, '#', sizeof out);
    // The canonical form has 11 characters and needs 12 bytes. It is refused as a whole, not cut
    // to the 8 bytes given.
    EXPECT_EQ(-1, pc::dos_truename("C:\\LONGNAME", out, sizeof out));
    EXPECT_EQ(pc::kErrPathNotFound, pc::dos_error());
    EXPECT_EQ(-1, pc::dos_truename(nullptr, out, sizeof out));
    // "C:\" and its terminator fill four bytes exactly, so this is the smallest buffer that can
    // hold a root.
    char small[4];
    EXPECT_EQ(0, pc::dos_truename("\\", small, sizeof small));
    EXPECT_STREQ(small, "C:\\");
}

TEST_F(TruenameTest, TheCurrentDriveGivesBareNamesTheirDrive) {
    ASSERT_EQ(0, pc::dos_setdrive(dostest::kA));
    EXPECT_EQ(truename("x"), "A:\\X");
    // Unmapping the current drive does not move the process to another one: a bare name still
    // means A:, which is now an invalid drive.
    pc::drive_unmap(dostest::kA);
    EXPECT_EQ(truename("x"), "error 15");
}

// What dos_host_path answers, relative to the temporary directory, or "error N".
class HostPathTest : public DosTest {
  protected:
    // Turns an answer into something a table can hold by removing the temporary directory, whose
    // name differs from run to run.
    std::string host_path(const char* path, pc::HostLookup how = pc::HostLookup::Existing) {
        char out[pc::kHostPathBytes];
        if (pc::dos_host_path(path, out, sizeof out, how) != 0)
            return "error " + std::to_string(pc::dos_error());
        // The answers hold resolved paths, so the prefix has to be resolved as well; a temporary
        // directory reached through a link would otherwise never match.
        const std::string top = dostest::fs::canonical(top_).string();
        std::string s = out;
        // A path outside the temporary directory is returned whole, so a wrong answer shows up in
        // full in the failure message.
        return s.compare(0, top.size(), top) == 0 ? s.substr(top.size()) : s;
    }
};

TEST_F(HostPathTest, NamesAreMatchedWithoutRegardToCase) {
    put("Docs/ReadMe.Txt");
    put("data.BIN", "x", "a");
    // Existing needs the last name to be there (error 2 if not). ForCreate lets it be missing and
    // answers the upper-case name a new file would get, but a name that exists under any case
    // keeps its host spelling. The directories before it must exist either way, else error 3. In
    // the last case ".." stops at the root, so the path means C:\C\DOCS and not the host directory
    // above the drive.
    struct Case {
        const char* path;
        pc::HostLookup how;
        const char* want;
    } cases[] = {
        {"C:\\DOCS\\README.TXT", pc::HostLookup::Existing, "/c/Docs/ReadMe.Txt"},
        {"c:/docs/readme.txt", pc::HostLookup::Existing, "/c/Docs/ReadMe.Txt"},
        {"C:\\", pc::HostLookup::Existing, "/c"},
        {"", pc::HostLookup::Existing, "/c"}, // the current directory, where programs run
        {"C:\\DOCS\\NEW.TXT", pc::HostLookup::Existing, "error 2"},
        {"C:\\DOCS\\new.txt", pc::HostLookup::ForCreate, "/c/Docs/NEW.TXT"},
        {"C:\\docs\\readme.txt", pc::HostLookup::ForCreate, "/c/Docs/ReadMe.Txt"},
        {"C:\\NODIR\\X", pc::HostLookup::ForCreate, "error 3"},
        {"C:\\DOCS\\README.TXT\\X", pc::HostLookup::ForCreate, "error 3"},
        {"A:\\DATA.BIN", pc::HostLookup::Existing, "/a/data.BIN"},
        {"B:\\X", pc::HostLookup::ForCreate, "error 21"},
        {"E:\\X", pc::HostLookup::ForCreate, "error 15"},
        {"C:\\..\\..\\c\\DOCS", pc::HostLookup::Existing, "error 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(host_path(c.path, c.how), c.want) << c.path;
}

TEST_F(HostPathTest, LinksInsideADriveAreFollowed) {
    // This directory lies beside the one mapped as C:, so it can be reached from DOS only through
    // the link made below.
    dostest::fs::create_directories(top_ / "elsewhere" / "Games");
    put("../elsewhere/Games/doom.exe");
    dostest::fs::create_directory_symlink(top_ / "elsewhere", host("LINKED"));
    // The answer keeps the link's own name in the path and does not put the target's place in its
    // stead.
    EXPECT_EQ(host_path("C:\\LINKED\\GAMES\\DOOM.EXE"), "/c/LINKED/Games/doom.exe");
    EXPECT_EQ("x", dos_get("C:\\LINKED\\GAMES\\DOOM.EXE"));
}

// No fixture here: the test needs a board without mapped drives, so it makes the board and the
// directory itself and has to undo both.
TEST(DefaultDriveC, ANewBoardShowsTheHostsCurrentDirectoryAsC) {
    const std::string tmp = dostest::fs::temp_directory_path() / "vpc-defc-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a string it may change.
    std::string dir = tmp;
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // The current directory belongs to the whole process, so it is kept here and put back for the
    // tests that run afterwards.
    const auto home = dostest::fs::current_path();
    // Set before board_create, so that TINY.FNT is in the directory the new board shows as C:.
    dostest::fs::current_path(dir);
    { std::ofstream(dir + "/tiny.fnt") << "font"; }
    ASSERT_TRUE(pc::board_create({}));
    EXPECT_EQ(pc::DriveType::Fixed, pc::drive_type(dostest::kC));
    EXPECT_EQ(dostest::kC, pc::dos_getdrive());
    EXPECT_EQ("font", dostest::dos_get("TINY.FNT"));
    char cwd[pc::kDosPathBytes];
    ASSERT_EQ(0, pc::dos_getcwd(cwd, sizeof cwd));
    EXPECT_STREQ(cwd, "C:\\");
    // A process that changes its host directory later still finds its files under C:.
    const std::string other = dir + "/other";
    dostest::fs::create_directory(other);
    { std::ofstream(other + "/late.txt") << "late"; }
    dostest::fs::current_path(other);
    EXPECT_EQ("late", dostest::dos_get("LATE.TXT"));
    // Mapping C: replaces the default.
    ASSERT_TRUE(pc::drive_map(dostest::kC, dir.c_str(), pc::DriveType::Fixed));
    // The process is still in "other", which has no TINY.FNT, so only the new mapping can have
    // found it.
    EXPECT_EQ("font", dostest::dos_get("TINY.FNT"));
    pc::board_close();
    // Leave the directory before removing it, since the process is still inside it.
    dostest::fs::current_path(home);
    dostest::fs::remove_all(dir);
}

// On a new board C: is wherever the process is when it asks: the host paths it answers are
// whole ones, and a directory search follows the process too.
TEST(DefaultDriveC, HostPathsAndSearchesFollowTheProcessesDirectory) {
    const std::string tmp = dostest::fs::temp_directory_path() / "vpc-defc-XXXXXX";
    std::string dir = tmp;
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const auto home = dostest::fs::current_path();
    dostest::fs::create_directory(dir + "/one");
    dostest::fs::create_directory(dir + "/two");
    { std::ofstream(dir + "/one/a.txt") << "a"; }
    { std::ofstream(dir + "/two/b.txt") << "b"; }
    // The board is created in "one". The second pass of the loop can then succeed only if C: is
    // worked out again at each call and not kept from creation.
    dostest::fs::current_path(dir + "/one");
    ASSERT_TRUE(pc::board_create({}));
    // The temporary path may run through a link, while the answers are resolved, so the expected
    // prefix is resolved too.
    const std::string real = dostest::fs::canonical(dir).string();
    for (const char* sub : {"one", "two"}) {
        SCOPED_TRACE(sub);
        dostest::fs::current_path(dir + "/" + sub);
        char host[pc::kHostPathBytes];
        // NEW.TXT exists in neither directory. ForCreate only answers where it would go.
        ASSERT_EQ(0,
                  pc::dos_host_path("C:\\NEW.TXT", host, sizeof host, pc::HostLookup::ForCreate));
        EXPECT_EQ(real + "/" + sub + "/NEW.TXT", host);
        ASSERT_EQ(0, pc::dos_host_path("C:\\", host, sizeof host));
        // The root comes back without a slash at its end.
        EXPECT_EQ(real + "/" + sub, host);
        pc::DosFind f;
        ASSERT_EQ(0, pc::dos_findfirst("*.TXT", 0, &f));
        EXPECT_STREQ(f.name, std::string(sub) == "one" ? "A.TXT" : "B.TXT");
        // The single .TXT file has been answered, so the search is over. This also shows that
        // asking for NEW.TXT created nothing.
        EXPECT_EQ(-1, pc::dos_findnext(&f));
    }
    pc::board_close();
    dostest::fs::current_path(home);
    dostest::fs::remove_all(dir);
}

} // namespace
