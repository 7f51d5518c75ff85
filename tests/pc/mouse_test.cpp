// The mouse driver: reset, the nested hide counter, state, press counts and the latched press,
// range and shape.
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using testsupport::BoardTest;

class NoDriverTest : public BoardTest {
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        o.mouse_driver = false;
        return o;
    }
};

TEST_F(NoDriverTest, ResetAnswersZeroAndTheOtherCallsDoNothing) {
    EXPECT_EQ(0, pc::mouse_reset());
    pc::mouse_hw_move(10, 10);
    pc::mouse_hw_button(0, true);
    pc::mouse_show();
    int16_t b = -1, x = -1, y = -1;
    pc::mouse_state(b, x, y);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(0, pc::mouse_presses(0));
    EXPECT_FALSE(pc::mouse_visible());
}

TEST_F(BoardTest, ResetAnswersFFFFHidesAndCentresForTheMode) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::mouse_hw_move(5, 5);
    pc::mouse_hw_button(0, true);
    EXPECT_EQ(0xFFFF, pc::mouse_reset());
    EXPECT_EQ(-1, pc::mouse_hide_count());
    EXPECT_FALSE(pc::mouse_visible());
    int16_t b, x, y;
    pc::mouse_state(b, x, y);
    EXPECT_EQ(320, x);
    EXPECT_EQ(240, y);
    EXPECT_EQ(1, b) << "a reset does not let go of a button held down";
    EXPECT_EQ(0, pc::mouse_presses(0)) << "a reset clears the press counts";
}

TEST_F(BoardTest, HideCounterNestsAndNeverRisesAboveZero) {
    pc::mouse_reset(); // counter -1
    struct Step {
        bool show;
        int16_t counter;
        bool visible;
    } steps[] = {{true, 0, true}, {false, -1, false}, {false, -2, false}, {true, -1, false},
                 {true, 0, true}, {true, 0, true},    {true, 0, true},    {false, -1, false}};
    for (const Step& s : steps) {
        s.show ? pc::mouse_show() : pc::mouse_hide();
        EXPECT_EQ(s.counter, pc::mouse_hide_count());
        EXPECT_EQ(s.visible, pc::mouse_visible());
    }
}

// Only a hide or show that puts the pointer out of sight or brings it back tells the monitor
// (the change counter moves); the nested ones still count exactly.
TEST_F(BoardTest, OnlyHidesAndShowsThatChangeTheSightBumpTheChangeCounter) {
    pc::mouse_reset(); // counter -1
    pc::mouse_show();
    struct Step {
        bool show;
        int16_t counter;
        bool changed;
    } steps[] = {{false, -1, true}, {false, -2, false}, {false, -3, false}, {true, -2, false},
                 {true, -1, false}, {true, 0, true},    {true, 0, true},    {false, -1, true}};
    for (const Step& s : steps) {
        const uint32_t before = pc::board().video.changes.load();
        s.show ? pc::mouse_show() : pc::mouse_hide();
        EXPECT_EQ(s.counter, pc::mouse_hide_count());
        EXPECT_EQ(s.changed, pc::board().video.changes.load() != before) << s.counter;
    }
}

// The counter stops at its floor: hides past it are lost, and as many shows as it holds bring
// the pointer back.
TEST_F(BoardTest, TheHideCounterStopsAtItsFloor) {
    pc::mouse_reset(); // counter -1
    while (pc::mouse_hide_count() > INT16_MIN) pc::mouse_hide();
    pc::mouse_hide();
    EXPECT_EQ(INT16_MIN, pc::mouse_hide_count());
    for (int i = INT16_MIN; i < -1; ++i) pc::mouse_show();
    EXPECT_EQ(-1, pc::mouse_hide_count());
    EXPECT_FALSE(pc::mouse_visible());
    pc::mouse_show();
    EXPECT_TRUE(pc::mouse_visible());
    pc::mouse_hide();
    pc::mouse_hide();
    EXPECT_EQ(0xFFFF, pc::mouse_reset());
    EXPECT_EQ(-1, pc::mouse_hide_count()) << "a reset sets the counter to -1 whatever it was";
}

TEST_F(BoardTest, PressCountsArePerButtonAndResetWhenRead) {
    pc::mouse_reset();
    auto click = [](int button) {
        pc::mouse_hw_button(button, true);
        pc::mouse_hw_button(button, false);
    };
    click(0);
    click(0);
    click(1);
    pc::mouse_hw_button(2, true);
    pc::mouse_hw_button(2, true); // still held: not a new press
    EXPECT_EQ(2, pc::mouse_presses(0));
    EXPECT_EQ(0, pc::mouse_presses(0));
    EXPECT_EQ(1, pc::mouse_presses(1));
    EXPECT_EQ(1, pc::mouse_presses(2));
    EXPECT_EQ(0, pc::mouse_presses(3));
    EXPECT_EQ(0, pc::mouse_presses(-1));
    int16_t b, x, y;
    pc::mouse_state(b, x, y);
    EXPECT_EQ(4, b) << "the counted clicks of 0 and 1 are not reported again";
}

