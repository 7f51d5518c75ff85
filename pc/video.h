// Video services of the board (INT 10h and the adapter's memory): modes, the graphics plane,
// the text screen and its cursor.
#pragma once

#include "pc/board.h"

#include <cstdint>

namespace pc {

// The current video mode (INT 10h AH=0Fh). Asking never changes the screen.
uint8_t video_mode();
// Sets a mode (INT 10h AH=00h) and clears its screen, as the BIOS does. Only 0x12 and 3 exist;
// any other mode number is refused and changes nothing (false).
bool video_set_mode(uint8_t mode);
// The graphics plane: 640x480 bytes, row by row, colour in the low 4 bits.
uint8_t* video_plane();
// Reads a pixel (INT 10h AH=0Dh); 0 for a point outside the screen.
uint8_t video_read_pixel(int x, int y);
// Marks the whole screen as changed, so that the monitor shows it again. Every writer calls
// it or video_touch_rect.
void video_touch();
// Marks the pixels x..x+w-1 of rows y..y+h-1 as changed (the board keeps whole rows); the
// part off the screen is ignored, an empty rectangle marks nothing.
void video_touch_rect(int x, int y, int w, int h);
// Takes the rows changed since the last take into rows (bit y % 32 of word y / 32) and clears
// them on the board; false when none changed. The monitor is the one taker of a board.
bool video_take_dirty(uint32_t (&rows)[kDirtyRowWords]);
// Records the graphics controller's write mode and bit mask (ports 3CEh/3CFh).
void video_gc(uint8_t write_mode, uint8_t bit_mask);
// The text screen: 80x25 cells of character and attribute bytes (segment B800h).
uint8_t* video_text();
// Places the text cursor; rows and columns outside the screen hide it.
void video_set_cursor(int row, int col);

} // namespace pc
