// DOS file handles over the drives: text mode, refusing what is not a regular file, read-only
// files even for root, CD-ROM and empty floppy drives, rename and replace, directories.
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "tests/pc/dos_fixture.h"

#include <sys/stat.h>

#include <string>

namespace {

using dostest::dos_get;
using dostest::DosTest;
namespace fs = dostest::fs;

// "ok", or "error N": what a call that answers 0 or -1 did.
std::string did(int r) {
    // Handles count as success too, so one helper serves calls that return 0 and calls that return
    // a handle. The error code is read only on failure, and has to be read before another DOS call
    // can change it.
    return r >= 0 ? "ok" : "error " + std::to_string(pc::dos_error());
}

// Opens, and closes again at once: "ok" or "error N".
std::string try_open(const char* path, pc::OpenMode mode) {
    const int h = pc::dos_open(path, mode);
    // The close runs only after a successful open, so on failure nothing comes between the open
    // and did() reading its error.
    if (h >= 0) pc::dos_close(h);
    return did(h);
}

std::string try_create(const char* path) {
    const int h = pc::dos_create(path);
    if (h >= 0) pc::dos_close(h);
    return did(h);
}

TEST_F(DosTest, TextModeWritesCrLfAndReadsUpToCtrlZ) {
    int h = pc::dos_create("TEXT.TXT", pc::FileMode::Text);
    ASSERT_GE(h, 0);
    // The count is of the caller's bytes: 4 go in and 4 are reported, although 6 reach the host
    // once each newline has become CR LF.
    EXPECT_EQ(4, pc::dos_write(h, "a\nb\n", 4));
    pc::dos_close(h);
    EXPECT_EQ("a\r\nb\r\n", get("TEXT.TXT"));

    put("DOS.TXT", "one\r\ntwo\r\n\x1Ahidden");
    EXPECT_EQ("one\ntwo\n", dos_get("DOS.TXT", pc::FileMode::Text));
    EXPECT_EQ("one\r\ntwo\r\n\x1Ahidden", dos_get("DOS.TXT", pc::FileMode::Binary));

    // A seek puts the file back in play after Ctrl-Z.
    h = pc::dos_open("DOS.TXT", pc::OpenMode::Read, pc::FileMode::Text);
    ASSERT_GE(h, 0);
    char buf[32];
    // Eight is "one\ntwo\n" with both carriage returns dropped; the Ctrl-Z ends the read and is
    // not delivered.
    EXPECT_EQ(8, pc::dos_read(h, buf, sizeof buf));
    EXPECT_EQ(0, pc::dos_read(h, buf, sizeof buf));
    // Seek offsets count raw host bytes, not translated ones: each line takes 5 bytes with its CR
    // LF, the Ctrl-Z sits at offset 10, and 11 is the "h" of "hidden".
    EXPECT_EQ(11, pc::dos_seek(h, 11, pc::SeekFrom::Start));
    EXPECT_EQ(6, pc::dos_read(h, buf, sizeof buf));
    EXPECT_EQ("hidden", std::string(buf, 6));
    pc::dos_close(h);
}

TEST_F(DosTest, WholeTransfersStopOnlyAtTheEndOrAFailure) {
    put("SHORT.BIN", "12345");
    int h = pc::dos_open("SHORT.BIN", pc::OpenMode::ReadWrite);
    ASSERT_GE(h, 0);
    char buf[16] = {};
    // The buffer has room for 16 bytes and the file holds 5, so the short count marks the end of
    // the file rather than an error.
    EXPECT_EQ(5u, pc::dos_read_full(h, buf, sizeof buf)) << "the end of the file";
    EXPECT_EQ("12345", std::string(buf, 5));
    // No seek comes in between: the read left the position at 5, so these bytes extend the file
    // instead of overwriting it.
    EXPECT_TRUE(pc::dos_write_full(h, "678", 3));
    pc::dos_close(h);
    EXPECT_EQ("12345678", get("SHORT.BIN"));
    h = pc::dos_open("SHORT.BIN", pc::OpenMode::Read);
    ASSERT_GE(h, 0);
    EXPECT_FALSE(pc::dos_write_full(h, "9", 1)) << "a handle open for reading";
    // The count is unsigned, so a bad handle gives 0, just as the end of a file does; a caller
    // that must tell them apart needs more than this result.
    EXPECT_EQ(0u, pc::dos_read_full(-1, buf, sizeof buf)) << "no handle";
    pc::dos_close(h);
}

// Without a free handle, create touches nothing: no new file, no old one emptied.
TEST_F(DosTest, CreateWithoutAFreeHandleLeavesTheDiskAlone) {
    put("OLD.TXT", "keep");
    std::vector<int> open;
    // Opening the same file until it fails uses up the handles without having to know how many
    // there are.
    for (int h; (h = pc::dos_open("OLD.TXT", pc::OpenMode::Read)) >= 0;) open.push_back(h);
    EXPECT_EQ(-1, pc::dos_create("NEW.TXT"));
    EXPECT_EQ(pc::kErrTooManyOpenFiles, pc::dos_error());
    // The dangerous case is a name that exists: if create emptied the file before looking for a
    // handle, "keep" would be lost even though the call failed.
    EXPECT_EQ(-1, pc::dos_create("OLD.TXT"));
    for (int h : open) pc::dos_close(h);
    EXPECT_FALSE(exists("NEW.TXT"));
    EXPECT_EQ("keep", get("OLD.TXT"));
}

TEST_F(DosTest, HandlesAreReusedAndLimited) {
    put("F.TXT");
    std::vector<int> open;
    for (int h; (h = pc::dos_open("F.TXT", pc::OpenMode::Read)) >= 0;) open.push_back(h);
    EXPECT_EQ(pc::kErrTooManyOpenFiles, pc::dos_error());
    // Handles 0 to 4 are DOS's standard ones and are not given to opened files, so the first open
    // gets 5 and the table holds five fewer files than its size.
    EXPECT_EQ(static_cast<size_t>(pc::kDosMaxHandles - 5), open.size());
    EXPECT_EQ(5, open.front());
    for (int h : open) EXPECT_EQ(0, pc::dos_close(h));
    EXPECT_EQ(-1, pc::dos_close(open.front()));
    EXPECT_EQ(pc::kErrInvalidHandle, pc::dos_error());
    // The values cover both sides of the table's range and the reserved handles within it, which a
    // program may not close here either.
    for (int bad : {-1, 1, 3, 4, pc::kDosMaxHandles}) EXPECT_EQ(-1, pc::dos_close(bad)) << bad;
    char c;
    EXPECT_EQ(-1, pc::dos_read(7, &c, 1));
    EXPECT_EQ(pc::kErrInvalidHandle, pc::dos_error());
}

TEST_F(DosTest, OnlyRegularFilesAreOpened) {
    // A plain open of a FIFO with no process at the other end can block, so if the file type were
    // no longer checked first, this test might hang instead of failing.
    ASSERT_EQ(0, mkfifo(host("PIPE").c_str(), 0666));
    // The name is a link to a character device, so it is not a regular file whether or not the
    // link is followed.
    fs::create_symlink("/dev/null", host("NULLDEV"));
    mkdir("DIR");
    for (const char* path : {"PIPE", "NULLDEV", "DIR"}) {
        for (auto mode : {pc::OpenMode::Read, pc::OpenMode::Write, pc::OpenMode::ReadWrite})
            EXPECT_EQ("error 5", try_open(path, mode)) << path << " mode " << int(mode);
        EXPECT_EQ("error 5", try_create(path)) << path;
        EXPECT_EQ("error 5", did(pc::dos_delete(path))) << path;
    }
    EXPECT_TRUE(exists("PIPE"));
    EXPECT_EQ("error 5", try_create("\\"));
}

TEST_F(DosTest, ReadOnlyFilesRefuseEveryChangeEvenForRoot) {
    put("RO.TXT", "keep");
    put("OTHER.TXT", "other");
    // The host lets root write regardless of the permission bits, so these refusals hold for root
    // only if the DOS layer looks at the bits itself.
    read_only("RO.TXT");
    EXPECT_EQ("ok", try_open("RO.TXT", pc::OpenMode::Read));
    EXPECT_EQ("error 5", try_open("RO.TXT", pc::OpenMode::Write));
    EXPECT_EQ("error 5", try_open("RO.TXT", pc::OpenMode::ReadWrite));
    EXPECT_EQ("error 5", try_create("RO.TXT"));
    EXPECT_EQ("error 5", did(pc::dos_delete("RO.TXT")));
    // On a POSIX host, renaming or deleting depends on the directory's permissions, not the
    // file's, so the host alone would allow this.
    EXPECT_EQ("error 5", did(pc::dos_rename("RO.TXT", "NEW.TXT")));
    // The read-only file is tried as the source and then as the target; either one is enough to
    // refuse the replacement.
    EXPECT_EQ("error 5", did(pc::dos_replace("RO.TXT", "OTHER.TXT")));
    EXPECT_EQ("error 5", did(pc::dos_replace("OTHER.TXT", "RO.TXT")));
    EXPECT_EQ("keep", get("RO.TXT"));
    EXPECT_EQ("other", get("OTHER.TXT"));
    EXPECT_FALSE(exists("NEW.TXT"));
    // A read-only directory is not removed.
    mkdir("RODIR");
    read_only("RODIR");
    EXPECT_EQ("error 5", did(pc::dos_rmdir("RODIR")));
    EXPECT_TRUE(exists("RODIR"));
}

TEST_F(DosTest, ACdromRefusesEveryWrite) {
    put("README.TXT", "cd", "d");
    mkdir("SUB", "d");
    EXPECT_EQ("cd", dos_get("D:\\README.TXT"));
    // The host file is still writable, so the refusal comes from the drive's type and not from
    // permissions.
    EXPECT_EQ("error 5", try_open("D:\\README.TXT", pc::OpenMode::Write));
    EXPECT_EQ("error 5", try_open("D:\\README.TXT", pc::OpenMode::ReadWrite));
    EXPECT_EQ("error 5", try_create("D:\\README.TXT"));
    EXPECT_EQ("error 5", try_create("D:\\NEW.TXT"));
    EXPECT_EQ("error 5", did(pc::dos_delete("D:\\README.TXT")));
    EXPECT_EQ("error 5", did(pc::dos_rename("D:\\README.TXT", "D:\\X.TXT")));
    EXPECT_EQ("error 5", did(pc::dos_mkdir("D:\\NEWDIR")));
    EXPECT_EQ("error 5", did(pc::dos_rmdir("D:\\SUB")));
    EXPECT_EQ("cd", get("README.TXT", "d"));
    EXPECT_FALSE(exists("NEW.TXT", "d"));
    EXPECT_TRUE(exists("SUB", "d"));
}

TEST_F(DosTest, AFloppyDriveWithoutADiskIsNotReady) {
    // X exists nowhere, so error 21 instead of 2 shows that the drive is checked before the name.
    EXPECT_EQ("error 21", try_open("B:\\X", pc::OpenMode::Read));
    EXPECT_EQ("error 21", try_create("B:\\X"));
    EXPECT_EQ("error 21", did(pc::dos_delete("B:\\X")));
    EXPECT_EQ("error 21", did(pc::dos_mkdir("B:\\X")));
    EXPECT_EQ("error 21", did(pc::dos_rmdir("B:\\X")));
    EXPECT_EQ("error 21", did(pc::dos_rename("B:\\X", "B:\\Y")));
    EXPECT_EQ("error 21", did(pc::dos_chdir("B:\\")));
    // A floppy with a disk works like any drive; taking the disk out makes it not ready.
    EXPECT_EQ("ok", try_create("A:\\X"));
    // Deleting the host directory stands for taking the disk out. The drive stays mapped, so
    // readiness has to be found out at each use, not remembered from the mapping.
    fs::remove_all(top_ / "a");
    EXPECT_EQ("error 21", try_open("A:\\X", pc::OpenMode::Read));
}

TEST_F(DosTest, RenameMovesWithinADriveAndNeverOntoAName) {
    put("A.TXT", "a");
    put("b.txt", "b");
    mkdir("SUB");
    // The cases run in order on one tree. The refused ones must leave A.TXT in place for the later
    // move, and the last case renames the directory that move filled.
    struct Case {
        const char* from;
        const char* to;
        const char* want;
    } cases[] = {
        {"A.TXT", "b.txt", "error 5"},      // onto an existing name
        {"A.TXT", "B.TXT", "error 5"},      // the same, in another case
        {"A.TXT", "a.txt", "error 5"},      // onto itself
        {"A.TXT", "A:\\A.TXT", "error 17"}, // another drive
        {"NONE.TXT", "X.TXT", "error 2"},   // nothing to rename
        {"A.TXT", "\\NODIR\\X.TXT", "error 3"},
        {"A.TXT", "x?.txt", "error 2"},    // no wildcards
        {"SUB", "SUB\\INNER", "error 5"},  // a directory into itself
        {"A.TXT", "sub\\moved.txt", "ok"}, // moved, upper case on the host
        {"SUB", "NEWSUB", "ok"},           // a directory renamed
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, did(pc::dos_rename(c.from, c.to))) << c.from;
    // A.TXT became SUB\MOVED.TXT and then went along when SUB became NEWSUB.
    EXPECT_EQ("a", get("NEWSUB/MOVED.TXT"));
    EXPECT_EQ("b", get("b.txt"));
    ASSERT_EQ(0, pc::dos_chdir("NEWSUB"));
    EXPECT_EQ("error 5", did(pc::dos_rename("\\NEWSUB", "\\OTHER"))); // the current directory
}

TEST_F(DosTest, ReplaceRenamesOverAFileInOneStep) {
    put("ENVIRON.NEW", "new");
    put("environ", "old");
    mkdir("DIR");
    // The trailing dot means an empty extension, so "ENVIRON." finds the host file "environ".
    EXPECT_EQ("ok", did(pc::dos_replace("ENVIRON.NEW", "ENVIRON.")));
    EXPECT_EQ("new", get("environ")); // the host name of the file replaced stays
    EXPECT_FALSE(exists("ENVIRON.NEW"));
    put("X.NEW", "x");
    EXPECT_EQ("ok", did(pc::dos_replace("X.NEW", "X.DAT"))); // nothing to replace: a rename
    EXPECT_EQ("x", get("X.DAT"));
    EXPECT_EQ("error 5", did(pc::dos_replace("X.DAT", "DIR")));
    EXPECT_EQ("error 5", did(pc::dos_replace("DIR", "Y.DAT")));
    EXPECT_EQ("error 17", did(pc::dos_replace("X.DAT", "A:\\X.DAT")));
    EXPECT_EQ("error 2", did(pc::dos_replace("NONE", "X.DAT")));
    // Each refused replacement above had X.DAT as its source or target, and none may have changed
    // it.
    EXPECT_EQ("x", get("X.DAT"));
}

TEST_F(DosTest, DirectoriesAreMadeAndRemovedAsDosDoes) {
    EXPECT_EQ("ok", did(pc::dos_mkdir("games")));
    EXPECT_TRUE(fs::is_directory(host("GAMES")));
    EXPECT_EQ("error 5", did(pc::dos_mkdir("GAMES")));
    EXPECT_EQ("error 3", did(pc::dos_mkdir("NODIR\\SUB")));
    put("GAMES/DOOM.EXE");
    EXPECT_EQ("error 5", did(pc::dos_rmdir("GAMES"))); // not empty
    ASSERT_EQ(0, pc::dos_delete("GAMES\\DOOM.EXE"));
    ASSERT_EQ(0, pc::dos_chdir("GAMES"));
    EXPECT_EQ("error 16", did(pc::dos_rmdir("C:\\GAMES"))); // the current directory
    // The current directory is recognised by where the path leads, not by its spelling: the full
    // path and "." give the same error.
    EXPECT_EQ("error 16", did(pc::dos_rmdir(".")));
    ASSERT_EQ(0, pc::dos_chdir("\\"));
    EXPECT_EQ("ok", did(pc::dos_rmdir("GAMES")));
    EXPECT_FALSE(exists("GAMES"));
    put("FILE.TXT");
    // A plain file and a missing name both answer 3, path not found, because neither is a
    // directory.
    EXPECT_EQ("error 3", did(pc::dos_rmdir("FILE.TXT")));
    EXPECT_EQ("error 3", did(pc::dos_rmdir("NONE")));
    EXPECT_EQ("error 16", did(pc::dos_rmdir("\\"))); // the root, current here
    mkdir("SUB");
    ASSERT_EQ(0, pc::dos_chdir("SUB"));
    // Compare the root above, which gave 16 while it was current: the test for the current
    // directory comes before the one for a root.
    EXPECT_EQ("error 5", did(pc::dos_rmdir("C:\\"))); // a root that is not current
}

TEST_F(DosTest, DeleteRemovesFilesOnly) {
    put("GONE.TXT");
    EXPECT_EQ("ok", did(pc::dos_delete("gone.txt")));
    EXPECT_FALSE(exists("GONE.TXT"));
    EXPECT_EQ("error 2", did(pc::dos_delete("GONE.TXT")));
    // A missing directory on the way gives 3, while a missing file in an existing directory gives
    // 2.
    EXPECT_EQ("error 3", did(pc::dos_delete("NODIR\\GONE.TXT")));
    EXPECT_EQ("error 2", did(pc::dos_delete("*.TXT")));
    EXPECT_EQ("error 2", did(pc::dos_delete("")));
    EXPECT_EQ("error 2", did(pc::dos_delete(nullptr)));
}

TEST_F(DosTest, SeekReadAndWriteInBinaryMode) {
    const int h = pc::dos_create("BIN.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(6, pc::dos_write(h, "ab\ncd\r", 6));
    // The file is 6 bytes long, so 4 back from the end is offset 2, and the read starts at the
    // newline.
    EXPECT_EQ(2, pc::dos_seek(h, -4, pc::SeekFrom::End));
    char buf[8];
    EXPECT_EQ(4, pc::dos_read(h, buf, sizeof buf));
    EXPECT_EQ("\ncd\r", std::string(buf, 4));
    // The read left the position at 6; going back 100 would land before the start, which is
    // refused.
    EXPECT_EQ(-1, pc::dos_seek(h, -100, pc::SeekFrom::Current));
    pc::dos_close(h);
    EXPECT_EQ("ab\ncd\r", get("BIN.DAT"));
    const int r = pc::dos_open("BIN.DAT", pc::OpenMode::Read);
    ASSERT_GE(r, 0);
    EXPECT_EQ(-1, pc::dos_write(r, "x", 1)); // opened for reading only
    EXPECT_EQ(pc::kErrAccessDenied, pc::dos_error());
    pc::dos_close(r);
}

} // namespace
