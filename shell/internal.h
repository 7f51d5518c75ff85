// Private to shell/: what its parts share. Bounded copies into the records' fixed text fields,
// an object's fields ended and the files' 16-bit words, a small file read whole, file names
// compared without regard to case, whether a file is there, the console bell, the text screen
// for the console, and the end of the process.
#pragma once

#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/field.h"
#include "pc/fileword.h"
#include "shell/records.h"
#include "toolkit/graph.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shell {

// The bounded copy into a fixed text field (pc/field.h).
using pc::field_set;

// Makes sure a field read from a file ends in a zero byte (its last byte is cleared).
template <size_t N>
void field_end(char (&field)[N]) {
    field[N - 1] = 0;
}

// Ends every text field of an object read from a file (a folder file, the properties
// hand-off).
inline void end_fields(OBJECTE& o) {
    field_end(o.icn);
    field_end(o.ico);
    field_end(o.des1);
    field_end(o.des2);
    field_end(o.pth);
    field_end(o.par);
}

// A 16-bit word as the files hold it, least significant byte first.
using pc::put_word;
using pc::word_at;

// Upper case of the ASCII letters; other bytes unchanged.
inline unsigned char ascii_upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// True when two file names are equal without regard to the case of letters.
inline bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (ascii_upper(static_cast<unsigned char>(*a)) !=
            ascii_upper(static_cast<unsigned char>(*b)))
            return false;
        if (*a == 0) return true;
    }
}

// True when a file of that name can be opened for reading (it is closed again at once).
inline bool file_exists(const char* name) {
    const int fd = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return false;
    pc::dos_close(fd);
    return true;
}

// Reads a whole small file of ours into buf (size bytes): its byte count, or -1 when it will
// not open (missing); *longer tells whether it holds more than size bytes.
inline int32_t read_small_file(const char* name, uint8_t* buf, uint32_t size, bool* longer) {
    const int fd = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return -1;
    const uint32_t got = pc::dos_read_full(fd, buf, size);
    uint8_t extra = 0;
    *longer = got == size && pc::dos_read(fd, &extra, 1) == 1;
    pc::dos_close(fd);
    return static_cast<int32_t>(got);
}

// The console bell: BEL written to standard output, at once.
inline void bell() {
    constexpr char kBell = 7;
    std::fputc(kBell, stdout);
    std::fflush(stdout);
}

// Text mode with the adapter's plain write state, for the console.
inline void text_screen() {
    txtbios();
    igraph(pc::kModeText);
}

// Ends the process with code, the console output flushed first.
[[noreturn]] inline void leave(int code) {
    std::fflush(stdout);
    std::exit(code);
}

} // namespace shell
