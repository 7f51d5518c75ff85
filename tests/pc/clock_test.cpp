// The clocks: delays, time of day, input events falling due in order and on time, and a
// program resting on the real clock until input wakes it.
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/pc/console_fixture.h"
#include "tests/support/board_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::BoardTest;

// The braces zero every field not set here, due_ms included. What a and b carry depends on the
// kind: x and y for a move, the button number, the key code or the shift flags in a for the
// others.
pc::Event make(pc::EventKind kind, int a = 0, int b = 0) {
    pc::Event ev{};
    ev.kind = kind;
    ev.a = a;
    ev.b = b;
    return ev;
}

TEST_F(BoardTest, AVirtualDelayMovesTimeAndCostsNoWallTime) {
    auto start = std::chrono::steady_clock::now();
    uint64_t before = pc::clock_ms();
    for (int i = 0; i < 10; ++i) pc::delay(700);
    EXPECT_EQ(before + 7000, pc::clock_ms());
    // The limit equals one of the ten delays, so a single delay that really slept would already
    // fail the test.
    auto wall = std::chrono::steady_clock::now() - start;
    // Seven virtual seconds pass in far less than one real one.
    EXPECT_LT(wall, std::chrono::milliseconds(700));
}

TEST_F(BoardTest, TimeOfDayCountsFromTheBootTime) {
    struct Case {
        // The waits add up from a start at 08:00:00.00. After 0 + 1234 ms the clock shows 1 s and
        // 23 hundredths, the last 4 ms being cut off; another 60000 ms only moves the minute.
        uint32_t wait_ms;
        uint8_t h, m, s, cs;
    } cases[] = {
        {0, 8, 0, 0, 0}, {1234, 8, 0, 1, 23}, {60000, 8, 1, 1, 23}, {3600000, 9, 1, 1, 23}};
    for (const Case& c : cases) {
        pc::delay(c.wait_ms);
        uint8_t h, m, s, cs;
        pc::time_of_day(h, m, s, cs);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.m, m);
        EXPECT_EQ(c.s, s);
        EXPECT_EQ(c.cs, cs);
    }
}

TEST_F(BoardTest, EachInputReadIsOneMillisecond) {
    uint64_t t = pc::clock_ms();
    int16_t b, x, y;
    pc::mouse_state(b, x, y);
    pc::key_waiting();
    // One millisecond for the mouse read and one for the keyboard read; asking clock_ms() itself
    // costs nothing.
    EXPECT_EQ(t + 2, pc::clock_ms());
}

TEST_F(BoardTest, EventsArriveInOrderAndOnTime) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::mouse_reset();
    // Queued out of order; two at the same time keep the order they were queued in.
    ASSERT_TRUE(pc::event_queue_in(50, make(pc::EventKind::ButtonDown, 0)));
    ASSERT_TRUE(pc::event_queue_in(20, make(pc::EventKind::MouseMove, 100, 200)));
    // Due together with the button press queued first, so a single read shows both.
    ASSERT_TRUE(pc::event_queue_in(50, make(pc::EventKind::MouseMove, 300, 400)));
    ASSERT_TRUE(pc::event_queue_in(80, make(pc::EventKind::ButtonUp, 0)));
    EXPECT_EQ(4u, pc::events_pending());
    struct Seen {
        uint64_t at_ms;
        int16_t b, x, y;
    };
    std::vector<Seen> changes;
    uint64_t t0 = pc::clock_ms();
    // The pointer's place after the reset; a different start would be recorded as a change of its
    // own.
    int16_t lb = 0, lx = 320, ly = 240;
    // The loop ends because each mouse_state moves the virtual clock on by 1 ms.
    while (pc::clock_ms() < t0 + 100) {
        int16_t b, x, y;
        pc::mouse_state(b, x, y);
        if (b != lb || x != lx || y != ly) changes.push_back({pc::clock_ms() - t0, b, x, y});
        lb = b, lx = x, ly = y;
    }
    // Four events make three changes: the press and the second move both fall due at 50 ms and
    // show up in the same read.
    ASSERT_EQ(3u, changes.size());
    EXPECT_EQ(20u, changes[0].at_ms);
    EXPECT_EQ(100, changes[0].x);
    EXPECT_EQ(50u, changes[1].at_ms);
    EXPECT_EQ(1, changes[1].b);
    EXPECT_EQ(300, changes[1].x);
    EXPECT_EQ(80u, changes[2].at_ms);
    EXPECT_EQ(0, changes[2].b);
    EXPECT_EQ(0u, pc::events_pending());
}

