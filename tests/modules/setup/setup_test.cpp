// The setup module started by the shell (exec_vlm) in the test's process: the record written
// back byte for byte and read again by the shell, a new file holding only what was set, the
// colour grid's edges, the double-click slider's ends and middle, a confirmation switched off,
// the directories edited (Esc keeping the old text), hostile files, a missing pointer file
// and a write that fails. Presses are queued on the board's clock; pixels are read from the
// board's plane.
#include "modules/setup/slider.h"

#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/module.h"
#include "shell/records.h"
#include "shell/taula.h"
#include "tests/modules/module_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#ifndef SETUP_MODULE
#error "SETUP_MODULE names the module"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "VL9SETUP.VLM";
constexpr const char* kConfig = "SETUP.CFG";

// The setup window's corners.
constexpr int kX1 = 75, kY1 = 80, kX2 = 375;
// Points on its parts.
constexpr int kCloseX = kX2 - 25 + 6, kCloseY = kY1 + 6 + 6;
constexpr int kPageSelX = kX1 + 20, kPageSelY = kY1 + 40;
constexpr int kColourSelX = kX1 + 140, kColourSelY = kY1 + 40;
constexpr int kCurrentX = kX1 + 102, kCurrentY = kY1 + 108; // the current colour's swatch
constexpr int kExampleX = kX1 + 55, kExampleY = kY1 + 140;  // the example's box
constexpr int kBarY = kY1 + 120;                            // a row through the bar

constexpr uint8_t kClient = 7, kTrough = 7, kBar = 12, kBarMin = 9, kBlack = 0, kWhite = 15;

std::string bytes_of(const CONFIG& c) {
    return std::string(reinterpret_cast<const char*>(&c), sizeof c);
}

// A configuration as the demo drive has it, with bytes left after the end of dir's text, so
// that a rewrite that is not byte for byte shows.
CONFIG demo_config() {
    CONFIG c{};
    const uint8_t col[kCfgColours] = {3, 8, 1, 15, 0, 7};
    std::memcpy(c.col, col, sizeof col);
    c.mspeed = 700;
    c.chk[1] = 1;
    c.chk[3] = 1;
    std::strcpy(c.dir, "C:\\VOLPANE");
    c.dir[20] = 'x';
    std::strcpy(c.dos, "C:\\DOS");
    std::strcpy(c.win, "C:\\WIN");
    return c;
}

CONFIG config_of(const std::string& b) {
    CONFIG c{};
    std::memcpy(&c, b.data(), std::min(b.size(), sizeof c));
    return c;
}

class SetupTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        set_up_module(SETUP_MODULE, kModule, {program("C:\\A.EXE")});
    }
    void page(int i) {
        click(kPageSelX + 5, kPageSelY + 8);
        choose(menu_entry(kPageSelX, kPageSelY, i));
    }
    void item(int i) {
        click(kColourSelX + 5, kColourSelY + 8);
        choose(menu_entry(kColourSelX, kColourSelY, i));
    }
    void close() { click(kCloseX, kCloseY); }
    static std::string config_file() { return dos_file(kConfig); }
};

TEST_F(SetupTest, OpenedAndClosedAtOnceItRewritesTheFileAndTheShellReadsItAgain) {
    const std::string before = bytes_of(demo_config());
    write_host_file(kConfig, before);
    cfg = CONFIG{};
    close();
    EXPECT_EQ(run(), kModNewConfig);
    EXPECT_EQ(config_file(), before);
    EXPECT_EQ(dos_file("SETUP.NEW"), "<none>") << "no scratch file is left";
    // The shell's own copy, read again: the window colours packed, bar 1 and text 15.
    EXPECT_EQ(cfg.col[kColWindowBar], 0x1F);
    EXPECT_EQ(cfg.mspeed, 700);
    // The window, its Colors page: the title bar, the client area, the grid, the current
    // colour (the background's, 3) and the example in it.
    EXPECT_EQ(at(kX1 + 20, kY1 + 14), 1);
    EXPECT_EQ(at(kX1 + 15, kY1 + 180), kClient);
    EXPECT_EQ(at(kX1 + 170 + 20 + 10, kY1 + 90 + 20 + 10), 5);
    EXPECT_EQ(at(kX1 + 170 + 60 + 10, kY1 + 90 + 60 + 10), 15);
    EXPECT_EQ(at(kX1 + 170, kY1 + 90 + 5), kBlack) << "the grid's outline";
    EXPECT_EQ(at(kCurrentX, kCurrentY), 3);
    EXPECT_EQ(at(kExampleX, kExampleY), 3);
}

