// Rectangles of the screen, and what is left seen of one under others drawn after it: the
// repaint leaves out what windows drawn later will paint over wholly.
#pragma once

// A rectangle, corners included; empty when x2 < x1 or y2 < y1.
struct ScreenRect {
    int x1, y1, x2, y2;
};

// Most rectangles a cover holds, and most pieces cover_rest gives.
constexpr int kMaxCoverRects = 16;
constexpr int kMaxRestPieces = 64;

// Rectangles that will be painted over, each cut to the screen.
struct Cover {
    ScreenRect r[kMaxCoverRects];
    int n;
};

// True when r holds no pixel.
bool rect_empty(const ScreenRect& r);
// r cut to the screen (empty when it misses it).
ScreenRect rect_on_screen(const ScreenRect& r);
// The smallest rectangle holding a and b (either may be empty).
ScreenRect rect_union(const ScreenRect& a, const ScreenRect& b);
// True when a and b share a pixel.
bool rect_meet(const ScreenRect& a, const ScreenRect& b);
// Adds r, cut to the screen, to c (nothing when it misses the screen or c is full).
void cover_add(Cover& c, const ScreenRect& r);
// True when every pixel of r on the screen lies in one of c's rectangles.
bool cover_hides(const Cover& c, const ScreenRect& r);
// The smallest rectangle holding every pixel of r on the screen outside c's rectangles (empty
// when c hides r wholly).
ScreenRect cover_seen_box(const Cover& c, const ScreenRect& r);
// The pixels of r on the screen outside c's rectangles, as disjoint rectangles into out (room
// for max): their count, or -1 when more than max would be needed.
int cover_rest(const Cover& c, const ScreenRect& r, ScreenRect* out, int max);
