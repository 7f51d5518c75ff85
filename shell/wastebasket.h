// The wastebasket: where deleted objects wait to be brought back. Its objects live in a folder
// file of ours ("WASTE.GRP", at most kMaxObjects, the oldest dropped first); a deleted folder's
// file lies in the directory "WASTE" beside it, and the index "WASTE\WASTE.IDX" says where each
// object came from. No object of any other folder points into it.
#pragma once

#include "shell/records.h"

#include <cstddef>
#include <cstdint>

// The wastebasket's folder file, its window's title, its directory and its index.
constexpr const char* kWasteFile = "WASTE.GRP";
constexpr const char* kWasteTitle = "Wastebasket";
constexpr const char* kWasteDir = "WASTE";
constexpr const char* kWasteIndexFile = "WASTE\\WASTE.IDX";

// The index file: kWasteMagic, a version byte, a count byte, then count entries.
constexpr char kWasteMagic[4] = {'V', 'L', 'W', 'B'};
constexpr uint8_t kWasteVersion = 1;
constexpr int kWasteIndexHeaderBytes = 6;
constexpr int kWasteEntryBytes = 4 + kFolderFileBytes + 2 + 2 + 2 + kObjPthBytes + kFolderFileBytes;

// Where one object of the wastebasket came from.
struct WASTEENTRY {
    uint32_t hash;               // waste_hash of the object as the wastebasket holds it
    char from[kFolderFileBytes]; // the folder file it was deleted from
    int16_t pos;                 // its index there
    int16_t x, y;                // its place there
    char pth[kObjPthBytes];      // its pth there
    char file[kFolderFileBytes]; // a folder object's own file as it was named ("" none)
};

// The index as read: n entries.
struct WASTEINDEX {
    int16_t n;
    WASTEENTRY e[kMaxObjects];
};

// True when file names the wastebasket's folder file (without regard to case).
bool waste_is(const char* file);
// The hash an entry keeps of its object: every byte but the place (x, y).
uint32_t waste_hash(const OBJECTE& o);
// Reads an index file's bytes into ix: 0, or -1 (ix then empty) for a short, long, foreign or
// corrupt one. Every text field is ended and every entry's names checked.
int16_t waste_index_parse(const uint8_t* data, size_t bytes, WASTEINDEX* ix);
// Puts o, just deleted from index pos of the folder file from, into the wastebasket; file, when
// not null, is the folder object's own file, moved into the wastebasket's directory. 0, or -1
// (logged) when it could not be kept.
int16_t waste_put(const OBJECTE& o, const char* from, int16_t pos, const char* file);
// Ctrl+Z: puts the wastebasket's newest object back in its folder at its place (its folder's
// file back too). 0, or -1 (nothing to undo, or refused with a box).
int16_t waste_undo();
// Ctrl+W: opens the wastebasket as the top window, made active. 0, or -1 when it is open.
int16_t waste_open();
// After an object o of the wastebasket was deleted for good: its own folder file goes too.
void waste_purge(const OBJECTE& o);
// A folder object rec dragged out of the wastebasket: its file goes back to the shell's
// directory and rec.pth names it there. Nothing for a program object.
void waste_out(OBJECTE& rec);
