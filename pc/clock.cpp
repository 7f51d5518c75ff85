// The board's clock, real or virtual, and the queue of input events that falls due on it.
#include "pc/clock.h"
#include "pc/board.h"
#include "pc/internal.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The word programs rest on, as the futex call takes it. The board is shared between
// processes, so the futex is a shared one (no FUTEX_PRIVATE_FLAG).
uint32_t* seq_word(Board& b) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(&b.input_seq);
}

// This thread's run of input reads with nothing new, and what it last saw.
struct RestState {
    uint32_t seq = 0;                 // input count at the last read
    uint32_t changes = 0;             // video changes at the last read: a program that draws
                                      // is busy
    int empty = 0;                    // reads in a row with neither changed
    uint32_t slice_ms = kRestSliceMs; // the next rest's bound
};
thread_local RestState t_rest;

// The real clock's read: after a run of empty reads, rests until input, the next due event or
// the slice, whichever comes first.
void rest_if_quiet(Board& b) {
    const uint32_t seq = b.input_seq.load();
    const uint32_t changes = b.video.changes.load(std::memory_order_relaxed);
    if (seq != t_rest.seq || changes != t_rest.changes) {
        t_rest = RestState{seq, changes, 0, kRestSliceMs};
        return;
    }
    if (t_rest.empty < kRestAfterPolls) {
        ++t_rest.empty;
        return;
    }
    const uint64_t due = clock_next_due_ms();
    if (due <= t_rest.slice_ms) {
        if (due > 0) input_wait(seq, static_cast<uint32_t>(due));
        return;
    }
    if (!input_wait(seq, t_rest.slice_ms))
        t_rest.slice_ms = std::min(2 * t_rest.slice_ms, kRestSliceMaxMs);
}

} // namespace

namespace detail {

void input_signal(Board& b) {
    b.input_seq.fetch_add(1);
    if (b.input_waiters.load() > 0)
        syscall(SYS_futex, seq_word(b), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void clock_poll_busy() {
    bracket_publish(); // a program that reads its input shows what it drew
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

void clock_busy_locked(Board& b) {
    b.clock.quiet_since_ms = now_locked(b);
}

} // namespace detail

uint32_t input_seq() {
    return board().input_seq.load();
}

void input_signal() {
    detail::input_signal(board());
}

bool input_wait(uint32_t seen, uint32_t timeout_ms) {
    detail::bracket_publish();
    Board& b = board();
    if (b.input_seq.load() != seen) return true;
    const uint64_t end_ns = detail::wall_ns() + timeout_ms * kNsPerMs;
    b.input_waiters.fetch_add(1);
    for (;;) {
        if (b.input_seq.load() != seen) break;
        const uint64_t now_ns = detail::wall_ns();
        if (now_ns >= end_ns) break;
        const uint64_t left_ns = end_ns - now_ns;
        timespec ts{static_cast<time_t>(left_ns / 1000000000ull),
                    static_cast<long>(left_ns % 1000000000ull)};
        // Returns at a wake, at once when the word has moved on, or at the timeout.
        syscall(SYS_futex, seq_word(b), FUTEX_WAIT, seen, &ts, nullptr, 0);
    }
    b.input_waiters.fetch_sub(1);
    return b.input_seq.load() != seen;
}

uint64_t clock_next_due_ms() {
    Board& b = board();
    detail::BoardLock lock(b);
    Clock& c = b.clock;
    if (c.queued == 0) return UINT64_MAX;
    const uint64_t due = slot(c, 0).due_ms, now = now_locked(b);
    return due > now ? due - now : 0;
}

uint64_t clock_ms() {
    return now_locked(board());
}

bool clock_is_virtual() {
    return board().clock.is_virtual != 0;
}

namespace {

// Hundredths of a second since 1970-01-01 in the board's local time, before the offset.
int64_t own_local_cs(const Board& b) {
    if (b.clock.is_virtual)
        return kVirtualBootDay * kDayCs + b.clock.tod_boot_cs +
               static_cast<int64_t>(b.clock.now_ms / 10);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm lt{};
    localtime_r(&ts.tv_sec, &lt);
    return static_cast<int64_t>(timegm(&lt)) * 100 + ts.tv_nsec / 10000000;
}

} // namespace

int64_t days_from_civil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

void dos_getdatetime(DosDateTime& out) {
    Board& b = board();
    const int64_t cs = own_local_cs(b) + b.clock.offset_s * 100;
    const time_t secs = static_cast<time_t>(cs / 100);
    std::tm t{};
    gmtime_r(&secs, &t);
    out.year = static_cast<uint16_t>(t.tm_year + 1900);
    out.month = static_cast<uint8_t>(t.tm_mon + 1);
    out.day = static_cast<uint8_t>(t.tm_mday);
    out.weekday = static_cast<uint8_t>(t.tm_wday);
    out.hour = static_cast<uint8_t>(t.tm_hour);
    out.minute = static_cast<uint8_t>(t.tm_min);
    out.second = static_cast<uint8_t>(t.tm_sec);
    out.hundredths = static_cast<uint8_t>(cs % 100);
}

int dos_setdatetime(const DosDateTime& t) {
    static constexpr uint8_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1) return -1;
    const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
    const int days = kMonthDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    if (t.day > days || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hundredths > 99)
        return -1;
    Board& b = board();
    const int64_t want_s =
        days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    detail::BoardLock lock(b);
    b.clock.offset_s = want_s - own_local_cs(b) / 100;
    return 0;
}

void time_of_day(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    DosDateTime t{};
    dos_getdatetime(t);
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    hundredths = t.hundredths;
}

void delay(uint32_t ms) {
    detail::bracket_publish(); // what a program drew shows while it waits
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
    // What the program drew goes out first: a program that draws is busy, and rests only once
    // it stops.
    detail::bracket_publish();
    Board& b = board();
    if (!b.clock.is_virtual) rest_if_quiet(b);
    detail::clock_poll_busy();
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
    detail::input_signal(b); // a resting program waits for its due time from now on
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
    if (n > 0) detail::input_signal(b);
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
    case EventKind::Wheel: mouse_hw_wheel(ev.a); break;
    case EventKind::Snapshot:
        if (!snapshot_png(ev.path))
            std::fprintf(stderr, "vpc: cannot write the snapshot %s: %s\n", ev.path,
                         std::strerror(errno));
        break;
    }
    detail::input_signal(b);
}

} // namespace pc
