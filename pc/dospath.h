// DOS paths: the one place that puts every DOS path in canonical form and the one place that
// maps a canonical path to the host.
//
// Canonical form is "C:\DIR\SUB\NAME.EXT": a drive letter, backslashes, upper case, "." and
// ".." resolved against the drive's current directory and never above its root. Both "\" and
// "/" separate names. Names are cut to 8.3 as DOS cuts them.
#pragma once

#include <cstddef>

namespace pc {

constexpr int kDosPathBytes = 128;   // the longest canonical path, with its zero byte
constexpr int kDosNameBytes = 13;    // "NAME.EXT" with its zero byte
constexpr int kHostPathBytes = 4096; // the longest host path (PATH_MAX), with its zero byte

// The canonical form of a DOS path (INT 21h 60h): 0, or -1 with the DOS error. Wildcards are
// kept in the last name when wildcards is true, refused otherwise. Touches no host file.
// Errors: kErrInvalidDrive for a letter that is not mapped; kErrPathNotFound for a path longer
// than kDosPathBytes - 1 (as given or once canonical), for a bad name before the last, and for
// an answer that does not fit out; kErrFileNotFound for a bad last name. A bad name holds a
// byte outside printable ASCII, a blank, one of "*+,./:;<=>?[\]| or the double quote (but the
// one dot of NAME.EXT), or has no characters before its dot.
int dos_truename(const char* path, char* out, size_t size, bool wildcards = false);

// How dos_host_path treats the last name of the path.
enum class HostLookup {
    Existing,  // it must exist
    ForCreate, // it may be missing: then the host path ends in its upper-case form
};
// The host path of a DOS path, each name matched without regard to case (or through its short
// alias) in its host directory: 0, or -1 with the DOS error. The result never lies above the
// drive's host directory, except through links the user put inside the drive.
int dos_host_path(const char* path, char* host, size_t size, HostLookup how = HostLookup::Existing);

} // namespace pc
