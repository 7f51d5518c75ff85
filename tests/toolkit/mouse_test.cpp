// The mouse layer over the board's driver: reset, the nested hide counter as drawing uses it,
// the globals a loop reads, double-click counting on the virtual clock (zero-hold clicks too),
// and the pointer shape.
#include "toolkit/mouse.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kLeft = 0, kRight = 1, kMiddle = 2;
constexpr int kDoubleClickMs = 300;
constexpr uint32_t kSettleMs = 1000; // longer than any event a case queues

using MouseTest = planetest::ToolkitTest;

class MouseNoDriverTest : public planetest::ToolkitTest {
  protected:
    pc::BoardOptions options() const override {
        pc::BoardOptions opt;
        opt.mouse_driver = false;
        return opt;
    }
};

TEST_F(MouseTest, BeforeMouseBegShowAndHideChangeNothing) {
    const int16_t before = pc::mouse_hide_count();
    EXPECT_EQ(mouse_on(), 0);
    EXPECT_EQ(pc::mouse_hide_count(), before);
    EXPECT_EQ(mouse_off(), 0);
    EXPECT_EQ(pc::mouse_hide_count(), before);
    bony(10, 10, 30, 30, 7, 0, 2);
    box(0, 0, 5, 5, 1);
    EXPECT_EQ(pc::mouse_hide_count(), before);
    EXPECT_EQ(mb, -1);
}

TEST_F(MouseTest, MouseBegResetsHidesAndCentres) {
    EXPECT_EQ(mouse_beg(), -1);
    EXPECT_EQ(mb, 0);
    EXPECT_EQ(pc::mouse_hide_count(), -1);
    mouse_on();
    pc::mouse_hw_move(10, 10);
    EXPECT_EQ(mouse_beg(), -1) << "a second reset, as modules do";
    EXPECT_EQ(pc::mouse_hide_count(), -1);
    mouse();
    EXPECT_EQ(mx, pc::kScreenWidthPx / 2);
    EXPECT_EQ(my, pc::kScreenHeightPx / 2);
}

TEST_F(MouseNoDriverTest, MouseBegWithoutADriverAnswersZero) {
    EXPECT_EQ(mouse_beg(), 0);
    EXPECT_EQ(mb, 0);
}

TEST_F(MouseTest, HidesNestThroughTheDrawingRoutines) {
    mouse_beg();
    EXPECT_EQ(mouse_on(), 0);
    EXPECT_TRUE(pc::mouse_visible());
    EXPECT_EQ(mouse_off(), 0);
    mouse_off();
    mouse_on();
    EXPECT_FALSE(pc::mouse_visible()) << "hide, hide, show";
    mouse_on();
    EXPECT_TRUE(pc::mouse_visible());
    mouse_on();
    EXPECT_TRUE(pc::mouse_visible());
    EXPECT_EQ(pc::mouse_hide_count(), 0) << "a show never raises the counter above 0";

    bony(10, 10, 30, 30, 7, 0, 2); // box inside it hides once more
    EXPECT_EQ(pc::mouse_hide_count(), 0);
    mouse_off();
    mouse_off();
    bony(10, 10, 30, 30, 7, 1, 1);
    EXPECT_EQ(pc::mouse_hide_count(), -2);
}

TEST_F(MouseTest, MouseReadsButtonsAndPosition) {
    mouse_beg();
    pc::mouse_hw_move(100, 200);
    pc::mouse_hw_button(kLeft, true);
    pc::mouse_hw_button(kMiddle, true);
    mouse();
    EXPECT_EQ(mb, 0b101);
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(my, 200);

    mouse_pos(50, 60);
    pc::mouse_hw_button(kLeft, false);
    pc::mouse_hw_button(kMiddle, false);
    pc::mouse_hw_button(kRight, true);
    mouse();
    EXPECT_EQ(mb, 0b010);
    EXPECT_EQ(mx, 50);
    EXPECT_EQ(my, 60);
}

pc::Event button_event(pc::EventKind kind, int button) {
    pc::Event ev{};
    ev.kind = kind;
    ev.a = button;
    return ev;
}

