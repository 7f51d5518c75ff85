// Splitting a DOS path into its drive, directory, name and extension (the run-time library's
// fnsplit), with flags that tell which parts are there and whether it holds wildcards. Only
// the text is looked at: no drive or directory is asked about.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The flags dos_fnsplit answers.
constexpr int16_t kFnWildcards = 0x01; // "*" or "?" in the name or the extension
constexpr int16_t kFnExtension = 0x02;
constexpr int16_t kFnFilename = 0x04;
constexpr int16_t kFnDirectory = 0x08;
constexpr int16_t kFnDrive = 0x10;

// The parts' buffers, zero byte included.
constexpr int kFnDriveBytes = 3; // "C:"
constexpr int kFnDirBytes = 66;  // "\DIR\SUB\", its trailing backslash kept
constexpr int kFnNameBytes = 9;  // 8 characters
constexpr int kFnExtBytes = 5;   // ".EXT"

// The parts of a path, each cut to its buffer and zero-ended.
struct FnParts {
    char drive[kFnDriveBytes];
    char dir[kFnDirBytes];
    char name[kFnNameBytes];
    char ext[kFnExtBytes];
};

// Splits path into out: the drive (the letter and ":" when the path starts so), the directory
// (everything up to the last "\" or "/", which stays in it; a trailing "." or ".." counts as a
// directory), the name (cut to 8) and the extension (from the last dot of the last name, the
// dot kept, cut to 4). Answers the flags of the parts that are not empty, and kFnWildcards.
// A null path is the empty one.
int16_t dos_fnsplit(const char* path, FnParts* out);

} // namespace pc
