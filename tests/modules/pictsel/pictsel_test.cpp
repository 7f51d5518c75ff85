// The icon chooser started by the shell (exec_vlm) in the test's process: an icon of VL9.ICN
// picked on its second page; "NUM" for places and pages, a press on an empty place; the page
// buttons of 14, 15 and 300 icons (254 offered); save-as mode with its creation menu and
// dialogs, then the icon saved with saveicn and the library checked byte for byte; the label
// beside the file box; the file list; hostile "PARAM.IN" and ".ICN" files. Presses and keys
// are queued on the board's clock; pixels are read from the board's plane; "PARAM.OUT" is
// checked byte for byte.
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/module.h"
#include "shell/taula.h"
#include "tests/modules/module_fixture.h"
#include "toolkit/icon.h"
#include "toolkit/icon_save.h"
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef PICTSEL_MODULE
#error "PICTSEL_MODULE names the module"
#endif
#ifndef VOLPANE_DATA_DIR
#error "VOLPANE_DATA_DIR names the build's data files"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "PICTSEL.VLM";
constexpr const char* kLib = "LIB.ICN";

// The window at its default corner, and points on its parts.
constexpr int kX1 = 100, kY1 = 100, kX2 = kX1 + 400, kY2 = kY1 + 200;
constexpr int kCloseX = kX2 - 25 + 6, kCloseY = kY1 + 6 + 6;
constexpr int kDownX = kX2 - 26 + 6, kDownY = kY1 + 80 + 6;
constexpr int kUpX = kX2 - 26 + 6, kUpY = kY1 + 66 + 6;
constexpr int kFileBoxX = kX1 + 75, kFileBoxY = kY1 + 48;
constexpr int kSaveAsX = kX1 + 270, kSaveAsY = kY1 + 40;
constexpr int kListX = kX1 + 70, kListY = kY1 + 40 + 18; // the file list's corner

constexpr uint8_t kPanel = 7, kLabelInk = 1, kMessageInk = 8, kFrame = 12;

// The top-left pixel of place p of the page, for a window at (x1, y1).
int place_x(int p, int x1 = kX1) {
    return x1 + 30 + 50 * (p % 7);
}
int place_y(int p, int y1 = kY1) {
    return y1 + 80 + 60 * (p / 7);
}

// The colour of every pixel of fixture icon k but its transparent top-left one.
uint8_t colour_of(int k) {
    return static_cast<uint8_t>(1 + k % 14 + (k % 14 >= 6)); // 1..15, never the panel's 7
}

