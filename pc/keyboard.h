// The BIOS keyboard (INT 16h) and DOS's one-key input: the type-ahead buffer of 16-bit key
// codes (ascii in the low byte, scan code in the high byte) and the shift flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <termios.h>

namespace pc {

struct ConsoleKey;

// Key codes as the keyboard puts them in the buffer.
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyPgUp = 0x4900;
constexpr uint16_t kKeyPgDn = 0x5100;
constexpr uint16_t kKeyInsert = 0x5200;
constexpr uint16_t kKeyDelete = 0x5300;
constexpr uint16_t kKeyAltF5 = 0x6C00;

// Shift flags (BIOS data area 0040:0017).
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kShiftCtrl = 0x04;
constexpr uint8_t kShiftAlt = 0x08;

// Whether a key is waiting (INT 16h AH=01h). Moves the virtual clock on (an input read).
bool key_waiting();
// Takes the next key code, waiting for one (INT 16h AH=00h).
uint16_t key_read();
// The shift flags (INT 16h AH=02h).
uint8_t key_shift();
// Empties the buffer (INT 21h AX=0C00h), and in text mode what the console has typed ahead.
void key_flush();

// DOS-style one-key input, without echo: the ascii code, or 0 and then the scan code on the
// next call for an extended key (arrows, Delete, Alt+F5...). In graphics mode it reads the
// BIOS buffer; in text mode the console, which is the process's standard input, turning a
// terminal's escape sequences into extended keys (Del 0x7F gives Backspace 8, a line feed
// gives Enter 13) and a UTF-8 character into its code page 437 byte ('?' when the code page
// has not got it; a byte that starts no UTF-8 sequence passes as it is). While it waits on the
// console it reads the input state every millisecond, so the clock moves (on the real clock
// it sleeps on the console between reads 15 ms apart). -1 once the console's input has ended.
int getch();
// Standard input's terminal in key mode while keys are read one by one: no line discipline,
// no echo, carriage returns as they are, one byte a read; with break_is_key Ctrl-C too is a
// key (byte 3) rather than a signal. getch holds it for one key; a reader of a whole line or
// answer holds it throughout, so that a key typed while the one before is handled is not
// echoed by the terminal as well. Not a terminal: nothing is done.
struct KeyMode {
    bool active = false;
    termios saved{};
};
KeyMode key_mode_begin(bool break_is_key);
// Gives the terminal the modes it had before key_mode_begin.
void key_mode_end(const KeyMode& k);
// Whether getch would answer at once.
bool kbhit();

// Hardware side: a key arrives. False when the buffer is full (the key is lost, as on a PC).
bool key_push(uint16_t code);
// Hardware side: the shift flags change.
void key_set_shift(uint8_t flags);

// The machine's side of the console: takes up to max keys typed for the console (text mode)
// out of the board, oldest first, each with the shift flags held when it came, to hand them
// to the program on it as a terminal's bytes. Answers how many.
size_t console_in_take(ConsoleKey* keys, size_t max);

} // namespace pc
