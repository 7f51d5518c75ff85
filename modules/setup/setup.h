// The setup module's state and routines: the configuration being edited, the window with its
// close button and selectors, the page routines that edit it, and "setup.cfg" read and written
// whole. Everything drawn or read from the mouse goes through the shell's routines (vlm::).
#pragma once

#include "modules/lib/vlm.h"
#include "modules/setup/config_file.h"
#include "shell/records.h"
#include "toolkit/button.h"
#include "toolkit/window.h"

#include <cstdint>

namespace vl9setup {

// The pages, as the page selector lists them; kPageEnd ends the module.
constexpr int16_t kPageColors = 0;
constexpr int16_t kPageDirs = 1;
constexpr int16_t kPageChecks = 2;
constexpr int16_t kPageMouse = 3;
constexpr int16_t kPageEnd = -1;
constexpr int16_t kPages = 4;
// The colour items, one for each entry of CONFIG::col.
constexpr int16_t kColourItems = kCfgColours;

// The setup window and the colour of its client area.
constexpr int kWinX1 = 75, kWinY1 = 80, kWinX2 = 375, kWinY2 = 280;
constexpr int kWinColours = 0x1F;
constexpr int kClientColour = 7;

// Exit codes.
constexpr int kExitFailed = 3; // "setup.cfg" could not be written whole
constexpr int kExitNoMemory = 7;
constexpr int kExitConfigChanged = 9;

// Everything the pages share.
struct SETUP {
    CONFIG cfg;    // the record being edited, written back whole at the end
    int16_t r;     // the current page
    int16_t rc;    // the colour item being edited
    WINDOW wp;     // the setup window
    GBUTTON gret;  // its close button
    TBUTTON tbst;  // the page selector
    TBUTTON tbc;   // the colour selector (Colors page)
    uint8_t* tiny; // the module's copy of the small font
};

extern SETUP su;

// Clears the client area and draws the page selector; on the Colors page also the colour
// selector, the grid and the example.
void redrw();
// The Colors page: the next page, or kPageEnd.
int16_t setcol();
// The Directories page: the next page, or kPageEnd.
int16_t setpth();
// The Confirmation page: the next page, or kPageEnd.
int16_t setchk();
// The Mouse page: the next page, or kPageEnd.
int16_t setmouse();

} // namespace vl9setup
