// The icon chooser's state and routines: the window with its close and page buttons, the file
// box and the file list, the save-as button, the page of icons shown, and the dialogs of
// save-as mode. Everything drawn or read from the mouse goes through the shell's routines
// (vlm::); the library and the directory are read with the module's own DOS services.
#pragma once

#include "modules/lib/vlm.h"
#include "modules/pictsel/icn_page.h"
#include "toolkit/button.h"
#include "toolkit/menu.h"
#include "toolkit/tbox.h"
#include "toolkit/window.h"

#include <cstdint>

namespace pictsel {

// Exit codes.
constexpr int kExitPicked = 0;   // "PARAM.OUT" written
constexpr int kExitFailed = 3;   // "PARAM.OUT" could not be written whole
constexpr int kExitClosed = 4;   // the close button
constexpr int kExitNoMemory = 7; // no far memory (no message)

// The file box shows 13 characters; the name in it holds at most a DOS name's 12.
constexpr int kFileBoxChars = 13;
constexpr int kCicnChars = 12;
// The window's title: at most 29 characters.
constexpr int kTitleBytes = 30;
// The file list: at most 100 names, one every 14 bytes.
constexpr int kMaxFiles = 100;
constexpr int kFileStrideBytes = 14;
constexpr int kFileTableBytes = kMaxFiles * kFileStrideBytes; // 1400
// The page's names: 15 fields of 8 characters and a zero byte.
constexpr int kNameFields = 15;
constexpr int kNameTableBytes = kNameFields * kIcnNameFieldBytes; // 135
// The small font's buffer, and its file.
constexpr int kTinyBytes = 1156;
constexpr const char* kTinyFile = "tiny.fnt";

// The window's size and default corner, and where its corner may lie so that all of it shows
// above the status bar.
constexpr int kWinWidthPx = 400, kWinHeightPx = 200;
constexpr int kDefaultX0 = 100, kDefaultY0 = 100;
constexpr int kMaxX0 = 639 - kWinWidthPx, kMaxY0 = 459 - kWinHeightPx;

// The labels left of the file box, and where they are drawn from the window's corner.
constexpr int kLabelDxPx = 30, kLabelDyPx = 43;
constexpr int kLabelColour = 1;
constexpr int kClientColour = 7;
constexpr const char* kLabelFile = "File";
constexpr const char* kLabelFitxer = "Fitxer";

// The icons' places on the page: two rows of seven from the window's corner, 50 pixels apart
// and the rows 60 apart, each a square of 33 pixels (the icon's 32 and the frame's edge).
constexpr int kPlacesARow = 7;
constexpr int kPlaceDxPx = 30, kPlaceDyPx = 80, kPlaceStepPx = 50, kRowStepPx = 60;
constexpr int kPlaceSidePx = 32;

// What "PARAM.IN" asks for.
struct Args {
    char title[kTitleBytes];
    char file[kFileBoxChars + 1];
    int16_t x0, y0;
    bool saveas;
};

// The module's state.
struct PICTSEL {
    char cicn[kFileBoxChars + 1]; // the current library, at most kCicnChars characters
    int16_t ni;                   // icons offered by it, 0 when it could not be shown
    int16_t pi;                   // the page shown
    char* name;                   // kNameFields names, kIcnNameFieldBytes apart (far memory)
    char* file;                   // kMaxFiles names, kFileStrideBytes apart (far memory)
    int16_t nfile;                // names in file
    bool svas;                    // save-as mode
    WINDOW wp;
    GBUTTON gret, gup, gdwn;
    TBOX fpar;
    MENU fles;
    TBUTTON nou;
    int16_t x0, y0;
    uint8_t* tiny; // the small font (far memory)
};

extern PICTSEL ps;

// The top-left pixel of place p of the page.
inline int place_x(int p) {
    return ps.wp.x1 + kPlaceDxPx + kPlaceStepPx * (p % kPlacesARow);
}
inline int place_y(int p) {
    return ps.wp.y1 + kPlaceDyPx + kRowStepPx * (p / kPlacesARow);
}

// Reads "PARAM.IN" into a: every text cut to its field and ended, the corner kept on the
// screen, the defaults for what is missing (all of them without the file).
void read_args(Args* a);
// Copies the name s into cicn, cut to kCicnChars characters.
void set_cicn(const char* s);

// Draws the page pi of cicn: the panel, a message when there is nothing to show, the page
// buttons and the icons with their names; sets ni.
void drwicos();
// The full redraw: the client area cleared, the file box, the save-as button, label beside the
// box, and the first page of cicn.
void redraw(const char* label);
// The main loop: never returns.
[[noreturn]] void run_loop();

// The file list: another library of the current directory, or cicn kept.
void chgfile();
// The creation menu of save-as mode.
void crear();
// The icon-name dialog for place of the page (its position pi*14 + place + 1): ends the module
// on Enter; returns on Esc, the caller redrawing.
void crearico(int16_t place);
// The new-file dialog.
void crearicn();

// Writes "PARAM.OUT" (FILE = cicn, ICON = icon, NUM = num) and ends the module: 0, or 3 when
// the file could not be written whole.
[[noreturn]] void answer(const char* icon, int16_t num);
// Releases the module's memory and ends it with code.
[[noreturn]] void adeu(int code);

} // namespace pictsel
