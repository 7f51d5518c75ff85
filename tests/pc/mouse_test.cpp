// The mouse driver: reset, the nested hide counter, state, press counts, range and shape.
#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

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
    EXPECT_EQ(4, b);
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

} // namespace
