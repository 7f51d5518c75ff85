// Private to pc/: the board lock and helpers shared by the services.
#pragma once

#include "pc/board.h"

#include <cstddef>
#include <cstdint>

namespace pc::detail {

// The board's small rings (the console's keys and pointer changes): N slots, head the oldest,
// count the number held. A ring whose head or count is out of range (a damaged board) is
// emptied before use.
template <class T, size_t N>
void ring_mend(const T (&)[N], uint16_t& head, uint16_t& count) {
    if (head >= N || count > N) head = count = 0;
}
// Takes up to max of the oldest slots into out; their count.
template <class T, size_t N>
size_t ring_take(const T (&slots)[N], uint16_t& head, uint16_t& count, T* out, size_t max) {
    ring_mend(slots, head, count);
    const size_t n = count < max ? count : max;
    for (size_t i = 0; i < n; ++i) {
        out[i] = slots[head];
        head = static_cast<uint16_t>((head + 1) % N);
    }
    count = static_cast<uint16_t>(count - n);
    return n;
}

// The pointer's hide bracket of this thread (pc/bracket.cpp). Between its outermost hide and
// the matching show the thread holds back the rows it marks, and publishes them once at that
// show, so that the monitor shows a repaint whole. Hides and shows nested inside it are
// counted here alone: the board's counter already keeps the pointer hidden.
struct Bracket {
    int32_t depth;       // hides of this thread not yet shown again; 0: outside any bracket
    int32_t local_hides; // of those, the ones the board's counter has not been given
    uint32_t held;       // any row held back
    uint32_t rows[kDirtyRowWords];
};
constinit inline thread_local Bracket t_bracket{};

// The bits of word `word` of the dirty record that rows from..to (on the screen) cover.
inline uint32_t row_bits(int word, int from, int to) {
    const int base = word * 32;
    const int lo = (from > base ? from : base) - base;
    const int hi = (to < base + 31 ? to : base + 31) - base;
    const uint32_t upto = hi == 31 ? ~0u : (1u << (hi + 1)) - 1u;
    return upto & ~((1u << lo) - 1u);
}
// Holds back rows from..to (on the screen, from <= to) inside this thread's bracket.
inline void bracket_hold(int from, int to) {
    for (int word = from / 32; word <= to / 32; ++word)
        t_bracket.rows[word] |= row_bits(word, from, to);
    t_bracket.held = 1;
}
// Publishes the rows this thread holds back (a change for the monitor); nothing when none.
void bracket_publish_held();
inline void bracket_publish() {
    if (t_bracket.held) bracket_publish_held();
}
// Gives the board everything this thread holds: the rows, and the nested hides its counter
// has not seen. At a fork, at the end of the program and when the board is closed.
void bracket_hand_over();
// Forgets the bracket (after a hand-over, in a forked child, at a driver reset).
void bracket_reset();
// Makes sure that a fork and the program's end hand the bracket over (once per program).
void bracket_hooks();

// Holds the board lock for a scope. Recovers the lock of a process that died holding it.
struct BoardLock {
    explicit BoardLock(Board& b);
    ~BoardLock();
    BoardLock(const BoardLock&) = delete;
    BoardLock& operator=(const BoardLock&) = delete;
    Board& b;
};

// The mouse range that a video mode gives the driver.
void mouse_fit_range(Board& b);
// The hardware side of the mouse, with the lock held.
void mouse_hw_move_locked(Board& b, int x, int y);
void mouse_hw_button_locked(Board& b, int button, bool down);
// Puts a key code in the BIOS buffer, with the lock held; false when it is full.
bool bios_key_push_locked(Board& b, uint16_t code);
// Puts a key, as the bytes a terminal sends for it, in the console's input; false when full.
bool console_key_push_locked(Board& b, uint16_t code);
// CLOCK_MONOTONIC in nanoseconds.
uint64_t wall_ns();
// Tells the programs resting on the board that input arrived (bumps input_seq, wakes them);
// with or without the lock held.
void input_signal(Board& b);
// An input read that never rests: for a caller that waits on something else (the console).
void clock_poll_busy();
// Marks the program busy now, with the lock held: `until idle` counts from here again.
void clock_busy_locked(Board& b);

} // namespace pc::detail
