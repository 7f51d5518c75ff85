// The application search's walk over a drive: every directory from the root down, depth
// first, each directory's files matched against the program names of "APPS.INF" as it is
// entered. The order of the matches is the one the search has always recorded: a directory's
// own files in listing order, then each of its plain subdirectories (attribute exactly
// directory, name not starting with ".") in listing order, each walked whole before the next.
//
// Each directory is listed once (the directory listing of the module's own DOS services, one pass
// giving both its files and its subdirectories), names are looked up in a hash set, and a
// directory reached a second time (a link back up the tree, a bind mount: the same host device
// and inode) is not walked again. There is no depth limit; a directory whose DOS path would not
// fit a DOS path is left out and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace appscan {

// The known program names, upper case, each with the number of entries that carry it (a name
// listed twice is recorded twice).
struct NameSet {
    std::unordered_map<std::string, uint16_t> times;
};

// One program file found: the directory as DOS gives it ("D:\USR\BIN", "D:\" for the root) and
// the file's DOS name.
struct Match {
    std::string dir;
    std::string name;
};

// What a walk found and what it met on the way.
struct WalkResult {
    std::vector<Match> found;
    uint32_t dirs = 0;     // directories listed
    uint32_t repeats = 0;  // directories reached again and not walked
    uint32_t too_long = 0; // directories whose DOS path does not fit
};

// Adds a program name (compared without regard to case).
void names_add(NameSet& names, const char* name);
// How many entries carry the DOS name (0 when none).
uint16_t names_times(const NameSet& names, const char* dos_name);

// Walks the tree under root, a drive's root directory ("D:\"), appending every match to
// out.found in the search's order.
void walk_drive(const char* root, const NameSet& names, WalkResult& out);

} // namespace appscan
