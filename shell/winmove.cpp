// Moving a folder window by its title bar and resizing it by its corner. While the left button
// is held only a rubber band (a one-pixel outline in colour 12) follows the pointer: the pixels
// under it are saved before it is drawn and written back to erase it, so that the window
// itself is redrawn once, at the end.
#include "shell/winmove.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/message.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kBandColour = 12;
constexpr int16_t kLeftButton = 1; // bit of mb
constexpr int kMaxXPx = pc::kScreenWidthPx - 1;
constexpr int kMaxYPx = pc::kScreenHeightPx - 1;
// A moved window keeps its right edge left of x 639 and its bottom edge above the status bar.
constexpr int kMoveRightPx = 639;
constexpr int kMoveBottomPx = 460;
// A resize follows the pointer only while it is more than this right of (below) the window's
// left (top) edge.
constexpr int kMinSizePx = 100;

constexpr const char* kNoMemory = "Not enough memory";
constexpr const char* kMoveHelp = "Move window";
constexpr const char* kSizeHelp = "Resize window";

static_assert(kRecBytes == 2 * pc::kScreenWidthPx + 2 * pc::kScreenHeightPx);

// The outline's columns and rows as far as they lie on the screen: the x1..x2 range of the
// top and bottom rows, the y1..y2 range of the side columns, each cut to the screen (empty
// when the corners are the wrong way round or the range misses the screen). At most 640 and
// 480 values, so the saved pairs never pass kRecBytes.
struct Span {
    int from, to;
};
Span on_screen(int a, int b, int max) {
    return {std::max(a, 0), std::min(b, max)};
}

// Visits the outline's pixels in the saved layout: for each x the pair (x, y1), (x, y2), then
// for each y the pair (x1, y), (x2, y); visit(x, y, index into the buffer).
template <typename Visit>
void walk(int x1, int y1, int x2, int y2, Visit visit) {
    int i = 0;
    const Span xs = on_screen(x1, x2, kMaxXPx);
    for (int x = xs.from; x <= xs.to; ++x) {
        visit(x, y1, i++);
        visit(x, y2, i++);
    }
    const Span ys = on_screen(y1, y2, kMaxYPx);
    for (int y = ys.from; y <= ys.to; ++y) {
        visit(x1, y, i++);
        visit(x2, y, i++);
    }
}

// The band's buffer from the far heap, or null after telling the user there is no room.
uint8_t* band_buffer() {
    auto* p = static_cast<uint8_t*>(pc::farmalloc(kRecBytes));
    if (p == nullptr) missatge(kNoMemory, "", kOk, nullptr);
    return p;
}

// Draws the band round (x, y)-(x + w, y + h), saving what lies under it in p (draw), or
// erases it by writing the saved pixels back.
void band(int x, int y, int w, int h, uint8_t* p, bool draw) {
    const auto x1 = static_cast<int16_t>(x), y1 = static_cast<int16_t>(y);
    const auto x2 = static_cast<int16_t>(x + w), y2 = static_cast<int16_t>(y + h);
    if (draw)
        getrec(x1, y1, x2, y2, p);
    else
        putrec(x1, y1, x2, y2, p);
}

} // namespace

int16_t getrec(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* p) {
    if (p == nullptr) return 0;
    walk(x1, y1, x2, y2,
         [p](int x, int y, int i) { p[i] = static_cast<uint8_t>(pc::video_read_pixel(x, y)); });
    rectagle(x1, y1, x2, y2, kBandColour);
    return 0;
}

int16_t putrec(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* p) {
    if (p == nullptr) return 0;
    mouse_off();
    walk(x1, y1, x2, y2, [p](int x, int y, int i) { ppixel(x, y, p[i]); });
    mouse_on();
    return 0;
}

int16_t movefolder() {
    FOLDER* const f = active;
    if (f == nullptr) return 0;
    uint8_t* const p = band_buffer();
    if (p == nullptr) {
        drwdesktop(desk); // the box must not stay over the desktop
        return 0;
    }

    const int x0 = f->x1, y0 = f->y1;
    const int w = f->x2 - f->x1, h = f->y2 - f->y1;
    const int grab_dx = mx - x0, grab_dy = my - y0;

    mouse_pos(x0, y0);
    mouse_off();
    helpmsg(kMoveHelp);
    int x = x0, y = y0;
    band(x, y, w, h, p, true);
    do {
        mouse();
        if (mx != x || my != y) {
            band(x, y, w, h, p, false);
            x = mx;
            y = my;
            if (x + w >= kMoveRightPx) x = kMoveRightPx - w;
            if (y + h >= kMoveBottomPx) y = kMoveBottomPx - h;
            band(x, y, w, h, p, true);
        }
    } while (mb & kLeftButton);
    band(x, y, w, h, p, false);
    f->x1 = static_cast<int16_t>(x);
    f->y1 = static_cast<int16_t>(y);
    f->x2 = static_cast<int16_t>(x + w);
    f->y2 = static_cast<int16_t>(y + h);
    pc::farfree(p);

    if (x != x0 || y != y0) {
        if (savefolder(f) != 0) folder_not_saved(f);
        drwdesktop(desk);
    }
    mouse_on();
    mouse_pos(x + grab_dx, y + grab_dy);
    elog(">MoveFolder");
    return 0;
}

int16_t sizefolder() {
    FOLDER* const f = active;
    if (f == nullptr) return 0;
    uint8_t* const p = band_buffer();
    if (p == nullptr) return 0;

    const int x = f->x1, y = f->y1;
    int w = f->x2 - f->x1, h = f->y2 - f->y1;

    mouse_pos(x + w, y + h);
    mouse_off();
    helpmsg(kSizeHelp);
    band(x, y, w, h, p, true);
    do {
        mouse();
        if (mx != x + w || my != y + h) {
            band(x, y, w, h, p, false);
            const int dx = mx - x, dy = my - y;
            if (dx > kMinSizePx) w = dx;
            if (dy > kMinSizePx) h = dy;
            band(x, y, w, h, p, true);
        }
    } while (mb & kLeftButton);
    band(x, y, w, h, p, false);
    f->x2 = static_cast<int16_t>(x + w);
    f->y2 = static_cast<int16_t>(y + h);
    pc::farfree(p);
    if (savefolder(f) != 0) folder_not_saved(f);

    helpmsg("");
    mouse_on();
    elog(">ReSizeFolder");
    return 0;
}
