// The board's clock, real or virtual, and the queue of input events that falls due on it.
#include "pc/clock.h"
#include "pc/board.h"
#include "pc/internal.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace pc {

namespace {

constexpr uint32_t kDayCs = 24u * 3600u * 100u;
constexpr uint64_t kNsPerMs = 1000000ull;

uint64_t now_locked(const Board& b) {
    if (b.clock.is_virtual) return b.clock.now_ms;
    return (detail::wall_ns() - b.clock.boot_wall_ns) / kNsPerMs;
}

// Event i of the queue, counted from its head; the queue is a ring kept sorted by due time.
Event& slot(Clock& c, uint32_t i) {
    return c.queue[(c.head + i) % kEventQueueSize];
}

// Takes the first event if it is due by `until`; on the virtual clock time moves to its due.
// A program's delivery stamps last_move_wall_ns; the machine's pace (by_machine) does not.
bool pop_due(Board& b, uint64_t until, Event& out, bool by_machine = false) {
    detail::BoardLock lock(b);
    Clock& c = b.clock;
    if (c.queued == 0 || slot(c, 0).due_ms > until) return false;
    out = slot(c, 0);
    c.head = (c.head + 1) % kEventQueueSize;
    --c.queued;
    if (c.is_virtual && out.due_ms > c.now_ms) c.now_ms = out.due_ms;
    ++c.delivered;
    c.quiet_since_ms = now_locked(b);
    if (!by_machine) c.last_move_wall_ns = detail::wall_ns();
    return true;
}

// Delivers, in order, every event due by `until`.
void deliver_until(Board& b, uint64_t until, bool by_machine = false) {
    Event ev;
    while (pop_due(b, until, ev, by_machine)) event_apply(ev);
}

} // namespace

uint64_t clock_ms() {
    return now_locked(board());
}

bool clock_is_virtual() {
    return board().clock.is_virtual != 0;
}

void time_of_day(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    Board& b = board();
    uint32_t cs;
    if (b.clock.is_virtual) {
        cs = static_cast<uint32_t>((b.clock.tod_boot_cs + b.clock.now_ms / 10) % kDayCs);
    } else {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm lt{};
        localtime_r(&ts.tv_sec, &lt);
        cs = static_cast<uint32_t>((lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec) * 100 +
                                   ts.tv_nsec / 10000000);
    }
    hour = static_cast<uint8_t>(cs / 360000);
    minute = static_cast<uint8_t>(cs / 6000 % 60);
    second = static_cast<uint8_t>(cs / 100 % 60);
    hundredths = static_cast<uint8_t>(cs % 100);
}

void delay(uint32_t ms) {
    Board& b = board();
    if (b.clock.is_virtual) {
        uint64_t target;
        {
            detail::BoardLock lock(b);
            target = b.clock.now_ms + ms;
        }
        deliver_until(b, target);
        detail::BoardLock lock(b);
        if (b.clock.now_ms < target) b.clock.now_ms = target;
        b.clock.quiet_since_ms = b.clock.now_ms;
        b.clock.last_move_wall_ns = detail::wall_ns();
        return;
    }
    uint64_t end = clock_ms() + ms;
    for (;;) {
        deliver_until(b, clock_ms());
        uint64_t now = clock_ms();
        if (now >= end) break;
        timespec ts{0, static_cast<long>((end - now) * kNsPerMs)};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
    b.clock.quiet_since_ms = clock_ms();
}

void clock_poll() {
    Board& b = board();
    uint64_t now;
    {
        detail::BoardLock lock(b);
        if (b.clock.is_virtual) {
            ++b.clock.now_ms;
            b.clock.last_move_wall_ns = detail::wall_ns();
        }
        now = now_locked(b);
        b.clock.last_poll_ms = now;
    }
    deliver_until(b, now);
}

bool clock_idle() {
    const Clock& c = board().clock;
    return c.last_poll_ms >= c.quiet_since_ms + kIdleAfterMs;
}

void clock_tick(uint64_t ms) {
    Board& b = board();
    if (!b.clock.is_virtual) {
        deliver_until(b, clock_ms(), true);
        return;
    }
    uint64_t target;
    {
        detail::BoardLock lock(b);
        target = b.clock.now_ms + ms;
    }
    deliver_until(b, target, true);
    detail::BoardLock lock(b);
    if (b.clock.now_ms < target) b.clock.now_ms = target;
}

uint64_t clock_last_move_wall_ns() {
    Board& b = board();
    detail::BoardLock lock(b);
    return b.clock.last_move_wall_ns;
}

namespace {

// Queues ev with the board locked; the caller has made sure there is room.
void queue_locked(Clock& c, const Event& ev) {
    // Events are mostly queued in order: walk back from the tail past later ones, so that
    // events due at the same time keep the order they were queued in.
    uint32_t i = c.queued;
    while (i > 0 && slot(c, i - 1).due_ms > ev.due_ms) {
        slot(c, i) = slot(c, i - 1);
        --i;
    }
    slot(c, i) = ev;
    slot(c, i).path[kEventPathBytes - 1] = 0;
    ++c.queued;
}

} // namespace

bool event_queue(const Event& ev) {
    Board& b = board();
    detail::BoardLock lock(b);
    Clock& c = b.clock;
    if (c.queued >= kEventQueueSize) return false;
    queue_locked(c, ev);
    return true;
}

bool event_queue_batch(const Event* evs, size_t n, uint64_t* base_ms) {
    Board& b = board();
    detail::BoardLock lock(b);
    Clock& c = b.clock;
    if (n > kEventQueueSize - c.queued) return false;
    const uint64_t now = now_locked(b);
    for (size_t k = 0; k < n; ++k) {
        Event ev = evs[k];
        ev.due_ms += now;
        queue_locked(c, ev);
    }
    if (base_ms) *base_ms = now;
    return true;
}

bool event_queue_in(uint64_t ms_from_now, Event ev) {
    ev.due_ms = clock_ms() + ms_from_now;
    return event_queue(ev);
}

uint32_t events_pending() {
    return board().clock.queued;
}

void event_apply(const Event& ev) {
    Board& b = board();
    switch (ev.kind) {
    case EventKind::MouseMove: mouse_hw_move(ev.a, ev.b); break;
    case EventKind::ButtonDown: mouse_hw_button(ev.a, true); break;
    case EventKind::ButtonUp: mouse_hw_button(ev.a, false); break;
    case EventKind::Key: {
        detail::BoardLock lock(b);
        uint16_t code = static_cast<uint16_t>(ev.a);
        if (b.video.mode == kModeGraphics)
            detail::bios_key_push_locked(b, code);
        else
            detail::console_key_push_locked(b, code);
        break;
    }
    case EventKind::Shift: key_set_shift(static_cast<uint8_t>(ev.a)); break;
    case EventKind::Snapshot:
        if (!snapshot_png(ev.path))
            std::fprintf(stderr, "vpc: cannot write the snapshot %s: %s\n", ev.path,
                         std::strerror(errno));
        break;
    }
}

} // namespace pc
