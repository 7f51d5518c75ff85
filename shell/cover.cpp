// Rectangle arithmetic for the repaint: a rectangle minus the rectangles that will cover it,
// as full-width bands above and below each cover and the pieces left and right of it.
#include "shell/cover.h"

#include "pc/board.h"

#include <algorithm>

namespace {

constexpr int kMaxXPx = pc::kScreenWidthPx - 1;
constexpr int kMaxYPx = pc::kScreenHeightPx - 1;

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.x1 <= inner.x1 && inner.x2 <= outer.x2 && outer.y1 <= inner.y1 &&
           inner.y2 <= outer.y2;
}

// Appends r to out when it is not empty: false when out is full.
bool push(ScreenRect* out, int& n, int max, const ScreenRect& r) {
    // An empty piece counts as success and takes no slot, so cover_rest can push all four pieces
    // round a cover without testing which of them exist.
    if (rect_empty(r)) return true;
    if (n >= max) return false;
    out[n++] = r;
    return true;
}

} // namespace

bool rect_empty(const ScreenRect& r) {
    return r.x2 < r.x1 || r.y2 < r.y1;
}

ScreenRect rect_on_screen(const ScreenRect& r) {
    // Clamping can only shrink: columns 700..750 become 700..639, which rect_empty reports as
    // empty.
    return {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, kMaxXPx), std::min(r.y2, kMaxYPx)};
}

ScreenRect rect_union(const ScreenRect& a, const ScreenRect& b) {
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool rect_meet(const ScreenRect& a, const ScreenRect& b) {
    return !rect_empty(a) && !rect_empty(b) && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 &&
           b.y1 <= a.y2;
}

void cover_add(Cover& c, const ScreenRect& r) {
    const ScreenRect s = rect_on_screen(r);
    // A cover dropped because c is full only makes less count as hidden, so something may be drawn
    // needlessly but nothing is left out wrongly.
    if (rect_empty(s) || c.n >= kMaxCoverRects) return;
    c.r[c.n++] = s;
}

bool cover_hides(const Cover& c, const ScreenRect& r) {
    // An r wholly off the screen counts as hidden too, its seen box being empty.
    return rect_empty(cover_seen_box(c, r));
}

ScreenRect cover_seen_box(const Cover& c, const ScreenRect& r) {
    constexpr ScreenRect kNone{0, 0, -1, -1};
    const ScreenRect s = rect_on_screen(r);
    if (rect_empty(s)) return kNone;
    bool met = false;
    for (int i = 0; i < c.n; ++i) {
        // One cover holding all of s settles it without any splitting.
        if (contains(c.r[i], s)) return kNone;
        met = met || rect_meet(c.r[i], s);
    }
    if (!met) return s;
    ScreenRect rest[kMaxRestPieces];
    const int n = cover_rest(c, s, rest, kMaxRestPieces);
    if (n < 0) return s; // too many pieces to say: all of it
    ScreenRect box = kNone;
    for (int i = 0; i < n; ++i) box = rect_union(box, rest[i]);
    return box;
}

int cover_rest(const Cover& c, const ScreenRect& r, ScreenRect* out, int max) {
    int n = 0;
    // The running pieces live in out itself, so max must be at least 1 for an r that shows on the
    // screen.
    if (!push(out, n, max, rect_on_screen(r))) return -1;
    ScreenRect next[kMaxRestPieces];
    for (int i = 0; i < c.n && n > 0; ++i) {
        const ScreenRect& k = c.r[i];
        int m = 0;
        for (int j = 0; j < n; ++j) {
            const ScreenRect& p = out[j];
            if (!rect_meet(p, k)) {
                if (!push(next, m, kMaxRestPieces, p)) return -1;
                continue;
            }
            const int top = std::max(p.y1, k.y1), bottom = std::min(p.y2, k.y2);
            // With p 0,0..99,99 and k 40,30..59,49 the pieces are rows 0..29 and 50..99 at full
            // width, and columns 0..39 and 60..99 of rows 30..49. Where k reaches past an edge of
            // p, that side's piece comes out empty.
            const bool ok = push(next, m, kMaxRestPieces, {p.x1, p.y1, p.x2, k.y1 - 1}) &&
                            push(next, m, kMaxRestPieces, {p.x1, top, k.x1 - 1, bottom}) &&
                            push(next, m, kMaxRestPieces, {k.x2 + 1, top, p.x2, bottom}) &&
                            push(next, m, kMaxRestPieces, {p.x1, k.y2 + 1, p.x2, p.y2});
            if (!ok) return -1;
        }
        // Tested before the copy, since next may hold more than out has room for; a later cover
        // that would lower the count again doesn't help.
        if (m > max) return -1;
        std::copy(next, next + m, out);
        n = m;
    }
    return n;
}
