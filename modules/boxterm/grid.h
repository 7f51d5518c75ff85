// The DOS window's character grid: 25 rows of 80 cells and the text cursor, with the two
// services a DOS program's console goes through, new29 (one character of console output)
// and new10 (the BIOS video functions). No drawing and no I/O here: the routines change the
// record and mark what changed, and screen.h paints it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boxterm {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kCells = kCols * kRows;
constexpr uint8_t kFirstCode = 32;    // a cell holds the mapped code minus this
constexpr uint8_t kLastCode = 160;    // the highest code the terminal font has a glyph for
constexpr uint8_t kHighShift = 6;     // codes above kLastCode move down by this much first
constexpr uint8_t kMarkCode = 0x91;   // the glyph shown for control bytes
constexpr uint8_t kScrollAll = kRows; // scrolled lines at which the whole grid is redrawn

// The grid and its cursor. `cell` holds glyph numbers (0 for an empty or blank cell), `attr`
// the colours each cell is drawn in (bits 4-7 background, 0-3 text). `dirty` marks cells that
// changed since screen.h last painted, `scrolled` the lines scrolled meanwhile (the painter
// moves the picture up by that much before it paints the dirty cells).
struct Grid {
    uint8_t cell[kCells];
    uint8_t attr[kCells];
    uint8_t dirty[kCells];
    int16_t xcur, ycur;   // column 0-80 (80: past the last column, wraps at the next
                          // character), row 0-24
    uint8_t txcol, bkcol; // the configured colours
    uint8_t cur_attr;     // what new characters are drawn in (SGR changes it)
    uint8_t cursor_on;    // 1 while the cursor line is shown
    uint8_t dosflag;      // 1 once the window gave up (a mode request): the program goes on
                          // full screen
    uint8_t any_dirty;
    uint8_t scrolled; // lines scrolled since the last paint, at most kScrollAll
    uint32_t scrolls; // every scroll since the grid was set (for the status line, tests)
};

// Sets up an empty grid in the given colours, the cursor at (0, 0) and hidden.
void grid_init(Grid& g, uint8_t txcol, uint8_t bkcol);
// The default colours of a cell: the configured background and text colour.
uint8_t grid_plain_attr(const Grid& g);
// The code page 437 code a cell shows (its glyph number + 32).
uint8_t grid_code_at(const Grid& g, int col, int row);

// The grid's text as UTF-8, a line a row with its trailing blanks dropped and the empty rows
// at the bottom left out, each line ended by a line feed; zero-ended within size. Answers the
// bytes written.
size_t grid_text(const Grid& g, char* out, size_t size);

// Clears the whole grid (cls): every cell empty in the plain colours, the cursor at (0, 0),
// not shown.
void grid_cls(Grid& g);
// Moves everything up one row; the bottom row comes in empty, the cursor stays in its column
// on the bottom row and is shown.
void grid_scroll(Grid& g);
// Clears the columns from..to-1 of the cursor's row (what a terminal's erase-in-line asks
// for); the ends are held inside the row.
void grid_clear_row(Grid& g, int from, int to);

// One character of console output (INT 29h): LF puts the cursor in column 0, CR moves it to the
// next row (scrolling past row 24) and hides it, every other byte is shown with the terminal
// font's glyph for it (controls and codes the font has not as the mark 0x91) and moves the
// cursor on. A character past column 79 wraps to the next row first.
void new29(Grid& g, uint8_t ch);

// The registers of a BIOS video call.
struct Regs {
    uint16_t ax, bx, cx, dx;
};
constexpr uint8_t regs_ah(const Regs& r) {
    return static_cast<uint8_t>(r.ax >> 8);
}
constexpr uint8_t regs_al(const Regs& r) {
    return static_cast<uint8_t>(r.ax & 0xFF);
}

// What new10 did with a call.
enum class Int10 : uint8_t {
    Done,   // answered from the grid
    Bios,   // nothing of the grid's: the BIOS's own handler gets it unchanged
    GaveUp, // a mode the grid cannot show was asked for: dosflag is 1 and the program goes
            // on full screen in text mode
};

// The BIOS video filter (INT 10h), by AH: 00h mode set gives up; 02h sets the cursor (DH row,
// DL column, held inside the grid); 03h reads it (DH, DL, CX = 0F0Fh); 05h page 0 is nothing,
// another page gives up; 06h and 07h clear the whole grid whatever window was asked for; 08h
// reads the character under the cursor (AL, AH = 0F0h); 0Bh is nothing; 0Fh answers mode 3
// of 80 columns (AX = 5003h, BX = 0); 10h-EFh give up; the rest go to the BIOS.
Int10 new10(Grid& g, Regs& r);

} // namespace boxterm
