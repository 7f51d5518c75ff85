// What the DOS window runs and in which colours: "SETUP.CFG" (the grid's colours and the
// command interpreter's directory) and "param.in" (the program and its argument string, as the
// shell writes them for a windowed object).
#pragma once

#include <cstddef>
#include <cstdint>

namespace boxterm {

constexpr const char* kConfigFile = "SETUP.CFG";
constexpr const char* kParamFile = "param.in";
constexpr const char* kInterpreter = "COMMAND.COM";
constexpr const char* kDefaultInterpreter = "C:\\COMMAND.COM";
// Room for the program's path and its arguments: the longest object path (44 characters) and
// argument string the shell writes, and more.
constexpr size_t kProgBytes = 80;
constexpr size_t kArgBytes = 80;
constexpr size_t kBannerBytes = 512;
constexpr uint8_t kDefaultText = 7, kDefaultBack = 0; // light grey on black

// The start of one run.
struct Start {
    uint8_t txcol, bkcol;
    char dos[kProgBytes]; // the program to run
    char arg[kArgBytes];  // its argument string
    uint8_t prgflag;      // 1 when "param.in" named the program
    uint8_t cut;          // 1 when a value did not fit and the run is refused
};

// Reads the configuration and the parameter file of the current directory into s.
void start_read(Start& s);

// The program's directory: the drive (0 = A:, -1 for none) and the directory part of its path
// ("" when it names none), so that it runs where it lies. False when the directory does not
// fit dir.
bool start_dir_of(const char* path, int& drive, char* dir, size_t size);

// The lines the window shows when it runs the interpreter unasked (no "param.in"), each ended
// by a line end; the answer is how many bytes went into out (at most size - 1, zero-ended).
size_t start_banner(const char* dos, char* out, size_t size);

} // namespace boxterm
