// TREE, XCOPY, DELTREE, ATTRIB and MOVE on the fixture drive: their switches, questions,
// messages and exit codes, and what they leave on the host.
#include "tests/dos/dos_run.h"

namespace {

using dostest::Ran;
using dostest::run_child;

// Runs the built file commands as child processes and compares their text and exit codes with what
// DOS users expect, then looks at the files left on the host. The fixture's helpers take host
// paths such as SRC/A.TXT, while the commands get DOS paths such as SRC\A.TXT. Runs inside one
// test share the drive, so a later step often starts from what an earlier one left, and their
// order matters.
class FileCommandTest : public dostest::DosTest {
  protected:
    // SRC\A.TXT, SRC\B.DOC, SRC\SUB\C.TXT and the empty SRC\EMPTY.
    void source_tree() {
        put("SRC/A.TXT", "a");
        put("SRC/B.DOC", "b");
        put("SRC/SUB/C.TXT", "c");
        // EMPTY holds no file, so it has to be made by itself. The calls must also bear repeating,
        // as the XCOPY test builds the tree again before each case.
        mkdir("SRC/EMPTY");
    }
};

TEST_F(FileCommandTest, TreeDrawsDirectoriesAndWithFTheirFiles) {
    source_tree();
    Ran r = run_child(DOS_TREE_EXE, {"/a"});
    // Without /F the files are left out. /a draws with plain characters: +--- for a directory with
    // another after it, \--- for the last one, which is why SUB gets the backslash.
    EXPECT_EQ(r.out, "Directory PATH listing\r\nC:.\r\n\\---SRC\r\n    +---EMPTY\r\n"
                     "    \\---SUB\r\n\r\n");
    r = run_child(DOS_TREE_EXE, {"C:\\SRC", "/F"});
    // The literal is split before EMPTY because E is a hex digit and would be read as part of
    // \xC4. The files of SRC hang on a bar (B3) since directories follow them; SUB comes last, so
    // C.TXT gets only spaces.
    EXPECT_EQ(r.out,
              "Directory PATH listing\r\nC:\\SRC\r\n\xB3   A.TXT\r\n\xB3   B.DOC\r\n\xB3   \r\n"
              "\xC3\xC4\xC4\xC4"
              "EMPTY\r\n\xC0\xC4\xC4\xC4SUB\r\n        C.TXT\r\n        \r\n\r\n");
    r = run_child(DOS_TREE_EXE, {"SRC\\SUB"});
    EXPECT_EQ(r.out, "Directory PATH listing\r\nC:\\SRC\\SUB\r\nNo subdirectories exist\r\n\r\n");
    r = run_child(DOS_TREE_EXE, {"NOPE"});
    EXPECT_EQ(r.err, "Invalid path - NOPE\r\n");
    EXPECT_EQ(r.code, 1);
}

struct XcopyCase {
    std::vector<std::string> args;
    std::string out;
    int code;
    std::vector<std::string> made, not_made;
};

TEST_F(FileCommandTest, XcopySwitchesCopyTheFilesAndTheTrees) {
    // Exit code 0 means files were copied, 1 that nothing matched, 4 that the command refused, as
    // for a source onto itself or a tree into its own subdirectory. The second case shows /s
    // without /e: SUB is made because C.TXT matches, EMPTY is not.
    const XcopyCase cases[] = {
        {{"SRC", "D1\\"},
         "SRC\\A.TXT\r\nSRC\\B.DOC\r\n2 File(s) copied\r\n",
         0,
         {"D1/A.TXT", "D1/B.DOC"},
         {"D1/SUB"}},
        {{"SRC\\*.TXT", "D2", "/s"},
         "SRC\\A.TXT\r\nSRC\\SUB\\C.TXT\r\n2 File(s) copied\r\n",
         0,
         {"D2/A.TXT", "D2/SUB/C.TXT"},
         {"D2/B.DOC", "D2/EMPTY"}},
        {{"C:\\SRC", "D3", "/S/E"},
         "C:\\SRC\\A.TXT\r\nC:\\SRC\\B.DOC\r\nC:\\SRC\\SUB\\C.TXT\r\n3 File(s) copied\r\n",
         0,
         {"D3/EMPTY", "D3/SUB/C.TXT"},
         {}},
        {{"SRC\\*.XYZ", "D4\\"}, "0 File(s) copied\r\n", 1, {}, {"D4"}},
        {{"SRC\\NONE.TXT", "D5\\"}, "0 File(s) copied\r\n", 1, {}, {"D5"}},
        {{"SRC", "SRC"}, "0 File(s) copied\r\n", 4, {}, {}},
        {{"SRC", "SRC\\SUB\\IN", "/s"}, "0 File(s) copied\r\n", 4, {}, {"SRC/SUB/IN"}},
        {{"SRC\\A.TXT", "SRC\\A.TXT"}, "0 File(s) copied\r\n", 4, {}, {}},
        {{"SRC", "D6", "/q"}, "", 4, {}, {"D6"}},
    };
    // The drive is not emptied between cases, so each target directory D1 to D6 belongs to one
    // case; a shared one would upset the not_made checks.
    for (const XcopyCase& c : cases) {
        source_tree();
        const Ran r = run_child(DOS_XCOPY_EXE, c.args);
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[1];
        for (const std::string& m : c.made) EXPECT_TRUE(exists(m)) << m;
        for (const std::string& m : c.not_made) EXPECT_FALSE(exists(m)) << m;
        EXPECT_EQ(get("SRC/A.TXT"), "a"); // the source is never harmed
    }
}

TEST_F(FileCommandTest, XcopyAsksBeforeWritingOverOnlyWithMinusY) {
    source_tree();
    put("D/A.TXT", "old");
    put("D/B.DOC", "old");
    // Each question takes one key from the input, in file order: n spares A.TXT, Y lets B.DOC
    // through. The key is echoed in upper case, and the count covers only what was copied, here 1
    // of 2 files.
    Ran r = run_child(DOS_XCOPY_EXE, {"SRC", "D", "/-y"}, "nY");
    EXPECT_EQ(r.out, "Overwrite C:\\D\\A.TXT (Yes/No/All)?N\r\nOverwrite C:\\D\\B.DOC "
                     "(Yes/No/All)?Y\r\nSRC\\B.DOC\r\n1 File(s) copied\r\n");
    EXPECT_EQ(get("D/A.TXT"), "old");
    EXPECT_EQ(get("D/B.DOC"), "b");
    r = run_child(DOS_XCOPY_EXE, {"SRC", "D", "/y"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(get("D/A.TXT"), "a");
    // One file to a name that is nothing yet: the question of file or directory.
    r = run_child(DOS_XCOPY_EXE, {"SRC\\A.TXT", "NEW.TXT"}, "f");
    EXPECT_EQ(r.out, "Does NEW.TXT specify a file name\r\nor directory name on the target\r\n"
                     "(F = file, D = directory)?F\r\nSRC\\A.TXT\r\n1 File(s) copied\r\n");
    EXPECT_EQ(get("NEW.TXT"), "a");
    r = run_child(DOS_XCOPY_EXE, {"SRC\\A.TXT", "NEWDIR"}, "d");
    EXPECT_EQ(get("NEWDIR/A.TXT"), "a");
}

TEST_F(FileCommandTest, DeltreeAsksForEachAndTakesReadOnlyFiles) {
    source_tree();
    read_only("SRC/SUB/C.TXT");
    put("KEEP/K.TXT");
    put("LOOSE.TXT");
    // One key answers one argument: y for SRC, n for KEEP, Y for LOOSE.TXT. A single yes covers
    // the whole tree, its read-only file included, and a refusal still ends with exit code 0.
    Ran r = run_child(DOS_DELTREE_EXE, {"SRC", "KEEP", "LOOSE.TXT"}, "ynY");
    EXPECT_EQ(r.out, "Delete directory \"C:\\SRC\" and all its subdirectories? [yn] Y\r\n"
                     "Deleting C:\\SRC...\r\n"
                     "Delete directory \"C:\\KEEP\" and all its subdirectories? [yn] N\r\n"
                     "Delete file \"C:\\LOOSE.TXT\"? [yn] Y\r\nDeleting C:\\LOOSE.TXT...\r\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(exists("SRC"));
    EXPECT_FALSE(exists("LOOSE.TXT"));
    EXPECT_TRUE(exists("KEEP/K.TXT"));
    r = run_child(DOS_DELTREE_EXE, {"/Y", "K*"});
    EXPECT_EQ(r.out, "Deleting C:\\KEEP...\r\n");
    EXPECT_FALSE(exists("KEEP"));
    EXPECT_EQ(run_child(DOS_DELTREE_EXE, {}).code, 1);
    // The current directory cannot go: it is said, not passed over.
    put("HERE/X.TXT");
    // Without this change of directory the /y run below would delete HERE as it did KEEP.
    ASSERT_EQ(0, pc::dos_chdir("C:\\HERE"));
    r = run_child(DOS_DELTREE_EXE, {"/y", "C:\\HERE"});
    EXPECT_EQ(r.err, "Access denied - C:\\HERE\r\n");
    EXPECT_EQ(r.code, 1);
}

TEST_F(FileCommandTest, AttribShowsAndChangesWhatTheDriveAllows) {
    put("A.TXT");
    put("B.TXT");
    read_only("B.TXT");
    put(".HID");
    put("SUB/C.TXT");
    Ran r = run_child(DOS_ATTRIB_EXE, {});
    // A dot name shows as its alias, hidden.
    EXPECT_EQ(r.out,
              "A            C:\\A.TXT\r\nA      R     C:\\B.TXT\r\nA     H      C:\\HID~1\r\n");
    // These two runs swap the read-only mark between A.TXT and B.TXT, which the listing below
    // confirms. Switch and file name are taken in either case.
    EXPECT_EQ(run_child(DOS_ATTRIB_EXE, {"+r", "A.TXT"}).code, 0);
    EXPECT_EQ(run_child(DOS_ATTRIB_EXE, {"-R", "b.txt"}).code, 0);
    r = run_child(DOS_ATTRIB_EXE, {"*.TXT", "/s"});
    EXPECT_EQ(
        r.out,
        "A      R     C:\\A.TXT\r\nA            C:\\B.TXT\r\nA            C:\\SUB\\C.TXT\r\n");
    struct Refused {
        const char* change;
        const char* why;
    };
    const Refused refused[] = {{"+h", "Cannot set the hidden attribute on this drive"},
                               {"+s", "Cannot set the system attribute on this drive"},
                               {"-a", "Cannot clear the archive attribute on this drive"}};
    for (const Refused& c : refused) {
        r = run_child(DOS_ATTRIB_EXE, {c.change, "B.TXT"});
        EXPECT_EQ(r.err, std::string(c.why) + " - C:\\B.TXT\r\n");
        EXPECT_EQ(r.code, 1);
    }
    // Asking for the state a file already has is accepted: B.TXT shows the archive mark and no
    // system mark, so nothing has to change.
    EXPECT_EQ(run_child(DOS_ATTRIB_EXE, {"+a", "-s", "B.TXT"}).code, 0);
    put("CD.TXT", "x", "d");
    r = run_child(DOS_ATTRIB_EXE, {"+r", "D:\\CD.TXT"});
    EXPECT_EQ(r.err, "Access denied - D:\\CD.TXT\r\n");
    r = run_child(DOS_ATTRIB_EXE, {"NONE.TXT"});
    EXPECT_EQ(r.err, "File not found - NONE.TXT\r\n");
    EXPECT_EQ(r.code, 1);
}

TEST_F(FileCommandTest, MoveMovesFilesRenamesDirectoriesAndCrossesDrives) {
    put("A.TXT", "a");
    put("B.TXT", "b");
    put("C.DOC", "c");
    mkdir("DST");
    mkdir("OLD");
    Ran r = run_child(DOS_MOVE_EXE, {"A.TXT,B.TXT", "DST"});
    EXPECT_EQ(r.out, "c:\\a.txt => c:\\dst\\a.txt [ok]\r\nc:\\b.txt => c:\\dst\\b.txt [ok]\r\n");
    EXPECT_EQ(get("DST/A.TXT"), "a");
    EXPECT_FALSE(exists("A.TXT"));
    r = run_child(DOS_MOVE_EXE, {"OLD", "NEW"});
    EXPECT_EQ(r.out, "c:\\old => c:\\new [ok]\r\n");
    EXPECT_TRUE(exists("NEW"));
    r = run_child(DOS_MOVE_EXE, {"C.DOC", "A:\\"});
    EXPECT_EQ(r.out, "c:\\c.doc => a:\\c.doc [ok]\r\n");
    EXPECT_EQ(get("C.DOC", "a"), "c");
    EXPECT_FALSE(exists("C.DOC"));
    // Over a file: /-Y asks, and the default writes over.
    put("X.TXT", "new");
    r = run_child(DOS_MOVE_EXE, {"/-y", "X.TXT", "DST\\A.TXT"}, "n");
    EXPECT_EQ(r.out, "Overwrite C:\\DST\\A.TXT (Yes/No/All)?N\r\n");
    EXPECT_EQ(get("DST/A.TXT"), "a");
    r = run_child(DOS_MOVE_EXE, {"X.TXT", "DST\\A.TXT"});
    EXPECT_EQ(get("DST/A.TXT"), "new");
    // Errors leave the files where they are.
    r = run_child(DOS_MOVE_EXE, {"DST\\*.TXT", "ONE.TXT"});
    // DST holds A.TXT and B.TXT by now, so the pattern names two sources while ONE.TXT is no
    // directory.
    EXPECT_EQ(r.err, "Cannot move multiple files to a single file\r\n");
    EXPECT_EQ(r.code, 1);
    // A file moved onto itself is an error and must keep its text; removing the target first would
    // lose it.
    r = run_child(DOS_MOVE_EXE, {"DST\\B.TXT", "DST\\B.TXT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(get("DST/B.TXT"), "b");
    r = run_child(DOS_MOVE_EXE, {"NONE.TXT", "DST"});
    EXPECT_EQ(r.err, "File not found - NONE.TXT\r\n");
    EXPECT_EQ(run_child(DOS_MOVE_EXE, {"DST"}).code, 1);
}

} // namespace
