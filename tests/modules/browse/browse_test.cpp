// The file chooser started by the shell (exec_vlm) in the test's process, judged by
// "PARAM.OUT" byte for byte and by the list's lines on the board's plane: a file picked through
// a directory and back up, patterns and directories typed in the box, drives changed through
// the drive list (the floppy with no disk refused), the quick list, save-as with " Si " and
// " No ", the close button, and a missing pointer file.
#include "tests/modules/browse/browse_fixture.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "shell/message.h"

#include <algorithm>
#include <functional>

namespace browsetest {
namespace {

// The PARAM.IN line that opens the chooser in the work tree while the shell's current directory
// stays at the root.
constexpr const char* kWork = "DIR=C:\\WORK";
// What the module returns when its close button ends it, as opposed to 0 after a pick.
constexpr int16_t kExitClosedCode = 4;

// The lines of C:\WORK under "*.*": the drives entry, the way up, the one plain directory, then
// every file and the hidden directory in the order of the directory search.
const std::vector<std::string> kWorkLines = {"[drives]",          "\x91 [Directori anterior]",
                                             "\x91 DOCS",         "\x93 ANNUAL~1.TXT",
                                             "\x93 CACHE~1",      "\x92 EDIT.EXE",
                                             "\x92 GAME.COM",     "! HIDDEN~1.TXT",
                                             "\x93 NOTES.TXT",    "\x92 RUN.BAT",
                                             "\x92 SECRET~1.EXE", "\x94 TOOL.VLM"};

// The DOS current directory, or "error" when it can't be read, so that a failure shows as a plain
// mismatch in the comparison.
std::string cwd() {
    char buf[pc::kDosPathBytes];
    return pc::dos_getcwd(buf, sizeof buf) == 0 ? buf : "error";
}

// Presses are queued with their times before run() starts the module, which then takes them as the
// clock advances. The picture stays on the plane after the module ends, and that is what the
// checks read.
TEST_F(BrowseTest, TheListShowsEveryKindWithItsMarkAndTheCloseButtonAnswersNothing) {
    param_in({kWork});
    close();
    EXPECT_EQ(run(), kExitClosedCode);
    EXPECT_EQ(param_out(), "<none>");
    EXPECT_EQ(cwd(), "C:\\") << "the starting directory is current again";
    // The comparison draws each expected line in its place, compares the ink and puts the pixels
    // back, so the checks can follow one another on one picture.
    expect_rows(kWorkLines);
    // The directory line, "Fitxer" in grey, the title bar of colour 1, the box's white field.
    EXPECT_TRUE(text_shows(kX0 + 25, kY0 + 70, "C:\\WORK", 205, 0, 7));
    EXPECT_TRUE(text_shows(kX0 + 25, kY0 + 40, "Fitxer", 40, 8, 7, bold));
    EXPECT_EQ(at(kX0 + 20, kY0 + 14), 1);
    EXPECT_EQ(at(kX0 + 25 + 100, kY0 + 50 + 14), 15);
}

// One press selects the alias without picking it, and the close button ends the run with the help
// line still drawn.
TEST_F(BrowseTest, ASelectedAliasShowsItsHostNameInTheHelpLine) {
    param_in({kWork});
    row(3); // ANNUAL~1.TXT
    close();
    EXPECT_EQ(run(), kExitClosedCode);
    const std::vector<uint8_t> got(pc::video_plane(), pc::video_plane() + 640 * 480);
    // Drawing the same help again must leave every pixel as it was.
    helpmsg("ANNUAL~1.TXT: Annual report.txt");
    EXPECT_TRUE(std::equal(got.begin(), got.end(), pc::video_plane()));
    // Row 3 is left out because the selected line is drawn on its bar, in other colours than
    // row_shows expects.
    expect_rows(kWorkLines, 3);
}

// Each open() is two presses on one row. In DOCS the rows are the drives entry, the way up,
// LETTER.TXT and REPORT.DOC, so row 1 goes back and row 2 is the letter, while row 2 of C:\WORK is
// DOCS itself.
TEST_F(BrowseTest, PickedThroughADirectoryAndBackUp) {
    param_in({kWork});
    open(2); // DOCS
    open(1); // back up
    open(2);
    open(2); // LETTER.TXT
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(param_out(), reply("LETTER.TXT", "C:\\WORK\\DOCS", "C:\\WORK\\DOCS\\LETTER.TXT"));
    EXPECT_EQ(cwd(), "C:\\");
}

// A pick needs the row already selected: pressing row 6 and then row 9 only moves the selection,
// and the next press on row 9 picks it. A button held down long enough does the work of both
// presses.
TEST_F(BrowseTest, OnePressSelectsAndTheSecondPicks) {
    struct Case {
        const char* what;
        // Kept as a function and not run when the table is built, since the presses are stamped
        // with at_, which restart() sets anew for each case.
        std::function<void()> presses;
        const char* file;
        // Events still queued when the module ends; run() checks the number and then takes them
        // off.
        size_t left_over = 0;
    } cases[] = {
        {"the same row twice", [this] { open(5); }, "EDIT.EXE"},
        {"another row first",
         [this] {
             row(6);
             open(9);
         },
         "RUN.BAT"},
        {"below the last entry, then a row",
         [this] {
             row(11);
             // 125 pixels down is the middle of row 12, one below TOOL.VLM in row 11, the last of
             // the 12 entries. The press must not pick anything.
             click(kListX + 15, kListY + 8 + 125);
             row(11);
         },
         "TOOL.VLM"},
        {"a hidden directory listed as a file", [this] { open(4); }, "CACHE~1"},
        {"held past the selection's wait",
         [this] {
             // Pressed at 10 ms and released at 450 ms, with no second press. The module has
             // picked and ended before the release, which is the one event left over.
             queue_move(at_, kListX + 15, kListY + 8 + kRowPx * 5 + 5);
             queue_button(at_ + 10, 0, true);
             queue_button(at_ + 450, 0, false);
             at_ += kClickStepMs;
         },
         "EDIT.EXE", 1},
        {"selected, scrolled three rows down, pressed again where it went",
         [this] {
             // Five names that sort after TOOL.VLM make the list 17 entries long and leave the
             // first 12 rows as they were. The files stay on the disk, so this case has to be the
             // last.
             for (const char* f :
                  {"WORK/X1.TXT", "WORK/X2.TXT", "WORK/X3.TXT", "WORK/X4.TXT", "WORK/X5.TXT"})
                 shelltest::write_host_file(f, "x");
             row(5);
             click(kListX + (35 + 3) * 6 + 1 + 8, kListY + 16 + 8); // the scroll-down button
             // EDIT.EXE was selected in row 5 and has moved up three rows, to row 2. The selection
             // belongs to the entry and not to the place on the screen, so this press picks it.
             row(2);
         },
         "EDIT.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer left by the case before would otherwise be taken for this one's.
        pc::dos_delete("PARAM.OUT");
        param_in({kWork});
        restart();
        c.presses();
        EXPECT_EQ(run(c.left_over), 0);
        EXPECT_EQ(param_out(), reply(c.file, "C:\\WORK", std::string("C:\\WORK\\") + c.file));
    }
}

// A typed pattern filters the files but not the directories, so DOCS stays under "*.TXT". A drive
// or directory can be typed in front, or alone. A place that doesn't exist ("NOSUCH\", "Q:\")
// leaves the list of C:\WORK as it was. A root has no way up, which puts DISK.TXT in row 1.
TEST_F(BrowseTest, TheBoxTakesPatternsDirectoriesAndDrives) {
    struct Case {
        const char* typed;
        // Only these rows are compared: further entries below them are not looked at.
        std::vector<std::string> lines; // the list after it
        int pick;                       // the row then picked, or -1 for the close button
        std::string out;
    } cases[] = {
        {"*.TXT",
         {"[drives]", "\x91 [Directori anterior]", "\x91 DOCS", "\x93 ANNUAL~1.TXT",
          "! HIDDEN~1.TXT", "\x93 NOTES.TXT"},
         5,
         reply("NOTES.TXT", "C:\\WORK", "C:\\WORK\\NOTES.TXT")},
        {"DOCS\\*.DOC",
         {"[drives]", "\x91 [Directori anterior]", "\x93 REPORT.DOC"},
         2,
         reply("REPORT.DOC", "C:\\WORK\\DOCS", "C:\\WORK\\DOCS\\REPORT.DOC")},
        {"a:", {"[drives]", "\x93 DISK.TXT"}, 1, reply("DISK.TXT", "A:\\", "A:\\DISK.TXT")},
        {"\\", {"[drives]", "\x91 WORK"}, -1, "<none>"},
        {"NOSUCH\\", kWorkLines, 5, reply("EDIT.EXE", "C:\\WORK", "C:\\WORK\\EDIT.EXE")},
        {"Q:\\", kWorkLines, 6, reply("GAME.COM", "C:\\WORK", "C:\\WORK\\GAME.COM")},
        {"B:", {"[drives]"}, -1, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pc::dos_delete("PARAM.OUT");
        param_in({kWork, "FLAGS=aDps"});
        restart();
        type_box(c.typed);
        if (c.pick >= 0)
            open(c.pick);
        else
            close();
        EXPECT_EQ(run(), c.pick >= 0 ? 0 : kExitClosedCode);
        EXPECT_EQ(param_out(), c.out);
        // With the close button pick is -1, which matches no row, so every line given is checked.
        expect_rows(c.lines, c.pick);
        EXPECT_EQ(cwd(), "C:\\");
    }
}

// Choosing B: with no disk in it brings C:\WORK back, shown by row 5 being EDIT.EXE again.
// Choosing C: returns to the directory current on that drive, not to its root.
TEST_F(BrowseTest, TheDriveListOffersEveryDriveAndRefusesTheEmptyFloppy) {
    struct Case {
        const char* what;
        int drive_row; // the drive chosen, or -1 for the close button in the drive list
        int pick;
        std::string out;
    } cases[] = {
        {"A: with its disk", 0, 1, reply("DISK.TXT", "A:\\", "A:\\DISK.TXT")},
        {"B: without one: C:\\WORK again", 1, 5,
         reply("EDIT.EXE", "C:\\WORK", "C:\\WORK\\EDIT.EXE")},
        {"C:, where C:\\WORK is current", 2, 9, reply("RUN.BAT", "C:\\WORK", "C:\\WORK\\RUN.BAT")},
        {"closed in the drive list", -1, -1, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_delete("PARAM.OUT");
        param_in({kWork});
        restart();
        // Row 0 is "[drives]"; opening it replaces the files with the drives, and the next rows
        // pressed are counted in that list.
        open(0);
        if (c.drive_row >= 0) {
            open(c.drive_row);
            open(c.pick);
            EXPECT_EQ(run(), 0);
        } else {
            close();
            EXPECT_EQ(run(), kExitClosedCode);
            EXPECT_TRUE(row_shows(0, "Floppy (A:)"));
            EXPECT_TRUE(row_shows(1, "Floppy (B:)"));
            EXPECT_TRUE(row_shows(2, "Hard Disk (C:)"));
            EXPECT_TRUE(text_shows(kX0 + 25, kY0 + 70, "Drives:", 205, 0, 7));
        }
        EXPECT_EQ(param_out(), c.out);
        EXPECT_EQ(cwd(), "C:\\");
    }
}

// Directories come first, then the matches in the order of BROWSE.APP. The two "Texts" lines are
// ANNUAL~1.TXT and NOTES.TXT, told apart only by their row, so picking row 6 must answer
// NOTES.TXT; the hidden text is not listed. The check box turns the list off under "ADPs" and on
// under "ADps", and does nothing when the first letter is small.
TEST_F(BrowseTest, TheQuickListShowsItsDescriptionsAndItsBoxSwitchesItOff) {
    shelltest::write_host_file("BROWSE.APP", "EDIT.EXE=Text editor\r\n*.BAT=#Batch\r\n"
                                             "NONE.EXE=Not there\r\n*.TXT=Texts\r\n");
    const std::vector<std::string> quick = {"[drives]",           "\x91 [Directori anterior]",
                                            "\x91 DOCS",          "\x92 Text editor",
                                            "\x92 Batch RUN.BAT", "\x93 Texts",
                                            "\x93 Texts"};
    struct Case {
        const char* flags;
        bool press_check;
        std::vector<std::string> lines;
        int pick;
        const char* file;
    } cases[] = {
        {"ADPs", false, quick, 4, "RUN.BAT"},
        {"ADPs", true, kWorkLines, 11, "TOOL.VLM"},
        {"aDPs", true, quick, 6, "NOTES.TXT"}, // the box may not be pressed
        {"ADps", true, quick, 3, "EDIT.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + (c.press_check ? " pressed" : ""));
        pc::dos_delete("PARAM.OUT");
        param_in({kWork, std::string("FLAGS=") + c.flags});
        restart();
        if (c.press_check) click(kCheckX, kCheckY);
        open(c.pick);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(param_out(), reply(c.file, "C:\\WORK", std::string("C:\\WORK\\") + c.file));
        expect_rows(c.lines, c.pick);
    }
}

// With the fourth flag on, a plain file name typed in the box is asked about, whether the file
// exists or not; a pattern or a directory only changes the list. After " Si " the name is the
// answer, with any typed directory applied: "..\NEW.TXT" from DOCS gives C:\WORK. After " No " the
// chooser goes on and a row can still be picked.
TEST_F(BrowseTest, SaveAsGivesATypedNameBackAfterSiAndListsItAfterNo) {
    struct Case {
        const char* typed;
        // Whether the confirmation is expected; if not, no press is queued for its buttons, as it
        // would land on the list.
        bool asked;
        bool yes;
        int pick;
        std::string out;
    } cases[] = {
        {"NEW.TXT", true, true, -1, reply("NEW.TXT", "C:\\WORK\\DOCS", "C:\\WORK\\DOCS\\NEW.TXT")},
        {"LETTER.TXT", true, false, 2,
         reply("LETTER.TXT", "C:\\WORK\\DOCS", "C:\\WORK\\DOCS\\LETTER.TXT")},
        {"..\\NEW.TXT", true, true, -1, reply("NEW.TXT", "C:\\WORK", "C:\\WORK\\NEW.TXT")},
        {"*.DOC", false, false, 2,
         reply("REPORT.DOC", "C:\\WORK\\DOCS", "C:\\WORK\\DOCS\\REPORT.DOC")},
        {"..\\", false, false, 5, reply("EDIT.EXE", "C:\\WORK", "C:\\WORK\\EDIT.EXE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pc::dos_delete("PARAM.OUT");
        param_in({"DIR=C:\\WORK\\DOCS", "FLAGS=ADpS"});
        restart();
        type_box(c.typed);
        if (c.asked) click(c.yes ? kYesX : kNoX, c.yes ? kYesY : kNoY);
        if (c.pick >= 0) open(c.pick);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(param_out(), c.out);
        EXPECT_EQ(cwd(), "C:\\");
    }
    // Closed in the confirmation: nothing is answered.
    pc::dos_delete("PARAM.OUT");
    // PARAM.IN is still the one of the last case, so save-as stays on and the directory is DOCS.
    restart();
    type_box("NEW.TXT");
    close();
    EXPECT_EQ(run(), kExitClosedCode);
    EXPECT_EQ(param_out(), "<none>");
    EXPECT_TRUE(text_shows(kX0 + 50, kY0 + 80, "Desar com...", 80, 1, 7, bold));
}

// A directory called PARAM.OUT makes the creation of the file fail after a valid pick. Two
// messages are then expected, in this order, each closed with its one button.
TEST_F(BrowseTest, AnAnswerThatCannotBeWrittenIsSaidAndEndsWithThree) {
    param_in({kWork});
    fs::create_directory("PARAM.OUT"); // nothing can be created under its name
    open(5);
    answer({{"I can't write PARAM.OUT", "The disk may be full", " Ok ", nullptr, 1},
            {"An error has been", "detected", " Ok ", nullptr, 1}},
           at_ + 1000);
    EXPECT_EQ(run(), 3);
    EXPECT_TRUE(fs::is_directory("PARAM.OUT"));
    EXPECT_EQ(cwd(), "C:\\");
}

// The module must find out that it lacks memory before it touches the screen.
TEST_F(BrowseTest, WithoutRoomForItsTablesItEndsWithSevenBeforeItDraws) {
    param_in({kWork});
    // Far memory spent down to room for a start but not for the four blocks (20356 bytes).
    constexpr uint32_t kLeftBytes = 12000, kChunkBytes = 1024;
    std::vector<void*> spent;
    // Takes 1 KB blocks until no more than 13024 bytes are left, which is below the 20356 the
    // tables need.
    while (pc::farcoreleft() > kLeftBytes + kChunkBytes)
        spent.push_back(pc::farmalloc(kChunkBytes));
    planetest::fill_plane(planetest::kBackground);
    // Started directly and not through run(), so the plane is filled by hand and must come back
    // unchanged.
    EXPECT_EQ(pc::dos_exec("BROWSE.VLM", nullptr), 7);
    EXPECT_TRUE(planetest::plane_is(planetest::picture())) << "nothing drawn";
    EXPECT_EQ(param_out(), "<none>");
    for (void* p : spent) pc::farfree(p);
}

// With no PARAM.IN the chooser opens in the current directory, here the root, so the list has no
// way up.
TEST_F(BrowseTest, WithoutParamInItOpensAtItsDefaultsAndWithoutThePointerFileItEndsWithSix) {
    close();
    EXPECT_EQ(run(), kExitClosedCode);
    EXPECT_EQ(at(kX0 + 20, kY0 + 14), 1) << "the window at (200, 50)";
    expect_rows({"[drives]", "\x91 WORK", "\x94 BROWSE.VLM", "\x93 ERROR.LOG"});
    // Without "BROWSE.APP" the quick list switched on holds the drives and directories alone.
    restart();
    // The quick list is off by default, so this press switches it on.
    click(kCheckX, kCheckY);
    close();
    EXPECT_EQ(run(), kExitClosedCode);
    // The empty third line checks that the row is blank, so no file is listed after WORK.
    expect_rows({"[drives]", "\x91 WORK", ""});

    // Done last, since the runs above need this file to start.
    pc::dos_delete(herencia::kPointerFile);
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(pc::dos_exec("BROWSE.VLM", nullptr), 6);
    EXPECT_TRUE(planetest::plane_is(planetest::picture())) << "nothing drawn";
}

} // namespace
} // namespace browsetest
