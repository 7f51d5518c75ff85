// Opening and launching objects: the press animation of the icon, then a folder object opened
// as a new top window (unless its window is open already), or a program launched after the
// question "Launch this object ?" when the configuration asks it.
#include "shell/execobj.h"

#include "pc/clock.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

namespace {

// The press animation: a sunken frame one pixel deep round the icon, the icon one pixel right
// and down in it for a moment, then the place cleared and the icon back where it was.
constexpr int kFrameOutsetPx = 1;            // frame from x - 1, y - 1
constexpr int kFrameFarPx = kIconSidePx + 2; // to x + 34, y + 34
constexpr int kPressShiftPx = 1;             // the icon pressed in
constexpr int kSunken = 1;
constexpr int kFrameDepthPx = 1;
constexpr uint32_t kPressShownMs = 200;
constexpr int kWindowFace = 7; // a folder window's client area

// Plays the press animation for object n of the active folder.
void press_animation(const OBJECTE& o) {
    mouse_off();
    const int x = active->x1 + o.x, y = active->y1 + o.y;
    const int bg = active == desk ? cfg.col[kColBackground] : kWindowFace;
    const int x1 = x - kFrameOutsetPx, y1 = y - kFrameOutsetPx;
    const int x2 = x + kFrameFarPx, y2 = y + kFrameFarPx;
    bony(x1, y1, x2, y2, bg, kSunken, kFrameDepthPx);
    icodrw(x + kPressShiftPx, y + kPressShiftPx, o.dat);
    pc::delay(kPressShownMs);
    box(x1, y1, x2, y2, bg);
    icodrw(x, y, o.dat);
    mouse_on();
}

} // namespace

int16_t execobj(int16_t n, int16_t f) {
    // An index outside the loaded objects opens nothing.
    if (!obj || !active || n < 0 || n >= nobj || n >= kMaxObjects) return -1;
    const OBJECTE& o = obj[n];
    if (f) press_animation(o);

    if (o.st & kStFolder) {
        char file[kFolderFileBytes];
        if (!folder_file_of(o.pth, file)) {
            missatge("I can't open this folder.", kNotInShellDirText, kOk, nullptr);
            return -1;
        }
        if (folder_find(file)) {
            missatge("I can't open this folder.", "This folder is currently open!", kOk, nullptr);
            return -1;
        }
        FOLDER* const below = grp;
        folderset(n);
        if (grp != below) active = grp; // no memory: the bell and the box, nothing opened
        return 0;
    }
    // A program: the question first when the configuration asks for it (0 means on).
    if (cfg.chk[kChkLaunch] == 0 && check("Launch this object ?", n) == 0) return 0;
    exec_dos(n, nullptr);
    return 0;
}
