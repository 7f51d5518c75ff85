// BROWSE.VLM, the file chooser: its state and the routines its files share. The caller's
// wishes come in "PARAM.IN", the quick list in "BROWSE.APP", the choice goes back in
// "PARAM.OUT" and the exit code. Everything drawn or read from the mouse goes through the
// shell's routines (vlm::); the drives, directories and files are the module's own DOS
// services (pc::).
#pragma once

#include "modules/lib/vlm.h"
#include "pc/dospath.h"
#include "pc/field.h"
#include "toolkit/button.h"
#include "toolkit/menu.h"
#include "toolkit/option.h"
#include "toolkit/tbox.h"
#include "toolkit/window.h"

#include <cstddef>
#include <cstdint>

namespace browse {

// The tables: 200 slots, of which a list uses at most kMaxEntries.
constexpr int kTableSlots = 200;
constexpr int kMaxEntries = 198;
constexpr int kFileBytes = 13;     // a file name, 12 characters
constexpr int kDescBytes = 35;     // a list line, 34 characters; the list's stride
constexpr int kLineTextChars = 32; // what a line holds after its mark and blank
constexpr int kAppNameBytes = 13;
constexpr int kAppDescBytes = 35;
constexpr int kTitleBytes = 30; // 29 characters
constexpr int kAtribBytes = 35; // the file-name box: 34 characters
constexpr int kAtribChars = kAtribBytes - 1;
constexpr int kDirKeyBytes = 66; // "DIR" of "PARAM.IN": 65 characters
constexpr int kTinyBytes = 1156; // the small font's buffer

// One line of "BROWSE.APP": a name or pattern and the description shown for what it finds.
struct DICENTRY {
    char f[kAppNameBytes];
    char d[kAppDescBytes];
};
static_assert(sizeof(DICENTRY) * kTableSlots == 9600);

// The four switches of "FLAGS" (1 on, 0 off).
struct FLAGS {
    int16_t atr; // the quick-list check box may be pressed
    int16_t dir; // the list starts with "[drives]" and the sub-directories
    int16_t app; // the quick list instead of the pattern's files; the box locked
    int16_t sav; // save-as mode
};

// The pattern of every file, and the button state of the left button alone.
constexpr const char* kAllFiles = "*.*";
constexpr int kLeftAlone = 1;

// Marks of the list lines (characters of the small font drawn as small pictures).
constexpr char kMarkDir = '\x91';
constexpr char kMarkProgram = '\x92';
constexpr char kMarkFile = '\x93';
constexpr char kMarkModule = '\x94';
constexpr char kMarkHidden = '!';

// The module's whole state.
struct BROWSE {
    char (*file)[kFileBytes]; // the file behind each list entry
    char (*desc)[kDescBytes]; // the line shown for each entry
    DICENTRY* dic;            // the quick list
    uint8_t* tiny;            // the small font
    int16_t noapp;            // quick-list lines read
    int16_t n;                // entries of the list
    bool cut;                 // the directory held more than the list shows
    FLAGS cfg;
    char title[kTitleBytes];
    char atrib[kAtribBytes];
    char cwd[pc::kDosPathBytes];   // the directory shown (the whole of it, whatever its length)
    char start[pc::kDosPathBytes]; // the directory current at start, restored at the end
    int start_drive;
    int16_t x0, y0;
    int16_t remembered; // the entry selected by the last press, or -1
    WINDOW wp;
    GBUTTON gret;
    TBOX fpar;
    MENU fles;
    OPTION prgs;
};

extern BROWSE bw;

// Exit codes.
constexpr int kExitPicked = 0;
constexpr int kExitFailed = 3; // "PARAM.OUT" could not be written
constexpr int kExitClosed = 4;
constexpr int kExitNoMemory = 7;

// input.cpp: "PARAM.IN" into the title, pattern, start directory, corner and switches (the
// defaults without the file or a key); the directory asked for is left in dir ("" for none).
void getparams(char* dir, size_t dir_size);
// The switches a "FLAGS" value gives.
FLAGS flags_of(const char* value);
// input.cpp: "BROWSE.APP" into dic and noapp; app off when there is no file.
void getapps();

// list.cpp: the mark of a file by its name and attribute byte.
char mark_of(const char* name, uint8_t attrib);
// Sets the list up on the bw.n lines of the tables, in its place and font, nothing selected.
void list_setup();
// Builds the list for the current directory and the switches, and sets it up (nothing
// selected). bw.cut tells whether entries were left out.
void getfiles();
// The directory line: bw.cwd in the small font, cut to its band.
void showdir();
// A press tried on the list: the entry it selected, or -1 when it selected none (a scroll
// button, the rows below the last entry, outside the list); the selection shown then stays.
int16_t press_list();
// Sets bw.cwd to the current drive and directory.
void getcwd_shown();
// The help line: the host name of entry beside its DOS name when they differ, else that the
// list is cut when it is, else nothing (entry -1: no entry).
void show_help(int16_t entry);
// The pixels txt takes in font f.
int text_px(const uint8_t* f, const char* txt);

// drives.cpp: the drive list until a drive is chosen (or the close button ends the module).
void canvidrive();
// True when the floppy drive (0 = A:) has a disk that answers.
bool chkdrv(int drive);

// typed.cpp: makes the drive of a letter (either case) current: false when there is none.
bool select_letter(char letter);
// Applies the text of the file-name box (a drive, a directory, a pattern; in
// save-as mode a name, after the confirmation).
void chgdir();

// output.cpp: PATH as the caller gets it: dir, one backslash unless dir ends with one, name.
void join_path(const char* dir, const char* name, char* out, size_t size);
// Writes "PARAM.OUT" in the current directory: true when all of it was written.
bool setini(const char* name, const char* dir);
// Restores the starting drive and directory, writes "PARAM.OUT" for code 0, gives the memory
// back and ends the module with the code (3 instead of 0 when "PARAM.OUT" failed).
[[noreturn]] void adeu(int code, const char* name = nullptr);

// Sets b to the small font or the bold one.
void use_tiny();
void use_bold();

} // namespace browse
