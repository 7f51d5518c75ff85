// The icon chooser from the properties module end to end: what iconchooser.vps (replayed by
// vpc on the demo drive, the test modules.script.iconchooser) left behind: what the chooser
// was handed in PARAM.IN, the icon taken from its answer into MAIN.GRP (its 1024 pixels
// exactly those of CHESS in VL9.ICN, the 24th icon, on the chooser's second page) and drawn on
// the desktop, and the module's menu back at the icon's right edge, kept on the screen.
#include "tests/modules/objedit/script_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace objeditscript;

constexpr int kSearchSlot = 6;
constexpr size_t kChessIndex = 23; // from 0: the tenth icon of the second page of fourteen
constexpr size_t kIcnHeaderBytes = 4, kIcnNameBytes = 8, kIcnRecordBytes = 8 + 1024;

// Every pixel of the icon dat but the transparent ones is on picture p from (x0, y0), and the
// icon has some.
::testing::AssertionResult icon_shown(const pc::Picture& p, const uint8_t* dat, int x0, int y0) {
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t c = dat[y * 32 + x];
            if (c == 16) continue;
            ++opaque;
            if (at(p, x0 + x, y0 + y) != c)
                return ::testing::AssertionFailure() << "(" << x0 + x << ", " << y0 + y << ")";
        }
    if (opaque == 0) return ::testing::AssertionFailure() << "a transparent icon";
    return ::testing::AssertionSuccess();
}

TEST(IconChooserScript, TheIconChosenOnTheSecondPageBringsItsPixels) {
    EXPECT_EQ(read_all(kRun.volpane_file("PARAM.IN")),
              "TITLE=Choose an icon\r\nFILE=VL9.ICN\r\nX0=100\r\nY0=100\r\n");
    const std::string icn = read_all(kRun.volpane_file("VL9.ICN"));
    const size_t rec = kIcnHeaderBytes + kChessIndex * kIcnRecordBytes;
    ASSERT_GE(icn.size(), rec + kIcnRecordBytes);
    ASSERT_EQ(icn.substr(rec, 6), std::string("CHESS\0", 6));
    const OBJECTE got = object_of(desk(), kSearchSlot);
    EXPECT_STREQ(got.icn, "VL9.ICN");
    EXPECT_STREQ(got.ico, "CHESS");
    EXPECT_EQ(std::memcmp(got.dat, icn.data() + rec + kIcnNameBytes, sizeof got.dat), 0)
        << "the 1024 pixels of CHESS";
    // The chooser showed it on its second page, in place 9 (from 230, 240 on the screen).
    EXPECT_TRUE(icon_shown(kRun.snap("page2"), got.dat, 230, 240));
    const OBJECTE demo = object_of(demo_desk(), kSearchSlot);
    EXPECT_NE(std::memcmp(got.dat, demo.dat, sizeof got.dat), 0);
    OBJECTE want = demo;
    std::memcpy(want.dat, got.dat, sizeof want.dat);
    std::memcpy(want.ico, got.ico, sizeof want.ico);
    EXPECT_TRUE(bytes_of(got) == bytes_of(want)) << "nothing else changed";
}

TEST(IconChooserScript, TheMenuComesBackAtTheIconsRightEdgeKeptOnTheScreen) {
    // After the change the menu opens at the icon's right edge, 540 + 32, kept on the screen
    // at 422 (it opened first right of the object menu, 509 + 125, kept at 484).
    EXPECT_TRUE(outline_is(kRun.snap("chooser"), {484, 0, 634, 95}, 0));
    EXPECT_TRUE(outline_is(kRun.snap("icon"), {422, 0, 572, 95}, 0));
    // Dismissed, the desktop shows the new icon at (540, 40): its pixels, transparent ones
    // aside, as CHESS has them.
    EXPECT_TRUE(icon_shown(kRun.snap("after"), object_of(desk(), kSearchSlot).dat, 540, 40));
}

} // namespace
