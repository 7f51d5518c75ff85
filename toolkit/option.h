// The check-box option: a 13x13 square that shows a cross when the option is on (st 0) and is
// empty otherwise, with its label beside it, and the hit test that toggles it.
#pragma once

#include <cstdint>

// A check-box option. st 0: the cross (on); any other value: empty (off). clr: bits 4-7 the
// square's fill, 0-3 the label's colour. txt is not copied: it must outlive the option.
struct OPTION {
    int16_t x, y; // top-left corner of the square
    int16_t st;
    uint8_t clr;
    const char* txt;
};

// Fills o: corner (x, y), colours clr, label txt (kept as a pointer) and state st.
void opset(OPTION* o, int x, int y, unsigned char clr, const char* txt, int st);
// Draws the square, its cross when st is 0, and the label in the active font at (x + 20, y + 3).
void opdrw(OPTION* o);
// 1 when the pointer lies on the square (x .. x + 12, y .. y + 12), after toggling st between 0
// and 1, redrawing and waiting kPressMs; it then sets mb to 0 so that the caller's loop does
// not take the same press again. Else 0. The mouse buttons are not looked at.
int16_t ipressop(OPTION* o);
