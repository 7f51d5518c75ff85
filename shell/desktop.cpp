// The desktop's repaint: the status bar, then every folder from the one given to the top of the
// list, each read again from its folder file and drawn with its objects; the active folder is
// moved to the top first so that it is drawn last.
#include "shell/desktop.h"

#include "shell/cover.h"

#include "pc/board.h"

#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"
#include "toolkit/window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const uint8_t od[kGlyphBytes] = {0x7E, 0x7E, 0x3C, 0x18, 0x7E, 0x42, 0x24, 0x18};
const uint8_t ou[kGlyphBytes] = {0x90, 0x90, 0x98, 0x68, 0x68, 0x08, 0x08, 0x0F};
bool desktop_cull = true;

namespace {

// The status bar: a raised panel two pixels deep, light grey, under a dark grey line.
constexpr int kBarX1Px = 0, kBarX2Px = 624, kBarY2Px = 479;
constexpr int kBarLineX2Px = 639;
constexpr int kBarFace = 7, kBarLine = 8;
constexpr int kRaised = 0;
constexpr int kBarDepthPx = 2;
// The maker's name.
constexpr const char* kMaker = "Kestrune*";
constexpr int kMakerXPx = 515, kMakerYPx = 466, kMakerColour = 8;

// A folder window's buttons, left of its right edge and below its top, and its resize corner.
constexpr int kCloseDxPx = 25, kMenuDxPx = 40, kButtonsDyPx = 6;
constexpr int kCornerInsetPx = 5; // the corner covers x2 - 5 .. x2 - 1, y2 - 5 .. y2 - 1
constexpr int kActiveCorner = 12, kInactiveCorner = 8;
constexpr int kGlyphButtonPx = 16; // a glyph button's square

// An object: its icon, then its two description lines centred under it.
constexpr int kIconCentrePx = kIconSidePx / 2;
constexpr int kDes1DyPx = 35, kDes2DyPx = 45;
constexpr int kFitMarginPx = 55; // drawn only when x + 55 < width and y + 55 < height
// The mark of hidden objects, left of the window's right edge and above its bottom.
constexpr const char* kEtc = "Etc...";
constexpr int kEtcDxPx = 40, kEtcDyPx = 15, kEtcColour = 8;
// A font's metric byte: the drop (rows below the pen) in its high four bits.
constexpr int kFontDropShift = 4;
constexpr int kFontAdvanceBits = 0x0F;
constexpr int kGlyphColumnsPx = 8; // a glyph's image is eight columns wide, whatever it advances

// True when object o fits in a window of rectangle r (the others are "Etc...").
bool rect_fits(const ScreenRect& r, const OBJECTE& o) {
    return o.x + kFitMarginPx < r.x2 - r.x1 && o.y + kFitMarginPx < r.y2 - r.y1;
}

// Moves the active folder to the end of the list (it becomes grp), unless it is the desktop
// or already there.
void raise_active() {
    FOLDER* const f = active;
    if (f == nullptr || f == desk || f == grp || f->bef == nullptr || f->next == nullptr) return;
    f->bef->next = f->next;
    f->next->bef = f->bef;
    grp->next = f;
    f->bef = grp;
    f->next = nullptr;
    grp = f;
}

// The largest drop (rows a glyph reaches below its pen) and advance of font's glyphs.
struct FontReach {
    int drop, advance;
};
FontReach font_reach(const uint8_t* font) {
    FontReach r{0, 0};
    if (font == nullptr) return r;
    for (int g = 0; g < kFontGlyphs; ++g) {
        const uint8_t m = font[kFontMetricsOffset + g];
        r.drop = std::max(r.drop, m >> kFontDropShift);
        r.advance = std::max(r.advance, m & kFontAdvanceBits);
    }
    return r;
}

// Where text(x, y, .., s) may draw in the active font, whose glyphs drop at most drop rows: a
// glyph's eight columns from its pen, which never passes x + txtlen(s).
ScreenRect text_box(int x, int y, const char* s, int drop) {
    if (acfnt == nullptr || s[0] == 0) return {0, 0, -1, -1};
    return {x, y, x + txtlen(s) + kGlyphColumnsPx - 1, y + drop + kGlyphRows - 1};
}

// Draws text t of a fixed field (read no further than its bytes) centred on cx, pen at y, in
// colour c; left out when cut and the text's box misses seen.
template <size_t N>
void centred_within(const ScreenRect& seen, bool cut, const FontReach& font, int cx, int y, int c,
                    const char (&t)[N]) {
    char s[N];
    shell::field_set(s, N, t);
    const int x = cx - txtlen(s) / 2;
    if (cut && !rect_meet(seen, text_box(x, y, s, font.drop))) return;
    text(x, y, c, s);
}

// Where object o of a window whose corner is (x1, y1) may draw (its icon and its two lines
// centred under it), measured without the lines' own widths: each glyph as wide as font's
// widest advance.
ScreenRect object_box(int x1, int y1, const OBJECTE& o, const FontReach& font) {
    const int x = x1 + o.x, y = y1 + o.y, cx = x + kIconCentrePx;
    const int chars = static_cast<int>(
        std::max(strnlen(o.des1, sizeof o.des1 - 1), strnlen(o.des2, sizeof o.des2 - 1)));
    const int half = chars * font.advance / 2;
    return {std::min(x, cx - half), y, std::max(x + kIconSidePx - 1, cx + half + kGlyphColumnsPx),
            y + kDes2DyPx + font.drop + kGlyphRows - 1};
}

// A window at least this wide and high draws its frame, bar, client area, buttons and corner
// inside its rectangle, and its title from its left edge rightwards.
constexpr int kPlainWindowPx = 40;
// A rectangle drawn by bony as a window's frame (two rings round a face) is painted whole once
// each side spans more than twice the frame's depth.
constexpr int kFramePaintsPx = 4;
// An object that fits lies kFitMarginPx or more above its window's bottom edge: its second line
// ends this far above it, lowered by its font's drop; "Etc..." ends kEtcEndPx above it.
constexpr int kDesEndPx = kFitMarginPx + 1 - kDes2DyPx - kGlyphRows;
constexpr int kEtcEndPx = kEtcDyPx - kGlyphRows;
constexpr int kFarPx = 1 << 20; // beyond any coordinate of the system

// A folder read and held back, its drawing left until the folders above it have been read.
struct Held {
    FOLDER* f;
    ScreenRect rect; // its rectangle as read
    OBJECTE* objs;   // its objects (null when the shell has no object array)
    int16_t n;
    ScreenRect reach;  // where its drawing may touch
    ScreenRect paints; // what of the screen it paints whole (empty: none)
};

// The object arrays the folders held back are read into, one each (obj, the shell's own, is
// read into again at the end of the repaint).
constexpr int kHeldFolders = kMaxCoverRects;
OBJECTE g_held_objs[kHeldFolders][kMaxObjects];

// A repaint under way: the folders held back, oldest (lowest) first, and the arrays free.
struct Repaint {
    Held held[kHeldFolders];
    int n;
    OBJECTE* free_objs[kHeldFolders];
    int n_free;
    FOLDER* remembered;
    OBJECTE* objects; // the shell's own object array
    FontReach tiny_font, bold_font;
    ScreenRect panels; // the status-bar panels whose last drawing the held folders must not pass
};

// The panels loadfolder paints: the count, and with it the title when no folder is loaded again
// at the end of the repaint (that load paints the title panel over whatever lay there).
constexpr ScreenRect kCountPanel{205, 463, 235, 476};
constexpr ScreenRect kTitleAndCountPanels{5, 463, 235, 476};

// Fills the part of r that the cover c leaves seen with colour col.
void fill_rest(const Cover& c, const ScreenRect& r, int col) {
    ScreenRect rest[kMaxRestPieces];
    const int n = c.n == 0 ? -1 : cover_rest(c, r, rest, kMaxRestPieces);
    if (n < 0) {
        box(r.x1, r.y1, r.x2, r.y2, col);
        return;
    }
    for (int i = 0; i < n; ++i) box(rest[i].x1, rest[i].y1, rest[i].x2, rest[i].y2, col);
}

// The desktop's background and its menu button (g3), the background left out under c.
void draw_desk(const Held& h, const Cover& c) {
    fill_rest(c, h.rect, cfg.col[kColBackground]);
    gbtnset(&g3, kDeskMenuXPx, kDeskMenuYPx, ou, kBtnRaised);
    gbtndrw(&g3);
}

bool plain_window(const ScreenRect& r) {
    return r.x2 - r.x1 >= kPlainWindowPx && r.y2 - r.y1 >= kPlainWindowPx;
}

// A folder window (wa) with its close (g1) and menu (g2) buttons and its resize corner; the
// active folder in the window colours of cfg, the others greyed. The records are set up
// whatever c hides; of a window only what c leaves seen is drawn.
void draw_window(const Held& h, bool is_active, const Cover& c) {
    window_set(h.f);
    int corner = kActiveCorner;
    if (!is_active) {
        wa.clr = kInactiveWindowClr;
        corner = kInactiveCorner;
    }
    const ScreenRect& r = h.rect;
    // A plain window draws within its rectangle, its title perhaps further right: that, less
    // the cover, is drawn piece by piece, each with the drawing limited to it (the title's text
    // too: each piece draws the part of the title over its own frame).
    ScreenRect rest[kMaxRestPieces];
    int n = -1;
    if (plain_window(r) && c.n > 0)
        n = cover_rest(c, {r.x1, r.y1, winreach(&wa), r.y2}, rest, kMaxRestPieces);
    const bool whole = n < 0; // drawn as it is, every part of it
    if (whole) {
        rest[0] = {0, 0, pc::kScreenWidthPx - 1, pc::kScreenHeightPx - 1};
        n = 1;
    }
    for (int i = 0; i < n; ++i) {
        graph_clip(rest[i].x1, rest[i].y1, rest[i].x2, rest[i].y2);
        windrw(&wa);
    }
    const ScreenRect close{g1.x, g1.y, g1.x + kGlyphButtonPx - 1, g1.y + kGlyphButtonPx - 1};
    const ScreenRect menu{g2.x, g2.y, g2.x + kGlyphButtonPx - 1, g2.y + kGlyphButtonPx - 1};
    const ScreenRect square{r.x2 - kCornerInsetPx, r.y2 - kCornerInsetPx, r.x2 - 1, r.y2 - 1};
    for (int i = 0; i < n; ++i) {
        graph_clip(rest[i].x1, rest[i].y1, rest[i].x2, rest[i].y2);
        if (whole || rect_meet(rest[i], close)) gbtndrw(&g1);
        if (whole || rect_meet(rest[i], menu)) gbtndrw(&g2);
        if (whole || rect_meet(rest[i], square))
            box(square.x1, square.y1, square.x2, square.y2, corner);
    }
    graph_unclip();
}

// Draws the objects of h that fit and that c does not hide; true when one of them did not fit.
// An object partly under c is drawn within the smallest rectangle holding what c leaves of it
// (the rest c paints over), its icon and lines only where they meet that rectangle.
bool draw_objects(const Held& h, const Cover& c, const FontReach& font) {
    bool hidden = false;
    if (h.objs == nullptr) return false;
    for (int i = 0; i < h.n && i < kMaxObjects; ++i) {
        const OBJECTE& o = h.objs[i];
        if (!rect_fits(h.rect, o)) {
            hidden = true;
            continue;
        }
        const int x = h.rect.x1 + o.x, y = h.rect.y1 + o.y;
        ScreenRect seen{0, 0, pc::kScreenWidthPx - 1, pc::kScreenHeightPx - 1};
        bool cut = false;
        if (c.n > 0) {
            const ScreenRect whole = rect_on_screen(object_box(h.rect.x1, h.rect.y1, o, font));
            seen = cover_seen_box(c, whole);
            if (rect_empty(seen)) continue;
            cut = seen.x1 != whole.x1 || seen.y1 != whole.y1 || seen.x2 != whole.x2 ||
                  seen.y2 != whole.y2;
        }
        if (cut) graph_clip(seen.x1, seen.y1, seen.x2, seen.y2);
        if (!cut || rect_meet(seen, {x, y, x + kIconSidePx - 1, y + kIconSidePx - 1}))
            icodrw(x, y, o.dat);
        centred_within(seen, cut, font, x + kIconCentrePx, y + kDes1DyPx, cfg.col[kColIconText],
                       o.des1);
        centred_within(seen, cut, font, x + kIconCentrePx, y + kDes2DyPx, cfg.col[kColIconText],
                       o.des2);
        if (cut) graph_unclip();
    }
    return hidden;
}

// The square selframe draws round an icon whose corner is (x, y).
ScreenRect sel_box(int x, int y) {
    return {x - kSelInsetPx, y - kSelInsetPx, x + kIconSidePx - 1 + kSelInsetPx,
            y + kIconSidePx - 1 + kSelInsetPx};
}

// True when the keys' selection is drawn on h's objects (windows above cover it).
bool selection_on(const Repaint& rp, const Held& h) {
    return h.f == rp.remembered && selfol == h.f && h.objs != nullptr && sel >= 0 && sel < h.n &&
           sel < kMaxObjects && rect_fits(h.rect, h.objs[sel]);
}

// Draws held folder h as the repaint always has, leaving out what c (the folders held above
// it) will paint over.
void draw_held(const Repaint& rp, const Held& h, const Cover& c) {

    if (h.f == desk)
        draw_desk(h, c);
    else
        draw_window(h, h.f == rp.remembered, c);
    acfnt = tiny;
    const bool hidden = draw_objects(h, c, rp.tiny_font);
    acfnt = bold;
    if (selection_on(rp, h)) {
        const int x = h.rect.x1 + h.objs[sel].x, y = h.rect.y1 + h.objs[sel].y;
        if (!cover_hides(c, sel_box(x, y))) selframe(x, y);
    }
    if (hidden) {
        const int x = h.rect.x2 - kEtcDxPx, y = h.rect.y2 - kEtcDyPx;
        if (!cover_hides(c, text_box(x, y, kEtc, rp.bold_font.drop))) text(x, y, kEtcColour, kEtc);
    }
}

// Draws the oldest held folder under the cover of those held after it, and lets it go.
void draw_oldest(Repaint& rp) {
    Cover c{};
    for (int i = 1; i < rp.n; ++i)
        if (!rect_empty(rp.held[i].paints)) cover_add(c, rp.held[i].paints);
    const Held& h = rp.held[0];
    draw_held(rp, h, c);
    if (h.objs != nullptr && h.objs != rp.objects) rp.free_objs[rp.n_free++] = h.objs;
    for (int i = 1; i < rp.n; ++i) rp.held[i - 1] = rp.held[i];
    --rp.n;
}

// Draws every folder held, in order.
void draw_all(Repaint& rp) {
    while (rp.n > 0) draw_oldest(rp);
}

void draw_all_cb(void* ctx) {
    draw_all(*static_cast<Repaint*>(ctx));
}

// What folder h, just read, may draw on (a conservative rectangle: for the desktop and a plain
// window nothing passes its bottom edge but the lines of objects and "Etc..." in fonts that
// drop), and what it paints whole.
void measure(Held& h, const Repaint& rp) {
    const ScreenRect& r = h.rect;
    if (h.f == desk || plain_window(r)) {
        // The desktop's menu button lies right of the panels, never over them.
        static_assert(kDeskMenuXPx > kTitleAndCountPanels.x2);
        h.paints = r;
        const int below =
            std::max({0, rp.tiny_font.drop - kDesEndPx, rp.bold_font.drop - kEtcEndPx});
        h.reach = {-kFarPx, -kFarPx, kFarPx, r.y2 + below};
        return;
    }
    const bool whole = r.x2 - r.x1 >= kFramePaintsPx && r.y2 - r.y1 >= kFramePaintsPx;
    h.paints = whole ? r : ScreenRect{0, 0, -1, -1};
    h.reach = {-kFarPx, -kFarPx, kFarPx, kFarPx}; // anywhere
}

} // namespace

