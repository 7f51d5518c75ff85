// Push buttons: the text button with a rounded bevelled face and a centred label, the 16x16
// glyph button with an 8x8 picture, the ready glyphs, and the rectangle hit test most hit
// tests of the toolkit are built on.
//
// Buttons are plain records owned by their caller. st is 0 (raised) or 1 (sunken) between
// calls; 2 (pressed) exists only while a press is shown: the press routines set it, the draw
// routine shows the pressed look for its time on the board's clock and redraws raised, and st
// ends as 0.
//
// Labels are copied into the record's fixed field and cut to kTbtnLabelMaxChars; drawing and
// measuring read the field no further than its last byte. Before the mouse driver is reset
// (mb = -1) no button is held, so ipresstbtn answers 0.
#pragma once

#include <cstdint>

// The label field of a text button, terminator included, and the most characters it keeps.
constexpr int kTbtnLabelBytes = 30;
constexpr int kTbtnLabelMaxChars = kTbtnLabelBytes - 1;
// Bytes of a glyph: 8 rows, bit 7 the leftmost pixel.
constexpr int kGlyphBytes = 8;
// How long the pressed look of a text button (and of icons, list items and options) lasts, and
// that of a glyph button.
constexpr uint32_t kPressMs = 200;
constexpr uint32_t kGlyphPressMs = 300;

// Button states.
constexpr int16_t kBtnRaised = 0;
constexpr int16_t kBtnSunken = 1;
constexpr int16_t kBtnPressed = 2;

// A push button with a text label; tp is the font the label is drawn in.
struct TBUTTON {
    int16_t x, y; // top-left corner
    int16_t st;
    char txt[kTbtnLabelBytes];
    uint8_t* tp;
};

// A 16x16 push button showing an 8x8 glyph in black.
struct GBUTTON {
    int16_t x, y; // top-left corner
    int16_t st;
    uint8_t dat[kGlyphBytes];
};

// The library's glyphs: arrows down and up (the scroll buttons of lists) and a diagonal cross
// (the close button of the modules' windows). The cross is named not_ because `not` is an
// alternative token of C++ and cannot name a variable.
extern const uint8_t dwn[kGlyphBytes];
extern const uint8_t up[kGlyphBytes];
extern const uint8_t not_[kGlyphBytes];

// Fills t: corner (x1, y1), a copy of label txt (cut to kTbtnLabelMaxChars; null is empty),
// state stat, and the active font as the label's font.
void tbtnset(TBUTTON* t, int x1, int y1, const char* txt, int stat);
// Draws t, txtlen(label) + 24 pixels wide in the active font and 19 rows high, with rounded
// corners and the label in tp. A pressed button shows the press for kPressMs and is redrawn
// raised. Hides the pointer.
void tbtndrw(TBUTTON* t);
// -1 when a mouse button is down with the pointer on t (its right edge column excluded), after
// showing the press (st ends 0); else 0.
int16_t ipresstbtn(TBUTTON* t);
// -1 when the pointer (mx, my) lies in x1..x2 x y1..y2, both corners included; else 0. The
// mouse buttons are not looked at.
int16_t ipress(int x1, int y1, int x2, int y2);
// Fills g: corner (xx, yy), a copy of the kGlyphBytes of glyph dt (null is blank), state st.
void gbtnset(GBUTTON* g, int xx, int yy, const uint8_t* dt, int st);
// Draws g; the glyph sits 4 pixels in when raised, 5 otherwise. A pressed button shows the
// press for kGlyphPressMs and is redrawn raised (st 0). Hides the pointer.
void gbtndrw(GBUTTON* g);
// -1 when the pointer lies on g or one pixel beyond its right or bottom edge, after showing the
// press (st ends 0); else 0. The mouse buttons are not looked at.
int16_t ipressgbtn(GBUTTON* g);