std::string word(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string name_field(const std::string& n) {
    std::string f(kIcnNameBytes, '\0');
    f.replace(0, std::min<size_t>(n.size(), kIcnNameBytes), n.substr(0, kIcnNameBytes));
    return f;
}

// The record of fixture icon k: named "I<k>", all colour_of(k) but its top-left pixel.
std::string record(int k, const std::string& name = "") {
    std::string img(kIconBytes, static_cast<char>(colour_of(k)));
    img[0] = static_cast<char>(kIconTransparent);
    return name_field(name.empty() ? "I" + std::to_string(k) : name) + img;
}

// A library of n fixture icons whose header claims count (n when -1).
std::string library(int n, int count = -1, int version = 0x00FF) {
    std::string b = word(version) + word(count < 0 ? n : count);
    for (int k = 0; k < n; ++k) b += record(k);
    return b;
}

// The answer the chooser writes, byte for byte.
std::string param_out(const std::string& file, const std::string& icon, int num) {
    return "FILE=" + file + "\r\nICON=" + icon + "\r\nNUM=" + std::to_string(num) + "\r\n";
}

class PictselTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        set_up_module(PICTSEL_MODULE, kModule, {});
    }
    void place(int p) { click(place_x(p) + 16, place_y(p) + 16); }
    void down(int times = 1) {
        for (int i = 0; i < times; ++i) click(kDownX, kDownY);
    }
    // Entry i of the creation menu of a window whose corner is (x1, y1).
    void create(int i, int x1 = kX1, int y1 = kY1) {
        click(x1 + 270 + 10, y1 + 40 + 8);
        choose(menu_entry(x1 + 270, y1 + 40, i));
    }
    // A name typed into a dialog's box, then Enter.
    void name(const std::string& s) {
        type(s.c_str());
        key(pc::kKeyEnter);
        at_ += kModuleClickStepMs;
    }
    void close() { click(kCloseX, kCloseY); }
    // Row k of the file list, pressed.
    void list_row(int k) { click(kListX + 10, kListY + 8 + 10 * k + 5); }
    static void param_in(const std::string& text) { write_host_file("PARAM.IN", text); }
    static std::string out() { return dos_file("PARAM.OUT"); }

    // Whether the label beside the file box reads "Fitxer" (6 characters) rather than "File"
    // (4): the test's bold font gives every character 5 pixels.
    static bool label_fitxer() {
        EXPECT_GT(count(kX1 + 30, kY1 + 43, kX1 + 49, kY1 + 52, kLabelInk), 0) << "a label";
        return count(kX1 + 50, kY1 + 43, kX1 + 65, kY1 + 52, kLabelInk) > 0;
    }
    // Whether place p shows fixture icon k (its inside in its colour, its transparent corner
    // showing the panel).
    static bool shows(int p, int k) {
        const int x = place_x(p), y = place_y(p);
        return at(x + 16, y + 16) == colour_of(k) && at(x + 5, y + 5) == colour_of(k) &&
               at(x, y) == kPanel;
    }
    // Whether the panel says message (the test's bold font gives every character 5 pixels):
    // ink under its last character and none after it.
    static bool says(const char* message) {
        const int end = kX1 + 50 + 5 * static_cast<int>(std::strlen(message));
        return count(end - 5, kY1 + 80, end - 1, kY1 + 88, kMessageInk) > 0 &&
               count(end, kY1 + 80, end + 30, kY1 + 88, kMessageInk) == 0;
    }
    static bool empty_place(int p) {
        const int x = place_x(p), y = place_y(p);
        return count(x, y, x + 32, y + 32, kPanel) == 33 * 33;
    }
    // Black pixels of a page button's glyph.
    static int glyph_ink(int cx, int cy) { return count(cx - 3, cy - 3, cx + 3, cy + 3, 0); }
};

// Whether the top of the window at the default corner, left of its close button, is what
// windrw draws for title (the plane is drawn over to find out).
bool title_bar_is(const char* title) {
    std::vector<uint8_t> bar;
    for (int y = kY1; y < kY1 + 30; ++y)
        for (int x = kX1; x < kX2 - 30; ++x) bar.push_back(at(x, y));
    planetest::fill_plane(planetest::kBackground);
    WINDOW w;
    winset(&w, kX1, kY1, kX2, kY2, 0x1F, title);
    windrw(&w);
    size_t i = 0;
    for (int y = kY1; y < kY1 + 30; ++y)
        for (int x = kX1; x < kX2 - 30; ++x)
            if (bar[i++] != at(x, y)) return false;
    return true;
}

// The name of icon k of a library file, as the file holds it.
std::string icon_name(const std::string& lib, int k) {
    const std::string rec = lib.substr(4 + static_cast<size_t>(k) * kIcnRecordBytes, kIcnNameBytes);
    return rec.substr(0, rec.find('\0'));
}

