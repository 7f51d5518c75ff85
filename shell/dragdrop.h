// Moving, copying and dropping objects: the drag of an object with its image following the
// pointer, the target indicator over folders and programs that take drops, and the drop.
#pragma once

#include "shell/records.h"

#include <cstdint>

// The drag images' buffers: one icon's pixels.
constexpr int kDragImageBytes = 1024;

// Runs the whole drag of object n of the active folder (Ctrl held at its start: a copy). 0.
int16_t moveobj(int16_t n);
// Drops obak on object base of the active folder: into a folder, or as the extra argument of a
// program that takes drops. 0.
int16_t dragdrop(OBJECTE* obak, int16_t base);
// Saves into p the screen pixels that icon dat's opaque pixels cover at (xx, yy), then draws
// it; nothing at x >= 640 or y >= 460. 0.
int16_t getico(uint8_t* p, int16_t xx, int16_t yy, const uint8_t* dat);
// Puts back the pixels getico saved for the same icon at the same place. 0.
int16_t putico(const uint8_t* p, int16_t xx, int16_t yy, const uint8_t* dat);
