// Batch files in the style DOS users write them, run through the built interpreter with the
// commands installed in C:\DOS on the PATH: a CHOICE menu with an errorlevel ladder, a list of
// files searched with FIND, and an install script with XCOPY and DELTREE.
#include "tests/dos/dos_run.h"

namespace {

using dostest::Ran;

class DosBatchTest : public dostest::DosCommandTest {};

TEST_F(DosBatchTest, ChoiceMenuWithAnErrorlevelLadder) {
    // "if errorlevel n" is true for n and anything above, so the ladder must test the highest code
    // first. With 1 at the top, a 3 would start the games and the menu would never end.
    put("MENU.BAT", "@echo off\r\n"
                    ":menu\r\n"
                    "echo 1. Games\r\n"
                    "echo 2. Letters\r\n"
                    "echo 3. Quit\r\n"
                    "choice /c:123 /n Your choice:\r\n"
                    "if errorlevel 3 goto quit\r\n"
                    "if errorlevel 2 goto letters\r\n"
                    "if errorlevel 1 goto games\r\n"
                    ":games\r\n"
                    "echo Starting the games\r\n"
                    "goto menu\r\n"
                    ":letters\r\n"
                    "echo Starting the letters\r\n"
                    "goto menu\r\n"
                    ":quit\r\n"
                    "echo Bye\r\n");
    const std::string menu = "1. Games\r\n2. Letters\r\n3. Quit\r\nYour choice:";
    // One key string feeds three runs of CHOICE, so each must leave the keys it didn't use for the
    // next. 2 shows the letters, x rings the bell, 1 starts the games and 3 quits.
    const Ran r = shell("menu", "2x13");
    EXPECT_EQ(r.out, menu + "2\r\nStarting the letters\r\n" + menu +
                         "\a1\r\nStarting the games\r\n" + menu + "3\r\nBye\r\n");
}

TEST_F(DosBatchTest, FindOverAListOfFilesInAFile) {
    put("WORK/REPORT.TXT");
    put("WORK/OLD/NOTES.TXT");
    put("WORK/OLD/PIC.BMP");
    // The list is written first and then searched four ways: counted, piped through SORT, tested
    // by errorlevel alone, and inverted without regard to case.
    put("FINDTXT.BAT", "@echo off\r\n"
                       "dir /b /s C:\\WORK > C:\\LIST\r\n"
                       "find /c \".TXT\" C:\\LIST\r\n"
                       "find \"OLD\" < C:\\LIST | sort /r\r\n"
                       "find \"EXE\" C:\\LIST > nul\r\n"
                       "if errorlevel 1 echo No programs in WORK\r\n"
                       "find /v /i \"txt\" C:\\LIST\r\n");
    const Ran r = shell("findtxt");
    // Comparing the list itself first tells a fault in DIR from one in FIND. A directory's own
    // entries come before those of the directories below it.
    EXPECT_EQ(get("LIST"), "C:\\WORK\\OLD\r\nC:\\WORK\\REPORT.TXT\r\nC:\\WORK\\OLD\\NOTES.TXT\r\n"
                           "C:\\WORK\\OLD\\PIC.BMP\r\n");
    // REPORT.TXT and NOTES.TXT make the count of 2. FIND prints the heading for a file named as an
    // argument but not for redirected input, so the sorted lines come without one. The last search
    // keeps the two lines that don't contain "txt" in any case.
    EXPECT_EQ(r.out, "\r\n---------- C:\\LIST: 2\r\n"
                     "C:\\WORK\\OLD\\PIC.BMP\r\nC:\\WORK\\OLD\\NOTES.TXT\r\nC:\\WORK\\OLD\r\n"
                     "No programs in WORK\r\n"
                     "\r\n---------- C:\\LIST\r\nC:\\WORK\\OLD\r\nC:\\WORK\\OLD\\PIC.BMP\r\n");
}

TEST_F(DosBatchTest, InstallScriptWithXcopyAndDeltree) {
    // The last argument puts the file on drive A, the floppy the script installs from; without it,
    // files go to drive C.
    put("SETUP/APP.EXE", "prog", "a");
    put("SETUP/README.TXT", "read me", "a");
    put("SETUP/DATA/LEVEL1.DAT", "1", "a");
    // An empty directory is copied because of /e; /s alone would leave it out, and the script's
    // second DELTREE would have nothing to delete.
    mkdir("SETUP/TEMP", "a");
    put("APP/OLD.DAT", "old");
    put("INSTALL.BAT", "@echo off\r\n"
                       "echo Installing MyApp\r\n"
                       "if exist C:\\APP\\OLD.DAT deltree /y C:\\APP > nul\r\n"
                       "xcopy A:\\SETUP C:\\APP\\ /s /e\r\n"
                       "if errorlevel 1 goto failed\r\n"
                       "deltree /y C:\\APP\\TEMP\r\n"
                       "echo Done.\r\n"
                       "goto end\r\n"
                       ":failed\r\n"
                       "echo Install failed\r\n"
                       ":end\r\n");
    Ran r = shell("install");
    // The first DELTREE writes to nul, so the one "Deleting" line belongs to TEMP. The 3 counts
    // files, not the directories made on the way.
    EXPECT_EQ(r.out,
              "Installing MyApp\r\n"
              "A:\\SETUP\\APP.EXE\r\nA:\\SETUP\\README.TXT\r\nA:\\SETUP\\DATA\\LEVEL1.DAT\r\n"
              "3 File(s) copied\r\n"
              "Deleting C:\\APP\\TEMP...\r\n"
              "Done.\r\n");
    EXPECT_FALSE(exists("APP/OLD.DAT"));
    EXPECT_EQ(get("APP/DATA/LEVEL1.DAT"), "1");
    EXPECT_FALSE(exists("APP/TEMP"));
    // From a floppy with no disk in it, the script says it failed.
    put("INSTALL2.BAT", "@echo off\r\nxcopy B:\\SETUP C:\\APP2\\ /s\r\n"
                        "if errorlevel 1 goto failed\r\necho Done.\r\ngoto end\r\n"
                        ":failed\r\necho Install failed\r\n:end\r\n");
    // XCOPY must end with an errorlevel of at least 1 here, or the script would print "Done."; it
    // must not leave an empty APP2 behind either.
    r = shell("install2");
    EXPECT_EQ(r.out, "0 File(s) copied\r\nInstall failed\r\n");
    EXPECT_FALSE(exists("APP2"));
}

TEST_F(DosBatchTest, TheDosNamesRunOursInAnyCase) {
    // The command is found by its bare name, in mixed case with its extension, and by a full path
    // in lower case.
    for (const char* word : {"find", "FIND", "Find.exe", "c:\\dos\\find"}) {
        const Ran r = shell(std::string("echo one two | ") + word + " \"two\"");
        EXPECT_EQ(r.out, "one two \r\n") << word; // echo keeps the blank before "|"
    }
    EXPECT_EQ(shell("echo b| sort").out, "b\r\n");
    // The two calls are separate runs of the shell, so the second one shows that the date outlives
    // the run that set it. 02-03 is read month first, as February 3.
    EXPECT_EQ(shell("date 02-03-2001").code, 0);
    EXPECT_EQ(shell("date", "\r\n").out,
              "Current date is Sat 02-03-2001\r\nEnter new date (mm-dd-yy): ");
}

} // namespace
