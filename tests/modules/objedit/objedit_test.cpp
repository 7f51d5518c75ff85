// The properties module started by the shell (exec_vlm, props) in the test's process: the
// menu where the hand-off puts it, kept on the screen, two entries for a folder; the
// description, arguments and options editors with what each writes back; hand-off files that
// are missing, short or hostile; and the shell's cycle, the module opened again after each
// change until it ends without one. Presses and keys are queued on the board's clock; pixels
// are read from the board's plane.
#include "tests/modules/objedit/objedit_fixture.h"

#include "shell/folder.h"
#include "shell/globals.h"

#include <string>
#include <vector>

namespace shelltest {
namespace {

constexpr uint8_t kBlack = 0, kFace = 7, kWhite = 15;

const char* const kQuiet = ".Begining properties\r\n.Quit properties\r\n";

// The menu's outline of n entries at (x, y): its left and right columns and its bottom row
// black, the pixels just outside them untouched.
void expect_menu_at(int x, int y, int n) {
    const int bottom = y + 17 * n + 10;
    EXPECT_EQ(at(x, y + 5), kBlack);
    EXPECT_EQ(at(x + 150, y + 5), kBlack);
    EXPECT_EQ(at(x + 75, bottom), kBlack);
    EXPECT_EQ(at(x + 151, y + 5), planetest::kBackground);
    EXPECT_EQ(at(x + 75, bottom + 1), planetest::kBackground);
    if (x > 0) {
        EXPECT_EQ(at(x - 1, y + 5), planetest::kBackground);
    }
    if (y > 0) {
        EXPECT_EQ(at(x + 75, y - 1), planetest::kBackground);
    }
}

TEST_F(ObjeditTest, TheMenuIsKeptOnTheScreenAndAFolderGetsTwoEntries) {
    struct Case {
        int16_t x0, y0;
        uint16_t st;
        int x, y, entries;
    };
    const Case cases[] = {
        {600, 100, 0, 450, 100, 5},    {488, 100, 0, 488, 100, 5},
        {489, 100, 0, 339, 100, 5},    {100, 400, 0, 100, 349, 5},
        {100, 348, 0, 100, 348, 5},    {100, 349, 0, 100, 349, 5},
        {100, -5, 0, 100, 0, 5},       {100, 100, kStFolder, 100, 100, 2},
        {32767, -32768, 0, 488, 0, 5}, {-40, 20, 0, 0, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " st " << c.st);
        OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x", c.st);
        restart();
        click(320, 470, 1); // the right button: the menu closes, nothing chosen
        EXPECT_EQ(run(o, c.x0, c.y0), kModClosed);
        expect_menu_at(c.x, c.y, c.entries);
        EXPECT_TRUE(hand_off_file() == hand_off(o, c.x0, c.y0)) << "the hand-off untouched";
        EXPECT_EQ(module_log(), kQuiet);
    }
}

TEST_F(ObjeditTest, APressBesideTheEntriesChoosesNothing) {
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE");
    click(50, 50);
    EXPECT_EQ(run(o, 200, 100), kModClosed);
    EXPECT_TRUE(hand_off_file() == hand_off(o, 200, 100));
}

// The description panel of a menu at x0: its left edge.
struct DscCase {
    int16_t x0;
    int px;
};

TEST_F(ObjeditTest, TheDescriptionIsEditedInPlaceTrimmedAndEscKeepsALine) {
    const DscCase cases[] = {{100, 245}, {358, 503}, {359, 229}, {450, 320}};
    for (const DscCase& c : cases) {
        SCOPED_TRACE(c.x0);
        const int y0 = 200;
        const OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x", 0, 40, 60, "Games", "old");
        restart();
        choose(c.x0, y0, kDescription);
        click(c.px + 20, y0 + 15 + 8); // the first line
        type("New desc  ");
        key(pc::kKeyEnter);
        click(c.px + 20, y0 + 40 + 8); // the second line
        type("zz");
        key(pc::kKeyEsc);
        click(c.px + 60, y0 + 65);  // inside the panel, on neither box: nothing
        click(c.px + 65, y0 + 100); // below it: the end
        EXPECT_EQ(run(o, c.x0, y0), kModDone);
        OBJECTE want = o;
        shell::field_set(want.des1, "New desc");
        EXPECT_TRUE(hand_off_file() == bytes_of(want)) << "the record alone, des1 trimmed";
        // The panel: outlined in 8 from (px, y0) to (px + 130, y0 + 75), the face 7, the boxes
        // white, 14 characters of 6 pixels and 16 more wide.
        EXPECT_EQ(at(c.px, y0 + 30), 8);
        EXPECT_EQ(at(c.px + 130, y0 + 30), 8);
        EXPECT_EQ(at(c.px + 65, y0 + 75), 8);
        EXPECT_EQ(at(c.px + 65, y0 + 66), kFace);
        EXPECT_EQ(at(c.px + 15 + 14 * 6 + 10, y0 + 40 + 14), kWhite);
        EXPECT_EQ(at(c.px + 15 + 14 * 6 + 16, y0 + 15 + 8), kBlack);
        EXPECT_EQ(module_log(),
                  ".Begining properties\r\n.ChangeDescription\r\n.Quit properties\r\n");
        EXPECT_TRUE(help_shows("DeskTop")) << "the pointer left the panel last";
        EXPECT_FALSE(help_shows("Set new description"));
    }
}

TEST_F(ObjeditTest, AnEditLeftWithEscStillCountsAsAChangeOfNothing) {
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x", 0, 40, 60, "Games", "old");
    choose(100, 200, kDescription);
    click(245 + 20, 200 + 40 + 8);
    type("zzzz");
    key(pc::kKeyEsc);
    click(20, 20);
    EXPECT_EQ(run(o, 100, 200), kModDone);
    EXPECT_TRUE(hand_off_file() == bytes_of(o)) << "the record alone, the line as it was";
}

TEST_F(ObjeditTest, LeavingTheDescriptionWithoutAnEditChangesNothing) {
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE");
    choose(100, 200, kDescription);
    click(245 + 60, 200 + 65); // inside the panel, on neither box
    queue_snapshot(at_ - 100, (dir_ / "inside.png").string());
    click(20, 20);
    EXPECT_EQ(run(o, 100, 200), kModClosed);
    EXPECT_TRUE(hand_off_file() == hand_off(o, 100, 200));
    // The help line follows the pointer: inside the panel, then outside it.
    EXPECT_TRUE(help_shows("DeskTop"));
    pc::Picture inside;
    ASSERT_TRUE(pc::picture_read_png((dir_ / "inside.png").c_str(), inside));
    EXPECT_TRUE(help_shows("Set new description", &inside));
}

TEST_F(ObjeditTest, TheArgumentsBoxStartsEmptyAndItsFirstPressDecides) {
    struct Case {
        const char* what;
        int16_t x0;
        int px;
        bool on_box;
        uint16_t end; // 0: none, else the key that ends the edit
        int16_t code;
        const char* par;
    };
    const Case cases[] = {
        {"typed, Enter", 100, 245, true, pc::kKeyEnter, kModDone, "-v /q"},
        {"typed, Esc", 100, 245, true, pc::kKeyEsc, kModDone, "-x"},
        {"left of the menu", 299, 109, true, pc::kKeyEnter, kModDone, "-v /q"},
        {"beside the box", 100, 245, false, 0, kModClosed, "-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int y0 = 150;
        const OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x");
        restart();
        choose(c.x0, y0, kArguments);
        if (c.on_box) {
            click(c.px + 15 + 30, y0 + 22 + 8);
            type("-v /q");
            key(c.end);
        } else {
            click(c.px + 100, y0 + 45); // in the panel, below the box
        }
        EXPECT_EQ(run(o, c.x0, y0), c.code);
        OBJECTE want = o;
        shell::field_set(want.par, c.par);
        if (c.code == kModDone) {
            EXPECT_TRUE(hand_off_file() == bytes_of(want));
        } else {
            EXPECT_TRUE(hand_off_file() == hand_off(o, c.x0, y0));
        }
        // The panel, outlined in black from (px, y0) to (px + 190, y0 + 50).
        EXPECT_EQ(at(c.px, y0 + 5), kBlack);
        EXPECT_EQ(at(c.px + 190, y0 + 5), kBlack);
        EXPECT_EQ(at(c.px + 100, y0 + 50), kBlack);
        EXPECT_EQ(at(c.px + 100, y0 + 51), planetest::kBackground);
        EXPECT_EQ(at(c.px + 15 + 19 * 6 + 10, y0 + 22 + 14), kWhite) << "the box";
        EXPECT_TRUE(help_shows("Type command-line argments"));
    }
}

// The options window's parts.
constexpr int kOptX1 = 200, kOptY1 = 130, kOptX2 = 440;
constexpr int kCloseX = kOptX2 - 25 + 6, kCloseY = kOptY1 + 6 + 6;
constexpr int kTypeX = kOptX1 + 100, kTypeY = kOptY1 + 52;
constexpr int kCheckX = kOptX1 + 30 + 6, kCheckY = kOptY1 + 100 + 6;

TEST_F(ObjeditTest, TheOptionsWindowGivesTheFlagsItShows) {
    struct Case {
        const char* what;
        uint16_t st;
        int type; // chosen in the type menu, -2 not opened, -1 opened and dismissed
        std::vector<int> toggles;
        int16_t code;
        uint16_t want;
    };
    const Case cases[] = {
        {"closed at once", 0x001A, -2, {}, kModClosed, 0x001A},
        {"closed at once, both types", 0x0018, -2, {}, kModClosed, 0x0018},
        {"MS-Windows chosen", 0x000D, kTypeMsWindows, {}, kModDone, 0x0015},
        {"windowed chosen", 0x0010, kTypeWindowed, {}, kModDone, 0x0008},
        {"DOS chosen", 0x0008, kTypeDos, {}, kModDone, 0x0000},
        {"type menu dismissed: both types become windowed", 0x0019, -1, {}, kModDone, 0x0009},
        {"two boxes ticked", 0x0000, -2, {0, 2}, kModDone, 0x0005},
        {"one ticked off", 0x0007, -2, {1}, kModDone, 0x0005},
        {"ticked twice", 0x0002, -2, {0, 0}, kModDone, 0x0002},
        {"stray bits dropped", 0x8102, -2, {2}, kModDone, 0x0006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBJECTE o = program("C:\\GAMES\\PLAY.EXE");
        o.st = c.st;
        restart();
        choose(100, 100, kOptions);
        if (c.type != -2) {
            click(kTypeX + 10, kTypeY + 8);
            if (c.type >= 0)
                choose(kTypeX, kTypeY - 10, c.type);
            else
                click(600, 400, 1);
        }
        for (int t : c.toggles) click(kCheckX, kCheckY + 20 * t);
        click(kCloseX, kCloseY);
        EXPECT_EQ(run(o, 100, 100), c.code);
        OBJECTE want = o;
        want.st = c.want;
        if (c.code == kModDone) {
            EXPECT_TRUE(hand_off_file() == bytes_of(want));
        } else {
            EXPECT_TRUE(hand_off_file() == hand_off(o, 100, 100));
        }
        // The window: its title bar in 1, the check boxes' squares white with a black cross
        // for the flags kept, the etched rule dark over light.
        EXPECT_EQ(at(kOptX1 + 20, kOptY1 + 14), 1);
        for (int i = 0; i < objedit::kChecks; ++i) {
            const bool on = c.want & objedit::kCheckBits[i];
            EXPECT_EQ(at(kCheckX, kCheckY + 20 * i), on ? kBlack : kWhite) << "box " << i;
        }
        EXPECT_EQ(at(320, kOptY1 + 85), 8);
        EXPECT_EQ(at(320, kOptY1 + 86), kWhite);
        EXPECT_EQ(module_log(), std::string(".Begining properties\r\n.ChangeOptions\r\n") +
                                    ".Quit properties\r\n");
    }
}

TEST_F(ObjeditTest, AHandOffThatIsMissingOrShortEndsWith4AfterABox) {
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE");
    const std::string whole = hand_off(o, 100, 100);
    struct Case {
        const char* what;
        const char* bytes; // null: no file
        size_t n;
    };
    const Case cases[] = {
        {"missing", nullptr, 0},
        {"empty", "", 0},
        {"the record alone (a module's answer)", whole.data(), kObjecteBytes},
        {"one byte short", whole.data(), whole.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_delete(kHandOff);
        if (c.bytes) write_host_file(kHandOff, std::string(c.bytes, c.n));
        restart();
        ok("I can't read OBJEDIT.DAT", "The object is left as it was");
        EXPECT_EQ(run_as_is(), kModClosed);
        EXPECT_EQ(hand_off_file(), c.bytes ? std::string(c.bytes, c.n) : "<none>");
        EXPECT_EQ(module_log(), kQuiet);
    }
}

TEST_F(ObjeditTest, TextsWithoutTheirZeroByteAreEndedWithinTheirFields) {
    // Every text field full to its last byte, and more bytes after the hand-off.
    const OBJECTE o = full_texts(program("C:\\GAMES\\PLAY.EXE"));
    write_host_file(kHandOff, hand_off(o, 100, 100) + std::string(300, 'Z'));
    choose(100, 100, kArguments);
    click(245 + 30, 100 + 30);
    type("abc");
    key(pc::kKeyEnter);
    EXPECT_EQ(run_as_is(), kModDone);
    const OBJECTE got = record_of(hand_off_file());
    EXPECT_EQ(hand_off_file().size(), static_cast<size_t>(kObjecteBytes));
    EXPECT_EQ(std::string(got.icn), std::string(12, 'I'));
    EXPECT_EQ(std::string(got.ico), std::string(8, 'O'));
    EXPECT_EQ(std::string(got.des1), std::string(14, 'D'));
    EXPECT_EQ(std::string(got.des2), std::string(14, 'E'));
    EXPECT_EQ(std::string(got.pth), std::string(44, 'P'));
    EXPECT_STREQ(got.par, "abc");
    EXPECT_EQ(std::memcmp(got.dat, o.dat, sizeof o.dat), 0);
}

TEST_F(ObjeditTest, WithoutTheSmallFontItSaysSoAndGoesOn) {
    pc::dos_delete("tiny.fnt");
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x");
    ok("I can't find", "TINY font type");
    choose(100, 100, kArguments);
    click(245 + 30, 100 + 30);
    type("ab");
    key(pc::kKeyEnter);
    EXPECT_EQ(run(o, 100, 100), kModDone);
    EXPECT_STREQ(record_of(hand_off_file()).par, "ab");
    // "Arguments" drawn in the bold font (5 pixels a glyph here) in colour 8.
    int ink = 0;
    for (int x = 245 + 20; x < 245 + 20 + 9 * 5; ++x)
        for (int y = 100 + 10; y < 100 + 18; ++y) ink += at(x, y) == 8;
    EXPECT_GT(ink, 0);
}

TEST_F(ObjeditTest, WithoutThePointerFileItEndsWith6BeforeItDraws) {
    pc::dos_delete(herencia::kPointerFile);
    pc::dos_delete(kErrorLogFile);
    write_host_file(kHandOff, hand_off(program("C:\\A.EXE"), 100, 100));
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(pc::dos_exec(kObjedit, nullptr), 6);
    EXPECT_TRUE(planetest::plane_is(planetest::picture()));
    EXPECT_EQ(dos_file(kErrorLogFile), "<none>");
}

TEST_F(ObjeditTest, ARecordThatCannotBeWrittenBackEndsWith3) {
    const OBJECTE o = program("C:\\GAMES\\PLAY.EXE", "-x");
    choose(100, 100, kArguments);
    click(245 + 30, 100 + 30);
    type("ab");
    key(pc::kKeyEnter);
    ok("An error has been", "detected");
    int16_t r = 0;
    write_host_file(kHandOff, hand_off(o, 100, 100));
    with_file_size_limit(600, [&] { r = run_as_is(); });
    EXPECT_EQ(r, 3);
    EXPECT_TRUE(hand_off_file() == hand_off(o, 100, 100)) << "the hand-off left whole";
}

// The shell's side: props starts the module again after each change, its menu at the icon's
// right edge, until it ends without one; each change is in the folder file at once.
TEST_F(ObjeditTest, ThePropertiesCycleSavesEachChangeAndOpensTheMenuAgain) {
    // Object 1's icon lies at (40, 60) of the desktop; the object menu was at (100, 15).
    const int16_t x = 225, y = 15;
    choose(x, y, kArguments);
    click(x + 145 + 30, y + 30);
    type("first");
    key(pc::kKeyEnter);
    at_ = 2 * kModuleChooseStepMs + 2 * kModuleClickStepMs + 1000;
    choose(72, y, kOptions);
    click(kCheckX, kCheckY + 40); // drag & drop
    click(kCloseX, kCloseY);
    at_ += 1500;
    click(600, 440, 1); // the third menu dismissed
    planetest::fill_plane(planetest::kBackground);
    pc::dos_delete(kErrorLogFile);
    EXPECT_EQ(props(1, 100, y), 0);
    EXPECT_EQ(pc::events_pending(), 0u);
    EXPECT_STREQ(obj[1].par, "first");
    EXPECT_EQ(int{obj[1].st}, kStDragDrop);
    const Folder f = read_folder(kDeskFile);
    ASSERT_EQ(f.objs.size(), 2u);
    EXPECT_STREQ(f.objs[1].par, "first");
    EXPECT_EQ(int{f.objs[1].st}, kStDragDrop);
    EXPECT_TRUE(bytes_of(f.objs[0]) == bytes_of(obj[0])) << "the other object kept";
    // The last menu, at the icon's right edge (40 + 32) and the first y, over the desktop.
    EXPECT_EQ(at(72, y + 5), kBlack);
    EXPECT_EQ(at(72 + 150, y + 5), kBlack);
    const std::string log = dos_file(kErrorLogFile);
    size_t oks = 0;
    for (size_t p = 0; (p = log.find(">Properties ok!", p)) != std::string::npos; ++p) ++oks;
    EXPECT_EQ(oks, 2u);
}

// The shell's side with a module that answers what the test gives it (the stand-in, installed
// as OBJEDIT.VLM): a record that is not whole is not taken, and every text field of one that
// is is ended within itself.
TEST_F(ObjeditTest, WhatTheShellReadsBackIsAWholeRecordWithEveryTextEnded) {
    fs::remove(kObjedit);
    fs::copy_file(STUB_MODULE, kObjedit);
    OBJECTE full = full_texts(program("C:\\NEW.EXE"));
    full.st = kStDragDrop;
    OBJECTE ended = full;
    for (char* end : {&ended.icn[12], &ended.ico[8], &ended.des1[14], &ended.des2[14],
                      &ended.pth[44], &ended.par[19]})
        *end = 0;
    const OBJECTE before = obj[1];
    struct Case {
        const char* what;
        std::string bytes;
        bool taken;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"one byte short", bytes_of(full).substr(0, kObjecteBytes - 1), false},
        {"whole, texts without their zero byte", bytes_of(full), true},
        {"whole, with bytes after it", bytes_of(full) + "tail", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_objects({program("C:\\A.EXE"), before});
        const std::string folder = dos_file(kDeskFile);
        write_host_file("OBJEDIT.ORD", "0 OBJEDIT.DAT\n" + c.bytes);
        std::vector<BoxAnswer> boxes;
        if (!c.taken)
            boxes.push_back(
                {"I can't read OBJEDIT.DAT", "The object is left as it was", kOk, nullptr, 1});
        run_answered(boxes, [] { EXPECT_EQ(props(1, 100, 200), 0); });
        if (c.taken) {
            EXPECT_TRUE(bytes_of(obj[1]) == bytes_of(ended));
            EXPECT_TRUE(bytes_of(read_folder(kDeskFile).objs.at(1)) == bytes_of(ended)) << "saved";
        } else {
            EXPECT_TRUE(bytes_of(obj[1]) == bytes_of(before));
            EXPECT_TRUE(dos_file(kDeskFile) == folder) << "the folder file untouched";
        }
    }
}

} // namespace
} // namespace shelltest
