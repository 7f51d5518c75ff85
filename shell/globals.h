// The shell's own globals, shared by its parts and, through the routine table, its modules.
#pragma once

#include "shell/records.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/window.h"

#include <cstdint>

// Bytes of the small font table that tiny points to.
constexpr int kTinyFontBytes = kFontBytes;

// The small font of help lines and object descriptions (kTinyFontBytes); null until start-up
// loads it.
extern uint8_t* tiny;

// The objects of the active folder (kMaxObjects records, from the far heap) and their count.
extern OBJECTE* obj;
extern int16_t nobj;

// The list of open folders: desk the desktop (first node), grp the top window (last node),
// active the folder that receives commands and whose objects are in obj.
extern FOLDER* desk;
extern FOLDER* grp;
extern FOLDER* active;

// The configuration (SETUP.CFG, colours packed as getconfig leaves them).
extern CONFIG cfg;

// After a repaint: the top window (wa), its close (g1) and folder-menu (g2) buttons, and the
// desktop menu button (g3); the event loop hit-tests against them.
extern WINDOW wa;
extern GBUTTON g1, g2, g3;

// The object the keys select: sel its index in obj (-1 none) while selfol, the folder it was
// chosen in, is the active one; the desktop draws a frame round it.
extern int16_t sel;
extern FOLDER* selfol;
// How many windows Tab and Shift+Tab have made active since the desktop was last (0: none, or
// not counting since the mouse or a window took over).
extern int16_t tabn;
