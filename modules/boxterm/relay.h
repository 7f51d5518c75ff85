// The DOS window given up: the screen in text mode and the program on the machine's console,
// its terminal's output copied to this process's standard output (the console) and the
// console's keys to its terminal, until it ends.
#pragma once

#include "modules/boxterm/child.h"

#include <cstddef>
#include <cstdint>

namespace boxterm {

// Sets text mode (unless the program already did), then writes first and rest (the sequence
// that asked for the full screen and what followed it) to the console and relays both ways
// until the program has ended and its terminal has nothing more. The console's modes are put
// back afterwards. The program is ended (child_end) when the console's input ends.
void relay_run(Child& c, const uint8_t* first, size_t first_n, const uint8_t* rest, size_t rest_n);

} // namespace boxterm
