// DOS console output (INT 21h 02h/09h, handles 1 and 2 on a terminal) and the code page.
//
// The system's texts are code page 437 bytes; the console is a terminal that speaks UTF-8.
// Console output turns each byte into its UTF-8 form when it goes to a terminal, and leaves
// it as it is when the output goes to a file or a pipe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The Unicode code point a code page 437 byte shows as.
uint32_t cp437_to_unicode(uint8_t byte);
// The code page 437 byte for a code point; '?' for one the code page has not.
uint8_t unicode_to_cp437(uint32_t code_point);

// Writes n bytes of code page 437 text to a handle (1 standard output, 2 standard error).
// Answers the bytes written (n on success) or -1.
long console_write(int handle, const char* text, size_t n);
// Writes a zero-ended text to standard output.
void console_print(const char* text);
// printf-style console output to standard output.
void console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace pc
