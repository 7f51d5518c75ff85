// The keys typed into the DOS window, from the BIOS keyboard's codes to the bytes a terminal
// sends for them (xterm's sequences), so that a program on the window's terminal reads them as
// it reads a terminal's keys.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boxterm {

constexpr size_t kKeyBytesMax = 8;
// Ctrl+Insert: copies the window's text to the host's clipboard; it does not reach the program.
constexpr uint16_t kKeyCopy = 0x9200;

// The bytes a terminal sends for the key code (ascii low, scan code high) into out: letters and
// code page 437 characters as UTF-8, Enter as CR, Backspace as DEL, Ctrl with a letter as its
// control byte, arrows, Home and End as Esc [ A... (Esc O A... in application cursor mode),
// the other extended keys as xterm sends them (F5 Esc [ 1 5 ~, Ctrl+Up Esc [ 1 ; 5 A), Alt with
// a character as Esc and the character. Answers how many bytes: 0 for a key with none.
size_t key_bytes(uint16_t code, bool app_cursor, char (&out)[kKeyBytesMax]);

} // namespace boxterm
