// Shutdown: adeuvl, the one way out of the running shell (exit code 0 to launch, 4 to stop, or
// a restart of the machine). It calls nothing that calls it back.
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

// Leaves the shell with code bye: -1 when the user declined (desktop redrawn); otherwise it
// does not return.
int16_t adeuvl(int16_t bye);
