// Parameter files: the key=value text files the shell and its modules hand arguments and
// results through ("PARAM.IN", "PARAM.OUT", "ENVIRON.", ...).
//
// An entry is the key, "=", the value and CR LF, nothing else. Writers always append. Readers
// open the file in DOS text mode, so every CR is dropped and a Ctrl-Z ends the file; a line
// end is the LF alone. Key lookup ignores the case of letters and the first matching entry
// wins. A line without "=" is not an entry: its bytes become part of the next key read.
//
// Every reader is told the size of the buffer it fills and never writes past it: a longer key
// or value is cut at the buffer's end (the rest of it is read and dropped, so the next read
// still starts at the next entry), and a key that had to be cut matches no lookup. Writers cut
// a key at its first "=", CR, LF or Ctrl-Z and a value at its first CR, LF or Ctrl-Z, so that
// a text can never turn into more than the one entry it was written as.
#pragma once

#include <cstddef>
#include <cstdint>

// The key buffer of a lookup (69 characters); the DOS window's older one (49).
constexpr int kParKeyBytes = 70;
constexpr int kParKeyBytesDosWindow = 50;
// The value buffer askipar reads an integer into (9 characters).
constexpr int kParIntBytes = 10;
// openpar's st that asks for writing; any other value reads.
constexpr int16_t kParWrite = 2;
constexpr int16_t kParRead = 1;

// Opens a parameter file in text mode: st = kParWrite creates or empties it for writing,
// any other st opens an existing one for reading. The DOS handle, or -1.
int16_t openpar(const char* file, int16_t st);
// Closes a parameter file openpar opened: 0, or -1 when the handle is not open or the close
// failed (a write that did not reach the disk).
int16_t closepar(int16_t fp);
// Appends the entry par=str: 0, or -1 when it did not all reach the file (callers that must
// know, such as the saved windows, check it; the others may ignore it).
int16_t settpar(int16_t fp, const char* par, const char* str);
// Appends the entry par=num, num in unsigned decimal (-1 is written as 65535).
void setipar(int16_t fp, const char* par, int16_t num);
// Looks par up from the top of the file: -1 with its value in str (cut to size), or 0 with
// str empty when no entry has that key.
int16_t asktpar(int16_t fp, const char* par, char* str, size_t size);
// The value of par as an integer (a2i), or -1 when par is missing.
int16_t askipar(int16_t fp, const char* par);
// Reads the next entry from the current position into par and str (each cut to its size):
// 0 when a whole entry was read, -1 or -2 when the end of the file came first.
int16_t nextpar(int16_t fp, char* par, size_t par_size, char* str, size_t str_size);
// Reads bytes into buf up to the byte cc, which is not stored: 0 when cc was reached,
// -1 at the end of the file or when a read fails. buf is always zero-terminated within size.
int16_t rdto(int16_t fp, char* buf, size_t size, char cc);
// Skips bytes up to and including cc: 0 when it was reached, -1 at the end or on an error.
int16_t srchto(int16_t fp, char cc);

// The same readers over a caller's array, which carries its own size.
template <size_t N>
int16_t asktpar(int16_t fp, const char* par, char (&str)[N]) {
    return asktpar(fp, par, str, N);
}
template <size_t K, size_t V>
int16_t nextpar(int16_t fp, char (&par)[K], char (&str)[V]) {
    return nextpar(fp, par, K, str, V);
}
