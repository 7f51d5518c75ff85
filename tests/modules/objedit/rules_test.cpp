// The properties module's rules as tables: the hand-off read, the menu kept on the screen, the
// panels beside it, the program type and the flags rebuilt, the directory handed to the file
// chooser, and answers fitted into fixed fields.
#include "modules/objedit/rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace objedit;

TEST(ObjeditRules, TheMenuIsKeptOnTheScreen) {
    struct Case {
        int16_t x0, y0, x, y;
    };
    // An x past 488 moves left by the menu's 150 pixels and is then held within 0 to 488: 600
    // gives 450, while 32767 gives 32617 and so 488. y is only held within 0 to 349, so 400
    // becomes 349. The int16_t extremes must not wrap on the way.
    const Case cases[] = {
        {600, 400, 450, 349}, {488, 348, 488, 348},     {489, 349, 339, 349},
        {0, -5, 0, 0},        {100, 0, 100, 0},         {638, 500, 488, 349},
        {-1, 10, 0, 10},      {32767, 32767, 488, 349}, {-32768, -32768, 0, 0},
    };
    for (const Case& c : cases) {
        // menu_place changes the corner through its pointers, so it gets copies and the case stays
        // intact for the messages.
        int16_t x = c.x0, y = c.y0;
        menu_place(&x, &y);
        EXPECT_EQ(x, c.x) << c.x0 << "," << c.y0;
        EXPECT_EQ(y, c.y) << c.x0 << "," << c.y0;
    }
}

TEST(ObjeditRules, ThePanelsOpenRightOfTheMenuWhenTheyFit) {
    // The description panel is 130 wide and opens at x + 145 while x is at most 358 (503 + 130 =
    // 633); from 359 it opens at x - 130, which gives 229.
    const int16_t dsc[][2] = {{100, 245}, {358, 503}, {359, 229}, {488, 358}, {0, 145}};
    for (const auto& c : dsc) EXPECT_EQ(dsc_panel_x(c[0]), c[1]) << c[0];
    // The arguments panel is 190 wide, so the switch comes sooner: 298 still gives 443, again
    // ending at 633, and 299 gives 299 - 190 = 109.
    const int16_t par[][2] = {{100, 245}, {298, 443}, {299, 109}, {488, 298}, {0, 145}};
    for (const auto& c : par) EXPECT_EQ(par_panel_x(c[0]), c[1]) << c[0];
}

TEST(ObjeditRules, TheProgramTypeAndTheFlagsTheWindowGives) {
    // Bit 0x08 wins over 0x10: 0x18 counts as windowed, and 0xFFF7, which lacks only 0x08, as
    // MS-Windows. With neither bit set, as in 0x27, the type is DOS.
    const uint16_t types[][2] = {{0x00, kTypeDos},       {0x08, kTypeWindowed},
                                 {0x10, kTypeMsWindows}, {0x18, kTypeWindowed},
                                 {0x27, kTypeDos},       {0xFFF7, kTypeMsWindows}};
    for (const auto& t : types) EXPECT_EQ(prog_type(t[0]), t[1]) << t[0];
    struct Case {
        int type;
        bool checked[kChecks];
        uint16_t st;
    };
    // The type gives 0x08, 0x10 or nothing, and the boxes add 1, 2 and 4 in order: MS-Windows with
    // the last two ticked is 0x10 + 2 + 4 = 0x16.
    const Case cases[] = {
        {kTypeDos, {false, false, false}, 0x00},
        {kTypeWindowed, {true, false, false}, 0x09},
        {kTypeMsWindows, {false, true, true}, 0x16},
        {kTypeDos, {true, true, true}, 0x07},
    };
    for (const Case& c : cases) EXPECT_EQ(st_rebuild(c.type, c.checked), c.st);
}

