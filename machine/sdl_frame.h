// The window's picture without the window: where the screen lands in the window (whole
// scale factors, centred), how a point of the window maps back to the mouse driver's
// coordinates, the driver's pointer drawn over a picture, and the palette turned into the
// window's 32-bit pixels. Only monitor_sdl.cpp puts these on an SDL window.
#pragma once

#include "pc/board.h"
#include "pc/snapshot.h"

#include <array>
#include <cstdint>

namespace machine {

// The driver's virtual screen in text mode: 640x200, eight units a cell each way.
constexpr int kTextMouseWidth = 640;
constexpr int kTextMouseHeight = 200;

// The pointer's masks: 16 rows of 16 pixels, the leftmost pixel in bit 15.
constexpr int kPointerSidePx = 16;

// Where a picture is drawn in a window: a whole scale factor, and the picture's rectangle in
// window pixels (black around it).
struct View {
    int scale = 1;
    int x_px = 0, y_px = 0; // top left of the picture
    int w_px = 0, h_px = 0; // the picture's size times scale
};

// The largest whole scale (at least 1) at which a picture of pic_w x pic_h fits a window of
// out_w x out_h, centred in it.
View view_fit(int out_w_px, int out_h_px, int pic_w_px, int pic_h_px);

// A point of the window in the mouse driver's coordinates (a virtual screen of board_w x
// board_h for a picture of pic_w x pic_h), kept inside that screen.
void view_to_board(const View& v, int pic_w_px, int pic_h_px, int board_w, int board_h,
                   int win_x_px, int win_y_px, int& x, int& y);

// The driver's own arrow (its hot spot at the tip, 0,0): 16 AND words then 16 XOR words.
const uint16_t* pointer_arrow_masks();

// Draws a pointer over a picture: at each pixel of the 16x16 masks placed with its hot spot
// at (x, y), screen = (screen AND and) XOR xor, a set bit standing for colour 15. Pixels off
// the picture are skipped.
void pointer_draw(pc::Picture& pic, int x, int y, int hot_x, int hot_y, const uint16_t* masks);

// Draws the driver's pointer (its own arrow, or the shape the program set) over a graphics
// picture while the hide counter is 0; leaves a text picture and a hidden pointer alone.
void pointer_draw_driver(pc::Picture& pic, uint8_t mode, const pc::MouseDriver& mouse);

// Turns palette indices into 0x00RRGGBB pixels, pitch_px pixels a row.
void picture_to_xrgb(const pc::Picture& pic, uint32_t* out, int pitch_px);

// The 16 colours as pixels of a 32-bit format: entry i is colour i.
using PixelTable = std::array<uint32_t, 16>;
// The table of 0x00RRGGBB pixels.
PixelTable pixel_table_xrgb();

// A rectangle of pixels: top left and size.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The pointer's square on a picture (the pixels pointer_draw_driver may change), cut to the
// picture; empty when the driver draws no pointer.
Rect pointer_square(const pc::Picture& pic, uint8_t mode, const pc::MouseDriver& mouse);

// The window pixels that picture_rect_to_pixels writes for a rectangle of the picture.
Rect view_rect(const View& v, const Rect& r, int pic_w_px, int pic_h_px, int out_w_px,
               int out_h_px);

// Turns a rectangle of a picture into the pixels of a 32-bit buffer of out_w x out_h
// (pitch_px pixels a row) placed and scaled as the view says: each picture pixel a square of
// scale x scale window pixels of its table entry. Picture pixels that do not lie wholly in
// the buffer are skipped.
void picture_rect_to_pixels(const pc::Picture& pic, const Rect& r, const View& v,
                            const PixelTable& table, uint32_t* out, int pitch_px, int out_w_px,
                            int out_h_px);

} // namespace machine