TEST_F(PictselTest, WithoutParamInItShowsVl9IcnAtItsCornerAndAnIconOfPageTwoIsPicked) {
    const std::string vl9 = read_text(fs::path(VOLPANE_DATA_DIR) / "VL9.ICN");
    ASSERT_GT(vl9.size(), 4u + 17u * kIcnRecordBytes) << "VL9.ICN has a second page";
    write_host_file("VL9.ICN", vl9);
    down();
    place(2);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out(), param_out("VL9.ICN", icon_name(vl9, 16), 17));
    // The picked place framed in light red; the page-up button shown on page 2.
    EXPECT_EQ(at(place_x(2), place_y(2) + 10), kFrame);
    EXPECT_GT(glyph_ink(kUpX, kUpY), 0);
    // The window at (100, 100) titled "PictChooser".
    EXPECT_TRUE(title_bar_is("PictChooser"));
}

TEST_F(PictselTest, NumIsThePagesIconsBeforeThePlacePlusOneAndAnEmptyPlaceDoesNothing) {
    write_host_file(kLib, library(40));
    struct Case {
        int downs, place;
        int num; // 0: the place holds no icon
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 13, 14}, {1, 0, 15}, {1, 9, 24}, {2, 11, 40}, {2, 12, 0}, {2, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downs << " pages down, place " << c.place);
        pc::dos_delete("PARAM.OUT");
        param_in("FILE=LIB.ICN\r\n");
        restart();
        down(c.downs);
        place(c.place);
        if (c.num == 0) close();
        EXPECT_EQ(run(), c.num == 0 ? 4 : 0);
        EXPECT_EQ(out(),
                  c.num == 0 ? "<none>" : param_out(kLib, "I" + std::to_string(c.num - 1), c.num));
        if (c.num == 0) {
            EXPECT_TRUE(empty_place(c.place)) << "not framed";
            EXPECT_TRUE(shows(11, 39));
        }
    }
}

TEST_F(PictselTest, ThePageButtonsShowOnlyWhereThereIsAPageToGoTo) {
    struct Case {
        int icons, downs;
        bool up, down;
        int first, shown; // the first icon of the page, and how many it shows
    };
    const Case cases[] = {
        {14, 0, false, false, 0, 14},   {14, 1, false, false, 0, 14},
        {15, 0, false, true, 0, 14},    {15, 1, true, false, 14, 1},
        {15, 2, true, false, 14, 1},    {300, 18, true, false, 252, 2},
        {300, 19, true, false, 252, 2}, {300, 17, true, true, 238, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.icons << " icons, " << c.downs << " pages down");
        write_host_file(kLib, library(c.icons));
        param_in("FILE=LIB.ICN\r\n");
        restart();
        down(c.downs);
        close();
        EXPECT_EQ(run(), 4);
        EXPECT_EQ(glyph_ink(kUpX, kUpY) > 0, c.up);
        EXPECT_EQ(glyph_ink(kDownX, kDownY) > 0, c.down);
        for (int p = 0; p < 14; ++p) {
            if (p < c.shown) {
                EXPECT_TRUE(shows(p, c.first + p)) << "place " << p;
            } else {
                EXPECT_TRUE(empty_place(p)) << "place " << p;
            }
        }
    }
}

TEST_F(PictselTest, OfThreeHundredIconsTheLastOfferedIsThe254th) {
    write_host_file(kLib, library(300));
    param_in("FILE=LIB.ICN\r\n");
    down(19);
    place(2); // nothing: the 255th is not offered
    place(1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out(), param_out(kLib, "I253", 254));
}

