// Video services of the board (INT 10h and the adapter's memory): modes, the graphics plane,
// the text screen and its cursor.
#pragma once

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
// Marks the screen as changed, so that the monitor shows it again. Every writer calls it.
void video_touch();
// Records the graphics controller's write mode and bit mask (ports 3CEh/3CFh).
void video_gc(uint8_t write_mode, uint8_t bit_mask);
// The text screen: 80x25 cells of character and attribute bytes (segment B800h).
uint8_t* video_text();
// Places the text cursor; rows and columns outside the screen hide it.
void video_set_cursor(int row, int col);

} // namespace pc
