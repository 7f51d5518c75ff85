// Check-box options judged on the graphics plane and through their hit test: the square, the
// cross shown for st 0, the label, toggling 5 -> 0 -> 1 with its time, and the press swallowed.
#include "toolkit/option.h"

#include "pc/clock.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "tests/toolkit/widget_expect.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

namespace {

using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;
using namespace widgettest;

// Checks a check box by its painted picture and by its hit test, with the mouse globals set by
// hand. The fixture sets up one option in state 0, and option_picture builds the plane expected
// for it with or without the cross. The tests change st directly or through ipressop, then compare
// the state, the plane, the clock and what is left in mb.
constexpr int kX = 300, kY = 200;
constexpr const char* kLabel = "Confirmar";

class OptionTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        make_dot_font(dots_);
        // opset takes no font, so the label's dots depend on the active one.
        acfnt = dots_;
        opset(&o_, kX, kY, 0x3E, kLabel, 0);
    }
    uint8_t dots_[kFontBytes];
    OPTION o_{};
};

// The option with fill colour fill and label colour ink, crossed or not.
Picture option_picture(bool cross, int fill = 3, int ink = 14) {
    // The square is 13 pixels a side, both edges included. The strokes stop at row 11, above the
    // bottom outline, and meet at (6, 6), where 12 - i equals i.
    Picture want = picture();
    paint(want, {{kX, kY, kX + 12, kY + 12, fill}});
    paint_outline(want, kX, kY, kX + 12, kY + 12, kBlack);
    if (cross)
        for (int i = 0; i <= 11; ++i)
            paint(want, {{kX + 12 - i, kY + i, kX + 12 - i, kY + i, kBlack},
                         {kX + i, kY + i, kX + i, kY + i, kBlack}});
    paint_dots(want, kX + 20, kY + 3, kLabel, ink);
    return want;
}

TEST_F(OptionTest, OpsetFillsTheRecordAndKeepsTheLabelsPointer) {
    EXPECT_EQ(o_.x, kX);
    EXPECT_EQ(o_.y, kY);
    EXPECT_EQ(o_.clr, 0x3E);
    // This compares addresses, not text: the label must outlive the option.
    EXPECT_EQ(o_.txt, kLabel);
    EXPECT_EQ(o_.st, 0);
}

TEST_F(OptionTest, OpdrwShowsTheCrossOnlyForStateZero) {
    struct Case {
        int st;
        bool cross;
    };
    const Case cases[] = {{0, true}, {1, false}, {5, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.st);
        planetest::fill_plane(planetest::kBackground);
        o_.st = static_cast<int16_t>(c.st);
        opdrw(&o_);
        EXPECT_TRUE(plane_is(option_picture(c.cross)));
    }
}

TEST_F(OptionTest, TheCrossRunsFromTheTopCornersToRowEleven) {
    opdrw(&o_);
    const uint8_t* plane = pc::video_plane();
    // Coordinates are relative to the square's corner. On row 5 the strokes are at x = 5 and x =
    // 7, which leaves the fill at 6.
    auto at = [&](int x, int y) { return plane[(kY + y) * planetest::kWidthPx + kX + x]; };
    EXPECT_EQ(at(1, 11), kBlack);
    EXPECT_EQ(at(11, 11), kBlack);
    EXPECT_EQ(at(6, 6), kBlack);
    EXPECT_EQ(at(6, 5), 3) << "the fill between the strokes";
    EXPECT_EQ(at(2, 11), 3);
}

TEST_F(OptionTest, IpressopTogglesBetweenZeroAndOneAndSwallowsThePress) {
    o_.st = 5;
    // From 5 the first press gives 0, so a non-zero state other than 1 also turns into the crossed
    // one.
    const int16_t want_states[] = {0, 1, 0};
    for (int16_t want : want_states) {
        SCOPED_TRACE(want);
        planetest::fill_plane(planetest::kBackground);
        mx = kX + 6;
        my = kY + 6;
        // Set again in each round because the previous press cleared it.
        mb = 1;
        const uint64_t before = pc::clock_ms();
        EXPECT_EQ(ipressop(&o_), 1);
        EXPECT_EQ(o_.st, want);
        EXPECT_EQ(mb, 0) << "the press is swallowed";
        EXPECT_EQ(pc::clock_ms() - before, kPressMs);
        EXPECT_TRUE(plane_is(option_picture(want == 0)));
    }
}

TEST_F(OptionTest, IpressopAnswersOnTheSquareOnly) {
    struct Case {
        int x, y;
        int16_t want;
    };
    const Case cases[] = {{kX, kY, 1},         {kX + 12, kY + 12, 1}, {kX + 13, kY, 0},
                          {kX, kY + 13, 0},    {kX - 1, kY, 0},       {kX, kY - 1, 0},
                          {kX + 25, kY + 5, 0}}; // on the label
    // Only the position decides: the square answers and toggles even with mb 0, so a caller that
    // wants clicks must test the button itself. A miss leaves both st and mb as they were.
    for (const Case& c : cases)
        for (int buttons : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.x - kX << "," << c.y - kY << " mb " << buttons);
            o_.st = 1;
            mx = static_cast<int16_t>(c.x);
            my = static_cast<int16_t>(c.y);
            mb = static_cast<int16_t>(buttons);
            EXPECT_EQ(ipressop(&o_), c.want);
            EXPECT_EQ(o_.st, c.want ? 0 : 1);
            EXPECT_EQ(mb, c.want ? 0 : buttons);
        }
}

TEST_F(OptionTest, DrawingLeavesThePointerAsItWas) {
    mouse_beg();
    mouse_on();
    opdrw(&o_);
    mx = kX;
    my = kY;
    ipressop(&o_);
    // mouse_on brought the counter to 0, so a hide left over from the draw or the toggle would
    // show here as a negative count.
    EXPECT_EQ(pc::mouse_hide_count(), 0);
}

} // namespace
