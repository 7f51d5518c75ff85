// Reading an ".ICN" library a page at a time, as the icon chooser shows it: the header checked,
// the icons offered counted from what the file really holds, and the records of one page read
// one by one. Only the module's own DOS services are used (no drawing), so that the reader is
// tested and fuzzed on its own.
//
// A library may be short or hostile. The icons offered are at most kIcnMaxOffered, never more
// than the count says, and never more than the whole records the file holds: a file cut short
// in the middle of a page offers the records before the cut (status kIcnCut), so nothing past
// the file's end is ever taken for an icon. Every name is ended within its kIcnNameFieldBytes.
#pragma once

#include "toolkit/icon.h"

#include <cstdint>

namespace pictsel {

// Icons a library offers at most, and the icons of a page.
constexpr int16_t kIcnMaxOffered = 254;
constexpr int16_t kPageIcons = 14;
// An icon's name as the chooser keeps it: 8 characters and the zero byte.
constexpr int kIcnNameFieldBytes = kIcnNameBytes + 1;

// What opening a library found.
enum IcnStatus : int16_t {
    kIcnWhole = 0,     // every icon offered is there
    kIcnNotFound = 1,  // the file cannot be opened
    kIcnIncorrect = 2, // no version word 0x00FF, a negative count, or no whole record
    kIcnEmpty = 3,     // a count of 0
    kIcnCut = 4,       // fewer whole records than the count: the whole ones are offered
};

// The header of an open library.
struct IcnHead {
    IcnStatus st;
    int16_t count; // as the file says
    int16_t ni;    // icons offered: 0 unless st is kIcnWhole or kIcnCut
};

// Opens library file and reads its header into h; when it offers icons, moves to record first
// and answers the handle (first at or past ni is left to the caller to avoid). -1 (h->st says
// why) when no icon can be read: nothing is left open then.
int icn_open(const char* file, int16_t first, IcnHead* h);
// Reads the next record from fd: its name, ended, into name (kIcnNameFieldBytes) and its image
// into dat (kIconBytes). false when the record is not there whole (name and dat untouched).
bool icn_next(int fd, char* name, uint8_t* dat);

} // namespace pictsel
