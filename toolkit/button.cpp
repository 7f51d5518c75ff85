// Text and glyph push buttons: filling the records, drawing them with their press animations
// on the board's clock, and the hit tests.
#include "toolkit/button.h"

#include "pc/clock.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <cstring>

const uint8_t dwn[kGlyphBytes] = {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18};
const uint8_t up[kGlyphBytes] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
const uint8_t not_[kGlyphBytes] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};

namespace {

constexpr int kFace = 7;    // light grey face, and the rounded corners
constexpr int kOutline = 0; // black outline
constexpr int kInk = 0;     // labels and glyphs are black
constexpr int kBevelDepth = 2;

// Text button: the label's width plus this, 18 rows below the top, the label's pen 6 down.
constexpr int kTbtnPadPx = 24;
constexpr int kTbtnHeightPx = 18;
constexpr int kTbtnLabelYPx = 6;
// Glyph button: 16x16, its picture 4 in when raised and 5 when not, its hit area one beyond.
constexpr int kGbtnLastPx = 15;
constexpr int kGbtnHitPx = 16;
constexpr int kGlyphOffsetRaisedPx = 4;
constexpr int kGlyphOffsetDownPx = 5;

// The label, read no further than the field's last byte.
toolkit_detail::Text<kTbtnLabelBytes> label_of(const TBUTTON* t) {
    return toolkit_detail::text_of<kTbtnLabelBytes>(t->txt, kTbtnLabelMaxChars);
}

// Face, outline and rounded corners of a text button w pixels wide, in bevel state st.
void tbtn_face(const TBUTTON* t, int w, int st) {
    const int x1 = t->x, y1 = t->y, x2 = t->x + w, y2 = t->y + kTbtnHeightPx;
    bony(x1, y1, x2, y2, kFace, st, kBevelDepth);
    rectagle(x1, y1, x2, y2, kOutline);
    ppixel(x1, y1, kFace);
    ppixel(x2, y1, kFace);
    ppixel(x1, y2, kFace);
    ppixel(x2, y2, kFace);
}

// Face, outline and glyph of a glyph button as its state shows it.
void gbtn_face(const GBUTTON* g) {
    bony(g->x, g->y, g->x + kGbtnLastPx, g->y + kGbtnLastPx, kFace, g->st, kBevelDepth);
    rectagle(g->x, g->y, g->x + kGbtnLastPx, g->y + kGbtnLastPx, kOutline);
    const int d = g->st == kBtnRaised ? kGlyphOffsetRaisedPx : kGlyphOffsetDownPx;
    toolkit_detail::bit_rows(g->x + d, g->y + d, g->dat, kGlyphBytes, kInk);
}

} // namespace

void tbtnset(TBUTTON* t, int x1, int y1, const char* txt, int stat) {
    t->x = static_cast<int16_t>(x1);
    t->y = static_cast<int16_t>(y1);
    t->st = static_cast<int16_t>(stat);
    toolkit_detail::field_set(t->txt, kTbtnLabelBytes, txt);
    t->tp = acfnt;
}

void tbtndrw(TBUTTON* t) {
    const auto l = label_of(t);
    // The width comes from the font active now; the label is centred by its width in tp.
    const int w = txtlen(l.s) + kTbtnPadPx;
    mouse_off();
    tbtn_face(t, w, t->st);
    uint8_t* const saved = acfnt;
    acfnt = t->tp;
    const int label_x = t->x + w / 2 - txtlen(l.s) / 2;
    if (t->st == kBtnPressed) {
        text(label_x + 1, t->y + kTbtnLabelYPx + 1, kInk, l.s);
        pc::delay(kPressMs);
        tbtn_face(t, w, kBtnRaised);
    }
    text(label_x, t->y + kTbtnLabelYPx, kInk, l.s);
    acfnt = saved;
    mouse_on();
}

int16_t ipresstbtn(TBUTTON* t) {
    const int w = txtlen(label_of(t).s) + kTbtnPadPx;
    if (mb <= 0) return 0; // no button held, or the driver not reset yet
    if (mx < t->x || mx > t->x + w - 1 || my < t->y || my > t->y + kTbtnHeightPx) return 0;
    t->st = kBtnPressed;
    tbtndrw(t);
    t->st = kBtnRaised;
    return -1;
}

int16_t ipress(int x1, int y1, int x2, int y2) {
    return (mx >= x1 && mx <= x2 && my >= y1 && my <= y2) ? -1 : 0;
}

void gbtnset(GBUTTON* g, int xx, int yy, const uint8_t* dt, int st) {
    g->x = static_cast<int16_t>(xx);
    g->y = static_cast<int16_t>(yy);
    g->st = static_cast<int16_t>(st);
    if (dt != nullptr)
        std::memmove(g->dat, dt, kGlyphBytes);
    else
        std::memset(g->dat, 0, kGlyphBytes);
}

void gbtndrw(GBUTTON* g) {
    mouse_off();
    gbtn_face(g);
    if (g->st == kBtnPressed) {
        pc::delay(kGlyphPressMs);
        g->st = kBtnRaised;
        gbtn_face(g);
    }
    mouse_on();
}

int16_t ipressgbtn(GBUTTON* g) {
    if (!ipress(g->x, g->y, g->x + kGbtnHitPx, g->y + kGbtnHitPx)) return 0;
    g->st = kBtnPressed;
    gbtndrw(g);
    g->st = kBtnRaised;
    return -1;
}
