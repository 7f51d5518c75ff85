// Start-up and shutdown: the checks and texts on the console, the graphics start, and adeuvl,
// the one way out (exit code 0 to launch, 4 to stop, or a restart of the machine).
#pragma once

#include <cstdint>

// adeuvl's codes.
constexpr int16_t kByeLaunch = 0;
constexpr int16_t kByeNow = 3;
constexpr int16_t kByeQuit = 4;
constexpr int16_t kByeNoMemory = 7;
constexpr int16_t kByeReset = -1;
// The shell's exit codes as the batch loop reads them.
constexpr int kExitLaunch = 0;
constexpr int kExitStop = 4;

// The program: checks, start-up, the event loop. Never returns normally.
int vlmain(int narg, char** arg);
// Leaves the shell with code bye: -1 when the user declined (desktop redrawn); otherwise it
// does not return.
int16_t adeuvl(int16_t bye);
// Saves the 80x25 text screen to "SCREEN.BAK". 0.
int16_t getscr();
