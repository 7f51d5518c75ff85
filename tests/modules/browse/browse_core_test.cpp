// The file chooser's parts in the test's process, its table pointers on the shell's own
// routines: the marks of every kind of entry, "FLAGS" in each form, the "#" rule and the cut
// of long list lines, a list of 198 entries and no more (said in the help line, and only when
// something was left out), hostile "PARAM.IN" and "BROWSE.APP", and PATH joined at a root.
#include "modules/browse/browse.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "shell/taula.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace browsetest {
namespace {

namespace fs = std::filesystem;
using browse::bw;

// The parameter files the chooser has open, so that a test finds one it left open and closes
// it.
std::vector<int16_t> g_opened;
// A failed open returns a negative handle and is not recorded, so TearDown closes real handles
// only.
int16_t openpar_kept(const char* file, int16_t st) {
    const int16_t h = ::openpar(file, st);
    if (h >= 0) g_opened.push_back(h);
    return h;
}
// The handle is forgotten by value before it is closed, since a later open may be given the same
// number.
int16_t closepar_kept(int16_t fp) {
    std::erase(g_opened, fp);
    return ::closepar(fp);
}

// Lends the module's global state bw tables that belong to the fixture, so the list and quick-list
// routines run without the module being started. The arrays live as long as one test, and SetUp
// must point bw at them again for the next.
class BrowseCoreTest : public shelltest::ShellTest {
  protected:
    // The order matters: the whole routine table is bound first and the two recording wrappers are
    // put over it afterwards, as the binding would otherwise overwrite them. In the same way bw is
    // reset before its pointers are set, because the reset clears them.
    void SetUp() override {
        ShellTest::SetUp();
// Turns each table entry into one assignment to the module's pointer of that name; the entry's
// number n is not used.
#define BIND(n, name, expr) vlm::name = expr;
        VLM_TAULA_ENTRIES(BIND)
#undef BIND
        vlm::openpar = &openpar_kept;
        vlm::closepar = &closepar_kept;
        bw = browse::BROWSE{};
        bw.file = file_.data();
        bw.desc = desc_.data();
        bw.dic = dic_.data();
        std::memcpy(tiny_font_.data(), tiny_, sizeof tiny_);
        bw.tiny = tiny_font_.data();
        acfnt = bold;
        winset(&bw.wp, 200, 50, 500, 300, 0x1F, "t");
        fs::create_directory("WORK");
        ASSERT_EQ(pc::dos_chdir("WORK"), 0);
        getcwd();
    }
    // The check is an EXPECT, so a failure still lets the loop close what was left open, before
    // the shell's own clean-up. Clearing the list matters because it is a global that outlives the
    // test.
    void TearDown() override {
        EXPECT_TRUE(g_opened.empty()) << "every parameter file the chooser opened is closed";
        for (int16_t h : g_opened) pc::dos_close(h);
        g_opened.clear();
        ShellTest::TearDown();
    }
    static void getcwd() {
        browse::getcwd_shown();
    }
    // Goes through the host's file system, so the name may be a long or lower-case one that DOS
    // programs see under another form.
    static void put(const std::string& name) {
        shelltest::write_host_file("WORK/" + name, "x");
    }
    // True when the plane is what helpmsg draws for help (the help line is the shell's).
    static bool help_shows(const char* help) {
        // The plane is copied first, then help is drawn over it: if nothing changes, that text was
        // already there. The call leaves help on the screen, so the next check starts from this
        // line and not from an empty one.
        const std::vector<uint8_t> got(pc::video_plane(), pc::video_plane() + 640 * 480);
        helpmsg(help);
        return std::equal(got.begin(), got.end(), pc::video_plane());
    }
    // Copies the bw.n lines as they are shown, mark included; files() gives the names behind the
    // same indices.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int i = 0; i < bw.n; ++i) out.emplace_back(bw.desc[i]);
        return out;
    }
    static std::vector<std::string> files() {
        std::vector<std::string> out;
        for (int i = 0; i < bw.n; ++i) out.emplace_back(bw.file[i]);
        return out;
    }

