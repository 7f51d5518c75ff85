// The setup module's pages: the frame every page shares (the page selector and the close
// button), the Colors page with its grid and example, the Directories page's two entry boxes,
// the Confirmation page's four options and the Mouse page's double-click slider. Every change
// goes straight into su.cfg; nothing is written until the module ends.
#include "modules/setup/setup.h"
#include "modules/setup/slider.h"

#include "pc/clock.h"
#include "toolkit/option.h"
#include "toolkit/tbox.h"

#include <cstdio>
#include <cstring>

namespace vl9setup {
namespace {

// The page selector's entries and their help lines.
const char* const kPageNames[kPages] = {"Colors", "Directories", "Confirmation", "Mouse"};
const char* const kPageHelps[kPages] = {"Set system colors", "Set DOS and Windows directories",
                                        "Set confirmation options", "Set mouse double-click speed"};
// The colour selector's entries (one for each entry of CONFIG::col) and their help lines.
const char* const kColourNames[kColourItems] = {"Background",  "Icon text",  "Window bar",
                                                "Window text", "DOS bkgrnd", "DOS text"};
const char* const kColourHelps[kColourItems] = {
    "Desktop background color",   "Icon text color",
    "Window bar color",           "Window bar text color",
    "DOS in a window bkgr color", "DOS in a window text color"};
// The Confirmation page's options, one for each entry of CONFIG::chk.
const char* const kCheckNames[kCfgSwitches] = {"On execution", "On delection", "On exit",
                                               "Pause after DOS application"};

// What frame_press answers when the press was on neither the close button nor the selector.
constexpr int16_t kNoPress = -2;

constexpr int kBlack = 0;
constexpr int kHeadingColour = 1;
constexpr int kMenuWidthPx = 120;
// The selectors' labels end in a blank and this arrow.
constexpr const char* kSelectorArrow = " \x94";
constexpr int kPageSelDxPx = 20, kSelDyPx = 40, kColourSelDxPx = 140;
// After the Colors page is drawn, the press that changed the page is let go of first.
constexpr uint32_t kSettleMs = 200;

// The colour grid: 4 x 4 swatches of kSwatchPx, colour 4 * row + column.
constexpr int kGridDxPx = 170, kGridDyPx = 90, kSwatchPx = 20, kGridCells = 4;
constexpr int kGridSidePx = kGridCells * kSwatchPx; // 80: the grid's hit area is 0 .. 79
// The colour item's name, "color:" and the current colour's swatch.
constexpr int kItemDxPx = 50, kItemDyPx = 90, kColorWordDyPx = 105;
constexpr int kCurX1Px = 95, kCurY1Px = 103, kCurX2Px = 110, kCurY2Px = 113;
// The example: a box of the pair's first colour with "COLOR" in its second.
constexpr int kExX1Px = 50, kExY1Px = 135, kExX2Px = 125, kExY2Px = 175;
constexpr int kExBoldDxPx = 67, kExTinyDxPx = 70, kExTextDyPx = 150;
constexpr const char* kExampleWord = "COLOR";

// The Directories page.
constexpr int kDirChars = kCfgDirBytes - 1; // 29
constexpr int kDirCharPx = 6;
constexpr int kDirDxPx = 35, kDosDyPx = 105, kWinDyPx = 150, kDirLabelUpPx = 10;
constexpr int kDirLabelColour = 8;
constexpr int kDirHeadDxPx = 25, kDirHeadDyPx = 70;

// The Confirmation page.
constexpr int kOptDxPx = 50, kOptDyPx = 105, kOptPitchPx = 20;
constexpr unsigned char kOptColours = 0xF0;
constexpr int kHeadDxPx = 25, kHeadDyPx = 80;

// The Mouse page: the trough, the bar inside it, the minimum's word, the test area.
constexpr int kTroughInPx = 40, kTroughDyPx = 110, kTroughY2Px = 130;
constexpr int kTroughColour = 7, kTroughSunken = 1, kTroughRings = 2;
constexpr int kBarInPx = 42, kBarDyPx = 112, kBarY2Px = 128;
constexpr int kBarColour = 12, kBarMinColour = 9, kBarRaised = 0, kBarRings = 1;
constexpr int kMinDxPx = 75, kMinDyPx = 116;
constexpr const char* kMinWord = "Minium";
constexpr int kTestInPx = 100, kTestDyPx = 145, kTestY2Px = 170, kTestColour = 9;
constexpr int kTestTextDxPx = 125, kTestTextDyPx = 153, kTestTextColour = 15;
constexpr int kLeftButton = 0;
constexpr int16_t kDoubleClick = 2;

int x1() {
    return su.wp.x1;
}
int y1() {
    return su.wp.y1;
}
int x2() {
    return su.wp.x2;
}

void use_bold() {
    *vlm::acfnt = vlm::bold;
}
void use_tiny() {
    *vlm::acfnt = su.tiny;
}

// Sets up and draws a selector button at (x, y): the name, a blank and the arrow, in bold.
void selector(TBUTTON* t, int x, int y, const char* name) {
    char label[kTbtnLabelBytes];
    std::snprintf(label, sizeof label, "%s%s", name, kSelectorArrow);
    use_bold();
    vlm::tbtnset(t, x, y, label, kBtnRaised);
    vlm::tbtndrw(t);
}

// The swatch that shows the colour being edited.
void current_swatch(int colour) {
    vlm::box(x1() + kCurX1Px, y1() + kCurY1Px, x1() + kCurX2Px, y1() + kCurY2Px, colour);
    vlm::rectagle(x1() + kCurX1Px, y1() + kCurY1Px, x1() + kCurX2Px, y1() + kCurY2Px, kBlack);
}

// The grid of the 16 colours, the item's name, "color:" and the current colour's swatch.
void shwcol(int colour) {
    for (int row = 0; row < kGridCells; ++row) {
        for (int col = 0; col < kGridCells; ++col) {
            const int sx = x1() + kGridDxPx + kSwatchPx * col;
            const int sy = y1() + kGridDyPx + kSwatchPx * row;
            vlm::box(sx, sy, sx + kSwatchPx, sy + kSwatchPx, kGridCells * row + col);
            vlm::rectagle(sx, sy, sx + kSwatchPx, sy + kSwatchPx, kBlack);
        }
    }
    vlm::text(x1() + kItemDxPx, y1() + kItemDyPx, kHeadingColour, kColourNames[su.rc]);
    vlm::text(x1() + kItemDxPx, y1() + kColorWordDyPx, kHeadingColour, "color:");
    current_swatch(colour);
}

// The example of the pair the edited item belongs to (desktop, title bar, DOS window): its
// first colour as a box, "COLOR" in its second, in bold for the title bar and in the small
// font otherwise. Bold is active afterwards.
void example() {
    const int a = su.rc / 2;
    const int back = su.cfg.col[2 * a], ink = su.cfg.col[2 * a + 1];
    vlm::box(x1() + kExX1Px, y1() + kExY1Px, x1() + kExX2Px, y1() + kExY2Px, back);
    vlm::rectagle(x1() + kExX1Px, y1() + kExY1Px, x1() + kExX2Px, y1() + kExY2Px, kBlack);
    if (a == 1) {
        use_bold();
        vlm::text(x1() + kExBoldDxPx, y1() + kExTextDyPx, ink, kExampleWord);
    } else {
        use_tiny();
        vlm::text(x1() + kExTinyDxPx, y1() + kExTextDyPx, ink, kExampleWord);
    }
    use_bold();
}

// What a press does on the parts every page has: kPageEnd for the close button; for the page
// selector the page chosen from its menu (the current one when none is), the frame redrawn;
// kNoPress when the press was elsewhere.
int16_t frame_press() {
    if (vlm::ipressgbtn(&su.gret)) return kPageEnd;
    if (vlm::ipresstbtn(&su.tbst)) {
        const int16_t c =
            vlm::popmenu(su.tbst.x, su.tbst.y, kPageNames, kPageHelps, kMenuWidthPx, kPages);
        if (c >= 0 && c < kPages) su.r = c;
        redrw();
        return su.r;
    }
    return kNoPress;
}

// Waits for a mouse button to be down.
void wait_press() {
    do {
        vlm::mouse();
    } while (*vlm::mb == 0);
}

// Edits the directory of box t; Esc puts the text back as it was, since tboxask leaves the
// field padded with blanks and a padded directory would name no directory at all.
void ask_dir(TBOX* t) {
    char before[kCfgDirBytes];
    std::memcpy(before, t->resp, sizeof before);
    if (vlm::tboxask(t) != 0) {
        std::memcpy(t->resp, before, sizeof before);
        vlm::tboxdrw(t);
    }
}

// The trough and the bar for the current double-click time; at the minimum, when asked, the
// bar in its own colour with "Minium" beside it.
void slider(bool show_minimum) {
    vlm::bony(x1() + kTroughInPx, y1() + kTroughDyPx, x2() - kTroughInPx, y1() + kTroughY2Px,
              kTroughColour, kTroughSunken, kTroughRings);
    const bool minimum = show_minimum && su.cfg.mspeed <= kSpeedMinMs;
    vlm::bony(x1() + kBarInPx, y1() + kBarDyPx, x1() + kBarInPx + bar_px(su.cfg.mspeed),
              y1() + kBarY2Px, minimum ? kBarMinColour : kBarColour, kBarRaised, kBarRings);
    if (minimum) {
        use_tiny();
        vlm::text(x1() + kMinDxPx, y1() + kMinDyPx, kBlack, kMinWord);
        use_bold();
    }
}

void bell() {
    constexpr char kBel = 7;
    std::fputc(kBel, stdout);
    std::fflush(stdout);
}

} // namespace

void redrw() {
    vlm::winclr(&su.wp, kClientColour);
    selector(&su.tbst, x1() + kPageSelDxPx, y1() + kSelDyPx, kPageNames[su.r]);
    if (su.r != kPageColors) return;
    selector(&su.tbc, x1() + kColourSelDxPx, y1() + kSelDyPx, kColourNames[su.rc]);
    shwcol(su.cfg.col[su.rc]);
    *vlm::mb = 0;
    pc::delay(kSettleMs);
    example();
}

int16_t setcol() {
    const int gx = x1() + kGridDxPx, gy = y1() + kGridDyPx;
    for (;;) {
        wait_press();
        if (const int16_t f = frame_press(); f != kNoPress) return f;
        if (vlm::ipresstbtn(&su.tbc)) {
            const int16_t c = vlm::popmenu(su.tbc.x, su.tbc.y, kColourNames, kColourHelps,
                                           kMenuWidthPx, kColourItems);
            if (c >= 0 && c < kColourItems) su.rc = c;
            redrw();
        } else if (vlm::ipress(gx, gy, gx + kGridSidePx - 1, gy + kGridSidePx - 1)) {
            const int colour =
                kGridCells * ((*vlm::my - gy) / kSwatchPx) + (*vlm::mx - gx) / kSwatchPx;
            su.cfg.col[su.rc] = static_cast<uint8_t>(colour);
            current_swatch(colour);
            example();
        }
    }
}

int16_t setpth() {
    TBOX dos, win;
    use_tiny();
    vlm::tboxset(&dos, x1() + kDirDxPx, y1() + kDosDyPx, kDirChars, kDirCharPx, su.cfg.dos);
    vlm::tboxset(&win, x1() + kDirDxPx, y1() + kWinDyPx, kDirChars, kDirCharPx, su.cfg.win);
    vlm::tboxdrw(&dos);
    vlm::tboxdrw(&win);
    vlm::text(x1() + kDirDxPx, y1() + kDosDyPx - kDirLabelUpPx, kDirLabelColour,
              "DOS (COMMAND.COM) directory");
    vlm::text(x1() + kDirDxPx, y1() + kWinDyPx - kDirLabelUpPx, kDirLabelColour,
              "MS-Windows (WIN.COM) directory");
    use_bold();
    vlm::text(x1() + kDirHeadDxPx, y1() + kDirHeadDyPx, kHeadingColour,
              "Set the DOS and Windows directories");
    for (;;) {
        wait_press();
        if (const int16_t f = frame_press(); f != kNoPress) return f;
        if (vlm::ipresstbox(&dos))
            ask_dir(&dos);
        else if (vlm::ipresstbox(&win))
            ask_dir(&win);
    }
}

int16_t setchk() {
    OPTION op[kCfgSwitches];
    for (int i = 0; i < kCfgSwitches; ++i) {
        vlm::opset(&op[i], x1() + kOptDxPx, y1() + kOptDyPx + kOptPitchPx * i, kOptColours,
                   kCheckNames[i], su.cfg.chk[i]);
        vlm::opdrw(&op[i]);
    }
    vlm::text(x1() + kHeadDxPx, y1() + kHeadDyPx, kHeadingColour, "Set confirmation options");
    for (;;) {
        wait_press();
        if (const int16_t f = frame_press(); f != kNoPress) return f;
        for (int i = 0; i < kCfgSwitches; ++i) {
            if (vlm::ipressop(&op[i])) {
                su.cfg.chk[i] = op[i].st;
                break;
            }
        }
    }
}

int16_t setmouse() {
    if (su.cfg.mspeed == 0) su.cfg.mspeed = kSpeedMinMs; // no configuration yet
    slider(false);
    vlm::text(x1() + kHeadDxPx, y1() + kHeadDyPx, kHeadingColour, "Set double-click speed");
    vlm::box(x1() + kTestInPx, y1() + kTestDyPx, x2() - kTestInPx, y1() + kTestY2Px, kTestColour);
    vlm::rectagle(x1() + kTestInPx, y1() + kTestDyPx, x2() - kTestInPx, y1() + kTestY2Px, kBlack);
    vlm::text(x1() + kTestTextDxPx, y1() + kTestTextDyPx, kTestTextColour, "Example");
    for (;;) {
        wait_press();
        if (const int16_t f = frame_press(); f != kNoPress) return f;
        if (vlm::ipress(x1() + kBarInPx, y1() + kBarDyPx, x2() - kBarInPx, y1() + kBarY2Px)) {
            su.cfg.mspeed = speed_at(*vlm::mx - x1() - kBarInPx);
            slider(true);
        } else if (vlm::ipress(x1() + kTestInPx, y1() + kTestDyPx, x2() - kTestInPx,
                               y1() + kTestY2Px)) {
            if (vlm::mouse_click(kLeftButton, su.cfg.mspeed) == kDoubleClick) bell();
        }
    }
}

} // namespace vl9setup
