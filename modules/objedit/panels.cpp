// The two editors that open a panel beside the menu: the description (two entry boxes edited
// in place) and the arguments (one empty box whose text replaces the arguments on Enter).
#include "modules/objedit/objedit.h"
#include "modules/objedit/rules.h"
#include "pc/clock.h"
#include "toolkit/tbox.h"

#include <cstring>

namespace objedit {
namespace {

// The description panel's boxes: 14 characters of 6 pixels, 15 in from its left edge.
constexpr int kDesChars = kObjDesBytes - 1;
constexpr int kCharPx = 6;
constexpr int kBoxInPx = 15;
constexpr int kDes1DyPx = 15, kDes2DyPx = 40;
constexpr int kDscOutline = 8;
// The arguments panel: its label, its box of 19 characters.
constexpr int kParChars = kObjParBytes - 1;
constexpr int kParLabelDxPx = 20, kParLabelDyPx = 10;
constexpr int kParBoxDyPx = 22;
constexpr int kParOutline = 0;
constexpr int kParLabelColour = 8;

constexpr int16_t kEscaped = -1; // tboxask's answer to Esc

// Edits one description box; Esc puts back the text it had (the box would leave it padded
// with blanks).
void edit_line(TBOX* t, char* field) {
    char was[kObjDesBytes];
    std::memcpy(was, field, sizeof was);
    if (vlm::tboxask(t) == kEscaped) {
        std::memcpy(field, was, sizeof was);
        vlm::tboxdrw(t);
    }
}

} // namespace

int chgdsc() {
    ed.x0 = dsc_panel_x(ed.x0);
    const int x0 = ed.x0, y0 = ed.y0;
    const int x2 = x0 + kDscPanelWPx, y2 = y0 + kDscPanelHPx;
    vlm::bony(x0, y0, x2, y2, kPanelFace, kBevelRaised, kBevelDepthPx);
    vlm::rectagle(x0, y0, x2, y2, kDscOutline);
    vlm::elog(".ChangeDescription");

    *vlm::acfnt = ed.small;
    TBOX t1, t2;
    vlm::tboxset(&t1, x0 + kBoxInPx, y0 + kDes1DyPx, kDesChars, kCharPx, ed.ob.des1);
    vlm::tboxset(&t2, x0 + kBoxInPx, y0 + kDes2DyPx, kDesChars, kCharPx, ed.ob.des2);
    *vlm::acfnt = vlm::bold;
    vlm::tboxdrw(&t1);
    vlm::tboxdrw(&t2);
    pc::delay(kSettleMs);
    *vlm::mb = 0;

    bool edited = false;
    int inside_was = -1; // the help line shown: -1 none yet, 0 outside, 1 inside
    for (;;) {
        vlm::mouse();
        const int inside = vlm::ipress(x0, y0, x2, y2) ? 1 : 0;
        if (inside != inside_was) {
            vlm::helpmsg(inside ? "Set new description" : "DeskTop");
            inside_was = inside;
        }
        if (*vlm::mb == 0) continue;
        if (vlm::ipresstbox(&t1)) {
            edit_line(&t1, ed.ob.des1);
            edited = true;
        } else if (vlm::ipresstbox(&t2)) {
            edit_line(&t2, ed.ob.des2);
            edited = true;
        } else if (!inside) {
            return edited ? kEditChanged : kEditNothing;
        }
    }
}

int chgpar() {
    vlm::elog(".ChangeArguments");
    // The box starts empty: the arguments there are are in the menu's help line.
    char a[kObjParBytes] = "";
    ed.x0 = par_panel_x(ed.x0);
    const int x0 = ed.x0, y0 = ed.y0;
    *vlm::acfnt = ed.small;
    TBOX t;
    vlm::tboxset(&t, x0 + kBoxInPx, y0 + kParBoxDyPx, kParChars, kCharPx, a);
    vlm::bony(x0, y0, x0 + kParPanelWPx, y0 + kParPanelHPx, kPanelFace, kBevelRaised,
              kBevelDepthPx);
    vlm::rectagle(x0, y0, x0 + kParPanelWPx, y0 + kParPanelHPx, kParOutline);
    vlm::text(x0 + kParLabelDxPx, y0 + kParLabelDyPx, kParLabelColour, "Arguments");
    vlm::tboxdrw(&t);
    vlm::helpmsg("Type command-line argments");
    *vlm::acfnt = vlm::bold;

    *vlm::mb = 0;
    pc::delay(kSettleMs);
    do vlm::mouse();
    while (*vlm::mb == 0);
    // The first press decides.
    if (!vlm::ipresstbox(&t)) return kEditNothing;
    if (vlm::tboxask(&t) == 0) fit_text(ed.ob.par, sizeof ed.ob.par, a);
    return kEditChanged; // after Esc the record goes back as it was
}

} // namespace objedit
