// The console: a pseudo-terminal whose output a terminal emulator (libvterm) turns into the
// board's text screen, and through which the keys typed in text mode reach the program.
//
// The program runs with TERM=xterm: libvterm answers xterm's sequences, and xterm's entry
// asks for the eight ANSI colours with bold for the bright ones, exactly what a 16-colour
// text screen shows. Cells become code page 437 characters and DOS attributes (foreground
// 0-15, background 0-7, no blink bit).
#pragma once

#include "pc/board.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct VTerm;

namespace machine {

constexpr const char* kTermName = "xterm"; // TERM of the programs on the console

struct TermEmulator; // the emulator's side of one console (private to terminal.cpp)

// One console and the program that runs on it (the head of the session's processes).
struct Terminal {
    int master_fd = -1;
    pid_t child = -1;     // session leader; its process group is the session's processes
    int exit_status = -1; // wait status once the child has ended
    VTerm* vt = nullptr;
    uint32_t text_resets_seen = 0; // the board's text_resets last acted on
    uint64_t output_bytes = 0;     // console output read since the start
    uint64_t last_output_wall_ns = 0;
    int slave_fd = -1;           // kept open so that no output is lost when the child ends
    TermEmulator* emu = nullptr; // cursor visibility, the emulator's answers, input not sent
    int proc_scans = 0;          // looks at /proc that ending its session took (one at most)
};

// Opens a pty of 80x25, starts host_path on it as a new session (argv and the process's own
// environment, TERM set to kTermName) and sets up the emulator. False, with errno, when it
// cannot (a program that cannot be executed gives its execve errno).
bool term_open(Terminal& t, const char* host_path, char* const argv[]);
// Moves bytes both ways for up to wait_ms: the program's output into the board's text screen
// and cursor, the board's console input to the program; restarts the emulator when the board
// set text mode again. False once the program has ended (its status in exit_status).
bool term_pump(Terminal& t, int wait_ms);
// Shows bytes on the console as if the program had written them (the machine's own lines,
// such as the memory count of a cold start).
void term_feed(Terminal& t, const char* bytes, size_t n);
// Appends to out the bytes a key typed for the console sends to the program, with the
// terminal's current modes as the program set them: the cursor keys as Esc [ A or, in
// application cursor mode, Esc O A; the keypad's keys as their characters or, in application
// keypad mode, Esc O p..y; F1-F12, Shift+Tab and the keys with Shift, Ctrl or Alt (in the key
// code or in its shift flags) as xterm sends them (Ctrl+Up Esc [ 1 ; 5 A); Alt with a letter
// as Esc and the letter; Ctrl+Space and Ctrl+@ as NUL; Backspace as Del; a code page 437 letter
// as its UTF-8 form. A key a terminal has no bytes for adds nothing.
void term_key_bytes(Terminal& t, const pc::ConsoleKey& key, std::string& out);
// Appends to out what a terminal reports of one pointer change in text mode, as the program
// asked for it (the modes of xterm's mouse tracking: clicks, drags or every move, in the X10,
// UTF-8 or SGR encoding): a move to another cell, each button pressed or released (left,
// middle, right as 1, 2, 3), a wheel step as 4 or 5. Nothing for a program that asked for no
// mouse.
void term_mouse_bytes(Terminal& t, const pc::ConsoleMouseEvent& ev, std::string& out);
// Ends the session's processes (the child's process group and the members of its session
// that one look at /proc finds: SIGHUP, a short grace, then SIGKILL), reaps the child and
// frees the pty and the emulator. Safe on a closed one.
void term_close(Terminal& t);

} // namespace machine
