// The properties module's rules that need no screen: the record and menu position read from
// the hand-off bytes, where the menu and the two panels go, the program type an object's flags
// give and the flags the options window gives back, the directory handed to the file chooser,
// and a chooser's answer fitted into the record's fixed fields. Built apart (objedit_rules) so
// that the tests and the fuzz target use exactly the module's own rules.
#pragma once

#include "shell/records.h"

#include <cstddef>
#include <cstdint>

namespace objedit {

// The hand-off file: the record, then the menu's x and y as little-endian words.
constexpr uint32_t kHandOffBytes = kObjecteBytes + 4; // 1151

// The menu: 150 pixels wide, kept on the screen above the status bar.
constexpr int kMenuWidthPx = 150;
constexpr int kMenuHeightPx = 110;
constexpr int kScreenRightPx = 639;
constexpr int kMenuBottomPx = 459;
constexpr int kMenuLowestY = 349;
// The widest x that keeps the menu's right edge on the screen (488 + 150 = 638).
constexpr int kMenuRightmostX = kScreenRightPx - kMenuWidthPx - 1;

// The description panel (130 x 75) and the arguments panel (190 x 50) open right of the menu
// when they fit, else left of it.
constexpr int kDscPanelWPx = 130, kDscPanelHPx = 75;
constexpr int kDscFitPx = 280, kDscRightPx = 145;
constexpr int kParPanelWPx = 190, kParPanelHPx = 50;
constexpr int kParFitPx = 340, kParRightPx = 145;

// Program types as the options window offers them.
constexpr int kTypeDos = 0;
constexpr int kTypeWindowed = 1;
constexpr int kTypeMsWindows = 2;
constexpr int kTypes = 3;
// The check boxes, in the window's order: their flags.
constexpr int kChecks = 3;
constexpr uint16_t kCheckBits[kChecks] = {kStDynamicArgs, kStPauseAtExit, kStDragDrop};

// Reads the hand-off from the n bytes at b: false (ob, x0, y0 untouched) when they do not
// hold the record and both words. Every text field of the record read is ended within itself.
bool handoff_parse(const uint8_t* b, size_t n, OBJECTE* ob, int16_t* x0, int16_t* y0);
// Keeps the menu at (x0, y0) on the screen: 150 back from a right edge past 638, to row 349
// when it would reach the status bar, to row 0 above the top; then within 0..488 across for a
// position no shell hands over.
void menu_place(int16_t* x0, int16_t* y0);
// Where the description panel's left edge goes for a menu at x0.
int16_t dsc_panel_x(int16_t x0);
// Where the arguments panel's left edge goes for a menu at x0.
int16_t par_panel_x(int16_t x0);
// The program type the flags give: 0x08 windowed (it wins over 0x10), 0x10 MS-Windows, else DOS.
int prog_type(uint16_t st);
// The flags the options window gives: its program type and its check boxes (checked[i] for
// kCheckBits[i]) alone.
uint16_t st_rebuild(int type, const bool checked[kChecks]);
// The directory part of a path (everything before its last backslash, empty without one) into
// dir of size bytes: 0, or -1 (dir empty) when it does not fit.
int path_dir(const char* path, char* dir, size_t size);
// Copies a chooser's answer into a text field of size bytes: true when it fits whole (the
// field then holds it, zero-filled after it), false when it is longer than size - 1 characters
// (the field is left as it was: a cut file name names another file).
bool fit_text(char* field, size_t size, const char* value);

} // namespace objedit