bool obj_fits(const FOLDER* f, const OBJECTE& o) {
    return rect_fits({f->x1, f->y1, f->x2, f->y2}, o);
}

void selframe(int x, int y) {
    const int x1 = x - kSelInsetPx, y1 = y - kSelInsetPx;
    const int x2 = x + kIconSidePx - 1 + kSelInsetPx, y2 = y + kIconSidePx - 1 + kSelInsetPx;
    const auto dot = [](int px, int py) {
        ppixel(px, py, ((px + py) & 1) == 0 ? kSelLightColour : kSelDarkColour);
    };
    for (int px = x1; px <= x2; ++px) {
        dot(px, y1);
        dot(px, y2);
    }
    for (int py = y1 + 1; py < y2; ++py) {
        dot(x1, py);
        dot(x2, py);
    }
}

void window_set(const FOLDER* f) {
    char title[kFolderTitleBytes];
    shell::field_set(title, f->txt); // the title read within its field
    winset(&wa, f->x1, f->y1, f->x2, f->y2, cfg.col[kColWindowBar], title);
    gbtnset(&g1, f->x2 - kCloseDxPx, f->y1 + kButtonsDyPx, dwn, kBtnRaised);
    gbtnset(&g2, f->x2 - kMenuDxPx, f->y1 + kButtonsDyPx, od, kBtnRaised);
}