// mouse_click counts the presses of its button during the wait, and only those.
TEST_F(MouseTest, MouseClickCountsPressesDuringTheWait) {
    struct Press {
        uint64_t at_ms; // from the call
        int button;
    };
    struct Case {
        const char* name;
        int m;
        bool pressed_before; // a press already counted when the call starts
        std::vector<Press> presses;
        int16_t result;
    };
    const Case cases[] = {
        {"no further press", kLeft, false, {}, 1},
        {"a press before the call is discarded", kLeft, true, {}, 1},
        {"one more left press", kLeft, false, {{100, kLeft}}, 2},
        {"two more left presses", kLeft, false, {{50, kLeft}, {200, kLeft}}, 3},
        {"right presses do not count for the left button", kLeft, false, {{100, kRight}}, 1},
        {"right presses count for the right button", kRight, false, {{100, kRight}}, 2},
        {"a press after the wait", kLeft, false, {{kDoubleClickMs + 100, kLeft}}, 1},
    };
    mouse_beg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pressed_before) {
            pc::mouse_hw_button(c.m, true);
            pc::mouse_hw_button(c.m, false);
        }
        for (const Press& p : c.presses) {
            ASSERT_TRUE(
                pc::event_queue_in(p.at_ms, button_event(pc::EventKind::ButtonDown, p.button)));
            ASSERT_TRUE(
                pc::event_queue_in(p.at_ms + 20, button_event(pc::EventKind::ButtonUp, p.button)));
        }
        const uint64_t start_ms = pc::clock_ms();
        EXPECT_EQ(mouse_click(c.m, kDoubleClickMs), c.result);
        EXPECT_EQ(pc::clock_ms() - start_ms, uint64_t{kDoubleClickMs}) << "the full wait";
        pc::delay(kSettleMs);
        for (int b = 0; b < pc::kMouseButtons; ++b) pc::mouse_presses(b);
    }
}

// A click whose press and release arrive together (zero hold, no read between) is one click
// to a loop that samples mb, and two of them within the wait are a double click.
TEST_F(MouseTest, ZeroHoldClicksAreSeenOnceEachAndTwoMakeADoubleClick) {
    mouse_beg();
    const auto zero_hold_click = [](uint64_t at_ms) {
        ASSERT_TRUE(pc::event_queue_in(at_ms, button_event(pc::EventKind::ButtonDown, kLeft)));
        ASSERT_TRUE(pc::event_queue_in(at_ms, button_event(pc::EventKind::ButtonUp, kLeft)));
    };
    zero_hold_click(10);
    pc::delay(20);
    int presses_seen = 0;
    for (int i = 0; i < 50; ++i) {
        mouse();
        presses_seen += mb == 1;
    }
    EXPECT_EQ(presses_seen, 1) << "one click, seen by one read";

    // The loop sees the first click, then mouse_click counts the second one during its wait.
    zero_hold_click(10);
    zero_hold_click(110);
    pc::delay(20);
    mouse();
    ASSERT_EQ(mb, 1);
    EXPECT_EQ(mouse_click(kLeft, kDoubleClickMs), 2);
    mouse();
    EXPECT_EQ(mb, 0) << "the second click was counted, not left for the loop";
}

TEST_F(MouseTest, MouseFigSetsTheShapeFromLittleEndianWords) {
    mouse_beg();
    uint8_t shape[kMouseShapeBytes];
    for (int i = 0; i < kMouseShapeBytes; ++i) shape[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint16_t other[pc::kMouseShapeWords] = {};
    pc::mouse_set_shape(5, 6, other);

    mouse_fig(shape);
    const pc::MouseDriver& m = pc::board().mouse;
    EXPECT_EQ(m.hot_x, 0);
    EXPECT_EQ(m.hot_y, 0);
    EXPECT_TRUE(m.custom_shape);
    for (int w = 0; w < pc::kMouseShapeWords; ++w)
        EXPECT_EQ(m.shape[w], shape[2 * w] | shape[2 * w + 1] << 8) << "word " << w;
}

} // namespace