TEST_F(PictselTest, SaveAsAnswersThePlaceAndTheNameAndSaveicnPutsTheIconThere) {
    const std::string lib20 = library(20);
    uint8_t dat[kIconBytes];
    std::memset(dat, 11, sizeof dat);
    const std::string img(reinterpret_cast<const char*>(dat), kIconBytes);
    struct Case {
        const char* what;
        std::function<void()> steps;
        std::string file, icon;
        int num;
        std::string saved; // the library after saveicn of the answer
    };
    const Case cases[] = {
        {"New icon after the 20th", [this] { create(0), name("HELLO"); }, kLib, "HELLO", 21,
         word(255) + word(21) + lib20.substr(4) + name_field("HELLO") + img},
        {"an icon of page 2 named", [this] { down(), place(3), name("ABC"); }, kLib, "ABC", 18,
         lib20.substr(0, 4 + 17 * kIcnRecordBytes) + name_field("ABC") + img +
             lib20.substr(4 + 18 * kIcnRecordBytes)},
        {"an icon named with nothing", [this] { place(0), name(""); }, kLib, "", 1,
         lib20.substr(0, 4) + name_field("") + img + lib20.substr(4 + kIcnRecordBytes)},
        {"New file with a new name", [this] { create(1), name("NEW.ICN"), name("FIRST"); },
         "NEW.ICN", "FIRST", 0, word(255) + word(1) + name_field("FIRST") + img},
        {"New file naming a library there, then New icon",
         [this] { create(1), name("OTHER.ICN"), create(0), name("X"); }, "OTHER.ICN", "X", 4,
         word(255) + word(4) + library(3).substr(4) + name_field("X") + img},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(kLib, lib20);
        write_host_file("OTHER.ICN", library(3));
        fs::remove("NEW.ICN");
        param_in("FILE=LIB.ICN\r\nSAVEAS=1\r\n");
        restart();
        c.steps();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(out(), param_out(c.file, c.icon, c.num));
        EXPECT_EQ(host_file(c.file), c.file == kLib ? lib20
                                     : c.num == 0   ? "<none>"
                                                    : library(3))
            << "the chooser writes no library";
        EXPECT_EQ(::saveicn(c.file.c_str(), static_cast<int16_t>(c.num), c.icon.c_str(), dat), 0);
        EXPECT_EQ(host_file(c.file), c.saved);
    }
}

