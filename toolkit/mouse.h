// The polled mouse layer over the mouse driver: reset, show and hide the pointer, read its
// position and buttons into mx, my, mb, move it, detect double clicks, set its shape.
//
// Nothing installs a handler: every loop that reacts to the mouse calls mouse() itself and
// looks at the three globals. Hides and shows nest (the driver counts them), so drawing
// routines may bracket their work with mouse_off()/mouse_on() inside one another.
#pragma once

#include <cstdint>

// Pointer position in screen pixels, as last read by mouse().
extern int16_t mx, my;
// Buttons as last read by mouse(): bit 0 left, bit 1 right, bit 2 middle. -1 until
// mouse_beg(); while it is -1, mouse_on() and mouse_off() do nothing.
extern int16_t mb;

// Bytes of a pointer shape: 16 AND-mask words then 16 XOR-mask words, little-endian.
constexpr int kMouseShapeBytes = 64;

// mb := 0 and resets the driver (pointer hidden and centred): -1 with a driver, 0 without.
int16_t mouse_beg();
// Shows the pointer (one hide undone). Returns 0.
int16_t mouse_on();
// Hides the pointer. Returns 0.
int16_t mouse_off();
// Reads buttons and position into mb, mx, my.
void mouse();
// Moves the pointer to (x, y).
void mouse_pos(int x, int y);
// Double-click detector: clears button m's press count, waits tmps ms (none when negative)
// and returns 1 + the presses of m during the wait. A button other than 0..2 counts none.
int16_t mouse_click(int m, int tmps);
// Sets the pointer shape from kMouseShapeBytes bytes at fp, hot spot at its top-left corner.
void mouse_fig(const uint8_t* fp);
