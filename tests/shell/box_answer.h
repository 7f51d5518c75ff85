// Where the tests press to answer the shell's boxes and menus: a message box with the button
// that answers it, a point on a button of the box missatge(t1, t2, op1, op2) draws, measured
// in the bold font the test made, and a point on an entry of a pop-up menu.
#pragma once

#include "toolkit/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace shelltest {

// A message box and the button that answers it (1 the first, 2 the second).
struct BoxAnswer {
    const char* t1;
    const char* t2;
    const char* op1;
    const char* op2; // null: one button
    int which;
};

// A point on the button that answers box b: the box is centred on 320 and as wide as its wider
// line (in the bold font) plus 70 on each side, each of two buttons about a third of the width
// in (one button at 320), its left edge (caption + 3) * 4 pixels before that; the buttons' row
// is 220, 100 below the box's top 120. The active font is left as it was.
inline std::pair<int, int> box_button(const BoxAnswer& b) {
    uint8_t* const saved = acfnt;
    acfnt = bold;
    const int lt = std::max(txtlen(b.t1), txtlen(b.t2));
    acfnt = saved;
    const int x1 = 320 - lt / 2 - 70, x2 = lt / 2 + 320 + 70;
    const int d = (x2 - x1) / 3;
    const char* op = b.which == 1 ? b.op1 : b.op2;
    const int anchor = b.op2 == nullptr ? 320 : b.which == 1 ? x1 + d : x2 - d;
    const int left = anchor - (static_cast<int>(std::strlen(op)) + 3) * 4;
    return {left + 4, 120 + 100 + 9};
}

// A point on button which (1 or 2) of the box missatge(t1, t2, op1, op2), as above; the bold
// font is left the active one.
inline std::pair<int, int> box_button(const char* t1, const char* t2, const char* op1,
                                      const char* op2, int which) {
    acfnt = bold;
    return box_button(BoxAnswer{t1, t2, op1, op2, which});
}

// A point on entry i of a pop-up menu whose corner is (x00, y00): inside its highlight.
inline std::pair<int, int> menu_entry(int x00, int y00, int i) {
    return {x00 + 20, y00 + 17 * i + 12};
}

} // namespace shelltest