int16_t drwdesktop(FOLDER* fol) {
    FOLDER* const remembered = active;
    mouse_off();

    bony(kBarX1Px, kStatusY1Px, kBarX2Px, kBarY2Px, kBarFace, kRaised, kBarDepthPx);
    hline(kBarX1Px, kStatusY1Px, kBarLineX2Px, kBarLine);
    helpmsg("");
    acfnt = bold;
    text(kMakerXPx, kMakerYPx, kMakerColour, kMaker);

    raise_active();

    Repaint rp{};
    rp.remembered = remembered;
    rp.tiny_font = font_reach(tiny);
    rp.bold_font = font_reach(bold);
    rp.panels = remembered != nullptr ? kCountPanel : kTitleAndCountPanels;
    OBJECTE* const objects = obj;
    rp.objects = objects;
    const bool hold = desktop_cull && objects != nullptr;
    if (hold)
        for (OBJECTE* a : g_held_objs) rp.free_objs[rp.n_free++] = a;

    OBJECTE* last = nullptr; // the array of the folder read last
    const FOLDER* last_f = nullptr;
    int16_t last_n = 0;
    for (FOLDER* f = fol; f != nullptr; f = f->next) {
        // What is held is drawn first where this folder's panels would come over it, and the
        // oldest when there is no room for one more.
        bool meets = false;
        for (int i = 0; i < rp.n; ++i) meets = meets || rect_meet(rp.held[i].reach, rp.panels);
        if (meets) draw_all(rp);
        if (rp.n == kHeldFolders) draw_oldest(rp);
        // Each folder is read into an object array of its own, kept while it is held.
        if (hold) obj = rp.free_objs[--rp.n_free];
        OBJECTE* const into = obj;
        // A folder that is not a folder file stays in the list, undrawn; what is held is drawn
        // before its box comes.
        if (folder_load_told(f, draw_all_cb, &rp) == -1) {
            if (hold) rp.free_objs[rp.n_free++] = into; // what is held may have gone meanwhile
            continue;
        }
        Held& h = rp.held[rp.n++];
        h.f = f;
        h.rect = {f->x1, f->y1, f->x2, f->y2};
        h.objs = obj;
        h.n = nobj;
        measure(h, rp);
        last = obj;
        last_f = f;
        last_n = nobj;
        if (!hold) draw_all(rp);
    }
    draw_all(rp);
    obj = objects;

    // obj is left holding the objects of the folder read last, as when every folder was read
    // into it: the remembered one read again, or else the last one the loop read. The
    // remembered folder is read last (it was raised to the top): what was read is taken again
    // rather than the file, which nothing has changed since.
    bool again = false;
    if (remembered != nullptr && remembered == last_f && last != nullptr)
        again = folder_load_again(remembered, last, last_n) == 0;
    else if (remembered != nullptr)
        again = loadfolder(remembered) == 0;
    if (!again && last != nullptr && last != objects)
        std::memcpy(objects, last, static_cast<size_t>(nobj) * kObjecteBytes);
    mouse_on();
    return 0;
}
