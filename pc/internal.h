// Private to pc/: the board lock and helpers shared by the services.
#pragma once

#include "pc/board.h"

namespace pc::detail {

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

} // namespace pc::detail
