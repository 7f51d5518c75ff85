// The DOS window on the screen: the window and its status line through the toolkit, and the
// grid painted straight into the graphics plane (the pointer is the driver's and never in the
// plane, so no hiding is needed). A paint costs what changed: scrolled lines move the picture
// up in one copy, then only the changed cells are drawn.
#include "modules/boxterm/screen.h"

#include "pc/board.h"
#include "pc/video.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <cstring>

namespace boxterm {

namespace {

constexpr const char* kTitle = "DOS Prompt";
constexpr int kCloseFromRight = 25, kCloseFromTop = 6;
constexpr int kAreaW = kXf - kX0 + 1; // the fills reach xf
constexpr int kAreaH = kYf - kY0;
constexpr int kGlyphCols = kCellW; // glyph columns drawn: the font is drawn 6 pixels wide

uint8_t* row_at(int y) {
    return pc::video_plane() + y * pc::kScreenWidthPx;
}

void paint_cell(const Grid& g, const Screen& s, int i) {
    const int col = i % kCols, row = i / kCols;
    const int px = kX0 + col * kCellW, py = kY0 + row * kCellH;
    const uint8_t a = g.attr[i];
    const uint8_t fg = a & 0x0F, bg = a >> 4;
    const uint8_t* glyph = s.font + g.cell[i] * kGlyphRows;
    for (int r = 0; r < kCellH; ++r) {
        uint8_t* p = row_at(py + r) + px;
        const uint8_t bits = r < kGlyphRows ? glyph[r] : 0;
        for (int k = 0; k < kGlyphCols; ++k) p[k] = (bits & (0x80 >> k)) ? fg : bg;
    }
}

void cursor_line(int col, int row, uint8_t c) {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return;
    uint8_t* p = row_at(kY0 + row * kCellH + kCursorRow) + kX0 + col * kCellW;
    std::memset(p, c, kCursorW);
}

// Erases the cursor line where it was drawn; the cells under it are marked for drawing again
// at their place after the lines scrolled since.
void erase_cursor(Grid& g, Screen& s) {
    if (!s.cur_drawn) return;
    cursor_line(s.cur_x, s.cur_y, g.bkcol);
    s.cur_drawn = 0;
    const int row = s.cur_y - g.scrolled;
    if (row < 0) return;
    for (int col = s.cur_x; col <= s.cur_x + 1 && col < kCols; ++col) {
        g.dirty[row * kCols + col] = 1;
        g.any_dirty = 1;
    }
}

} // namespace

void draw_window(WINDOW& wp, GBUTTON& gb) {
    winset(&wp, kWinX1, kWinY1, kWinX2, kWinY2, kWinColours, kTitle);
    gbtnset(&gb, wp.x2 - kCloseFromRight, wp.y1 + kCloseFromTop, not_, kBtnRaised);
    windrw(&wp);
}

void draw_close(GBUTTON& gb) {
    gbtndrw(&gb);
}

void draw_status(const char* txt) {
    bony(kStatusX1, kStatusY1, kStatusX2, kStatusY2, 7, 0, 2);
    rectagle(kStatusX1, kStatusY1, kStatusX2, kStatusY2, 0);
    acfnt = bold;
    text(kStatusTextX, kStatusTextY, kStatusTextColour, txt);
}

void screen_init(Screen& s, const uint8_t* font) {
    s.font = font;
    s.cur_x = 0;
    s.cur_y = 0;
    s.cur_drawn = 0;
}

void screen_clear(const Grid& g) {
    for (int y = kY0; y < kYf; ++y) std::memset(row_at(y) + kX0, g.bkcol, kAreaW);
    pc::video_touch_rect(kX0, kY0, kAreaW, kAreaH);
}

void screen_paint(Grid& g, Screen& s) {
    erase_cursor(g, s);
    const bool moved = g.scrolled > 0;
    if (g.scrolled >= kScrollAll) {
        std::memset(g.dirty, 1, sizeof g.dirty);
        g.any_dirty = 1;
    } else if (moved) {
        const int by = g.scrolled * kCellH;
        for (int y = kY0; y + by < kYf; ++y)
            std::memcpy(row_at(y) + kX0, row_at(y + by) + kX0, kAreaW);
    }
    g.scrolled = 0;
    int top = kRows, bottom = -1;
    if (g.any_dirty) {
        for (int i = 0; i < kCells; ++i) {
            if (!g.dirty[i]) continue;
            g.dirty[i] = 0;
            paint_cell(g, s, i);
            const int row = i / kCols;
            top = row < top ? row : top;
            bottom = row;
        }
        g.any_dirty = 0;
    }
    if (g.cursor_on && g.xcur < kCols) {
        cursor_line(g.xcur, g.ycur, g.txcol);
        s.cur_x = g.xcur;
        s.cur_y = g.ycur;
        s.cur_drawn = 1;
    }
    if (moved) {
        pc::video_touch_rect(kX0, kY0, kAreaW, kAreaH);
    } else {
        if (s.cur_drawn) {
            top = s.cur_y < top ? s.cur_y : top;
            bottom = s.cur_y > bottom ? s.cur_y : bottom;
        }
        if (bottom >= top)
            pc::video_touch_rect(kX0, kY0 + top * kCellH, kAreaW, (bottom - top + 1) * kCellH);
    }
}

void screen_cursor_off(Grid& g, Screen& s) {
    g.cursor_on = 0;
    screen_paint(g, s);
}

} // namespace boxterm