TEST_F(BoardTest, PositionStaysInsideTheModesRange) {
    struct Case {
        uint8_t mode;
        int x, y, want_x, want_y;
    } cases[] = {
        {pc::kModeGraphics, 100, 200, 100, 200}, {pc::kModeGraphics, -5, 900, 0, 479},
        {pc::kModeGraphics, 640, -1, 639, 0},    {pc::kModeText, 639, 479, 639, 199},
        {pc::kModeText, 10, 20, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(pc::video_set_mode(c.mode));
        pc::mouse_reset();
        for (int way = 0; way < 2; ++way) {
            way ? pc::mouse_hw_move(c.x, c.y) : pc::mouse_set_pos(c.x, c.y);
            int16_t b, x, y;
            pc::mouse_state(b, x, y);
            EXPECT_EQ(c.want_x, x);
            EXPECT_EQ(c.want_y, y);
        }
    }
}

TEST_F(BoardTest, ShapeIsKeptUntilTheNextReset) {
    uint16_t masks[pc::kMouseShapeWords];
    for (int i = 0; i < pc::kMouseShapeWords; ++i) masks[i] = static_cast<uint16_t>(i * 257);
    pc::mouse_set_shape(0, 0, masks);
    EXPECT_EQ(1, pc::board().mouse.custom_shape);
    EXPECT_EQ(masks[31], pc::board().mouse.shape[31]);
    pc::mouse_reset();
    EXPECT_EQ(0, pc::board().mouse.custom_shape);
}

// A press is latched until a status read has seen it: a press and its release that arrive
// together (zero hold) show as down once, then up.
TEST_F(BoardTest, AStatusReadSeesEveryPressOnceEvenWhenItsReleaseCameFirst) {
    struct Case {
        const char* name;
        std::vector<int> steps; // +1 down, -1 up, 0 a status read checked against reads
        std::vector<int16_t> reads;
    };
    const Case cases[] = {
        {"a zero-hold click", {+1, -1, 0, 0}, {1, 0}},
        {"a press held", {+1, 0, 0}, {1, 1}},
        {"a press seen, then let go", {+1, 0, -1, 0}, {1, 0}},
        {"two zero-hold clicks before a read", {+1, -1, +1, -1, 0, 0}, {1, 0}},
        {"a release alone", {+1, 0, -1, 0, -1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::mouse_reset();
        std::vector<int16_t> reads;
        for (int s : c.steps) {
            if (s != 0) {
                pc::mouse_hw_button(0, s > 0);
                continue;
            }
            int16_t b, x, y;
            pc::mouse_state(b, x, y);
            reads.push_back(b);
        }
        EXPECT_EQ(reads, c.reads);
    }
}

TEST_F(BoardTest, AZeroHoldClickFromTheQueueIsSeenAndAResetOrAPressCountEndsTheLatch) {
    pc::mouse_reset();
    pc::Event down{}, up{};
    down.kind = pc::EventKind::ButtonDown;
    up.kind = pc::EventKind::ButtonUp;
    down.a = up.a = 1;
    ASSERT_TRUE(pc::event_queue_in(5, down));
    ASSERT_TRUE(pc::event_queue_in(5, up));
    pc::delay(10); // both delivered, no read between them
    int16_t b, x, y;
    pc::mouse_state(b, x, y);
    EXPECT_EQ(b, 2);
    pc::mouse_state(b, x, y);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(pc::mouse_presses(1), 1);

    pc::mouse_hw_button(0, true);
    pc::mouse_hw_button(0, false);
    pc::mouse_reset();
    pc::mouse_state(b, x, y);
    EXPECT_EQ(b, 0) << "the reset cleared the press before any read saw it";

    pc::mouse_hw_button(0, true);
    pc::mouse_hw_button(0, false);
    EXPECT_EQ(pc::mouse_presses(0), 1);
    pc::mouse_state(b, x, y);
    EXPECT_EQ(b, 0) << "the press count has seen the press";
}

} // namespace

namespace {

// The pointer's changes in text mode wait for the console's program: moves run together,
// presses and releases each stay (a click quicker than the machine's look is two changes),
// wheel steps count one each, a full ring drops its oldest; in graphics nothing waits.
TEST_F(BoardTest, TextModePointerChangesWaitForTheConsoleInOrder) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    pc::mouse_reset();
    pc::ConsoleMouseEvent got[pc::kConsoleMouseEvents + 8];
    pc::console_mouse_take(got, std::size(got)); // what the reset left
    pc::mouse_hw_move(8, 8);
    pc::mouse_hw_move(16, 24);
    pc::mouse_hw_button(0, true);
    pc::mouse_hw_button(0, false);
    pc::mouse_hw_wheel(-2);
    pc::mouse_hw_move(80, 40);
    ASSERT_EQ(pc::console_mouse_take(got, std::size(got)), 6u);
    EXPECT_EQ(got[0].x, 16);
    EXPECT_EQ(got[0].y, 24);
    EXPECT_EQ(got[0].moved, 1) << "the two moves as one";
    EXPECT_EQ(got[1].buttons, 1);
    EXPECT_EQ(got[2].buttons, 0);
    EXPECT_EQ(got[3].wheel, -1);
    EXPECT_EQ(got[4].wheel, -1);
    EXPECT_EQ(got[5].x, 80);
    EXPECT_EQ(pc::console_mouse_take(got, std::size(got)), 0u);

    for (int i = 0; i < pc::kConsoleMouseEvents + 5; ++i) pc::mouse_hw_button(0, i % 2 == 0);
    ASSERT_EQ(pc::console_mouse_take(got, std::size(got)), size_t{pc::kConsoleMouseEvents});
    EXPECT_EQ(got[pc::kConsoleMouseEvents - 1].buttons, 1) << "the newest kept";

    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::mouse_hw_move(100, 100);
    pc::mouse_hw_button(0, true);
    pc::mouse_hw_wheel(1);
    EXPECT_EQ(pc::console_mouse_take(got, std::size(got)), 0u);
}

} // namespace
