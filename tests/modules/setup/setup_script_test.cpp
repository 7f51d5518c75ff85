// The setup module end to end: what setup.vps (replayed by vpc on the demo drive, the test
// modules.script.setup) left behind: the module's window over the desktop, the colour picked
// shown in its swatch, the desktop drawn again in the new background colour, and SETUP.CFG
// holding the new colour and the demo's other settings unchanged.
#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

// A point of the desktop that no object covers, the setup window's title bar and the swatch
// that shows the colour being edited.
constexpr int kDeskX = 320, kDeskY = 400;
constexpr int kTitleX = 95, kTitleY = 94;
constexpr int kCurrentX = 177, kCurrentY = 188;
constexpr uint8_t kDemoBackground = 3, kPicked = 5, kTitleBar = 1;

TEST(SetupScript, TheModulesWindowOpensOverTheDesktop) {
    EXPECT_EQ(at(kRun.snap("desktop"), kDeskX, kDeskY), kDemoBackground);
    const pc::Picture setup = kRun.snap("setup");
    EXPECT_EQ(at(setup, kTitleX, kTitleY), kTitleBar);
    EXPECT_EQ(at(setup, kCurrentX, kCurrentY), kDemoBackground);
    EXPECT_EQ(at(kRun.snap("picked"), kCurrentX, kCurrentY), kPicked);
}

TEST(SetupScript, AfterTheCloseTheDesktopIsDrawnInTheNewColour) {
    const pc::Picture after = kRun.snap("after");
    EXPECT_EQ(at(after, kDeskX, kDeskY), kPicked);
    EXPECT_NE(at(after, kTitleX, kTitleY), kTitleBar) << "the module's window is gone";
}

TEST(SetupScript, SetupCfgHoldsTheNewColourAndTheRestAsItWas) {
    const std::string demo = read_all(fs::path(VOLPANE_DATA_DIR) / "SETUP.CFG");
    ASSERT_EQ(demo.size(), static_cast<size_t>(kConfigBytes));
    std::string want = demo;
    want[kColBackground] = static_cast<char>(kPicked);
    EXPECT_EQ(read_all(kRun.volpane_file("SETUP.CFG")), want);
}

} // namespace
