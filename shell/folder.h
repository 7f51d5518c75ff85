// Folders: opening a folder object as a new top window, finding the window under a point,
// and reading and writing folder files ("MAIN.GRP" for the desktop, "GF<digits>.GRP" for the
// others, all in the shell's directory).
#pragma once

#include "shell/records.h"

#include <cstdint>

// The desktop's folder file and title, and its rectangle (the status bar lies below it).
constexpr const char* kDeskFile = "MAIN.GRP";
constexpr const char* kDeskTitle = "DeskTop";
constexpr const char* kDeskTitleNew = "Escriptori"; // given when MAIN.GRP is missing
constexpr int16_t kDeskX1 = 0, kDeskY1 = 0, kDeskX2 = 639, kDeskY2 = 459;
// The rectangle of a folder whose file does not exist yet.
constexpr int16_t kNewFolderX1 = 100, kNewFolderY1 = 100, kNewFolderX2 = 400, kNewFolderY2 = 300;

// Opens the folder that object n of the active folder stands for as a new top window (grp);
// the caller makes it active and repaints. 0 (also when there is no memory: bell and box), or
// -1 when its pth names no folder file of the shell's directory (nothing opened, no box).
int16_t folderset(int16_t n);
// Appends a new window on top of the list (it becomes grp, its rectangle all 0) with title txt
// and file file, each cut to its field: the node, or null when there is no memory (the bell
// and the box what / "Not enough memory" / " Ok ", the list unchanged).
FOLDER* folder_push(const char* what, const char* txt, const char* file);
// Makes the topmost window from fol downwards that holds (x, y) active: 1 when that changed
// the active folder, else 0.
int16_t folderman(FOLDER* fol, int16_t x, int16_t y);
// Reads fol's folder file into obj/nobj and fol's rectangle, and makes fol active: 0, or -1
// (with the box "This is not a valid folder") when the file is not a folder file.
int16_t loadfolder(FOLDER* fol);
// loadfolder without the box: -1 for any file that is not a folder file (or will not open),
// nothing shown; for callers that look again and again (a drag over the windows) and tell the
// user themselves.
int16_t folder_load_quiet(FOLDER* fol);
// loadfolder, calling before_box(ctx) just before it shows the box for a file that is not a
// folder file: for a repaint that holds drawing back, so that what it held is drawn first.
int16_t folder_load_told(FOLDER* fol, void (*before_box)(void* ctx), void* ctx);
// What loadfolder(fol) does when its file was read a moment ago into objs (n whole records):
// the status-bar panels painted, obj and nobj set from them, fol made active; 0.
int16_t folder_load_again(FOLDER* fol, const OBJECTE* objs, int16_t n);
// Tells the user that folder fol's file could not be saved ("I can't save the folder" / its
// title).
void folder_not_saved(const FOLDER* fol);
// The second line of the boxes that refuse a folder object whose file lies elsewhere.
constexpr const char* kNotInShellDirText = "Its file is not in Volpane's directory";
// Writes obj/nobj and fol's rectangle to fol's folder file, replacing it whole: 0, or -1 (not
// reported) when it could not, the old file then left as it was.
int16_t savefolder(FOLDER* fol);
// A new folder-file name made from the clock (static buffer, overwritten by the next call).
char* rndfile();
// The open window whose file is name (without regard to case), from desk upwards, or null.
FOLDER* folder_find(const char* name);
// The folder file a folder object's pth names, as a bare 8.3 name of the shell's directory,
// into file (kFolderFileBytes): true; false when pth names no file there (another directory, a
// name too long for the file field, a bad name), file then empty. A full path into the shell's
// own directory (C:\VOLPANE\GF1.GRP) gives its file part.
bool folder_file_of(const char* pth, char* file);
// True when name is a folder file name the shell accepts: a bare 8.3 name, no drive or
// directory, so that no file outside the shell's directory is ever read or written as one.
bool folder_name_ok(const char* name);
