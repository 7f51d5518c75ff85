// Pixel-level drawing on the 640x480 16-colour screen: the video mode, pixels, lines, filled
// and outlined rectangles, and the bevelled rectangle every window and button is built from.
//
// All routines draw into the board's graphics plane, replacing pixels with the colour's low
// four bits (no XOR, no transparency). They record the graphics controller as the adapter
// would be left: write mode 2 with the bit mask of the last masked write the routine makes
// (a routine that makes no write keeps the previous mask).
//
// Outside the ranges the desktop uses, the routines behave as follows:
//  - every routine clips per pixel or per row span: a pixel outside 0..639 x 0..479 is skipped,
//    so nothing is ever written outside the plane, whatever the coordinates;
//  - hline with x2 < x1 and vline with y2 < y1 draw nothing;
//  - bony with st other than 0, 1, 2 draws raised (as 0); with h < 0 it draws as with h = 0.
// Coordinates are 16-bit values in the system; wider ints are accepted, but xline still walks
// its line pixel by pixel until it has passed the screen.
#pragma once

#include <cstdint>

// Sets BIOS video mode mde unless it is already the current one (so the picture stays).
void igraph(unsigned char mde);
// Colours pixel (x, y) with c.
void ppixel(int x, int y, int c);
// Colours the pixels of a w x h image (row by row from src, one byte a pixel) with its top-left
// at (x, y), leaving those whose byte is skip as they are: what ppixel pixel by pixel would do,
// in one pass over the board.
void pimage(int x, int y, int w, int h, const uint8_t* src, uint8_t skip);
// Colours row y1 from x1 to x2, both included.
void hline(int x1, int y1, int x2, int c);
// Colours column x1 from y1 + 1 to y2: the start row itself is left alone.
void vline(int x1, int y1, int y2, int c);
// Bresenham line from (x1, y1) to (x2, y2), both ends included. Hides the pointer.
void xline(int x1, int y1, int x2, int y2, int c);
// Filled rectangle x1..x2 x y1..y2 (nothing when y2 < y1). Hides the pointer.
void box(int x1, int y1, int x2, int y2, int c);
// One-pixel outline of x1..x2 x y1..y2 with its four corners. Hides the pointer.
void rectagle(int x1, int y1, int x2, int y2, int c);
// Bevelled rectangle filled with clr: h rings, raised (st 0), sunken (1) or pressed (2).
// Hides the pointer.
void bony(int x1, int y1, int x2, int y2, int clr, int st, int h);
// Limits what ppixel, pimage, hline, vline, xline, box, rectagle and bony, text (font.h) and
// icodrw (icon.h), and the buttons and windows built of them, write from now on to x1..x2 x
// y1..y2 of the screen, as if the rest were off it: pixels outside are skipped, the controller
// and the rows are recorded as ever for what is written. For drawing only the part of a picture
// that will stay seen.
void graph_clip(int x1, int y1, int x2, int y2);
// Lifts graph_clip's limit: the whole screen again.
void graph_unclip();
// Restores the adapter's plain write state (write mode 0, all bits) before BIOS or DOS output.
void txtbios();
