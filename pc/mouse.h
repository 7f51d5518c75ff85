// The mouse driver (INT 33h): the calls a program makes, and the hardware side that the
// machine and the event queue drive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Reset (AX=0000h): 0xFFFF with a driver, 0 without. Hides the pointer (counter -1), centres
// it and fits the range to the current video mode.
uint16_t mouse_reset();
// Show (AX=0001h): raises the hide counter, never above 0.
void mouse_show();
// Hide (AX=0002h): lowers the hide counter.
void mouse_hide();
// Get state (AX=0003h): buttons and position. A press since the last read shows as down even
// when the button is up again. Moves the virtual clock on (an input read); on the real clock a
// run of reads with nothing new rests a few ms until input comes (see clock_poll).
void mouse_state(int16_t& buttons, int16_t& x, int16_t& y);
// Moves the pointer (AX=0004h), kept inside the range.
void mouse_set_pos(int x, int y);
// Press count of one button since the last such call for it, which resets it (AX=0005h). The
// presses it counts are seen: the next state read no longer reports them.
uint16_t mouse_presses(int button);
// Defines the graphics pointer (AX=0009h): hot spot and 16 AND words then 16 XOR words.
void mouse_set_shape(int hot_x, int hot_y, const uint16_t* masks);
// The hide counter, and whether the pointer is shown (a driver, counter at 0).
int16_t mouse_hide_count();
bool mouse_visible();

// Hardware side: the pointer moved to an absolute place (kept inside the range).
void mouse_hw_move(int x, int y);
// Hardware side: a button went down or up; a press counts only on a change to down, and is
// latched until a state read or the button's press count has seen it.
void mouse_hw_button(int button, bool down);
// Hardware side: the wheel turned by steps (positive away from the user). Only a terminal
// program on the console hears of it: the driver has no wheel.
void mouse_hw_wheel(int steps);

struct ConsoleMouseEvent;
// Takes up to max of the pointer changes made in text mode, oldest first, for the console's
// program; their count.
size_t console_mouse_take(ConsoleMouseEvent* out, size_t max);

} // namespace pc
