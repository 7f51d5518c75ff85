// Starting modules: a module run as a child while the shell waits, its exit code turned into a
// message or an action, and the properties hand-off ("OBJEDIT.DAT").
#pragma once

#include <cstdint>

// Module exit codes the shell acts on.
constexpr int16_t kModNotStarted = -1;
constexpr int16_t kModEndShell = 8;  // leave for the batch loop
constexpr int16_t kModNewConfig = 9; // read SETUP.CFG again

// Runs the module file with the object array given up, then takes the screen, the mouse and
// the array back: the module's exit code, or -1 when it was not started. The caller repaints.
int16_t exec_vlm(const char* file);
// Tells the user what exit code r means (-1: why the start failed, from errno). 8 ends the
// shell for the batch loop after an "execprog.bat" that runs nothing is written (the shell
// stays, with a box, when it cannot be); 9 reads the configuration again. 0.
int16_t sayerror(int16_t r);
// Edits object n of the active folder with the properties module, its menu near (x, y). 0.
int16_t props(int16_t n, int16_t x, int16_t y);
