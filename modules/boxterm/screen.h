// The DOS window on the screen: its frame, title and close button, the status line below it,
// and the character grid painted into the board's graphics plane with the 6x9 terminal font.
#pragma once

#include "modules/boxterm/grid.h"
#include "toolkit/button.h"
#include "toolkit/window.h"

#include <cstdint>

namespace boxterm {

// The window and the grid's place in it.
constexpr int kWinX1 = 95, kWinY1 = 72, kWinX2 = 586, kWinY2 = 330;
constexpr int kX0 = 100, kY0 = 100;       // the top-left pixel of cell (0, 0)
constexpr int kCellW = 6, kCellH = 9;     // a cell; the glyph takes rows 0-7, the cursor row 7
constexpr int kXf = kX0 + kCols * kCellW; // 580: the right end of background fills
constexpr int kYf = kY0 + kRows * kCellH; // 325: the bottom of the text area
constexpr int kCursorW = 7;               // the cursor line's pixels
constexpr int kCursorRow = 7;             // the cell row the cursor line is on
// The status line below the window and its text.
constexpr int kStatusX1 = 95, kStatusY1 = 331, kStatusX2 = 586, kStatusY2 = 350;
constexpr int kStatusTextX = 120, kStatusTextY = 336;
constexpr int kStatusTextColour = 1;
constexpr int kWinColours = 0x1F; // blue bar, white title
// The terminal font: glyphs 0-128 of 8 rows (codes 32-160) in a buffer of this size.
constexpr int kTermFontBytes = 1156;

// What is on the screen of the grid: the font it is drawn with and where the cursor line was
// last drawn.
struct Screen {
    const uint8_t* font;
    int16_t cur_x, cur_y;
    uint8_t cur_drawn;
};

// Draws the window (frame, title bar with "DOS Prompt") and sets the close button up at
// (x2 - 25, y1 + 6); the button is drawn by draw_close.
void draw_window(WINDOW& wp, GBUTTON& gb);
// Draws the close button.
void draw_close(GBUTTON& gb);
// Draws the status line below the window with a text in the bold font.
void draw_status(const char* txt);

// Starts a screen for a grid: nothing drawn yet.
void screen_init(Screen& s, const uint8_t* font);
// Clears the text area to the grid's background (x0..xf, y0..yf).
void screen_clear(const Grid& g);
// Paints what changed in the grid since the last paint: the picture moved up by the lines
// scrolled, the changed cells drawn again, the cursor line where the grid has it. Clears the
// grid's marks.
void screen_paint(Grid& g, Screen& s);
// Erases the cursor line and keeps it off (the grid's cursor_on is cleared too).
void screen_cursor_off(Grid& g, Screen& s);

} // namespace boxterm
