// Moving a folder window by its title bar and resizing it by its corner, with a rubber band
// that follows the pointer while the left button is held.
#pragma once

#include <cstdint>

// The band's saved pixels: enough for the outline of the whole screen.
constexpr int kRecBytes = 2240;

// Moves the active folder's window; saves and repaints when it moved. 0.
int16_t movefolder();
// Resizes the active folder's window (never below 101 pixels through the drag); saves. 0.
int16_t sizefolder();
// Saves the outline pixels of (x1, y1)-(x2, y2) into p (kRecBytes) and draws the band. 0.
int16_t getrec(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* p);
// Writes the saved outline pixels back, erasing the band. 0.
int16_t putrec(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* p);