TEST_F(PictselTest, EscInADialogComesBackToTheFileWithItsLabel) {
    write_host_file(kLib, library(20));
    struct Case {
        const char* what;
        std::function<void()> steps;
        bool fitxer;
    };
    const Case cases[] = {
        {"started", [] {}, false},
        {"the file list left", [this] { click(kFileBoxX, kFileBoxY), click(20, 20); }, true},
        {"the creation menu dismissed",
         [this] {
             click(kSaveAsX + 10, kSaveAsY + 8);
             queue_button(at_ + 400, 1, true);
             queue_button(at_ + 450, 1, false);
             at_ += kModuleChooseStepMs;
         },
         true},
        {"New file cancelled", [this] { create(1), key(pc::kKeyEsc); }, false},
        {"New file with an empty name", [this] { create(1), name(""); }, false},
        {"New file, its icon's name cancelled",
         [this] { create(1), name("NEW.ICN"), key(pc::kKeyEsc); }, true},
        {"an icon's name cancelled", [this] { place(4), key(pc::kKeyEsc); }, true},
        {"New icon cancelled", [this] { create(0), key(pc::kKeyEsc); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_delete("PARAM.OUT");
        param_in("FILE=LIB.ICN\r\nSAVEAS=\r\n");
        restart();
        c.steps();
        close();
        EXPECT_EQ(run(), 4);
        EXPECT_EQ(out(), "<none>");
        EXPECT_EQ(label_fitxer(), c.fitxer);
        EXPECT_TRUE(shows(0, 0)) << "the library's first page, LIB.ICN's";
        EXPECT_FALSE(fs::exists("NEW.ICN"));
    }
}

TEST_F(PictselTest, TheFileListTakesTheEntryPressedTwice) {
    write_host_file("A.ICN", library(2));
    write_host_file("B.ICN", library(5));
    fs::create_directory("C.ICN"); // a directory is no library
    write_host_file("D.ICN", library(1));
    struct Case {
        const char* what;
        std::function<void()> steps;
        std::string file;
    };
    const Case cases[] = {
        {"B pressed twice", [this] { list_row(1), list_row(1); }, "B.ICN"},
        {"A then D (the directory left out)", [this] { list_row(0), list_row(2), list_row(2); },
         "D.ICN"},
        {"a row with no name, then A", [this] { list_row(6), list_row(0), list_row(0); }, "A.ICN"},
        {"B once, then outside", [this] { list_row(1), click(20, 20); }, "VL9.ICN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_delete("PARAM.IN");
        restart();
        click(kFileBoxX, kFileBoxY);
        c.steps();
        if (c.file == "VL9.ICN") {
            close();
            EXPECT_EQ(run(), 4);
            EXPECT_TRUE(says("File not found"));
            continue;
        }
        place(0);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(out(), param_out(c.file, "I0", 1));
    }
}

TEST_F(PictselTest, AListOfMoreThanAHundredLibrariesOffersTheFirstHundred) {
    for (int i = 0; i < 105; ++i)
        write_host_file("L" + std::to_string(1000 + i) + ".ICN", library(1));
    click(kFileBoxX, kFileBoxY);
    // Scroll to the end: the tenth row then holds the hundredth name, L1099.ICN.
    for (int i = 0; i < 40; ++i) click(kListX + (14 + 3) * 6 + 1 + 6, kListY + 16 + 6);
    list_row(9);
    list_row(9);
    place(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out(), param_out("L1099.ICN", "I0", 1));
}

TEST_F(PictselTest, HostileLibrariesShowWhatIsWholeOrSayWhy) {
    const std::string twenty = library(20);
    struct Case {
        const char* what;
        std::string bytes; // none: no file
        const char* message;
        int offered; // icons offered
    };
    const Case cases[] = {
        {"no file", "<none>", "File not found", 0},
        {"version FF 00", library(3), nullptr, 3},
        {"version 00 FF", library(3, -1, 0xFF00), "Incorrect ICN file", 0},
        {"three bytes", std::string("\xFF\x00\x01", 3), "Incorrect ICN file", 0},
        {"empty", "", "Incorrect ICN file", 0},
        {"a count of 0", library(3, 0), "Empty file", 0},
        {"a negative count", library(3, -2 & 0xFFFF), "Incorrect ICN file", 0},
        {"a count, no whole record", library(0, 5) + std::string(100, 'x'), "Incorrect ICN file",
         0},
        {"cut in the middle of page 2", twenty.substr(0, 4 + 17 * kIcnRecordBytes + 500), nullptr,
         17},
        {"a count above the records", library(16, 30000), nullptr, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kLib);
        if (c.bytes != "<none>") write_host_file(kLib, c.bytes);
        param_in("FILE=LIB.ICN\r\nSAVEAS=yes\r\n");
        restart();
        if (c.offered > 14) down(3);
        if (c.offered > 0) place((c.offered - 1) % 14 + 1); // the place after the last: nothing
        create(0);
        name("N");
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(out(), param_out(kLib, "N", c.offered + 1)) << "New icon after the last offered";
        if (c.message) {
            EXPECT_TRUE(says(c.message));
        } else {
            EXPECT_TRUE(shows(0, 0));
        }
    }
}

TEST_F(PictselTest, ACutLibraryOffersItsWholeIconsAndSaysSoOnTheHelpLine) {
    write_host_file(kLib, library(20).substr(0, 4 + 17 * kIcnRecordBytes + 500));
    param_in("FILE=LIB.ICN\r\n");
    down();
    place(3); // the 18th, cut: nothing
    place(2);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out(), param_out(kLib, "I16", 17));
    EXPECT_TRUE(shows(1, 15));
    EXPECT_EQ(at(place_x(2), place_y(2) + 10), kFrame);
    EXPECT_TRUE(empty_place(3));
    std::vector<uint8_t> help;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
        for (int x = kHelpX1Px; x <= kHelpX2Px; ++x) help.push_back(at(x, y));
    helpmsg("");
    size_t i = 0, same = 0;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
        for (int x = kHelpX1Px; x <= kHelpX2Px; ++x) same += help[i++] == at(x, y);
    EXPECT_LT(same, help.size()) << "the help line says the library is cut";
}

TEST_F(PictselTest, IconNamesAreEndedWithinTheirEightCharacters) {
    std::string lib = word(255) + word(3);
    lib += record(0, "EIGHTCHR"); // no zero byte
    lib += name_field("AB").replace(3, 3, "XYZ") +
           record(1).substr(kIcnNameBytes); // bytes after the zero
    lib += record(2, "x");
    write_host_file(kLib, lib);
    struct Case {
        int place;
        std::string icon;
    };
    const Case cases[] = {{0, "EIGHTCHR"}, {1, "AB"}, {2, "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        param_in("FILE=LIB.ICN\r\n");
        restart();
        place(c.place);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(out(), param_out(kLib, c.icon, c.place + 1));
    }
}

TEST_F(PictselTest, HostileParamInIsCutToItsFieldsAndTheWindowKeptOnTheScreen) {
    write_host_file("ABCDEFGH.ICN", library(2));
    struct Case {
        const char* what;
        std::string text;
        int x1, y1;
        std::string file;
    };
    const Case cases[] = {
        {"a FILE of 20 characters", "SAVEAS=\r\nFILE=ABCDEFGH.ICNXXXXXXXX\r\nno equals\r\n", kX1,
         kY1, "ABCDEFGH.ICN"},
        {"a corner off the screen", "X0=5000\r\nY0=65000\r\nFILE=ABCDEFGH.ICN\r\nSAVEAS=\r\n", 239,
         0, "ABCDEFGH.ICN"},
        {"a corner past the right end", "X0=300\r\nY0=400\r\nSAVEAS=\r\nFILE=abcdefgh.icn", 239,
         259, "abcdefgh.icn"},
        {"no line ends, binary", std::string("SAVEAS=\x01\x02\x1A", 10) + "FILE=ABCDEFGH.ICN", kX1,
         kY1, "VL9.ICN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        param_in(c.text);
        restart();
        // "New icon" through the save-as button of the window where it is.
        create(0, c.x1, c.y1);
        name("N");
        const int16_t r = run();
        if (c.file == "VL9.ICN") {
            // The Ctrl-Z ends the file before SAVEAS's value: it still says save-as.
            EXPECT_EQ(r, 0);
            EXPECT_EQ(out(), param_out("VL9.ICN", "N", 1));
            continue;
        }
        EXPECT_EQ(r, 0);
        EXPECT_EQ(out(), param_out(c.file, "N", 3));
        EXPECT_EQ(at(c.x1 + 20, c.y1 + 14), 1) << "the title bar where the window is";
    }
}

TEST_F(PictselTest, ATitleOverTwentyNineCharactersIsCut) {
    param_in("TITLE=" + std::string(29, 'T') + "UVWXYZ\r\n");
    close();
    EXPECT_EQ(run(), 4);
    EXPECT_TRUE(title_bar_is(std::string(29, 'T').c_str()));
}

TEST_F(PictselTest, AParamOutThatCannotBeWrittenIsAFailureNotAnAnswer) {
    write_host_file(kLib, library(3));
    param_in("FILE=LIB.ICN\r\n");
    fs::create_directory("PARAM.OUT");
    place(0);
    answer({{"An error has been", "detected", kOk, nullptr, 1}}, at_ + 1000);
    EXPECT_EQ(run(), 3);
}

TEST_F(PictselTest, AMissingPointerFileEndsItWith6BeforeItDraws) {
    planetest::fill_plane(planetest::kBackground);
    pc::dos_delete(herencia::kPointerFile);
    EXPECT_EQ(pc::dos_exec(kModule, nullptr), 6);
    EXPECT_TRUE(planetest::plane_is(planetest::picture()));
    EXPECT_EQ(out(), "<none>");
}

} // namespace
} // namespace shelltest
