// COLORS.EXE of the demo drive: a chart of the 16 text colours on the 8 backgrounds, each cell
// labelled with its DOS attribute byte in hex (background, then foreground).
#include <cstdio>

namespace {

constexpr int kColours = 8;
// The terminal colour (ANSI order) of each PC colour 0-7 (black, blue, green, cyan, red,
// magenta, brown, light grey).
constexpr int kAnsiOfPc[kColours] = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

int main() {
    std::printf("Text colours (rows: background 0-7, columns: foreground 0-F)\n");
    for (int bg = 0; bg < kColours; ++bg) {
        for (int fg = 0; fg < 2 * kColours; ++fg) {
            bool bright = fg >= kColours;
            std::printf("\x1b[%d;%d;%dm%X%X ", bright ? 1 : 22, 30 + kAnsiOfPc[fg % kColours],
                        40 + kAnsiOfPc[bg], bg, fg);
        }
        std::printf("\x1b[0m\n");
    }
    return 0;
}
