// The options editor: a window with the program type (a button that opens a menu of the three
// types) and three check boxes; its close button ends it, giving the object the flags the
// window shows when anything in it was touched.
#include "modules/objedit/objedit.h"

#include "modules/objedit/rules.h"
#include "pc/clock.h"
#include "toolkit/button.h"
#include "toolkit/option.h"
#include "toolkit/window.h"

namespace objedit {
namespace {

constexpr int kWinX1 = 200, kWinY1 = 130, kWinX2 = 440, kWinY2 = 300;
constexpr int kWinColours = 0x1F;
// The close button's glyph, a diagonal cross, and where it sits from the window's corner.
constexpr uint8_t kCross[kGlyphBytes] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};
constexpr int kCloseDxPx = 25, kCloseDyPx = 6;
// The program type: its label's two words and its button.
constexpr int kLabelDxPx = 25, kLabel1DyPx = 50, kLabel2DyPx = 65;
constexpr int kLabelColour = 1;
constexpr int kTypeDxPx = 100, kTypeDyPx = 52;
constexpr int kTypeMenuUpPx = 10;
constexpr int kTypeMenuMarginPx = 5;
// The etched rule under it.
constexpr int kRuleDxPx = 45, kRuleDyPx = 85;
constexpr int kRuleDark = 8, kRuleLight = 15;
// The check boxes.
constexpr int kCheckDxPx = 30, kCheckDyPx = 100, kCheckStepPx = 20;
constexpr unsigned char kCheckColours = 0xF1;
constexpr int16_t kOptionOn = 0; // an OPTION's st when it shows its cross
constexpr int16_t kOptionOff = 1;

constexpr const char* kTypeNames[kTypes] = {"DOS", "Windowed DOS", "MS-Windows"};
constexpr const char* kTypeHelp[kTypes] = {"DOS program, full screen",
                                           "DOS program in a VL9 window", "MS-Windows 3.x program"};
constexpr const char* kCheckNames[kChecks] = {"Dinamic arguments", "Pause at exit",
                                              "Allow drag & drop"};

struct OPTIONS {
    WINDOW w;
    GBUTTON close;
    TBUTTON type_btn;
    OPTION check[kChecks];
    int type;
};

// Draws the whole window with the type's caption on its button.
void draw(OPTIONS& o) {
    const int x1 = o.w.x1, y1 = o.w.y1, x2 = o.w.x2;
    vlm::windrw(&o.w);
    vlm::gbtndrw(&o.close);
    vlm::text(x1 + kLabelDxPx, y1 + kLabel1DyPx, kLabelColour, "Program");
    vlm::text(x1 + kLabelDxPx, y1 + kLabel2DyPx, kLabelColour, "type");
    vlm::tbtnset(&o.type_btn, x1 + kTypeDxPx, y1 + kTypeDyPx, kTypeNames[o.type], kBtnRaised);
    vlm::tbtndrw(&o.type_btn);
    vlm::xline(x1 + kRuleDxPx, y1 + kRuleDyPx, x2 - kRuleDxPx, y1 + kRuleDyPx, kRuleDark);
    vlm::xline(x1 + kRuleDxPx, y1 + kRuleDyPx + 1, x2 - kRuleDxPx, y1 + kRuleDyPx + 1, kRuleLight);
    for (OPTION& c : o.check) vlm::opdrw(&c);
    *vlm::mb = 0;
    pc::delay(kSettleMs);
}

} // namespace

int chgopt() {
    vlm::elog(".ChangeOptions");
    OPTIONS o{};
    o.type = prog_type(ed.ob.st);
    vlm::winset(&o.w, kWinX1, kWinY1, kWinX2, kWinY2, kWinColours, "Options");
    const int x1 = o.w.x1, y1 = o.w.y1, x2 = o.w.x2;
    vlm::gbtnset(&o.close, x2 - kCloseDxPx, y1 + kCloseDyPx, kCross, kBtnRaised);
    for (int i = 0; i < kChecks; ++i)
        vlm::opset(&o.check[i], x1 + kCheckDxPx, y1 + kCheckDyPx + i * kCheckStepPx, kCheckColours,
                   kCheckNames[i], (ed.ob.st & kCheckBits[i]) ? kOptionOn : kOptionOff);
    draw(o);

    bool changed = false;
    for (;;) {
        vlm::mouse();
        if (*vlm::mb == 0) continue;
        if (vlm::ipressgbtn(&o.close)) {
            if (!changed) return kEditNothing;
            bool on[kChecks];
            for (int i = 0; i < kChecks; ++i) on[i] = o.check[i].st == kOptionOn;
            ed.ob.st = st_rebuild(o.type, on);
            return kEditChanged;
        }
        if (vlm::ipresstbtn(&o.type_btn)) {
            const int16_t bx = o.type_btn.x;
            const int16_t r =
                vlm::popmenu(bx, static_cast<int16_t>(o.type_btn.y - kTypeMenuUpPx), kTypeNames,
                             kTypeHelp, static_cast<int16_t>(x2 - bx - kTypeMenuMarginPx), kTypes);
            if (r >= 0 && r < kTypes) o.type = r;
            changed = true; // chosen or dismissed, the window is the object's now
            draw(o);
            continue;
        }
        for (OPTION& c : o.check)
            if (vlm::ipressop(&c)) {
                changed = true;
                break;
            }
    }
}

} // namespace objedit
