// DOS console output (INT 21h 02h/09h, handles 1 and 2 on a terminal) and the code page.
//
// The system's texts are code page 437 bytes; the console is a terminal that speaks UTF-8.
// Console output turns each byte into its UTF-8 form when it goes to a terminal, and leaves
// it as it is when the output goes to a file or a pipe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The Unicode code point a code page 437 byte shows as (0x01-0x1F and 0x7F as the glyphs the
// PC draws for them: U+263A for 0x01, U+2302 for 0x7F).
uint32_t cp437_to_unicode(uint8_t byte);
// The code page 437 byte for a code point: ASCII as it is, the code page's own characters, the
// nearest one for box drawing and letters it has not (heavy lines as light, A-grave as 'A');
// '?' for anything else.
uint8_t unicode_to_cp437(uint32_t code_point);

// Writes the UTF-8 form of a code point (U+FFFD past Unicode) into out; answers its length.
size_t utf8_encode(uint32_t code_point, char out[4]);
// The length of the UTF-8 sequence a lead byte starts: 1 for ASCII, 2 to 4, or 0 for a byte
// that starts none (a continuation byte, 0xC0, 0xC1, 0xF5 and up).
size_t utf8_sequence_bytes(uint8_t lead);
// Decodes exactly one whole UTF-8 sequence of n bytes; false for a malformed one (overlong,
// surrogate, past U+10FFFF, wrong length).
bool utf8_decode(const char* bytes, size_t n, uint32_t& code_point);

// What a program of the session writes to the machine's console when it sets text mode: a
// private OSC sequence that the machine's terminal takes out of the stream and answers by
// starting afresh there, in order with the program's output before and after it.
constexpr char kConsoleResetMark[] = "\x1b]7731;text-mode\x07";
constexpr size_t kConsoleResetMarkBytes = sizeof kConsoleResetMark - 1;

// Writes n bytes of code page 437 text to a handle (1 standard output, 2 standard error),
// after flushing stdio so that both keep their order. To a terminal, the controls 0x07-0x0D
// and Esc go as they are (so escape sequences work), 0x00 as a blank, and every other byte as
// the UTF-8 form of its character; to a file or a pipe the bytes go unchanged. Answers the
// bytes written (n on success) or -1 with errno (EBADF for another handle).
long console_write(int handle, const char* text, size_t n);
// Writes a zero-ended text to standard output.
void console_print(const char* text);
// printf-style console output to standard output.
void console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace pc