TEST(ObjeditRules, TheDirectoryIsEverythingBeforeTheLastBackslash) {
    struct Case {
        const char* path;
        size_t size;
        int r;
        const char* dir;
    };
    // The size counts the zero byte: "C:\ABCD" is 7 characters and just fits 8, while "C:\ABCDE"
    // needs 9 and gives -1 with an empty dir. A null path or one without a backslash gives an
    // empty dir and 0.
    const Case cases[] = {
        {"C:\\GAMES\\PLAY.EXE", 45, 0, "C:\\GAMES"},
        {"PLAY.EXE", 45, 0, ""},
        {"C:\\PLAY.EXE", 45, 0, "C:"},
        {"\\", 45, 0, ""},
        {"C:\\A\\B\\", 45, 0, "C:\\A\\B"},
        {"C:\\ABCD\\X", 8, 0, "C:\\ABCD"},
        {"C:\\ABCDE\\X", 8, -1, ""},
        {nullptr, 45, 0, ""},
    };
    for (const Case& c : cases) {
        char dir[64];
        // With no zero byte beforehand, an empty result can only come from path_dir ending the
        // text itself.
        std::memset(dir, 'x', sizeof dir);
        EXPECT_EQ(path_dir(c.path, dir, c.size), c.r) << (c.path ? c.path : "null");
        EXPECT_STREQ(dir, c.dir);
    }
}

TEST(ObjeditRules, AnAnswerFitsItsFieldWholeOrNotAtAll) {
    struct Case {
        std::string value;
        bool fits;
    };
    // 13 bytes hold 12 characters and the zero: "ABCDEFGH.ICN" is exactly 12, and one letter more
    // is refused.
    const Case cases[] = {{"", true},
                          {"VL9.ICN", true},
                          {"ABCDEFGH.ICN", true},
                          {"ABCDEFGHI.ICN", false},
                          {std::string(200, 'A'), false}};
    for (const Case& c : cases) {
        char field[14];
        std::memset(field, 'x', sizeof field);
        field[13] = '!'; // a byte past the 13 of the field: never touched
        EXPECT_EQ(fit_text(field, 13, c.value.c_str()), c.fits) << c.value;
        EXPECT_EQ(field[13], '!');
        if (c.fits) {
            EXPECT_EQ(std::string(field), c.value);
            // The rest of the field must be zeroed up to its end, so no bytes of an older, longer
            // text stay in the record.
            for (size_t i = c.value.size(); i < 13; ++i) EXPECT_EQ(field[i], 0);
        } else {
            EXPECT_EQ(std::string(field, 13), std::string(13, 'x')) << "left as it was";
        }
    }
}

TEST(ObjeditRules, AHandOffIsTakenWholeWithItsTextsEnded) {
    OBJECTE o{};
    // No text field holds a zero byte now, so any zero found after parsing was put there by
    // handoff_parse.
    std::memset(&o, 'A', sizeof o);
    std::string b(reinterpret_cast<const char*>(&o), sizeof o);
    b += std::string("\x58\x02\x9C\xFF", 4); // x 600, y -100
    // The buffer stays complete and only n says it is short, so a parser that ignored n would
    // succeed here and fail the test.
    for (size_t n : {size_t{0}, size_t{kObjecteBytes}, b.size() - 1}) {
        OBJECTE got{};
        int16_t x = 7, y = 8;
        EXPECT_FALSE(handoff_parse(reinterpret_cast<const uint8_t*>(b.data()), n, &got, &x, &y));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(int{got.x}, 0) << "untouched";
    }
    // Bytes after the two coordinates are ignored.
    b += "more";
    OBJECTE got{};
    int16_t x = 0, y = 0;
    ASSERT_TRUE(handoff_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &got, &x, &y));
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, -100);
    // A length of size - 1 shows that only the last byte of each text was replaced by the zero.
    EXPECT_EQ(strnlen(got.icn, sizeof got.icn), sizeof got.icn - 1);
    EXPECT_EQ(strnlen(got.ico, sizeof got.ico), sizeof got.ico - 1);
    EXPECT_EQ(strnlen(got.des1, sizeof got.des1), sizeof got.des1 - 1);
    EXPECT_EQ(strnlen(got.des2, sizeof got.des2), sizeof got.des2 - 1);
    EXPECT_EQ(strnlen(got.pth, sizeof got.pth), sizeof got.pth - 1);
    EXPECT_EQ(strnlen(got.par, sizeof got.par), sizeof got.par - 1);
    // The fields that are not texts keep their bytes, even the last one of dat.
    EXPECT_EQ(int{got.st}, 0x4141);
    EXPECT_EQ(got.dat[1023], 'A');
}

} // namespace
