// The scrolling list: a boxed column of fixed-width text items with a highlighted current item
// and two glyph buttons beside the box that scroll it, three rows at a time while they can and
// one near the ends, with the bell at either end.
//
// The items are the caller's array: item k is the string at lst + k*w. An item is read no
// further than its w - 1 characters (so one that lost its terminator is shown cut rather than
// running into the next), and at most kMenuItemMaxChars of it are drawn. A list with no array,
// or with an item width below 1, draws no items; rows whose index falls outside 0 .. n - 1
// (a scroll position set out of range by hand) are left empty.
#pragma once

#include "toolkit/button.h"

#include <cstdint>

// The most characters of an item drawn on its row.
constexpr int kMenuItemMaxChars = 255;

// A scrolling list. Geometry, with W = (w + 3)*chrw: the box covers x .. x + W,
// y .. y + (h + 1)*chrh; the scroll buttons stand at x + W + 1, tbu at y and tbd at y + 16.
struct MENU {
    int16_t x, y;   // top-left corner of the box
    int16_t w;      // item width in characters, and the stride of the array in bytes
    int16_t h;      // visible rows
    int16_t n;      // items
    int16_t p;      // the first visible item
    int16_t active; // the current item; set by the caller
    const char* lst;
    uint8_t* fnt;
    uint8_t aclr; // the current item: bits 4-7 its bar, 0-3 its text
    uint8_t uclr; // the list: bits 4-7 the background, 0-3 the other items' text
    uint8_t chrw; // pixels a character, for the box's width
    uint8_t chrh; // pixels a row
    GBUTTON tbu;  // scroll up
    GBUTTON tbd;  // scroll down
};

// Fills m: corner (xx, yy), ww-character items, hh rows, nn items of array txt; p 0, blue bar
// with white text for the current item, blue on white for the others, the bold font, 8x12
// cells, and the two scroll buttons. active is left to the caller.
void menuset(MENU* m, int xx, int yy, int ww, int hh, int nn, const char* txt);
// Gives m font fnt with w-pixel characters and h-pixel rows, and moves the scroll buttons to
// the box's new right edge.
void menufont(MENU* m, uint8_t* fnt, unsigned char w, unsigned char h);
// Draws the scroll buttons, the box and the visible items, the current one on its bar, in the
// list's font; the active font is restored. Hides the pointer.
void menudrw(MENU* m);
// With a mouse button down: a scroll button scrolls (or rings the bell at the end) and answers
// 0; a click in the item area makes the item under the pointer current (when there is one),
// redraws, waits kPressMs and answers 1; anything else answers 0.
int16_t ipressmenu(MENU* m);
