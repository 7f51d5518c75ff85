// The desktop's repaint: the status bar, then the desktop and every open folder window with
// its objects, all read again from the folder files.
#pragma once

#include "shell/records.h"
#include "toolkit/button.h"

#include <cstdint>

// The glyphs of the folder-menu button (od) and the desktop-menu button (ou).
extern const uint8_t od[kGlyphBytes];
extern const uint8_t ou[kGlyphBytes];

// The status bar and the desktop menu button.
constexpr int kStatusY1Px = 460;
constexpr int kDeskMenuXPx = 625, kDeskMenuYPx = 462;
// Inactive folder windows' colours (bar 7, text 8).
constexpr int16_t kInactiveWindowClr = 0x78;

// The frame round the object the keys select: a dotted square kSelInsetPx outside the icon,
// its pixels white and black in turn (white where x + y is even), seen on any background.
constexpr int kSelInsetPx = 2;
constexpr int kSelLightColour = 15, kSelDarkColour = 0;

// Whether the repaint leaves out what windows drawn later paint over (true; tests compare with
// false, which draws every folder whole as soon as it is read).
extern bool desktop_cull;
// True when object o of folder f is drawn (it fits in the window; the others are "Etc...").
bool obj_fits(const FOLDER* f, const OBJECTE& o);
// Draws the selection frame round the icon whose top-left corner is at (x, y) on the screen.
void selframe(int x, int y);
// Sets up wa for folder f (its rectangle and title, the window colour of cfg) and its close
// (g1) and folder-menu (g2) buttons, released; nothing is drawn.
void window_set(const FOLDER* f);
// Repaints the status bar and the folders from fol to the top of the list (desk: everything),
// moving the active folder to the top first. 0.
int16_t drwdesktop(FOLDER* fol);
