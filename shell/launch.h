// Launching programs: the question before a launch, splitting a program's path, the launch
// itself (a module, the DOS window, or full screen through "execprog.bat" and the batch loop)
// and the batch file that runs the program.
#pragma once

#include <cstdint>

// The working buffers of a launch, each with its zero byte.
constexpr int kLaunchDirBytes = 30;  // drive and directory the program runs in
constexpr int kLaunchFileBytes = 14; // the program's file name
constexpr int kLaunchArgBytes = 80;  // the whole argument string
constexpr int kTypedArgBytes = 40;   // what the arguments box takes (39 characters)

// The batch file a full-screen launch leaves for the batch loop.
constexpr const char* kExecprogFile = "execprog.bat";

// Asks txt about object n of the active folder (its two description lines beneath) with
// " Ok " and "Cancel", then repaints the whole desktop: 1 for " Ok ", 0 for "Cancel".
int16_t check(const char* txt, int16_t n);
// Splits path at its last backslash into dir (kLaunchDirBytes) and file (kLaunchFileBytes):
// 0, or -1 when a part does not fit its buffer (both then empty).
int16_t split(const char* path, char* dir, char* file);
// Launches the program of object n of the active folder, with ddpar (null or empty: none) as
// an extra argument. Comes back (0) after a module or a window launch, or when the launch is
// given up or refused; a full-screen launch ends the shell and does not come back.
int16_t exec_dos(int16_t n, const char* ddpar);
// Writes "execprog.bat" to run file in dir with the argument string param and, when pause is
// set, to wait for a key after it: 0, or -1 when it could not be written whole (the old file
// then left as it was) or when a text does not fit its buffer or holds a control byte, <, >
// or | (nothing then written). An empty dir leaves the current directory.
int16_t makebat(const char* dir, const char* file, const char* param, bool pause = false);
// Writes an "execprog.bat" that runs nothing, for a leave without a launch (a module's code 8):
// 0, or -1 as makebat.
int16_t clearbat();
// Runs object n in the DOS window ("boxterm.vlm", its program and arguments in "param.in"). 0.
int16_t boxterm(int16_t n);
