// The demo drive: VL9.BAT as the installation writes it, DOS text, the layout of a new C:
// and the refresh of the system's files at every boot.
#include "machine/built_files.h"
#include "machine/demo_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Builds and refreshes a C: drive in a temporary host directory and compares the result with the
// build's own files and with fixed texts and bytes. Two calls are told apart throughout:
// demo_drive_layout makes the drive's contents, with a choice of keeping or writing over the
// user's files, and system_files_refresh renews the system's files and leaves the desktop alone.
// This helper yields an empty string for a file that cannot be opened, so comparing two missing
// files would succeed.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh host directory for C: per test.
class DemoDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/vpc-demo-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(Vl9Bat, IsWhatTheInstallationWritesForTheDemoDirectories) {
    EXPECT_EQ(machine::vl9_bat_text(machine::kDemoShellDir, machine::kDemoPathDir),
              "@echo off\r\n:BEG\r\nC:\r\ncd C:\\VOLPANE\r\nvolpane vl\r\n"
              "if errorlevel 4 goto FIBAT\r\ncall execprog.bat\r\ngoto BEG\r\n:FIBAT\r\n"
              "mode 80\r\ncls\r\nC:\r\ncd C:\\DOS\r\necho Thanks for using Volpane 9\r\n"
              "echo.\r\necho Read VL9.DOC for help\r\necho.\r\n");
}

TEST(Vl9Bat, TakesEachDriveFromItsOwnDirectory) {
    std::string t = machine::vl9_bat_text("D:\\VL", "E:\\BIN");
    EXPECT_TRUE(t.starts_with("@echo off\r\n:BEG\r\nD:\r\ncd D:\\VL\r\nvolpane vl\r\n")) << t;
    EXPECT_NE(t.find("cls\r\nE:\r\ncd E:\\BIN\r\n"), std::string::npos);
}

