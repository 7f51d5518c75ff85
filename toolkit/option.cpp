// The check-box option: drawing the square with its cross and label, and toggling it.
#include "toolkit/option.h"

#include "pc/clock.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

namespace {

constexpr int kSquareLastPx = 12; // the square covers x .. x + 12
constexpr int kCrossSteps = 12;   // the cross's strokes: 12 pixels each, i = 0 .. 11
constexpr int kOutline = 0;
constexpr int kInk = 0;
constexpr int kLabelXPx = 20;
constexpr int kLabelYPx = 3;
constexpr int16_t kOn = 0;
constexpr int16_t kOff = 1;

} // namespace

void opset(OPTION* o, int x, int y, unsigned char clr, const char* txt, int st) {
    o->x = static_cast<int16_t>(x);
    o->y = static_cast<int16_t>(y);
    o->clr = clr;
    o->txt = txt;
    o->st = static_cast<int16_t>(st);
}

void opdrw(OPTION* o) {
    const int x = o->x, y = o->y;
    // The fill also wipes a cross left by an earlier draw; no other step erases it when the option
    // goes off.
    box(x, y, x + kSquareLastPx, y + kSquareLastPx, toolkit_detail::pair_back(o->clr));
    rectagle(x, y, x + kSquareLastPx, y + kSquareLastPx, kOutline);
    if (o->st == kOn) {
        mouse_off();
        for (int i = 0; i < kCrossSteps; ++i) {
            // The strokes run from (x + 12, y) to (x + 1, y + 11) and from (x, y) to (x + 11, y +
            // 11), sharing the pixel (x + 6, y + 6) at i = 6.
            ppixel(x + kSquareLastPx - i, y + i, kInk);
            ppixel(x + i, y + i, kInk);
        }
        mouse_on();
    }
    text(x + kLabelXPx, y + kLabelYPx, toolkit_detail::pair_text(o->clr), o->txt);
}

int16_t ipressop(OPTION* o) {
    if (!ipress(o->x, o->y, o->x + kSquareLastPx, o->y + kSquareLastPx)) return 0;
    // Any nonzero st, say 5, becomes 0 here, and 0 becomes 1; this must precede opdrw, which reads
    // st.
    o->st = o->st == kOn ? kOff : kOn;
    opdrw(o);
    pc::delay(kPressMs);
    // Lasts until the next mouse() call, which loads the driver's button state again.
    mb = 0;
    return 1;
}
