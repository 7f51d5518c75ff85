// The program the DOS window shows, on a pseudo-terminal of the window's own: started in a
// session of its own with the terminal as its console (80x25), read and written through the
// terminal's master side, and ended with its process group when the window closes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace boxterm {

// How long an ending program gets after each signal before the next, harder one.
constexpr int kEndGraceMs = 300;

// The program and its terminal. status is waitpid's status once it has ended.
struct Child {
    pid_t pid;
    int master;
    int status;
    uint8_t ended;
};

// Starts the program at a DOS path with one argument string (empty for none) on a new
// terminal, through the system's own program start (pc::dos_exec, in a process that leads the
// terminal's session): a program that cannot be started writes the two lines of the window's
// message onto its terminal instead. False, with errno, when the terminal or the process cannot
// be had.
bool child_start(Child& c, const char* dos_path, const char* arg);
// Reads what the program wrote, at most max bytes, waiting up to wait_ms for the first:
// the bytes read, 0 for none yet, -1 once the terminal has nothing more to give (every writer
// gone).
long child_read(Child& c, uint8_t* buf, size_t max, int wait_ms);
// Writes bytes to the program's terminal (its keyboard): true when all went.
bool child_write(Child& c, const char* bytes, size_t n);
// Whether the program has ended (reaped without waiting).
bool child_ended(Child& c);
// Ends the program and its process group if it still runs (SIGHUP, then SIGTERM, then
// SIGKILL, each after kEndGraceMs), reaps it and closes the terminal.
void child_end(Child& c);
// The signal that ended the program, 0 when it ended by itself.
int child_signal(const Child& c);
// The program's exit code as DOS reports it (0-255, or a termination type), once it has ended.
int16_t child_code(const Child& c);

} // namespace boxterm
