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

// Milliseconds since the board booted.
uint64_t clock_ms();
// Whether the board runs on the virtual clock.
bool clock_is_virtual();
// Time of day (INT 21h AH=2Ch), with hundredths of a second.
void time_of_day(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
// Waits ms milliseconds, delivering every event that falls due meanwhile.
void delay(uint32_t ms);
// An input read: delivers what is due and, on the virtual clock, moves time on by 1 ms.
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

} // namespace pc
