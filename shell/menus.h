// The pop-up menu, the desktop and folder menus built on it, and the arrangement grid that
// places new and arranged objects.
#pragma once

#include <cstdint>

// foldermenu's fnc.
constexpr int16_t kDeskMenu = 1;
constexpr int16_t kFolderMenu = 2;

// Shows a menu of n entries opt (help lines hlp, or null) at (x00, y00), w wide, and answers
// the entry chosen with the left button, or -1, once every button is up again (so that the
// closing press is not seen again by the caller). The menu stays on the screen.
int16_t popmenu(int16_t x00, int16_t y00, const char* const* opt, const char* const* hlp, int16_t w,
                int16_t n);
// The desktop menu (kDeskMenu) or the active folder's menu (kFolderMenu), and its action;
// repaints everything at the end. 0.
int16_t foldermenu(int16_t fnc);
// The grid position of object slot num in the active folder, relative to its window. 0.
int16_t getposavail(int16_t* xr, int16_t* yr, int16_t num);
