// The run history: for each object launched full screen or in the DOS window, when its last
// run started, how long it ran, how it ended (exit code, or the signal that ended it) and the
// text screen it left, kept in a file of ours beside the folder files ("HISTORY.DAT", at most
// kHistoryEntries objects, the oldest dropped first). docs/history.md says what goes where.
#pragma once

#include "pc/board.h"
#include "shell/records.h"

#include <cstddef>
#include <cstdint>

// The history file and its layout: kHistoryMagic, a version byte, a count byte, two zero
// bytes, then count entries of kHistoryEntryBytes, the oldest first.
constexpr const char* kHistoryFile = "HISTORY.DAT";
constexpr int kHistoryEntries = 16;
constexpr char kHistoryMagic[4] = {'V', 'L', 'R', 'H'};
constexpr uint8_t kHistoryVersion = 1;
constexpr int kHistoryHeaderBytes = 8;
constexpr int kHistoryEntryBytes =
    kFolderFileBytes + 2 + 4 + 1 + 1 + 2 + 4 + 4 + 8 + 8 + 4 + 1 + pc::kTextScreenBytes;

// How a run was launched.
constexpr uint8_t kRunFull = 1;   // full screen, through execprog.bat and the batch loop
constexpr uint8_t kRunWindow = 2; // in the DOS window

// What is known of a run's end.
constexpr uint8_t kRunPending = 1;    // launched, its end not come back yet
constexpr uint8_t kRunEnded = 2;      // ended: code holds how
constexpr uint8_t kRunUnseen = 3;     // its end was never seen (the shell or the machine went)
constexpr uint8_t kRunNotStarted = 4; // the program could not be started

// One object's last run.
struct RUNENTRY {
    char folder[kFolderFileBytes]; // the folder file the object lies in
    int16_t pos;                   // its index there
    uint32_t hash;                 // history_hash of its pth
    uint8_t kind;                  // kRunFull or kRunWindow
    uint8_t state;                 // kRunPending ... kRunNotStarted
    int16_t code;                  // exit code 0-255, or a termination type (256 and up)
    uint32_t started_s;            // when it started: seconds of the DOS clock since 1980
    uint32_t duration_ms;          // how long it ran
    uint64_t boot;                 // the board's boot it was launched in (pc::lastrun_boot)
    uint64_t start_ms;             // the board's clock at the launch
    uint32_t seq;                  // the board's last-run note at the launch
    uint8_t has_screen;            // 1 when screen holds the text screen it left
    uint8_t screen[pc::kTextScreenBytes];
};

// The history as read: n entries, the oldest first.
struct RUNS {
    int16_t n;
    RUNENTRY e[kHistoryEntries];
};

// The hash an entry keeps of an object's pth (letters without regard to case).
uint32_t history_hash(const char* pth);
// Reads a history file's bytes into r: 0, or -1 (r then empty) for a short, long, foreign or
// corrupt one. Every entry's folder name is checked and its fields' values too.
int16_t history_parse(const uint8_t* data, size_t bytes, RUNS* r);
// Records that object o, at index pos of folder file folder, is being launched (kind): its
// entry, pending, replaces the object's older one. 0, or -1 (logged) when it cannot be kept.
int16_t history_begin(const char* folder, int16_t pos, const OBJECTE& o, uint8_t kind);
// The end of the DOS window's run begun last: the code exec_vlm gave (or a termination type),
// unless the board has a note of a program that ended after the launch (the window's child),
// which is taken instead; screen, when not null, the 4000 bytes of the text screen it left.
// 0, or -1 when no window run is pending.
int16_t history_end(int16_t code, const uint8_t* screen);
// At start-up: completes the pending full-screen run with the board's note of the program
// that ended after it and the text screen "SCREEN.BAK" holds; any other pending run is
// marked as unseen. 0.
int16_t history_restart();
// The last run of object n of the active folder into out: true, or false when it has none.
bool history_find(int16_t n, RUNENTRY* out);
// The DOS clock now, in seconds since 1980-01-01.
uint32_t history_now_s();
// The help line's text for run e at time now_s into out (size bytes, at least 1): "last run:
// exit 3, 12 s ago" and the forms of docs/history.md.
void history_text(const RUNENTRY& e, uint32_t now_s, char* out, size_t size);
// The help line's text for object n of the active folder into out: true, or false (out
// empty) when it has no last run.
bool history_help(int16_t n, char* out, size_t size);
// Ctrl+F5: shows the text screen object n of the active folder left at its last run until a
// key, then the desktop again. 0, or -1 (after a box) when it has none.
int16_t history_screen(int16_t n);
