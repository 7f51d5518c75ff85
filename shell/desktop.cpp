// The desktop's repaint: the status bar, then every folder from the one given to the top of the
// list, each read again from its folder file and drawn with its objects; the active folder is
// moved to the top first so that it is drawn last.
#include "shell/desktop.h"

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

#include <cstdint>

const uint8_t od[kGlyphBytes] = {0x7E, 0x7E, 0x3C, 0x18, 0x7E, 0x42, 0x24, 0x18};
const uint8_t ou[kGlyphBytes] = {0x90, 0x90, 0x98, 0x68, 0x68, 0x08, 0x08, 0x0F};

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

// An object: its icon, then its two description lines centred under it.
constexpr int kIconCentrePx = kIconSidePx / 2;
constexpr int kDes1DyPx = 35, kDes2DyPx = 45;
constexpr int kFitMarginPx = 55; // drawn only when x + 55 < width and y + 55 < height
// The mark of hidden objects, left of the window's right edge and above its bottom.
constexpr const char* kEtc = "Etc...";
constexpr int kEtcDxPx = 40, kEtcDyPx = 15, kEtcColour = 8;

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

// Draws text t of a fixed field (read no further than its bytes) centred on cx, pen at y.
template <size_t N>
void centred(int cx, int y, int c, const char (&t)[N]) {
    char s[N];
    shell::field_set(s, N, t);
    text(cx - txtlen(s) / 2, y, c, s);
}

// Draws the objects of obj that fit in folder f; true when one of them did not.
bool draw_objects(const FOLDER* f) {
    bool hidden = false;
    if (obj == nullptr) return false;
    for (int i = 0; i < nobj && i < kMaxObjects; ++i) {
        const OBJECTE& o = obj[i];
        if (!obj_fits(f, o)) {
            hidden = true;
            continue;
        }
        const int x = f->x1 + o.x, y = f->y1 + o.y;
        icodrw(x, y, o.dat);
        centred(x + kIconCentrePx, y + kDes1DyPx, cfg.col[kColIconText], o.des1);
        centred(x + kIconCentrePx, y + kDes2DyPx, cfg.col[kColIconText], o.des2);
    }
    return hidden;
}

// The desktop's background and its menu button (g3).
void draw_desk(const FOLDER* f) {
    box(f->x1, f->y1, f->x2, f->y2, cfg.col[kColBackground]);
    gbtnset(&g3, kDeskMenuXPx, kDeskMenuYPx, ou, kBtnRaised);
    gbtndrw(&g3);
}

// A folder window (wa) with its close (g1) and menu (g2) buttons and its resize corner; the
// active folder in the window colours of cfg, the others greyed.
void draw_window(const FOLDER* f, bool is_active) {
    window_set(f);
    int corner = kActiveCorner;
    if (!is_active) {
        wa.clr = kInactiveWindowClr;
        corner = kInactiveCorner;
    }
    windrw(&wa);
    gbtndrw(&g1);
    gbtndrw(&g2);
    box(f->x2 - kCornerInsetPx, f->y2 - kCornerInsetPx, f->x2 - 1, f->y2 - 1, corner);
}

} // namespace

bool obj_fits(const FOLDER* f, const OBJECTE& o) {
    const int width = f->x2 - f->x1, height = f->y2 - f->y1;
    return o.x + kFitMarginPx < width && o.y + kFitMarginPx < height;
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

    for (FOLDER* f = fol; f != nullptr; f = f->next) {
        if (loadfolder(f) == -1) continue; // not a folder file: left in the list, undrawn
        if (f == desk)
            draw_desk(f);
        else
            draw_window(f, f == remembered);
        acfnt = tiny;
        const bool hidden = draw_objects(f);
        acfnt = bold;
        // The keys' selection, on the active folder's objects (windows above cover it).
        if (f == remembered && selfol == f && obj != nullptr && sel >= 0 && sel < nobj &&
            sel < kMaxObjects && obj_fits(f, obj[sel]))
            selframe(f->x1 + obj[sel].x, f->y1 + obj[sel].y);
        if (hidden) text(f->x2 - kEtcDxPx, f->y2 - kEtcDyPx, kEtcColour, kEtc);
    }

    if (remembered != nullptr) loadfolder(remembered);
    mouse_on();
    return 0;
}
