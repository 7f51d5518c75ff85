// The machine's main loop: boots, moves bytes between the console and the screen, shows the
// screen, keeps the clock's pace while no program of the system moves it, replays the script,
// restarts when asked and powers off.
#pragma once

#include "machine/options.h"

#include <cstdint>

namespace machine {

// After this much wall time without a program of the system moving the clock, the machine
// moves it itself, at the pace of the wall clock.
constexpr uint64_t kPaceAfterMs = 20;
// How long one pass of the loop waits for the console's output, and for the window's input.
constexpr int kConsoleWaitMs = 2;
constexpr int kWindowWaitMs = 1;
// At rest (the real clock, no script, this many passes in a row with nothing new: no input,
// no drawing, no console output), one pass waits up to kRestWaitMs on the window's events
// (or the console's output without a window), less when an event falls due sooner.
constexpr int kRestAfterPasses = 50;
constexpr int kRestWaitMs = 40;
// Exit status when the script failed or the machine could not start.
constexpr int kExitFailed = 1;

// Runs the machine from power on to power off; the exit status of vpc.
int session_run(const Options& opt);

} // namespace machine
