// Where the tests press to answer the shell's boxes and menus: a point on a button of the
// message box missatge(t1, t2, op1, op2) draws, measured in the bold font active in the test,
// and a point on an entry of a pop-up menu.
#pragma once

#include "toolkit/font.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace shelltest {

// A point on button which (1 or 2) of the box missatge(t1, t2, op1, op2): the box is centred
// on 320 and as wide as its wider line plus 70 on each side, each button placed about a third
// of the width in, its left edge (caption + 3) * 4 pixels before that, 100 below the top 120.
inline std::pair<int, int> box_button(const char* t1, const char* t2, const char* op1,
                                      const char* op2, int which) {
    acfnt = bold;
    const int lt = std::max(txtlen(t1), txtlen(t2));
    const int x1 = 320 - lt / 2 - 70, x2 = lt / 2 + 320 + 70;
    const int d = (x2 - x1) / 3;
    const char* op = which == 1 ? op1 : op2;
    const int anchor = op2 == nullptr ? 320 : which == 1 ? x1 + d : x2 - d;
    const int left = anchor - (static_cast<int>(std::strlen(op)) + 3) * 4;
    return {left + 4, 120 + 100 + 9};
}

// A point on entry i of a pop-up menu whose corner is (x00, y00): inside its highlight.
inline std::pair<int, int> menu_entry(int x00, int y00, int i) {
    return {x00 + 20, y00 + 17 * i + 12};
}

} // namespace shelltest
