// Saving an icon into an ".ICN" library at the place the icon chooser reports: a new library,
// an icon after the last one, or an icon put in the place of one already there.
//
// The library is never written in place: the new library is written whole into a scratch file
// of the same directory and then renamed over the old one in one durable step, so that a full
// disk, a write error or a crash in the middle leaves the library exactly as it was (or, past
// the rename, complete). Bytes after the last record of the old library are kept after the
// last record of the new one.
//
// saveicn refuses (-1, nothing changed) rather than build on a file it cannot trust: a
// library shorter than its count says, a version word other than kIcnVersion, a count below 0,
// a position outside 1 .. count + 1, a new library over a file that is there, or a library
// that would hold more than 32767 icons.
#pragma once

#include <cstdint>

// saveicn's num for a new library holding the one icon.
constexpr int16_t kIcnNewFile = 0;
// The scratch file the new library is written into, in the library's directory.
constexpr const char* kIcnScratchName = "ICNSAVE.TMP";

// Saves icon name (cut to 8 characters) with image dat (1024 bytes) into library file: num 0 a
// new library (file must not exist; a missing file also takes num 1), count + 1 after the last
// icon, 1 .. count in the place of that icon. 0, or -1 with the library as it was.
int16_t saveicn(const char* file, int16_t num, const char* name, const uint8_t* dat);