TEST_F(SetupTest, WithoutAFileItWritesOneHoldingOnlyWhatWasSet) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        std::function<void(CONFIG&)> set;
    };
    const Case cases[] = {
        {"closed at once", [] {}, [](CONFIG&) {}},
        {"background 5 picked", [this] { click(kX1 + 190, kY1 + 110); },
         [](CONFIG& c) { c.col[kColBackground] = 5; }},
        {"the Mouse page seen", [this] { page(3); }, [](CONFIG& c) { c.mspeed = 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::dos_delete(kConfig);
        restart();
        c.steps();
        close();
        EXPECT_EQ(run(), kModNewConfig);
        CONFIG want{};
        c.set(want);
        const std::string got = config_file();
        EXPECT_EQ(got.size(), static_cast<size_t>(kConfigBytes));
        EXPECT_EQ(got, bytes_of(want));
    }
}

TEST_F(SetupTest, APressOnTheGridPicksTheColourUnderItForTheChosenItem) {
    struct Case {
        int item; // the colour item chosen first
        int x, y;
        int colour; // picked, or -1 for none
    };
    const Case cases[] = {
        {0, kX1 + 189, kY1 + 109, 0},  {0, kX1 + 190, kY1 + 110, 5},  {5, kX1 + 189, kY1 + 109, 0},
        {5, kX1 + 190, kY1 + 110, 5},  {5, kX1 + 249, kY1 + 169, 15}, {5, kX1 + 250, kY1 + 120, -1},
        {0, kX1 + 200, kY1 + 170, -1}, {0, kX1 + 169, kY1 + 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " at " << c.x << "," << c.y);
        const CONFIG before = demo_config();
        write_host_file(kConfig, bytes_of(before));
        restart();
        if (c.item != 0) item(c.item);
        click(c.x, c.y);
        close();
        EXPECT_EQ(run(), kModNewConfig);
        CONFIG want = before;
        if (c.colour >= 0) want.col[c.item] = static_cast<uint8_t>(c.colour);
        EXPECT_EQ(config_file(), bytes_of(want));
        EXPECT_EQ(at(kCurrentX, kCurrentY), want.col[c.item]) << "the current colour's swatch";
        // The example shows the item's pair: its box the pair's first colour.
        EXPECT_EQ(at(kExampleX, kExampleY), want.col[c.item / 2 * 2]);
    }
}

TEST_F(SetupTest, TheWindowBarsExampleIsInBoldThreePixelsFurtherLeft) {
    struct Case {
        int item;
        bool bold; // "COLOR" from x1 + 67 in bold, else from x1 + 70 in the small font
    };
    const Case cases[] = {{0, false}, {2, true}, {3, true}, {4, false}};
    const CONFIG before = demo_config();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        write_host_file(kConfig, bytes_of(before));
        restart();
        if (c.item != 0) item(c.item);
        close();
        EXPECT_EQ(run(), kModNewConfig);
        const int a = c.item / 2;
        const uint8_t ink = before.col[2 * a + 1];
        EXPECT_EQ(at(kExampleX, kExampleY), before.col[2 * a]);
        const int left = count(kX1 + 67, kY1 + 150, kX1 + 69, kY1 + 158, ink);
        EXPECT_EQ(left > 0, c.bold) << "pixels of the word left of x1 + 70";
        EXPECT_GT(count(kX1 + 70, kY1 + 150, kX1 + 100, kY1 + 158, ink), 0);
    }
}