    // The three tables start as zeros, which the test of 300 quick-list lines relies on when it
    // looks at slot 198. They therefore need at least 199 slots.
    std::array<char[browse::kFileBytes], browse::kTableSlots> file_{};
    std::array<char[browse::kDescBytes], browse::kTableSlots> desc_{};
    std::array<browse::DICENTRY, browse::kTableSlots> dic_{};
    std::array<uint8_t, browse::kTinyBytes> tiny_font_{};
};

TEST(BrowseMarks, EveryKindOfEntryGetsItsMark) {
    struct Case {
        const char* name;
        // The DOS attribute byte: 0x01 read-only, 0x02 hidden, 0x04 system, 0x10 directory, 0x20
        // archive.
        uint8_t attrib;
        char mark;
    } cases[] = {
        {"EDIT.EXE", 0x20, '\x92'},  {"GAME.COM", 0x20, '\x92'}, {"RUN.BAT", 0x20, '\x92'},
        {"edit.exe", 0x20, '\x92'},  {"RUN.Bat", 0x00, '\x92'},  {"TOOL.VLM", 0x20, '\x94'},
        {"tool.vlm", 0x21, '\x94'},  {"HIDE.EXE", 0x22, '\x92'}, {"HIDE.EXE", 0x02, '\x92'},
        {"HIDE.VLM", 0x02, '\x94'},  {"HIDE.TXT", 0x02, '!'},    {"HIDE.TXT", 0x22, '!'},
        {"HIDE", 0x22, '!'},         {"RO.TXT", 0x21, '\x93'},   {"HRO.TXT", 0x23, '\x93'},
        {"HSYS.TXT", 0x06, '\x93'},  {"CACHE~1", 0x12, '\x93'},  {"DIR.EXE", 0x12, '\x92'},
        {"NOTES.TXT", 0x20, '\x93'}, {"NOEXT", 0x00, '\x93'},    {"X.EX", 0x20, '\x93'},
        {"X.EXEE", 0x20, '\x93'},    {"EXE", 0x20, '\x93'},      {".EXE", 0x20, '\x92'},
    };
    // The attribute is widened to int for the message, as a uint8_t would be printed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(browse::mark_of(c.name, c.attrib), c.mark)
            << c.name << " " << static_cast<int>(c.attrib);
}

