// Private to pc/: what the drive table, the DOS paths, the host lookups, the file handles and
// the directory search share. Internal routines answer 0 or a DOS error code (never -1); the
// public services turn a code into -1 and dos_error().
#pragma once

#include "pc/board.h"
#include "pc/dospath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pc::detail {

constexpr int kMaxPathNames = kDosPathBytes / 2; // names a canonical path can hold
constexpr int kDosBaseChars = 8;                 // the name part of an 8.3 name
constexpr int kDosExtChars = 3;                  // its extension
constexpr int kFcbNameChars = kDosBaseChars + kDosExtChars;

// Sets the DOS error and answers -1: the public services end with `return fail(code);`.
int fail(int code);

// ASCII upper case (DOS names know no other).
inline char dos_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// True for a byte DOS allows in an 8.3 name (the dot aside): printable ASCII but blank and
// "*+,./:;<=>?[\]| and the double quote.
bool dos_name_char(uint8_t c);
// True when an upper-case name is a valid 8.3 name: 1-8 valid characters, optionally a dot and
// 1-3 more, and not "." or "..".
bool dos_valid_83(const char* name);

// The board's default drive table: C: fixed on the creator's current directory, C: current.
void drives_init(Board& b);
constexpr int kCurrentDrive = -1; // drive_copy: whichever drive is current
// The host directory of a drive that follows the host's current directory: the paths made on
// it are relative, so that they always start from where the process is when they are used.
constexpr char kHereHost[] = ".";
// A copy of a drive's record (kCurrentDrive: the current drive, whose number goes to
// *drive_out), from this process's copy of the table while no process has changed it. A drive
// that follows the current directory has kHereHost as its host directory. False when the
// letter is out of range or not mapped.
bool drive_copy(int drive, Drive* out, int* drive_out = nullptr);
// True for a floppy drive whose host directory is missing: no disk in it.
bool drive_no_disk(const Drive& d);

// A DOS path in canonical form.
struct CanonPath {
    char text[kDosPathBytes]; // "C:\DIR\NAME"
    int drive;                // 0 = A:
    bool climbed;             // a ".." tried to climb above the root (and stayed there)
    int names;                // names after the root
};
// Puts a DOS path in canonical form: 0 or the DOS error.
int canon_path(const char* path, bool wildcards, CanonPath* out);
// The last name of a canonical path ("" for a root).
const char* canon_last(const CanonPath& c);
// True when a canonical path is a drive's root.
inline bool canon_is_root(const CanonPath& c) {
    return c.names == 0;
}

// One host directory entry with the DOS name it is shown under.
struct HostName {
    std::string host;
    char dos[kDosNameBytes];
    uint8_t type; // what the listing says it is (a dirent d_type; DT_UNKNOWN when it cannot say)
};
// The entries of a host directory (all kinds, "." and ".." left out), sorted by host name, each
// with its DOS name: its own upper-case name when that is a valid 8.3 name not taken by an
// earlier case twin, else a short alias. False when the directory cannot be read. st, when
// given, gets the directory's own stat, taken from the open directory.
bool host_dir_names(const char* dir, std::vector<HostName>* out, struct stat* st = nullptr);

// A DOS path taken to the host.
struct HostTarget {
    CanonPath canon;
    Drive drv;                 // the drive's record as the lookup found it
    char host[kHostPathBytes]; // the host path
    bool exists;               // the last name was found (always true for a root)
    bool last_known;           // last holds the lstat of the host path (a name spelt exactly)
    struct stat last;
};
// Canonical form, drive readiness and host lookup in one: 0 or the DOS error.
int host_target(const char* path, HostLookup how, HostTarget* t);
// The host path of a canonical path on a drive: 0 or the DOS error.
// When last is given and the last name was found spelt exactly, *last gets its lstat and
// *last_known is set.
int host_lookup(const CanonPath& c, const Drive& d, HostLookup how, char* host, size_t size,
                bool* exists, struct stat* last = nullptr, bool* last_known = nullptr);

// True when a host stat shows no owner write permission: DOS read-only.
inline bool host_read_only(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

} // namespace pc::detail
