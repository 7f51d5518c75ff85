// The shell's two ways of talking to the user: the modal message box with two lines of text and
// one or two buttons, and the one-line help text in the status bar.
//
// The box is sized and centred on column 320 from the wider of its two lines in the bold font,
// and answers a press of the left button alone on one of its buttons, at the press itself (the
// caller may find the button still held when missatge returns), or a key: Enter takes the
// button with the focus (the first, until the arrows or Tab move it and mark it), Esc the last
// button, a caption's first letter its button. It waits as long as it takes (no time-out) and
// stays on the screen with its title bar greyed; the caller repaints what lies beneath. A null
// text or caption is taken as the empty string.
#pragma once

#include <cstdint>

// The captions of the boxes' usual buttons.
constexpr const char* kOk = " Ok ";
constexpr const char* kYes = " Yes ";
constexpr const char* kNo = " No ";

// The status-bar panel of the help line, and where its text starts.
constexpr int kHelpX1Px = 245, kHelpY1Px = 463, kHelpX2Px = 500, kHelpY2Px = 476;
constexpr int kHelpTextXPx = 250, kHelpTextYPx = 465;

// Shows txt1 and txt2 with a button op1 and, when op2 is not null, a second button op2; waits
// for a left press on one: 1 for op1 (always, with one button), 0 for op2. The bold font is
// active afterwards.
int16_t missatge(const char* txt1, const char* txt2, const char* op1, const char* op2);
// The letter that chooses a button or a menu entry from the keyboard: the first character of
// caption after its leading blanks, upper case (0 for none).
int key_letter(const char* caption);
// Repaints the help panel with txt in the small font (tiny), not clipped to the panel; an empty
// txt leaves the panel empty. The bold font is active afterwards. Returns 0.
int16_t helpmsg(const char* txt);
