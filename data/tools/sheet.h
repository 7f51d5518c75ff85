// Contact sheets: the pictures the data tools write of what they compiled, as indexed PNGs
// in the 16 colours of the VGA palette.
#pragma once

#include <cstdint>
#include <vector>

namespace sheet {

constexpr int kColours = 16;

// A picture of palette indices 0-15, row by row.
struct Sheet {
    int width_px = 0, height_px = 0;
    std::vector<uint8_t> pixels;
};

// A sheet of the given size filled with one colour.
Sheet sheet_make(int width_px, int height_px, uint8_t fill);
// Sets one pixel; pixels outside the sheet are ignored.
void sheet_put(Sheet& s, int x, int y, uint8_t colour);
// Fills a rectangle (inclusive corners), clipped to the sheet.
void sheet_box(Sheet& s, int x1, int y1, int x2, int y2, uint8_t colour);
// Writes the sheet as a 4-bit indexed PNG: false, with a message on stderr, when it cannot.
bool sheet_write_png(const Sheet& s, const char* path);

} // namespace sheet