TEST_F(SetupTest, ThePressOnTheSliderSetsTheDoubleClickTime) {
    struct Case {
        const char* what;
        int x;
        int16_t mspeed;
        int bar_end_x; // the bar's last column, or -1 when the slider was not pressed
        bool minimum;
    };
    const Case cases[] = {
        {"left end", kX1 + 42, 100, kX1 + 42 + 23, true},
        {"middle", kX1 + 42 + 108, 450, kX1 + 42 + 108, false},
        {"right end", kX2 - 42, 900, kX2 - 42, false},
        {"right of the trough", kX2 - 41, 700, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(kConfig, bytes_of(demo_config()));
        restart();
        page(3);
        click(c.x, kBarY);
        close();
        EXPECT_EQ(run(), kModNewConfig);
        EXPECT_EQ(config_of(config_file()).mspeed, c.mspeed);
        const int minium = count(kX1 + 75, kY1 + 116, kX1 + 110, kY1 + 124, kBlack);
        if (c.bar_end_x < 0) {
            EXPECT_EQ(at(kX1 + 42 + 150, kBarY), kBar) << "the bar of 700 is as it was";
            EXPECT_EQ(minium, 0);
            continue;
        }
        const uint8_t bar = c.minimum ? kBarMin : kBar;
        EXPECT_EQ(at(kX1 + 45, kBarY), bar);
        EXPECT_EQ(at(c.bar_end_x - 2, kBarY), bar);
        if (c.bar_end_x + 3 < kX2 - 42) {
            EXPECT_EQ(at(c.bar_end_x + 3, kBarY), kTrough);
        }
        if (c.minimum) {
            EXPECT_GT(minium, 0) << "\"Minium\" beside the bar";
        } else {
            EXPECT_EQ(minium, 0);
        }
    }
}

TEST(SetupSlider, TheSumsAreRoundedToFloatBeforeTheyAreCut) {
    struct Case {
        int16_t mspeed;
        int bar;
    };
    // 261 / 900 * 100 is 28.999999999999996 as a double and 29 as a float.
    const Case bars[] = {{100, 23},  {450, 108}, {900, 216}, {261, 62},
                         {513, 123}, {0, 0},     {-5, 0},    {32767, 216}};
    for (const Case& c : bars) EXPECT_EQ(vl9setup::bar_px(c.mspeed), c.bar) << c.mspeed;
    const int speeds[][2] = {{0, 100}, {24, 100}, {26, 108}, {108, 450}, {215, 891}, {216, 900}};
    for (const auto& s : speeds) EXPECT_EQ(vl9setup::speed_at(s[0]), s[1]) << s[0];
}

TEST_F(SetupTest, OnExitTickedOffStoresOne) {
    CONFIG before = demo_config();
    for (int16_t& c : before.chk) c = 0;
    write_host_file(kConfig, bytes_of(before));
    page(2);
    click(kX1 + 50 + 6, kY1 + 145 + 6);
    close();
    EXPECT_EQ(run(), kModNewConfig);
    CONFIG want = before;
    want.chk[kChkExit] = 1;
    EXPECT_EQ(config_file(), bytes_of(want));
    // The square of "On exit" lost its cross; that of "On execution" keeps it.
    EXPECT_EQ(at(kX1 + 56, kY1 + 151), kWhite);
    EXPECT_NE(at(kX1 + 56, kY1 + 111), kWhite);
}

TEST_F(SetupTest, TheDirectoriesEditsLandInTheRecordAndEscKeepsTheOldText) {
    const CONFIG before = demo_config();
    write_host_file(kConfig, bytes_of(before));
    page(1);
    click(kX1 + 40, kY1 + 110); // the DOS box
    type("D:\\TOOLS");
    key(pc::kKeyEnter);
    click(kX1 + 35 + 29 * 6 + 16 + 40, kY1 + 155); // the Windows box, right of its drawn field
    type("ZZ");
    key(pc::kKeyEsc);
    close();
    EXPECT_EQ(run(), kModNewConfig);
    const CONFIG got = config_of(config_file());
    EXPECT_STREQ(got.dos, "D:\\TOOLS");
    EXPECT_STREQ(got.win, "C:\\WIN");
    CONFIG want = before;
    std::memcpy(want.dos, got.dos, sizeof want.dos);
    EXPECT_EQ(bytes_of(got), bytes_of(want)) << "nothing else changed";
    // The fields: 29 characters of 6 pixels and 16 more, white inside a black outline.
    EXPECT_EQ(at(kX1 + 35 + 100, kY1 + 105 + 14), kWhite);
    EXPECT_EQ(at(kX1 + 35 + 29 * 6 + 16, kY1 + 105 + 8), kBlack);
    EXPECT_EQ(at(kX1 + 35 + 29 * 6 + 17, kY1 + 105 + 8), kClient);
    EXPECT_EQ(at(kX1 + 35 + 100, kY1 + 150 + 14), kWhite);
}

TEST_F(SetupTest, AShortOrHostileFileIsTakenAsFarAsItGoesAndEveryFieldEnded) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string demo = bytes_of(demo_config());
    const Case cases[] = {
        {"empty", ""},
        {"ten bytes", demo.substr(0, 10)},
        {"all 0xFF", std::string(kConfigBytes, '\xFF')},
        {"longer, no zero byte", std::string(200, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(kConfig, c.bytes);
        restart();
        page(1);
        page(3);
        page(0);
        close();
        EXPECT_EQ(run(), kModNewConfig);
        std::string want = c.bytes.substr(0, std::min<size_t>(c.bytes.size(), kConfigBytes));
        want.resize(kConfigBytes, '\0');
        for (size_t end : {offsetof(CONFIG, dir), offsetof(CONFIG, dos), offsetof(CONFIG, win)})
            want[end + kCfgDirBytes - 1] = '\0';
        if (config_of(want).mspeed == 0) want[offsetof(CONFIG, mspeed)] = 100;
        EXPECT_EQ(config_file(), want);
        // Nothing was drawn outside the window above the status bar.
        int outside = 0;
        for (int y = 0; y < 460; ++y)
            for (int x = 0; x < pc::kScreenWidthPx; ++x)
                if ((x < kX1 || x > kX2 || y < kY1 || y > kY1 + 200) &&
                    at(x, y) != planetest::kBackground)
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(SetupTest, AMissingPointerFileEndsItWith6BeforeItDraws) {
    pc::dos_delete(herencia::kPointerFile);
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(pc::dos_exec(kModule, nullptr), 6);
    EXPECT_TRUE(planetest::plane_is(planetest::picture()));
    EXPECT_EQ(config_file(), "<none>");
}

TEST_F(SetupTest, AWriteThatFailsEndsWith3AndLeavesTheOldFile) {
    const std::string before = bytes_of(demo_config());
    write_host_file(kConfig, before);
    click(kX1 + 190, kY1 + 110);
    close();
    answer({{"An error has been", "detected", kOk, nullptr, 1}}, at_ + 1000);
    int16_t r = 0;
    with_file_size_limit(50, [&] { r = run(); });
    EXPECT_EQ(r, 3);
    EXPECT_EQ(config_file(), before);
    EXPECT_EQ(dos_file("SETUP.NEW"), "<none>");
}

} // namespace
} // namespace shelltest
