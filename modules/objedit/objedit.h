// The properties module's state and routines: the object being edited and its menu's place,
// the small font, the five editors, the two choosers it starts as its own children, and the
// exit routine that writes the edited record back. Everything drawn or read from the mouse
// goes through the shell's routines (vlm::).
#pragma once

#include "modules/lib/vlm.h"
#include "shell/records.h"

#include <cstdint>

namespace objedit {

// Exit codes.
constexpr int kExitChanged = 0; // one property changed: "OBJEDIT.DAT" holds the new record
constexpr int kExitFailed = 3;  // no memory for the small font, or the record not written
constexpr int kExitNothing = 4; // nothing changed
constexpr int kEditChanged = 0; // an editor's results
constexpr int kEditNothing = 4;

// The files of the hand-offs, in the current directory (the shell's).
constexpr const char* kHandOffFile = "OBJEDIT.DAT";
constexpr const char* kParamIn = "PARAM.IN";
constexpr const char* kParamOut = "PARAM.OUT";

// The small font's buffer, as the module has always asked for it.
constexpr uint32_t kTinyBytes = 1156;
// Colours the editors draw with.
constexpr int kPanelFace = 7;
constexpr int kBevelRaised = 0;
constexpr int kBevelDepthPx = 2;
// The waits before an editor looks at the mouse.
constexpr uint32_t kSettleMs = 200;

// Everything the editors share.
struct OBJEDIT {
    OBJECTE ob;     // the object being edited
    int16_t x0, y0; // the menu's place; the panels go beside it
    uint8_t* tiny;  // the small font's buffer (far memory)
    uint8_t* small; // the font drawn where the small one goes: tiny, or bold without it
};
extern OBJEDIT ed;

// Ends the module with code: the font given back, on 0 the record written to "OBJEDIT.DAT"
// (3 instead when it cannot be written whole), ".Quit properties" logged.
[[noreturn]] void adeu(int code);

// The editors: 0 after a change, 4 without one.
int chgico(); // icon, chosen in the icon chooser
int chgdsc(); // the two description lines
int chgpth(); // the program's path, chosen in the file chooser
int chgpar(); // the arguments
int chgopt(); // the program type and the three options

// Takes the icon chooser's answer from "PARAM.OUT" (open as fp, closed by the caller) into the
// record: the file, the icon's name (its first 8 characters) and its pixels. 0, or 4 after a
// box when the file's name is too long for the record (which then keeps its icon).
int take_icon(int16_t fp);
// Takes the file chooser's answer from "PARAM.OUT" (open as fp, closed by the caller) into the
// record's path: 0, or 4 after a box when the path is too long for the record (which then
// keeps its path).
int take_path(int16_t fp);

} // namespace objedit
