// Time on the board: the time of day, delays, and the queue of timestamped input events.
//
// On the real clock time is the host's. On the virtual clock (headless runs and tests) time
// moves only when a program waits (delay) or reads the input state (each read is 1 ms), and
// the queued events are delivered, in order, as their time comes: a script gives the same
// frames on every run, and waiting costs no wall time.
#pragma once

#include "pc/board.h"

#include <cstddef>
#include <cstdint>

namespace pc {

// Idle: the input state has been read again and again with nothing due for this long.
constexpr uint64_t kIdleAfterMs = 100;
// Resting on the real clock: after this many input reads in a row with nothing new, a read
// waits for input, for at most the slice. Every input wakes it at once; the slice only bounds
// the wait, and doubles up to its limit while rest goes on (a wake-up costs CPU too).
constexpr int kRestAfterPolls = 50;
constexpr uint32_t kRestSliceMs = 5;
constexpr uint32_t kRestSliceMaxMs = 40;

// Milliseconds since the board booted.
uint64_t clock_ms();
// Whether the board runs on the virtual clock.
bool clock_is_virtual();
// Time of day (INT 21h AH=2Ch), with hundredths of a second.
void time_of_day(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
// The board's date and time of day as DOS gives them (INT 21h 2Ah/2Ch).
struct DosDateTime {
    uint16_t year;
    uint8_t month, day, weekday; // weekday 0 = Sunday
    uint8_t hour, minute, second, hundredths;
};
// The virtual clock's date at boot: 1994-06-01.
constexpr int64_t kVirtualBootDay = 8917; // days since 1970-01-01
// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t days_from_civil(int y, unsigned m, unsigned d);
// The date and time now: the clock's own (the host's local time on the real clock, the boot
// day and time of day on the virtual clock) plus the board's offset.
void dos_getdatetime(DosDateTime& out);
// Sets the date and time (INT 21h 2Bh/2Dh) by moving the board's offset, for every program of
// the session: 0, or -1 for a date outside 1980-2099 or a day or time that does not exist.
int dos_setdatetime(const DosDateTime& t);
// Waits ms milliseconds, delivering every event that falls due meanwhile.
void delay(uint32_t ms);
// An input read: delivers what is due and, on the virtual clock, moves time on by 1 ms. On the
// real clock, after kRestAfterPolls reads in a row that found nothing new (no input, no
// drawing), each read first rests until input arrives, an event falls due or the slice
// passes (kRestSliceMs, growing to kRestSliceMaxMs), so that a program polling at rest sleeps
// instead of spinning.
void clock_poll();
// True when input has been polled with nothing due for kIdleAfterMs.
bool clock_idle();
// The machine's own pace, for while no program of the system moves the time (a host program
// has the console): on the virtual clock moves time on by ms, delivering what falls due; on
// the real clock delivers what is due. Never counts as a program moving the time
// (last_move_wall_ns is left alone) nor as an input read; a delivery still restarts the
// count towards idle, as every delivery does.
void clock_tick(uint64_t ms);
// CLOCK_MONOTONIC when a program of the system last moved the time (delay, input read,
// delivery), in nanoseconds: the machine paces the clock once this is a while ago.
uint64_t clock_last_move_wall_ns();

// Queues an event at its absolute due time (Event::due_ms). False when the queue is full.
bool event_queue(const Event& ev);
// Queues an event due ms_from_now after the present time.
bool event_queue_in(uint64_t ms_from_now, Event ev);
// Queues n events at once, each due_ms taken as an offset from the present time, read under
// the same lock: no program moves the time between the first and the last, so a batch keeps
// its spacing however late its writer runs. The present time goes to *base_ms (when given).
// False, with nothing queued, when the queue has no room for all of them.
bool event_queue_batch(const Event* evs, size_t n, uint64_t* base_ms);
// Events waiting to fall due.
uint32_t events_pending();
// Applies one event to the board now, as the hardware would.
void event_apply(const Event& ev);
// Milliseconds until the first queued event falls due: 0 when one is due, UINT64_MAX when
// none is queued.
uint64_t clock_next_due_ms();

// The input count: bumped by every input that reaches the board (a delivery, a key, a pointer
// move or button, a queued event).
uint32_t input_seq();
// Tells whoever rests on the board that something arrived: bumps the count and wakes them.
void input_signal();
// Waits until the input count differs from seen, for at most timeout_ms (any process of the
// board may end the wait). True when it differs.
bool input_wait(uint32_t seen, uint32_t timeout_ms);

} // namespace pc
