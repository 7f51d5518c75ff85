// What the data tools share in reading text art: diagnostics in the compiler's
// "FILE:LINE: error: ..." form, the hex codes that name glyphs, and names compared as the
// system compares them.
#pragma once

#include <fstream>
#include <string>

namespace art {

// Opens an art file for reading: false, with "path: error: cannot open: ..." on stderr.
bool open_art(const std::string& path, std::ifstream& in);
// The next line of an art file, its CR (a file written on DOS) dropped: false at the end.
bool next_line(std::istream& in, std::string& text);
// Prints "path:line: error: msg" on stderr; always false, so a reader can return it.
bool fail(const std::string& path, int line, const std::string& msg);
// "0x41": a code as the art writes it.
std::string hex_code(int code);
// Parses a word "0xHH" (at most max_digits hex digits) into value; false when it is not one.
bool parse_hex(const std::string& word, int& value, size_t max_digits);
// Upper case of an ASCII letter; every other character as it is.
char upper(char c);
// True when two names are the same to the system's lookups (ASCII letters without regard to
// case).
bool same_name(const std::string& a, const std::string& b);

} // namespace art