TEST_F(BoardTest, ADelayDeliversWhatFallsDueDuringIt) {
    pc::mouse_reset();
    ASSERT_TRUE(pc::event_queue_in(100, make(pc::EventKind::ButtonDown, 0)));
    ASSERT_TRUE(pc::event_queue_in(150, make(pc::EventKind::ButtonUp, 0)));
    ASSERT_TRUE(pc::event_queue_in(400, make(pc::EventKind::ButtonDown, 1)));
    // Asked once before the delay, so that the count read after it covers only presses made during
    // the delay.
    pc::mouse_presses(0);
    pc::delay(300);
    EXPECT_EQ(1, pc::mouse_presses(0));
    EXPECT_EQ(1u, pc::events_pending()) << "the event due after the delay waits";
}

TEST_F(BoardTest, KeysGoToTheBiosInGraphicsModeAndToTheConsoleInTextMode) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    pc::event_queue_in(1, make(pc::EventKind::Key, 'd'));
    pc::event_queue_in(1, make(pc::EventKind::Key, pc::kKeyUp));
    pc::delay(2);
    EXPECT_FALSE(pc::key_waiting());
    const pc::ConsoleIn& c = pc::board().con_in;
    ASSERT_EQ(2, c.count);
    // The console's keys sit in a ring: head is the oldest, and the next index must wrap at
    // kConsoleInKeys.
    EXPECT_EQ('d', c.keys[c.head].code);
    EXPECT_EQ(pc::kKeyUp, c.keys[(c.head + 1) % pc::kConsoleInKeys].code);

    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::event_queue_in(1, make(pc::EventKind::Key, pc::kKeyEsc));
    pc::event_queue_in(1, make(pc::EventKind::Shift, pc::kShiftCtrl));
    pc::delay(2);
    EXPECT_EQ(pc::kKeyEsc, pc::key_read());
    EXPECT_EQ(pc::kShiftCtrl, pc::key_shift());
}

TEST_F(BoardTest, ASnapshotIsWrittenWhenItFallsDue) {
    // The process number keeps test runs side by side apart, and a leftover file is removed
    // because the check at 9 ms relies on there being none.
    std::string path = testing::TempDir() + "clock_snapshot_" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    pc::Event ev = make(pc::EventKind::Snapshot);
    // The event carries the path in its own fixed-size field; snprintf cuts a longer path and
    // still ends it with a zero.
    std::snprintf(ev.path, sizeof ev.path, "%s", path.c_str());
    ASSERT_TRUE(pc::event_queue_in(10, ev));
    struct stat st {};
    pc::delay(9);
    EXPECT_NE(0, stat(path.c_str(), &st));
    pc::delay(1);
    EXPECT_EQ(0, stat(path.c_str(), &st));
    std::remove(path.c_str());
}

TEST_F(BoardTest, IdleAfterAHundredMillisecondsOfPollingWithNothingDue) {
    pc::event_queue_in(5, make(pc::EventKind::MouseMove, 1, 1));
    int16_t b, x, y;
    // Five reads bring the clock to the move due at 5 ms. Its delivery starts the quiet time
    // afresh, so the next 99 reads are not yet idle and the hundredth is.
    for (int i = 0; i < 5; ++i) pc::mouse_state(b, x, y);
    EXPECT_FALSE(pc::clock_idle());
    for (int i = 0; i < 99; ++i) pc::mouse_state(b, x, y);
    EXPECT_FALSE(pc::clock_idle());
    pc::mouse_state(b, x, y);
    EXPECT_TRUE(pc::clock_idle());
    pc::delay(300); // a wait is not polling
    EXPECT_FALSE(pc::clock_idle());
}

TEST_F(BoardTest, AProgramMovingThePointerItselfIsNotIdle) {
    // A glide of the pointer polls the mouse at every step: it is work, not a wait.
    pc::mouse_reset();
    int16_t b, x, y;
    // 300 steps are well past the 100 ms of quiet that count as idle, so the test fails if moving
    // the pointer does not restart the count.
    for (int i = 0; i < 300; ++i) {
        pc::mouse_state(b, x, y);
        pc::mouse_set_pos(i, i);
        ASSERT_FALSE(pc::clock_idle()) << "step " << i;
    }
    // Without the moves the same reads do lead to idle.
    for (int i = 0; i < 101; ++i) pc::mouse_state(b, x, y);
    EXPECT_TRUE(pc::clock_idle());
}

TEST_F(BoardTest, AFullQueueRefusesMoreEvents) {
    for (int i = 0; i < pc::kEventQueueSize; ++i)
        ASSERT_TRUE(pc::event_queue_in(1000 + i, make(pc::EventKind::MouseMove, i, 0)));
    // Being due before all the others does not help: a full queue pushes nothing out to make room.
    EXPECT_FALSE(pc::event_queue_in(5, make(pc::EventKind::MouseMove)));
    // The last event is due at 1000 + kEventQueueSize - 1, so this wait passes every one of them.
    pc::delay(1000 + pc::kEventQueueSize);
    EXPECT_EQ(0u, pc::events_pending());
}

