// The event loop: polling the mouse and the keyboard, finding what lies under the pointer,
// keeping the help line in step with it, and dispatching presses to the operations.
#pragma once

#include <cstdint>

// Hit codes of overwhat besides the objects (1 to 25).
constexpr int16_t kHitNothing = 0;
constexpr int16_t kHitClose = -2;
constexpr int16_t kHitTitle = -3;
constexpr int16_t kHitCorner = -4;
constexpr int16_t kHitDeskMenu = -5;
constexpr int16_t kHitFolderMenu = -6;

// The help line shown at the start and over empty space ("Press " 0x94 " button ...").
constexpr const char* kHelpIdle = "Press \x94 button to see DeskTop Menu";

// The shell's idle loop; never returns.
[[noreturn]] void waitaction();
// What lies under (mx, my) in the active folder: a hit code.
int16_t overwhat();
// Handles at most one waiting key. 0.
int16_t keyb();
// The start-up pointer glide onto the desktop menu button.
void mouse_movie();
