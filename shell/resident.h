// The resident DOS prompt ("R" on the desktop) and the text screen saved at start-up (Alt+F5).
#pragma once

#include <cstdint>

// The file the text screen is kept in.
constexpr const char* kScreenFile = "SCREEN.BAK";

// Saves the 80x25 text screen to "SCREEN.BAK". 0.
int16_t getscr();
// Shows the saved text screen until a key is pressed, then the desktop again. 0.
int16_t showscr();
// Shows the 4000 bytes of a text screen (cells) until a key is pressed (the key used up), then
// the graphics screen, the desktop and the pointer again.
void show_text_screen(const uint8_t* cells);
// Runs C:\COMMAND.COM at the text screen with the object array given up, then the desktop
// again. 0.
int16_t resident();