// Each letter counts in its own place only. "DAPS" has D where A belongs and A where D belongs, so
// the first two are off and the last two on. A short value leaves the rest off, "A\0PS" ends at
// its zero byte, and letters after the fourth are ignored.
TEST(BrowseFlags, EachPositionIsOnOnlyForItsUpperCaseLetter) {
    struct Case {
        const char* value;
        int atr, dir, app, sav;
    } cases[] = {
        {"ADPS", 1, 1, 1, 1},  {"ADps", 1, 1, 0, 0}, {"adps", 0, 0, 0, 0}, {"aDps", 0, 1, 0, 0},
        {"ADPs", 1, 1, 1, 0},  {"ADpS", 1, 1, 0, 1}, {"", 0, 0, 0, 0},     {"A", 1, 0, 0, 0},
        {"AD", 1, 1, 0, 0},    {"DAPS", 0, 0, 1, 1}, {"xDxS", 0, 1, 0, 1}, {"ADPSADPS", 1, 1, 1, 1},
        {"A\0PS", 1, 0, 0, 0}, {"1234", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const browse::FLAGS f = browse::flags_of(c.value);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Comparing arrays shows all four flags when one is wrong.
        EXPECT_EQ((std::array<int, 4>{f.atr, f.dir, f.app, f.sav}),
                  (std::array<int, 4>{c.atr, c.dir, c.app, c.sav}))
            << c.value;
    }
}

// The backslash is added unless the directory already ends in one, as a root does; an empty
// directory still gets it.
TEST(BrowsePath, PathJoinsWithOneBackslash) {
    struct Case {
        const char *dir, *name, *path;
    } cases[] = {
        {"C:\\", "CONFIG.SYS", "C:\\CONFIG.SYS"},
        {"A:\\", "DISK.TXT", "A:\\DISK.TXT"},
        {"C:\\DOCS", "LETTER.TXT", "C:\\DOCS\\LETTER.TXT"},
        {"C:\\DOCS\\", "X", "C:\\DOCS\\X"},
        {"", "X", "\\X"},
    };
    for (const Case& c : cases) {
        char out[64];
        browse::join_path(c.dir, c.name, out, sizeof out);
        EXPECT_STREQ(out, c.path);
    }
    // "C:\DOCS" and its zero byte fill the 8 bytes exactly, so neither the separator nor the name
    // finds room and the result must still be ended.
    char small[8];
    browse::join_path("C:\\DOCS", "LETTER.TXT", small, sizeof small);
    EXPECT_STREQ(small, "C:\\DOCS");
}

// Without "#" a line shows the description alone; with it, the file's name follows. The mark and
// its blank take 2 of the 34 characters, leaving 32: the *.BAT text, kept with 34, loses two more
// on its line, and the *.VLM text is 32 long, so TOOL.VLM does not show at all. "Twice, in small
// letters EDIT.EXE" fits exactly.
TEST_F(BrowseCoreTest, QuickListLinesFollowTheHashRuleAndAreCutToTheirLine) {
    for (const char* f : {"EDIT.EXE", "NOTES.TXT", "A.TXT", "RUN.BAT", "TOOL.VLM"}) put(f);
    shelltest::write_host_file("BROWSE.APP",
                               "EDIT.EXE=Text editor\r\n"
                               "*.TXT=#Texts\r\n"
                               "*.BAT=A description much longer than the thirty-four kept\r\n"
                               "*.VLM=#Modules of the system, long ones\r\n"
                               "C:\\DOS\\*.*=Another directory\r\n"
                               "=no name\r\n"
                               "NOTHING.EXE=Not there\n"
                               "edit.exe=#Twice, in small letters");
    bw.cfg = browse::flags_of("ADPs");
    ASSERT_EQ(pc::dos_chdir("\\"), 0); // BROWSE.APP is read where the module starts
    browse::getapps();
    ASSERT_EQ(pc::dos_chdir("WORK"), 0);
    // Lines with no name, with another directory or with a missing file are read and counted too;
    // they drop out later, when the list is made.
    EXPECT_EQ(bw.noapp, 8);
    EXPECT_STREQ(bw.dic[2].d, "A description much longer than the");
    EXPECT_EQ(std::strlen(bw.dic[2].d), 34u);
    browse::getfiles();
    // Entries follow the order of the quick list, and the files matching one pattern follow the
    // directory search. EDIT.EXE is listed twice because two lines name it.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[drives]", "\x91 [Directori anterior]", "\x92 Text editor",
                                        "\x93 Texts A.TXT", "\x93 Texts NOTES.TXT",
                                        "\x92 A description much longer than t",
                                        "\x94 Modules of the system, long ones",
                                        "\x92 Twice, in small letters EDIT.EXE"}));
    // The names are the files' own, not the text of the quick list: the line "edit.exe" gives
    // EDIT.EXE.
    EXPECT_EQ(files(), (std::vector<std::string>{"[drives]", "..", "EDIT.EXE", "A.TXT", "NOTES.TXT",
                                                 "RUN.BAT", "TOOL.VLM", "EDIT.EXE"}));
    for (int i = 0; i < bw.n; ++i) EXPECT_LE(std::strlen(bw.desc[i]), 34u) << bw.desc[i];
    EXPECT_FALSE(bw.cut);
}

