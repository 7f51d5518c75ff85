// The DOS window's character grid and its console services: new29 for console output, new10
// for the BIOS video functions, and the clear and scroll they use.
#include "modules/boxterm/grid.h"

#include "pc/console.h"

#include <cstring>

namespace boxterm {

namespace {

constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr int kLastCol = kCols - 1;
constexpr int kLastRow = kRows - 1;

// AH values of the BIOS video functions the filter answers itself.
constexpr uint8_t kSetMode = 0x00;
constexpr uint8_t kSetCursor = 0x02;
constexpr uint8_t kReadCursor = 0x03;
constexpr uint8_t kSelectPage = 0x05;
constexpr uint8_t kScrollUp = 0x06;
constexpr uint8_t kScrollDown = 0x07;
constexpr uint8_t kReadChar = 0x08;
constexpr uint8_t kSetPalette = 0x0B;
constexpr uint8_t kReadMode = 0x0F;
constexpr uint8_t kFirstGiveUp = 0x10; // 10h up to EFh: modes, fonts, palettes the grid has not
constexpr uint8_t kLastGiveUp = 0xEF;

constexpr uint16_t kCursorShape = 0x0F0F; // CX after a cursor read
constexpr uint8_t kCharAttr = 0xF0;       // AH after a character read
constexpr uint16_t kMode3Of80 = 0x5003;   // AX after a mode read: 80 columns, mode 3

void mark(Grid& g, int i) {
    g.dirty[i] = 1;
    g.any_dirty = 1;
}

void clear_cells(Grid& g, int from, int to) {
    const uint8_t plain = grid_plain_attr(g);
    for (int i = from; i < to; ++i) {
        g.cell[i] = 0;
        g.attr[i] = plain;
        g.dirty[i] = 1;
    }
    if (from < to) g.any_dirty = 1;
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// The next row, scrolling when the cursor leaves the bottom one.
void next_row(Grid& g) {
    ++g.ycur;
    if (g.ycur > kLastRow) grid_scroll(g);
}

// Gives up: the grid can show nothing more; the program goes on full screen.
Int10 give_up(Grid& g) {
    g.dosflag = 1;
    return Int10::GaveUp;
}

} // namespace

void grid_init(Grid& g, uint8_t txcol, uint8_t bkcol) {
    std::memset(&g, 0, sizeof g);
    g.txcol = txcol & 0x0F;
    g.bkcol = bkcol & 0x0F;
    g.cur_attr = grid_plain_attr(g);
    grid_cls(g);
}

uint8_t grid_plain_attr(const Grid& g) {
    return static_cast<uint8_t>((g.bkcol << 4) | g.txcol);
}

uint8_t grid_code_at(const Grid& g, int col, int row) {
    if (col < 0 || col > kLastCol || row < 0 || row > kLastRow) return kFirstCode;
    return static_cast<uint8_t>(g.cell[row * kCols + col] + kFirstCode);
}

size_t grid_text(const Grid& g, char* out, size_t size) {
    if (size == 0) return 0;
    int rows = kRows;
    auto row_end = [&](int row) {
        int end = kCols;
        while (end > 0 && g.cell[row * kCols + end - 1] == 0) --end;
        return end;
    };
    while (rows > 0 && row_end(rows - 1) == 0) --rows;
    size_t n = 0;
    for (int row = 0; row < rows; ++row) {
        const int end = row_end(row);
        for (int col = 0; col <= end; ++col) {
            char u[4];
            const size_t k =
                col == end ? (u[0] = '\n', 1)
                           : pc::utf8_encode(pc::cp437_to_unicode(grid_code_at(g, col, row)), u);
            if (n + k >= size) {
                out[n] = 0;
                return n;
            }
            std::memcpy(out + n, u, k);
            n += k;
        }
    }
    out[n] = 0;
    return n;
}

void grid_cls(Grid& g) {
    clear_cells(g, 0, kCells);
    g.xcur = 0;
    g.ycur = 0;
    g.cursor_on = 0;
}

void grid_scroll(Grid& g) {
    std::memmove(g.cell, g.cell + kCols, kCells - kCols);
    std::memmove(g.attr, g.attr + kCols, kCells - kCols);
    std::memmove(g.dirty, g.dirty + kCols, kCells - kCols);
    clear_cells(g, kCells - kCols, kCells);
    if (g.scrolled < kScrollAll) ++g.scrolled;
    ++g.scrolls;
    g.ycur = kLastRow;
    g.cursor_on = 1;
}

void grid_clear_row(Grid& g, int from, int to) {
    const int row = g.ycur * kCols;
    clear_cells(g, row + clamp(from, 0, kCols), row + clamp(to, 0, kCols));
}

void new29(Grid& g, uint8_t ch) {
    if (ch == kLf) {
        g.xcur = 0;
        return;
    }
    if (ch == kCr) {
        g.cursor_on = 0;
        next_row(g);
        return;
    }
    if (ch > kLastCode) ch = static_cast<uint8_t>(ch - kHighShift);
    if (ch < kFirstCode || ch > kLastCode) ch = kMarkCode;
    if (g.xcur > kLastCol) { // the row is full: the character starts the next one
        g.xcur = 0;
        next_row(g);
    }
    const int i = g.ycur * kCols + g.xcur;
    g.cell[i] = static_cast<uint8_t>(ch - kFirstCode);
    g.attr[i] = g.cur_attr;
    mark(g, i);
    ++g.xcur;
    g.cursor_on = 1;
}

Int10 new10(Grid& g, Regs& r) {
    const uint8_t ah = regs_ah(r);
    switch (ah) {
    case kSetMode: return give_up(g);
    case kSetCursor:
        // Positions outside the grid are held at its edges, so that nothing is ever written
        // outside it.
        g.xcur = static_cast<int16_t>(clamp(r.dx & 0xFF, 0, kLastCol));
        g.ycur = static_cast<int16_t>(clamp(r.dx >> 8, 0, kLastRow));
        g.cursor_on = 1;
        return Int10::Done;
    case kReadCursor:
        r.dx = static_cast<uint16_t>((g.ycur << 8) | clamp(g.xcur, 0, kLastCol));
        r.cx = kCursorShape;
        return Int10::Done;
    case kSelectPage: return regs_al(r) == 0 ? Int10::Done : give_up(g);
    case kScrollUp:
    case kScrollDown: grid_cls(g); return Int10::Done;
    case kReadChar:
        r.ax = static_cast<uint16_t>((kCharAttr << 8) |
                                     grid_code_at(g, clamp(g.xcur, 0, kLastCol), g.ycur));
        return Int10::Done;
    case kSetPalette: return Int10::Done;
    case kReadMode:
        r.ax = kMode3Of80;
        r.bx = 0;
        return Int10::Done;
    default:
        if (ah >= kFirstGiveUp && ah <= kLastGiveUp) return give_up(g);
        return Int10::Bios;
    }
}

} // namespace boxterm
