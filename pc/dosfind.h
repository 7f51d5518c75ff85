// Find first / find next (INT 21h 4Eh/4Fh) with DOS wildcards and attribute masks.
//
// Attributes: a host directory is kAttrDirectory, a regular file kAttrArchive; a name that
// begins with "." adds kAttrHidden, a regular file without the owner's write permission
// kAttrReadOnly (a directory never carries it). Entries are returned as DOS returns them: files
// without hidden, system or directory bits always; the others only when all of their hidden, system
// and directory bits are asked for in the mask (a mask of exactly kAttrVolume asks for the volume
// label, which our drives do not have). "." and ".." come first in every directory but a root, the
// other entries follow sorted by DOS name; host entries that are neither regular files nor
// directories, and broken links, are left out.
#pragma once

#include "pc/dospath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// One search in progress and its latest answer (the DTA of DOS). A plain record: copy it,
// keep several searches at once.
struct DosFind {
    // The answer.
    char name[kDosNameBytes]; // the DOS name (a short alias for a host name that is not 8.3)
    uint8_t attrib;
    uint32_t size;       // bytes, for a file
    uint16_t time, date; // DOS packed
    // The search.
    char dir[kDosPathBytes];     // canonical directory searched
    char pattern[kDosNameBytes]; // wildcard name
    uint8_t mask;
    uint32_t next; // where the search stands: 0 at the start, 1 after ".", 2 after "..",
                   // 3 after the name answered last (the next step goes on after it)
};

// Starts a search: 0 with the first match in f, or -1 (kErrNoMoreFiles when nothing matches,
// kErrPathNotFound for a bad directory).
int dos_findfirst(const char* pattern, uint8_t mask, DosFind* f);
// The next match: 0, or -1 with kErrNoMoreFiles.
int dos_findnext(DosFind* f);

// A whole directory at once, for a walk over a tree: every entry a search of the directory
// with the mask would answer, in the same order, but with its kind alone. The attributes are
// the directory, archive and hidden bits (never read-only), and there is no size or time, so
// that a listing costs one read of the directory and no look at each entry. A listing is a
// picture of its moment, like a search's answers.
struct DosDirEntry {
    char name[kDosNameBytes];
    uint8_t attrib;
    std::string host; // the entry's host name in its directory
};
struct DosListing {
    std::string dir;           // canonical DOS path of the directory
    std::string host_dir;      // and its host path
    uint64_t dev = 0, ino = 0; // the host directory, to tell a directory reached twice
    std::vector<DosDirEntry> entries;
};
// Lists the directory dir (a DOS path) into out: 0, or -1 (kErrPathNotFound for a bad
// directory, kErrNotReady for an empty floppy, kErrInvalidDrive).
int dos_listdir(const char* dir, uint8_t mask, DosListing* out);
// Lists the subdirectory that entry i of parent is (not "." or ".."), found through the
// parent's host directory rather than from the drive's root again: 0, or -1
// (kErrPathNotFound when it is no directory, or no longer one, or its path is too long).
int dos_listdir_at(const DosListing& parent, size_t i, uint8_t mask, DosListing* out);

} // namespace pc
