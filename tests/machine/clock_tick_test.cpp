// The machine's pace of the clock: time moves and events fall due, without counting as a
// program of the system moving the time.
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks that clock_tick moves the virtual clock by the given milliseconds and puts due keys into
// the keyboard buffer, without touching the marks a program's own calls leave. The tests queue
// keys with a delay, tick, then read the board. On a real clock the same call only delivers.
class ClockTickTest : public testsupport::BoardTest {};

pc::Event key_event(uint16_t code) {
    pc::Event ev{};
    ev.kind = pc::EventKind::Key;
    ev.a = code;
    return ev;
}

TEST_F(ClockTickTest, MovesTheVirtualClockAndDeliversWhatFallsDue) {
    pc::video_set_mode(pc::kModeGraphics);
    ASSERT_TRUE(pc::event_queue_in(30, key_event(pc::kKeyEnter)));
    ASSERT_TRUE(pc::event_queue_in(80, key_event(pc::kKeyEsc)));
    uint64_t start = pc::clock_ms();
    // At 50 only the key set for 30 is due. The second tick reaches exactly 80, which already
    // counts as due.
    pc::clock_tick(50);
    EXPECT_EQ(pc::clock_ms(), start + 50);
    EXPECT_EQ(pc::events_pending(), 1u);
    EXPECT_EQ(pc::board().kbd.count, 1);
    pc::clock_tick(30);
    EXPECT_EQ(pc::events_pending(), 0u);
    EXPECT_EQ(pc::board().kbd.count, 2);
}

TEST_F(ClockTickTest, IsNotAProgramMovingTheTimeNorAnInputRead) {
    uint64_t moved = pc::clock_last_move_wall_ns();
    uint64_t polled = pc::board().clock.last_poll_ms;
    ASSERT_TRUE(pc::event_queue_in(5, key_event(pc::kKeyEnter)));
    // The tick passes the key's 5 ms, so both marks must hold even when something is delivered.
    pc::clock_tick(20);
    EXPECT_EQ(pc::clock_last_move_wall_ns(), moved);
    EXPECT_EQ(pc::board().clock.last_poll_ms, polled);
    // A program's delay does count.
    pc::delay(1);
    EXPECT_GT(pc::clock_last_move_wall_ns(), moved);
}

TEST_F(ClockTickTest, ADeliveryRestartsTheCountTowardsIdle) {
    for (int i = 0; i < 200; ++i) pc::clock_poll();
    ASSERT_TRUE(pc::clock_idle());
    ASSERT_TRUE(pc::event_queue_in(10, key_event(pc::kKeyEnter)));
    pc::clock_tick(10);
    EXPECT_FALSE(pc::clock_idle());
}

class RealClockTickTest : public testsupport::BoardTest {
  protected:
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        o.virtual_clock = false;
        return o;
    }
};

TEST_F(RealClockTickTest, DeliversWhatIsDueAndLeavesTheTimeAlone) {
    pc::video_set_mode(pc::kModeGraphics);
    ASSERT_TRUE(pc::event_queue_in(0, key_event(pc::kKeyEnter)));
    ASSERT_TRUE(pc::event_queue_in(60000, key_event(pc::kKeyEsc)));
    // The amount is larger than the 60000 of the second key: if it were added to the time, Esc
    // would arrive too.
    pc::clock_tick(100000);
    EXPECT_EQ(pc::events_pending(), 1u);
    EXPECT_EQ(pc::board().kbd.count, 1);
    EXPECT_LT(pc::clock_ms(), 60000u);
}

} // namespace