TEST_F(BoardTest, ABatchIsDueFromOneReadingOfTheClockOrNotQueuedAtAll) {
    pc::delay(123);
    pc::Event batch[3] = {make(pc::EventKind::MouseMove, 7, 8), make(pc::EventKind::ButtonDown, 0),
                          make(pc::EventKind::ButtonUp, 0)};
    // In a batch due_ms is an offset; the queue adds the one clock reading that it hands back in
    // base.
    batch[0].due_ms = 0;
    batch[1].due_ms = 30;
    batch[2].due_ms = 60;
    uint64_t base = 0;
    ASSERT_TRUE(pc::event_queue_batch(batch, 3, &base));
    EXPECT_EQ(base, pc::clock_ms());
    // Even the move with offset 0 is only queued here; it is delivered when the program next lets
    // time pass.
    EXPECT_EQ(3u, pc::events_pending());
    pc::delay(29);
    EXPECT_EQ(2u, pc::events_pending()) << "the move at the base time";
    pc::delay(1);
    EXPECT_EQ(1u, pc::events_pending()) << "the press 30 ms after it";
    pc::delay(30);
    EXPECT_EQ(0u, pc::events_pending());

    // Leaves two places free, one too few for the batch of three, so a queue that took events one
    // by one would be caught holding two of them.
    for (int i = 0; i < pc::kEventQueueSize - 2; ++i)
        ASSERT_TRUE(pc::event_queue_in(1000, make(pc::EventKind::MouseMove, i, 0)));
    EXPECT_FALSE(pc::event_queue_batch(batch, 3, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(pc::kEventQueueSize - 2), pc::events_pending())
        << "none of a batch that does not fit";
}

TEST(RealClock, TimeMovesWithoutPollingAndDelaySleeps) {
    pc::BoardOptions o;
    o.virtual_clock = false;
    ASSERT_TRUE(pc::board_create(o));
    uint64_t t = pc::clock_ms();
    pc::delay(20);
    // Only a lower bound, as a real sleep may last longer than asked.
    EXPECT_GE(pc::clock_ms(), t + 20);
    pc::board_close();
}

// A board on the real clock, as a program started without a machine gets.
class RealClockTest : public testsupport::BoardTest {
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        o.virtual_clock = false;
        return o;
    }
};

constexpr auto kGiveUp = std::chrono::seconds(5); // a test thread waits no longer than this
constexpr uint32_t kLongWaitMs = 20000;           // longer than any test: only a wake ends it

// Runs act on another thread once a program rests on the board (waits on its input count).
std::thread when_resting(std::function<void()> act) {
    // The thread keeps its own copy of act, because the parameter is gone once this function
    // returns.
    return std::thread([act] {
        const auto end = std::chrono::steady_clock::now() + kGiveUp;
        while (pc::board().input_waiters.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        // Also done when the time is up without a rest, so a program that is still polling gets
        // its input and the test fails on a check instead of hanging.
        act();
    });
}

TEST_F(RealClockTest, EveryKindOfInputWakesAProgramRestingOnTheBoard) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::Event key{};
    key.kind = pc::EventKind::Key;
    key.a = 'a';
    // The queued event is due in 60 s, far beyond the 20 s wait, so it is the queuing itself that
    // must wake the program: a sleeper has to learn of a new due time.
    const struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a key", [] { pc::key_push('x'); }},
        {"new shift flags", [] { pc::key_set_shift(pc::kShiftCtrl); }},
        {"a pointer move", [] { pc::mouse_hw_move(10, 20); }},
        {"a button", [] { pc::mouse_hw_button(0, true); }},
        {"an event applied", [key] { pc::event_apply(key); }},
        {"an event queued", [key] { pc::event_queue_in(60000, key); }},
        {"a signal", [] { pc::input_signal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the thread starts, so input that arrives before the wait begins still
        // differs from this count and is not slept through.
        const uint32_t seen = pc::input_seq();
        std::thread t = when_resting(c.act);
        EXPECT_TRUE(pc::input_wait(seen, kLongWaitMs));
        t.join();
        // A count left above zero would let the next case's thread act before the program rests.
        EXPECT_EQ(pc::board().input_waiters.load(), 0u);
    }
}

TEST_F(RealClockTest, AWaitForInputAlreadyArrivedOrOfNoTimeReturnsAtOnce) {
    const uint32_t seen = pc::input_seq();
    EXPECT_FALSE(pc::input_wait(seen, 0)) << "nothing new";
    pc::key_push('x');
    // No other thread is there to wake this wait; it returns because seen is already out of date.
    EXPECT_TRUE(pc::input_wait(seen, kLongWaitMs)) << "the count moved on before the wait";
}

TEST_F(RealClockTest, APollingLoopRestsAndAKeyEndsItsRest) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    std::atomic<bool> rested{false};
    std::thread t = when_resting([&rested] {
        // Tells a true rest from the helper thread giving up: after a timeout the count is still
        // 0.
        rested = pc::board().input_waiters.load() > 0;
        pc::key_push(pc::kKeyEnter);
    });
    int polls = 0;
    while (!pc::key_waiting()) ++polls;
    t.join();
    EXPECT_TRUE(rested) << "the loop waited on the board instead of spinning";
    // The key comes only once the loop rests, so the empty reads counted before it show how long
    // the loop polled first.
    EXPECT_GE(polls, pc::kRestAfterPolls) << "only after a run of empty reads";
    EXPECT_EQ(pc::key_read(), pc::kKeyEnter);
}