// "[drives]" and ".." take two of the 198 places, which leaves 196 for files: 196 files just fit,
// and the 197th is the first to be left out.
TEST_F(BrowseCoreTest, AListHoldsAtMost198EntriesAndSaysWhenItIsCut) {
    struct Case {
        int files;
        int shown;
        bool cut;
    } cases[] = {{196, 198, false}, {197, 198, true}, {250, 198, true}, {10, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Every case starts from an empty directory, or the 250 files of one case would be counted
        // in the next, which expects 12 entries.
        fs::remove_all("WORK");
        fs::create_directory("WORK");
        // Numbers from 1000 up keep four digits, so the order of the names is also the order of
        // the numbers.
        for (int i = 0; i < c.files; ++i) put("F" + std::to_string(1000 + i) + ".TXT");
        bw.cfg = browse::flags_of("ADps");
        std::strcpy(bw.atrib, "*.*");
        browse::getfiles();
        EXPECT_EQ(bw.n, c.shown);
        EXPECT_EQ(bw.cut, c.cut);
        EXPECT_STREQ(bw.desc[0], "[drives]");
        EXPECT_STREQ(bw.file[2], "F1000.TXT") << "the first ones, in the search's order";
        // Two entries come before the files, so entry n - 1 is file n - 3. With 198 entries that
        // is F1195.TXT, the 196th file.
        EXPECT_STREQ(bw.file[bw.n - 1], ("F" + std::to_string(1000 + bw.n - 3) + ".TXT").c_str());
        // The case of 10 files follows two cut ones, so it passes only if the earlier message has
        // been wiped from the help line.
        EXPECT_TRUE(help_shows(c.cut ? "List cut: only the first 198 entries are shown" : ""));
    }
    // 300 quick-list lines: 198 read, each ended within its fields.
    std::string apps;
    // Names of 32 characters or more and descriptions of 60 both exceed their fields, which keep
    // 12 (an 8.3 name with its dot) and 34.
    for (int i = 0; i < 300; ++i)
        apps +=
            "N" + std::to_string(i) + std::string(30, 'x') + "=" + std::string(60, 'd') + "\r\n";
    ASSERT_EQ(pc::dos_chdir("\\"), 0);
    shelltest::write_host_file("BROWSE.APP", apps);
    browse::getapps();
    EXPECT_EQ(bw.noapp, 198);
    for (int i = 0; i < bw.noapp; ++i) {
        EXPECT_EQ(std::strlen(bw.dic[i].f), 12u);
        EXPECT_EQ(std::strlen(bw.dic[i].d), 34u);
    }
    EXPECT_EQ(bw.dic[198].f[0], 0) << "nothing written past the lines read";
}

// Titles are cut to 29 characters and patterns to 34, but a directory too long is dropped whole:
// 65 characters are kept, and 70 give an empty one. A pattern loses its drive and directory, and
// if no name is left "*.*" stands. The second ATRIB line in "a place alone" changes nothing. 65535
// is -1 in 16 bits and gives the default 200, while 70000 is held to 209.
TEST_F(BrowseCoreTest, HostileParamInIsCutAndKeptOnTheScreen) {
    const std::string title60(60, 'T'), atrib50(50, 'a'), dir65 = "C:\\" + std::string(62, 'D'),
                                                          dir70 = "C:\\" + std::string(67, 'D');
    struct Case {
        const char* what;
        std::string file; // "<none>": no PARAM.IN
        std::string title, atrib, dir;
        int x0, y0;
        std::array<int, 4> flags;
    } cases[] = {
        {"no file", "<none>", "Browse v4.0", "*.*", "", 200, 50, {1, 1, 0, 0}},
        {"empty", "", "Browse 4.0", "*.*", "", 200, 50, {1, 1, 0, 0}},
        {"every key",
         "TITLE=Pick\r\nATRIB=*.EXE\r\nDIR=C:\\WORK\r\nX0=10\r\nY0=20\r\nFLAGS=aDPS\r\n",
         "Pick",
         "*.EXE",
         "C:\\WORK",
         10,
         20,
         {0, 1, 1, 1}},
        {"long texts",
         "TITLE=" + title60 + "\nATRIB=" + atrib50 + "\nDIR=" + dir65 + "\n",
         title60.substr(0, 29),
         atrib50.substr(0, 34),
         dir65,
         200,
         50,
         {1, 1, 0, 0}},
        {"a directory past its field",
         "DIR=" + dir70 + "\r\n",
         "Browse 4.0",
         "*.*",
         "",
         200,
         50,
         {1, 1, 0, 0}},
        {"a pattern with a place",
         "ATRIB=C:\\DOS\\*.EXE\r\n",
         "Browse 4.0",
         "*.EXE",
         "",
         200,
         50,
         {1, 1, 0, 0}},
        {"a place alone",
         "ATRIB=C:\\DOS\\\r\nATRIB=X\r\n",
         "Browse 4.0",
         "*.*",
         "",
         200,
         50,
         {1, 1, 0, 0}},
        {"a name that reads as a place again",
         "ATRIB=::::::::\r\n",
         "Browse 4.0",
         "*.*",
         "",
         200,
         50,
         {1, 1, 0, 0}},
        {"empty values", "TITLE=\r\nATRIB=\r\nFLAGS=\r\n", "", "*.*", "", 200, 50, {0, 0, 0, 0}},
        {"corners off the screen",
         "X0=9999\r\nY0=400\r\n",
         "Browse 4.0",
         "*.*",
         "",
         339,
         209,
         {1, 1, 0, 0}},
        {"corner past 16 bits",
         "X0=65535\r\nY0=70000\r\n",
         "Browse 4.0",
         "*.*",
         "",
         200,
         209,
         {1, 1, 0, 0}},
        {"zero bytes and no line end",
         std::string("TITLE=a\0b\r\nFLAGS=AD", 19),
         "a",
         "*.*",
         "",
         200,
         50,
         {1, 1, 0, 0}},
        {"no = anywhere", std::string(5000, 'x'), "Browse 4.0", "*.*", "", 200, 50, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_chdir("\\");
        fs::remove("PARAM.IN");
        if (c.file != "<none>") shelltest::write_host_file("PARAM.IN", c.file);
        // The fields are filled with letters and no zero byte, so a text that getparams failed to
        // set or to end would show up in the comparison.
        std::memset(bw.title, 'z', sizeof bw.title);
        std::memset(bw.atrib, 'z', sizeof bw.atrib);
        char dir[browse::kDirKeyBytes];
        std::memset(dir, 'z', sizeof dir);
        browse::getparams(dir, sizeof dir);
        EXPECT_EQ(std::string(bw.title), c.title);
        EXPECT_EQ(std::string(bw.atrib), c.atrib);
        EXPECT_EQ(std::string(dir), c.dir);
        EXPECT_EQ(bw.x0, c.x0);
        EXPECT_EQ(bw.y0, c.y0);
        EXPECT_EQ((std::array<int, 4>{bw.cfg.atr, bw.cfg.dir, bw.cfg.app, bw.cfg.sav}), c.flags);
    }
}

// Only a name that DOS had to shorten has a host name worth showing; "readme.txt" differs from
// README.TXT in its letters alone and gets no help. The alias comes first in the cases, so the
// next one also checks that its text is wiped.
TEST_F(BrowseCoreTest, TheHelpLineShowsTheHostNameOfASelectedAlias) {
    put("Annual report.txt");
    put("NOTES.TXT");
    put("readme.txt");
    bw.cfg = browse::flags_of("ADps");
    std::strcpy(bw.atrib, "*.*");
    browse::getfiles();
    ASSERT_EQ(files(), (std::vector<std::string>{"[drives]", "..", "ANNUAL~1.TXT", "NOTES.TXT",
                                                 "README.TXT"}));
    struct Case {
        int entry;
        const char* help;
    } cases[] = {{2, "ANNUAL~1.TXT: Annual report.txt"}, {3, ""}, {4, ""}, {0, ""}, {1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        browse::show_help(static_cast<int16_t>(c.entry));
        EXPECT_TRUE(help_shows(c.help));
    }
}

// Checks the quick list supplied with the program, not one made up here, so an edit to that file
// that would be cut on screen fails this test.
TEST_F(BrowseCoreTest, OurQuickListFitsItsLinesWhole) {
    ASSERT_EQ(pc::dos_chdir("\\"), 0);
    fs::copy_file(fs::path(VOLPANE_DATA_DIR) / "BROWSE.APP", "BROWSE.APP");
    const std::string text = shelltest::read_text("BROWSE.APP");
    browse::getapps();
    // Lines are counted as line ends plus one. The file finishes with a line end, so an empty last
    // entry is counted, and the loop below stops before it.
    EXPECT_EQ(bw.noapp, std::count(text.begin(), text.end(), '\n') + 1) << "the last, empty";
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "DOS text";
    for (int i = 0; i + 1 < bw.noapp; ++i) {
        const browse::DICENTRY& e = bw.dic[i];
        EXPECT_GT(std::strlen(e.f), 0u);
        // 34 characters less the mark and its blank.
        EXPECT_LE(std::strlen(e.d), 32u) << e.d << ": the line shows it whole";
        EXPECT_EQ(std::strpbrk(e.f, ":\\/"), nullptr) << e.f;
    }
}

} // namespace
} // namespace browsetest
