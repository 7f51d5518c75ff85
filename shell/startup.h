// Start-up: the checks and texts on the console, the graphics start, the configuration or the
// installation, the windows of the last run, and the event loop.
#pragma once

#include <cstdint>

// The program: checks, start-up, the event loop. Never returns normally.
int vlmain(int narg, char** arg);