TEST_F(RealClockTest, AMouseLoopRestsAndAQuickClickEndsItsRestAsOnePress) {
    std::thread t = when_resting([] {
        pc::mouse_hw_button(0, true);
        pc::mouse_hw_button(0, false);
    });
    int16_t b = 0, x, y;
    // Press and release may both have arrived before the woken loop reads again. The press must
    // still be shown by one read and the release by the next, or a quick click would be lost.
    do pc::mouse_state(b, x, y);
    while (b == 0);
    t.join();
    EXPECT_EQ(b, 1);
    pc::mouse_state(b, x, y);
    EXPECT_EQ(b, 0);
}

// The console on the real clock: getch sleeps in poll() on standard input, still reading the
// input state between its steps (the machine's pacing looks at them), never resting on the
// board where the console's bytes would not wake it.
class RealClockConsoleTest : public ConsoleKeysTest {
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        o.virtual_clock = false;
        return o;
    }
};

TEST_F(RealClockConsoleTest, AWaitingGetchKeepsReadingAndAKeyTypedEndsIt) {
    std::atomic<bool> rested_on_board{false};
    std::thread typist([this, &rested_on_board] {
        const auto end = std::chrono::steady_clock::now() + kGiveUp;
        // A change in the time of the last poll proves that the waiting getch goes on reading the
        // input state; only then is the key typed.
        const uint64_t first = pc::board().clock.last_poll_ms;
        while (pc::board().clock.last_poll_ms == first && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        // Sampled before typing, while getch is still waiting: a rest on the board would not end
        // when bytes arrive on standard input.
        rested_on_board = pc::board().input_waiters.load() > 0;
        type("x");
    });
    EXPECT_EQ(pc::getch(), 'x');
    typist.join();
    EXPECT_FALSE(rested_on_board);
    // Two asks more than the run of empty reads after which a polling loop rests, so the key typed
    // next meets a console already past that point.
    for (int i = 0; i < pc::kRestAfterPolls + 2; ++i) EXPECT_FALSE(pc::kbhit());
    type("y");
    EXPECT_TRUE(pc::kbhit()) << "a run of empty asks still sees a key typed";
    EXPECT_EQ(pc::getch(), 'y');
}

TEST_F(BoardTest, TheNextDueEventIsMeasuredFromNow) {
    EXPECT_EQ(pc::clock_next_due_ms(), UINT64_MAX) << "nothing queued";
    pc::Event ev{};
    ev.kind = pc::EventKind::Shift;
    ASSERT_TRUE(pc::event_queue_in(30, ev));
    EXPECT_EQ(pc::clock_next_due_ms(), 30u);
    pc::delay(10);
    EXPECT_EQ(pc::clock_next_due_ms(), 20u);
    // event_queue takes an absolute time, unlike event_queue_in. The clock has moved at least 10
    // ms, so the subtraction cannot wrap.
    ev.due_ms = pc::clock_ms() - 5; // already late
    ASSERT_TRUE(pc::event_queue(ev));
    // A late event counts as due now; a plain unsigned difference of -5 would come out as a huge
    // wait.
    EXPECT_EQ(pc::clock_next_due_ms(), 0u);
}

TEST_F(BoardTest, TheVirtualClockNeverRestsItsReadsStayOneMillisecondEach) {
    const uint64_t t = pc::clock_ms();
    int16_t b, x, y;
    // Ten times the run of empty reads that makes a real-clock program rest. Here time moves only
    // by the reads themselves, so a rest would add to the exact count checked below.
    for (int i = 0; i < 10 * pc::kRestAfterPolls; ++i) pc::mouse_state(b, x, y);
    EXPECT_EQ(pc::clock_ms(), t + 10 * pc::kRestAfterPolls);
    EXPECT_EQ(pc::board().input_waiters.load(), 0u);
}

} // namespace
