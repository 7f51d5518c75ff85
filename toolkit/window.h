// Framed windows: the raised frame with a black outline, the sunken coloured title bar and the
// grooved light grey client area that every screen of the system is built in, and the text
// grid of the client area.
//
// A WINDOW is a plain record owned by its caller; the routines draw it and never allocate.
// Titles are copied into the record's fixed field and cut to kWinTitleMaxChars; drawing reads
// the field no further than its last byte, so a record whose title lost its terminator still
// draws (cut) and never reads past the record.
#pragma once

#include <cstdint>

// The title field, terminator included, and the most characters it keeps.
constexpr int kWinTitleBytes = 45;
constexpr int kWinTitleMaxChars = kWinTitleBytes - 1;

// A framed window with a title bar. clr: bits 4-7 the title bar's colour, bits 0-3 the title's.
struct WINDOW {
    int16_t x1, y1; // top-left corner
    int16_t x2, y2; // bottom-right corner, inclusive
    int16_t clr;
    char txt[kWinTitleBytes];
};

// Fills w with the corners (x, y)-(xx, yy), the title colours clr and a copy of title txt (cut
// to kWinTitleMaxChars; a null txt is the empty title).
void winset(WINDOW* w, int x, int y, int xx, int yy, int clr, const char* txt);
// Draws the whole window: frame, outline, title bar, client area and the title in bold, which
// stays the active font afterwards. Hides the pointer.
void windrw(WINDOW* w);
// The rightmost column windrw(w) may draw in: its right edge, or the end of its title when
// the title runs further (glyphs counted eight columns wide from their pens, in bold).
int winreach(const WINDOW* w);
// Clears the client area of w to colour clr, its groove redrawn; frame and title untouched.
void winclr(WINDOW* w, int clr);
// Draws txt in colour c at character column x, row y of the client area's 8x11-pixel grid, in
// the active font: cell (0, 0) starts at (x1 + 20, y1 + 50).
void wintype(WINDOW* w, int x, int y, int c, const char* txt);
// Stores a new title txt (null keeps it) and title colours clr (-1 keeps them), then redraws
// the title bar, one pixel inside the one windrw draws, and the title in bold, which stays
// the active font. Hides the pointer.
void winttl(WINDOW* w, int clr, const char* txt);
