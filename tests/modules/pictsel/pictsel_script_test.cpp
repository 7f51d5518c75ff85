// The icon chooser end to end: what pictsel.vps (replayed by vpc on the demo drive, the test
// modules.script.pictsel) left behind: the chooser's window over the desktop with VL9.ICN's
// first icons, the icon-name dialog of "New icon", PARAM.OUT naming the place after VL9.ICN's
// last icon, the library untouched and the desktop drawn again.
#include "tests/shell/session/drive_check.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

// The chooser's window at its default corner, and its first place.
constexpr int kX1 = 100, kY1 = 100, kX2 = 500;
constexpr int kPlaceX = kX1 + 30, kPlaceY = kY1 + 80;
constexpr uint8_t kTitleBar = 1, kDemoBackground = 3;

std::string vl9() {
    return read_all(fs::path(VOLPANE_DATA_DIR) / "VL9.ICN");
}

TEST(PictselScript, TheChooserShowsVl9IcnsFirstIconAtItsFirstPlace) {
    const pc::Picture p = kRun.snap("chooser");
    EXPECT_EQ(at(p, kX1 + 20, kY1 + 14), kTitleBar);
    const std::string lib = vl9();
    ASSERT_GT(lib.size(), static_cast<size_t>(kIcnHeaderBytes + kIcnRecordBytes));
    int drawn = 0;
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c) {
            const auto v = static_cast<uint8_t>(
                lib[kIcnHeaderBytes + kIcnNameBytes + static_cast<size_t>(r * kIconSidePx + c)]);
            if (v == kIconTransparent) continue;
            ++drawn;
            EXPECT_EQ(at(p, kPlaceX + c, kPlaceY + r), v) << "row " << r << " column " << c;
        }
    EXPECT_GT(drawn, 0);
}

TEST(PictselScript, NewIconAsksForTheIconsName) {
    const pc::Picture p = kRun.snap("named");
    EXPECT_TRUE(outline_is(p, Rect{kX1 + 50, kY1 + 90, kX2 - 50, kY1 + 135}, 0));
    EXPECT_EQ(at(p, kX1 + 200 + 20, kY1 + 107 + 8), 15) << "the empty name box";
}

TEST(PictselScript, ParamOutNamesThePlaceAfterTheLastIcon) {
    const std::string lib = vl9();
    ASSERT_GE(lib.size(), 4u);
    const int count = static_cast<uint8_t>(lib[2]) | static_cast<uint8_t>(lib[3]) << 8;
    EXPECT_EQ(read_all(kRun.volpane_file("PARAM.OUT")),
              "FILE=VL9.ICN\r\nICON=MINE\r\nNUM=" + std::to_string(count + 1) + "\r\n");
}

TEST(PictselScript, TheLibraryIsUntouched) {
    EXPECT_EQ(read_all(kRun.volpane_file("VL9.ICN")), vl9());
}

TEST(PictselScript, TheDesktopIsDrawnAgainAfterwards) {
    const pc::Picture after = kRun.snap("after");
    EXPECT_NE(at(after, kX1 + 20, kY1 + 14), kTitleBar) << "the chooser's window is gone";
    EXPECT_EQ(at(after, 320, 400), kDemoBackground);
}

} // namespace
