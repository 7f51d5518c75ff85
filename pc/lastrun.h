// The last program run: the command interpreter notes, on the board, each program it ran to
// its end (its exit code or the signal that ended it, when it started and ended), so that a
// program started after it (the shell, after a full-screen launch through the batch loop) can
// learn how the one before it ended. The DOS window may note its child the same way.
#pragma once

#include "pc/board.h"

#include <cstdint>

namespace pc {

// One program's end as noted.
struct LastRunInfo {
    uint32_t seq; // the note's number since boot (0: no program noted yet)
    int16_t code; // exit code 0-255, or a termination type (kExitCtrlC, kExitCritical) | signal
    uint64_t start_ms; // on the board's clock (clock_ms)
    uint64_t end_ms;
    char path[kDosPathBytes]; // the program's DOS path (or bare name) as it was run
};

// Notes that the program at path ran from start_ms to end_ms and ended with code; a code
// below 0 (not started) is not noted.
void lastrun_note(const char* path, int16_t code, uint64_t start_ms, uint64_t end_ms);
// The file, in the shell's directory, where the DOS window leaves the text its program showed
// when it ended: its 80x25 grid as a text screen (a character and an attribute a cell).
constexpr const char* kWindowScreenFile = "BOXTERM.SCR";

// The last note (seq 0 and the rest zero when there is none).
LastRunInfo lastrun_get();
// What tells one boot of the board from the next: a note's seq only means something within
// the boot it was made in.
uint64_t lastrun_boot();

} // namespace pc
