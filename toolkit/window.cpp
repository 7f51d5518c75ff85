// Framed windows: filling the record, drawing frame, title bar and client area from bevelled
// rectangles, and writing text on the client area's character grid.
#include "toolkit/window.h"

#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <algorithm>

namespace {

using toolkit_detail::pair_back;
using toolkit_detail::pair_text;

constexpr int kFace = 7;    // light grey faces
constexpr int kOutline = 0; // black outline
constexpr int kRaised = 0;  // bony states
constexpr int kSunken = 1;
constexpr int kFrameDepth = 2;
constexpr int kPanelDepth = 1;
constexpr int kKeepColours = -1; // winttl: keep the stored colours

// Title bar: inset from the frame, its rows y1 + 5 .. y1 + 22.
constexpr int kBarInsetPx = 4;    // windrw's bar
constexpr int kTtlBarInsetPx = 5; // winttl's bar, one pixel further in
constexpr int kBarTopPx = 5;
constexpr int kBarBottomPx = 22;
// Client area: a groove from y1 + 27 down to 4 pixels above the bottom.
constexpr int kClientInsetPx = 4;
constexpr int kClientTopPx = 27;
// The title's pen.
constexpr int kTitleXPx = 30;
constexpr int kTitleYPx = 10;
constexpr int kGlyphColumnsPx = 8; // a glyph's image is eight columns wide, whatever it advances
// wintype's grid.
constexpr int kGridColPx = 8;
constexpr int kGridRowPx = 11;
constexpr int kGridLeftPx = 20;
constexpr int kGridTopPx = 50;

// The title as it is drawn: the field read no further than its last byte, cut to its length.
toolkit_detail::Text<kWinTitleBytes> title_of(const WINDOW* w) {
    return toolkit_detail::text_of<kWinTitleBytes>(w->txt, kWinTitleMaxChars);
}

// Draws the title in bold at its pen.
void draw_title(const WINDOW* w) {
    acfnt = bold;
    text(w->x1 + kTitleXPx, w->y1 + kTitleYPx, pair_text(w->clr), title_of(w).s);
}

// The client area: a sunken line outside a raised one, round a face of colour fill. The sunken
// panel's face lies wholly under the raised panel (its ring and face), so only its ring is
// drawn; the raised face is filled unless face_is_fill says it already holds fill (windrw's
// frame face), in which case a third fill of the same pixels is spared too.
void draw_client(const WINDOW* w, int fill, bool face_is_fill) {
    const int x1 = w->x1 + kClientInsetPx, y1 = w->y1 + kClientTopPx;
    const int x2 = w->x2 - kClientInsetPx, y2 = w->y2 - kClientInsetPx;
    toolkit_detail::bony_frame(x1, y1, x2, y2, kSunken, kPanelDepth);
    if (face_is_fill)
        toolkit_detail::bony_frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kRaised, kPanelDepth);
    else
        bony(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill, kRaised, kPanelDepth);
}

} // namespace

void winset(WINDOW* w, int x, int y, int xx, int yy, int clr, const char* txt) {
    w->x1 = static_cast<int16_t>(x);
    w->y1 = static_cast<int16_t>(y);
    w->x2 = static_cast<int16_t>(xx);
    w->y2 = static_cast<int16_t>(yy);
    w->clr = static_cast<int16_t>(clr);
    toolkit_detail::field_set(w->txt, kWinTitleBytes, txt);
}

void windrw(WINDOW* w) {
    mouse_off();
    bony(w->x1, w->y1, w->x2, w->y2, kFace, kRaised, kFrameDepth);
    rectagle(w->x1, w->y1, w->x2, w->y2, kOutline);
    bony(w->x1 + kBarInsetPx, w->y1 + kBarTopPx, w->x2 - kBarInsetPx, w->y1 + kBarBottomPx,
         pair_back(w->clr), kSunken, kPanelDepth);
    // The client area lies inside the frame's face, kFace and untouched since: no face to fill.
    draw_client(w, kFace, true);
    draw_title(w);
    mouse_on();
}

int winreach(const WINDOW* w) {
    if (w == nullptr) return -1;
    int right = w->x2;
    uint8_t* const font = acfnt;
    acfnt = bold;
    const auto title = title_of(w);
    if (title.s[0] != 0)
        right = std::max(right, w->x1 + kTitleXPx + txtlen(title.s) + kGlyphColumnsPx - 1);
    acfnt = font;
    return right;
}

void winclr(WINDOW* w, int clr) {
    draw_client(w, clr, false);
}

void wintype(WINDOW* w, int x, int y, int c, const char* txt) {
    text(w->x1 + kGridColPx * x + kGridLeftPx, w->y1 + kGridRowPx * y + kGridTopPx, c, txt);
}

void winttl(WINDOW* w, int clr, const char* txt) {
    if (txt != nullptr) toolkit_detail::field_set(w->txt, kWinTitleBytes, txt);
    if (clr != kKeepColours) w->clr = static_cast<int16_t>(clr);
    mouse_off();
    bony(w->x1 + kTtlBarInsetPx, w->y1 + kBarTopPx, w->x2 - kTtlBarInsetPx, w->y1 + kBarBottomPx,
         pair_back(w->clr), kSunken, kPanelDepth);
    draw_title(w);
    mouse_on();
}
