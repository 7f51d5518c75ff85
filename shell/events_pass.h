// Private to shell/: one pass of the event loop, so that waitaction is a loop over it and each
// pass can be run and looked at on its own.
#pragma once

#include <cstdint>

// What waitaction keeps from pass to pass: the hit code just computed (st), the one the help
// line was last written for (stb), the click count of the current press, and whether the
// buttons held when the last operation ended are still to be let go (held).
struct WAITSTATE {
    int16_t st;
    int16_t stb;
    int16_t click;
    int16_t held;
};

// What a pass did.
constexpr int16_t kPassIdle = 0;         // no button down: poll again
constexpr int16_t kPassQuitDeclined = 1; // middle button, " No " to the quit box
constexpr int16_t kPassClosed = 2;       // the active window closed
constexpr int16_t kPassMoved = 3;        // the window moved by its title bar
constexpr int16_t kPassSized = 4;        // the window resized by its corner
constexpr int16_t kPassDeskMenu = 5;     // the desktop menu
constexpr int16_t kPassFolderMenu = 6;   // the folder menu
constexpr int16_t kPassObjectMenu = 7;   // right button on an object: its menu
constexpr int16_t kPassDrag = 8;         // single click on an object: dragged
constexpr int16_t kPassOpened = 9;       // double click on an object: opened or launched
constexpr int16_t kPassNothing = 10;     // a press that asks for nothing
constexpr int16_t kPassKey = 11;         // a key worked the desktop (selection, menu, window)

// Polls the mouse and the keyboard once, keeps the help line in step with what lies under the
// pointer and, when a button is down, carries out what the press asks for: kPass*. A press
// still held from the operation before (a box or a menu answers on the press itself, and a
// repaint takes no time on the virtual clock) is not a new one: until every button is up
// again the pass only polls and answers kPassIdle. The caller
// empties the keyboard buffer before the pass that follows one that was not kPassIdle.
int16_t wait_pass(WAITSTATE* ws);