TEST(DosText, EndsEveryLineInCrLfOnce) {
    // The bare line feed after a gains a CR, the pair after b stays one pair, the empty line gets
    // its own, and c, which has no line end, is given none.
    EXPECT_EQ(machine::dos_text("a\nb\r\n\nc"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(machine::dos_text("\n"), "\r\n");
    EXPECT_EQ(machine::dos_text(""), "");
}

TEST_F(DemoDriveTest, LaysOutTheDemoDrive) {
    EXPECT_FALSE(machine::drive_has_command(dir));
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    EXPECT_EQ(read_all(dir / "DOS" / "VL9.BAT"),
              machine::vl9_bat_text(machine::kDemoShellDir, machine::kDemoPathDir));
    std::string autoexec = read_all(dir / "AUTOEXEC.BAT");
    EXPECT_EQ(autoexec.substr(0, 11), "@echo off\r\n");
    EXPECT_NE(autoexec.find("if exist C:\\VOLPANE\\VOLPANE.EXE call C:\\DOS\\VL9.BAT\r\n"),
              std::string::npos);
    EXPECT_EQ(autoexec.find("\n"), autoexec.find("\r\n") + 1); // no bare line feed
    for (const char* prog :
         {"HELLO.EXE", "EXITCODE.EXE", "FULLSCR.EXE", "RESET.EXE", "EDIT.EXE", "GUIDEMO.EXE"}) {
        struct stat st {};
        ASSERT_EQ(stat((dir / "DEMO" / prog).c_str(), &st), 0) << prog;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << prog;
    }
    // The demo folder's batch files and the editor's text, in DOS text.
    for (const char* text : {"ARGS.BAT", "DROP.BAT", "README.TXT"}) {
        const std::string source = read_all(fs::path(machine::built::kDemoSourceDir) / text);
        // An unreadable source would read as empty, and dos_text of nothing is nothing, so a
        // missing copy would then pass the comparison below.
        ASSERT_FALSE(source.empty()) << text;
        EXPECT_EQ(read_all(dir / "DEMO" / text), machine::dos_text(source)) << text;
    }
    EXPECT_TRUE(fs::is_directory(dir / "VOLPANE"));
}

TEST_F(DemoDriveTest, RefreshBringsTheBuildsFilesAndKeepsTheExecuteBit) {
    ASSERT_TRUE(machine::system_files_refresh(dir));
    EXPECT_TRUE(machine::drive_has_command(dir));
    struct stat st {};
    ASSERT_EQ(stat((dir / "COMMAND.COM").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(read_all(dir / "COMMAND.COM"), read_all(machine::built::kCommandPath));
    for (const char* f :
         {"helvbld.fnt", "tiny.fnt", "msdos.fnt", "VL9.ICN", "FOLDERS.ICN", "VL9TMP.ICN"})
        EXPECT_EQ(read_all(dir / "VOLPANE" / f), read_all(fs::path(machine::built::kDataDir) / f))
            << f;
    // A program the build has not got yet is left out, not made up.
    for (const machine::built::BuiltFile& p : machine::built::kProgramFiles)
        EXPECT_EQ(fs::exists(dir / "VOLPANE" / p.dos_name), *p.host_path != 0) << p.dos_name;
}

TEST_F(DemoDriveTest, RefreshPutsWinComIntoTheWindowsDirectoryEveryTime) {
    const std::string built = machine::built::kWinPrograms[0].host_path;
    ASSERT_FALSE(built.empty());
    ASSERT_STREQ(machine::built::kWinPrograms[0].dos_name, "WIN.COM");
    for (int boot = 0; boot < 2; ++boot) {
        SCOPED_TRACE(boot == 0 ? "a drive without C:\\WIN" : "a drive that lost WIN.COM");
        ASSERT_TRUE(machine::system_files_refresh(dir));
        struct stat st {};
        ASSERT_EQ(stat((dir / "WIN" / "WIN.COM").c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IXUSR);
        EXPECT_EQ(read_all(dir / "WIN" / "WIN.COM"), read_all(built));
        // Prepares the second pass: the directory WIN stays but its program is gone, and the
        // refresh has to bring it back. After the last pass this has no effect on the checks.
        fs::remove(dir / "WIN" / "WIN.COM");
    }
}

TEST_F(DemoDriveTest, ALayoutKeepingTheUsersFilesKeepsTheReadmeButNotTheBatchFiles) {
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    const std::string laid = read_all(dir / "DEMO" / "ARGS.BAT");
    { std::ofstream(dir / "DEMO" / "README.TXT", std::ios::trunc) << "my notes"; }
    { std::ofstream(dir / "DEMO" / "ARGS.BAT", std::ios::trunc) << "broken"; }
    // Keeping the user's files covers the readme only: the notes survive, while the broken batch
    // file must come back as it was first laid out.
    ASSERT_TRUE(machine::demo_drive_layout(dir, machine::DesktopFiles::KeepTheUsers));
    EXPECT_EQ(read_all(dir / "DEMO" / "README.TXT"), "my notes");
    EXPECT_EQ(read_all(dir / "DEMO" / "ARGS.BAT"), laid);
    ASSERT_TRUE(machine::demo_drive_layout(dir, machine::DesktopFiles::WriteOver));
    EXPECT_NE(read_all(dir / "DEMO" / "README.TXT"), "my notes");
}

TEST_F(DemoDriveTest, RefreshWritesOverAnOldCopyInWhateverCaseItHas) {
    fs::create_directories(dir / "volpane");
    { std::ofstream(dir / "command.com") << "old"; }
    { std::ofstream(dir / "volpane" / "tiny.FNT") << "old"; }
    ASSERT_TRUE(machine::system_files_refresh(dir));
    EXPECT_EQ(read_all(dir / "command.com"), read_all(machine::built::kCommandPath));
    // The old copy was renewed under its own spelling, with no second file beside it. This check
    // needs a host file system that tells upper from lower case.
    EXPECT_FALSE(fs::exists(dir / "COMMAND.COM"));
    EXPECT_FALSE(fs::exists(dir / "VOLPANE"));
    EXPECT_EQ(read_all(dir / "volpane" / "tiny.FNT"),
              read_all(fs::path(machine::built::kDataDir) / "tiny.fnt"));
}

TEST_F(DemoDriveTest, ARefreshWithNothingNewCopiesNothing) {
    ASSERT_TRUE(machine::system_files_refresh(dir));
    struct stat first {};
    ASSERT_EQ(stat((dir / "COMMAND.COM").c_str(), &first), 0);
    ASSERT_TRUE(machine::system_files_refresh(dir));
    struct stat again {};
    ASSERT_EQ(stat((dir / "COMMAND.COM").c_str(), &again), 0);
    // The same inode number shows that COMMAND.COM is still the same host file and was not
    // replaced by a new one.
    EXPECT_EQ(first.st_ino, again.st_ino); // not written anew
    EXPECT_EQ(read_all(dir / "COMMAND.COM"), read_all(machine::built::kCommandPath));
}

// A little-endian word of a file's bytes.
int word_at(const std::string& b, size_t at) {
    // The bytes go through uint8_t because char may be signed, and a low byte of 0x80 or more
    // would then spoil the high one. Bytes CB 01 give 0x01CB, which is 459. The result is signed,
    // and at + 1 must lie inside the string.
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) |
                                (static_cast<uint8_t>(b[at + 1]) << 8));
}

TEST_F(DemoDriveTest, ANewDriveGetsTheDemoDesktopAndConfiguration) {
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    // A group file is a header of 10 bytes, with the mark 0xFE, the object count in one byte and
    // four words, followed by objects of 1147 bytes. Five objects, the fewest accepted here, make
    // 10 + 5 * 1147 = 5745 bytes.
    constexpr size_t kHeader = 10, kObject = 1147;
    const std::string main_grp = read_all(dir / "VOLPANE" / "MAIN.GRP");
    ASSERT_GE(main_grp.size(), kHeader);
    EXPECT_EQ(static_cast<uint8_t>(main_grp[0]), 0xFE);
    const size_t n = static_cast<uint8_t>(main_grp[1]);
    EXPECT_GE(n, 5u);
    EXPECT_LE(n, 25u);
    EXPECT_EQ(main_grp.size(), kHeader + n * kObject);
    EXPECT_EQ(word_at(main_grp, 2), 0);
    EXPECT_EQ(word_at(main_grp, 4), 0);
    EXPECT_EQ(word_at(main_grp, 6), 639);
    EXPECT_EQ(word_at(main_grp, 8), 459);
    // Its folder object opens GF1.GRP, which is there too.
    bool folder_found = false;
    for (size_t i = 0; i < n; ++i) {
        const std::string o = main_grp.substr(kHeader + i * kObject, kObject);
        // The word at 1145 fills the last two bytes of the object; 0x20 there marks the folder.
        // Its file name is text ended by a zero byte at offset 1080.
        if (word_at(o, 1145) == 0x20) {
            EXPECT_STREQ(o.c_str() + 1080, "GF1.GRP");
            folder_found = true;
        }
    }
    EXPECT_TRUE(folder_found);
    const std::string gf1 = read_all(dir / "VOLPANE" / "GF1.GRP");
    ASSERT_GE(gf1.size(), kHeader);
    EXPECT_EQ(static_cast<uint8_t>(gf1[0]), 0xFE);
    EXPECT_EQ(gf1.size(), kHeader + static_cast<uint8_t>(gf1[1]) * kObject);

    const std::string cfg = read_all(dir / "VOLPANE" / "SETUP.CFG");
    // The sizes add up: 6 single bytes, five words from 6 to 15, then three text fields of 30
    // bytes at 16, 46 and 76, which end at 106.
    ASSERT_EQ(cfg.size(), 106u);
    // The length is given because the bytes include a zero, where a string made from the bare
    // literal would end.
    EXPECT_EQ(cfg.substr(0, 6), std::string("\x03\x08\x01\x0F\x00\x07", 6));
    EXPECT_EQ(word_at(cfg, 6), 700);
    for (size_t at = 8; at < 16; at += 2) EXPECT_EQ(word_at(cfg, at), 0) << at;
    EXPECT_EQ(cfg.substr(16, 30), std::string(30, '\0'));
    EXPECT_EQ(cfg.substr(46, 30), "C:\\DOS" + std::string(24, '\0'));
    EXPECT_EQ(cfg.substr(76, 30), "C:\\WIN" + std::string(24, '\0'));
}

TEST_F(DemoDriveTest, LaterBootsKeepTheUsersDesktop) {
    // The first boot lays the drive out and refreshes it; a later one only refreshes it.
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    ASSERT_TRUE(machine::system_files_refresh(dir));
    // A group of no objects: the header alone, with a count of 0. Its ten bytes differ from the
    // laid out file, so any rewriting shows.
    const std::string changed = std::string("\xFE\x00\x00\x00\x00\x00\x7F\x02\xCB\x01", 10);
    { std::ofstream(dir / "VOLPANE" / "MAIN.GRP", std::ios::binary | std::ios::trunc) << changed; }
    { std::ofstream(dir / "VOLPANE" / "SETUP.CFG", std::ios::binary | std::ios::trunc) << "mine"; }
    fs::remove(dir / "VOLPANE" / "GF1.GRP"); // the user deleted the folder
    ASSERT_TRUE(machine::drive_has_command(dir));
    ASSERT_TRUE(machine::system_files_refresh(dir));
    EXPECT_EQ(read_all(dir / "VOLPANE" / "MAIN.GRP"), changed);
    EXPECT_EQ(read_all(dir / "VOLPANE" / "SETUP.CFG"), "mine");
    EXPECT_FALSE(fs::exists(dir / "VOLPANE" / "GF1.GRP"));
}

TEST_F(DemoDriveTest, ADriveThatLostItsInterpreterKeepsTheUsersDesktopUnlessFresh) {
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    const std::string changed = std::string("\xFE\x00\x00\x00\x00\x00\x7F\x02\xCB\x01", 10);
    { std::ofstream(dir / "VOLPANE" / "MAIN.GRP", std::ios::binary | std::ios::trunc) << changed; }
    fs::remove(dir / "VOLPANE" / "GF1.GRP");
    fs::remove(dir / "COMMAND.COM");
    // Unlike the refresh, which leaves a deleted GF1.GRP deleted, a layout that keeps the user's
    // files fills in what is missing and spares only what is there.
    ASSERT_TRUE(machine::demo_drive_layout(dir, machine::DesktopFiles::KeepTheUsers));
    EXPECT_EQ(read_all(dir / "VOLPANE" / "MAIN.GRP"), changed);
    EXPECT_TRUE(fs::exists(dir / "VOLPANE" / "GF1.GRP")) << "a missing one is laid out";
    ASSERT_TRUE(machine::demo_drive_layout(dir, machine::DesktopFiles::WriteOver));
    EXPECT_NE(read_all(dir / "VOLPANE" / "MAIN.GRP"), changed);
}

TEST_F(DemoDriveTest, LayoutLeavesTheUsersOtherFilesAlone) {
    fs::create_directories(dir / "DEMO");
    { std::ofstream(dir / "DEMO" / "MINE.TXT") << "keep"; }
    ASSERT_TRUE(machine::demo_drive_layout(dir));
    EXPECT_EQ(read_all(dir / "DEMO" / "MINE.TXT"), "keep");
}

TEST_F(DemoDriveTest, CopyFailsCleanlyOnAMissingSourceOrADirectory) {
    EXPECT_FALSE(machine::copy_host_file((dir / "none").string(), (dir / "x").string()));
    EXPECT_FALSE(machine::copy_host_file(dir.string(), (dir / "x").string()));
    // Neither failed copy may leave a target behind, not even an empty file.
    EXPECT_FALSE(fs::exists(dir / "x"));
}

} // namespace
