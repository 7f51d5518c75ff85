// The event loop. waitaction polls the mouse and the keyboard, finds out what lies under the
// pointer in the active folder (overwhat), keeps the status bar's help line in step with it and
// hands every press to the operation that the button and the place call for; a press in a
// window that is not the active one makes that window active first and then acts on it.
// Everything is polled: there are no handlers and no queue of events.
//
// The keys work the desktop without the mouse: the arrows move a selection (a dotted frame)
// among the active folder's drawn objects, Enter opens or launches it as a double click does,
// Shift+F10 (or the Menu key, which gives the same code) opens its object menu, F10 the desktop
// or folder menu, Tab and Shift+Tab walk the windows and the desktop, Alt+F4 closes the active
// window and Ctrl+arrows move it 10 pixels on the grid of tens. Ctrl+F5 shows the text screen
// the selected object left at its last run, and the help line tells how that run ended.
#include "shell/events.h"

#include "pc/arena.h"
#include "pc/keyboard.h"
#include "shell/desktop.h"
#include "shell/dragdrop.h"
#include "shell/elog.h"
#include "shell/events_pass.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/history.h"
#include "shell/hostlink.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/objmenu.h"
#include "shell/resident.h"
#include "shell/shutdown.h"
#include "shell/wastebasket.h"
#include "shell/winmove.h"
#include "toolkit/button.h"
#include "toolkit/mouse.h"

#include <cstdint>
#include <cstring>

namespace {

// Mouse buttons as mb holds them; a press of two buttons at once is none of these.
constexpr int16_t kLeft = 1;
constexpr int16_t kRight = 2;
constexpr int16_t kMiddle = 4;
constexpr int kLeftButtonIndex = 0; // mouse_click's number for the left button

// The keys the loop knows (getch's codes).
constexpr int kKeyEscChar = 0x1B;
constexpr int kKeyResidentChar = 'R'; // upper case only
constexpr int kKeyExtended = 0;
constexpr int kScanAltF5 = 0x6C;
constexpr int kKeyEnterChar = 0x0D;
constexpr int kKeyTabChar = 0x09;
constexpr int kKeyUndoChar = 0x1A;  // Ctrl+Z: the last delete undone
constexpr int kKeyWasteChar = 0x17; // Ctrl+W: the wastebasket's window
constexpr int kKeyHostChar = 0x0C;  // Ctrl+L: a launcher on the host's desktop
constexpr int kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr int kScanCtrlUp = 0x8D, kScanCtrlDown = 0x91, kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74;
constexpr int kScanF10 = 0x44;
constexpr int kScanShiftF10 = 0x5D; // also what the Menu key gives
constexpr int kScanAltF4 = 0x6B;
constexpr int kScanBackTab = 0x0F; // Shift+Tab
constexpr int kScanCtrlF5 = 0x62;  // the selection's last screen

// The selection's steps: Up and Down go to the nearest object a row or more away (rows
// kRowPx apart, half a row counting as one), the closest in x among those.
constexpr int kRowPx = 60;
// A window moved by Ctrl+arrows goes kGridPx at a time onto the grid of kGridPx, kept where
// the title-bar drag keeps it: left of x 639, above y 460, at 0 or more.
constexpr int kGridPx = 10;
constexpr int kWinRightPx = 639, kWinBottomPx = 460;

// The help line while the keys work the desktop.
constexpr const char* kHelpKeysFolder = "Folder: Enter opens, Shift+F10 menu";
constexpr const char* kHelpKeysProgram =
    "Executable: Enter launches, Shift+F10 menu, Ctrl+F5 last screen";
constexpr const char* kHelpKeysRun = ", Ctrl+F5 its screen"; // after the last run's text
constexpr const char* kHelpKeysDesk =
    "Arrows select, F10 menu, Tab window, Ctrl+Z undo, Ctrl+W bin";
constexpr const char* kHelpKeysWindow =
    "Arrows, Ctrl+arrows move, Alt+F4 close, Ctrl+Z undo, Ctrl+W bin";
// Room for a help text made here: the panel holds about 60 characters of the small font.
constexpr int kHelpTextBytes = 80;

// The rectangles of overwhat, all inclusive. An object's icon covers 33 x 33 pixels from its
// corner.
constexpr int kIconHitPx = 32;
constexpr int kDeskMenuX2Px = 639, kDeskMenuY2Px = 479;
constexpr int kCloseX1Dx = 25, kCloseX2Dx = 10;
constexpr int kMenuX1Dx = 40, kMenuX2Dx = 26;
constexpr int kButtonsY1Dy = 6, kButtonsY2Dy = 21;
constexpr int kTitleX1Dx = 4, kTitleY1Dy = 5, kTitleX2Dx = 4, kTitleY2Dy = 22;
constexpr int kCornerPx = 6;

// The mouse_movie glide: from its start one pixel right and down a step, to the desktop menu
// button.
constexpr int kMovieStartXPx = 330, kMovieStartYPx = 165;
constexpr int kMovieEndYPx = 465;

// The help texts of the hit codes.
constexpr const char* kHelpFolder = "Folder";
constexpr const char* kHelpProgram = "Executable";
constexpr const char* kHelpClose = "Close the window";
constexpr const char* kHelpTitle = "Move the window";
constexpr const char* kHelpCorner = "Resize the window";
constexpr const char* kHelpDeskMenu = "DeskTop menu";
constexpr const char* kHelpFolderMenu = "Folder menu";

// The help text for hit code st: for a program object that has run, how its last run ended.
const char* help_for(int16_t st) {
    static char run[kHelpTextBytes];
    if (st >= 1 && st <= kMaxObjects && obj && st <= nobj) {
        if (obj[st - 1].st & kStFolder) return kHelpFolder;
        return history_help(static_cast<int16_t>(st - 1), run, sizeof run) ? run : kHelpProgram;
    }
    switch (st) {
    case kHitClose: return kHelpClose;
    case kHitTitle: return kHelpTitle;
    case kHitCorner: return kHelpCorner;
    case kHitDeskMenu: return kHelpDeskMenu;
    case kHitFolderMenu: return kHelpFolderMenu;
    default: return kHelpIdle;
    }
}

// True when st is the hit code of an object.
bool on_object(int16_t st) {
    return st >= 1 && st <= kMaxObjects;
}

// Takes the active folder's node out of the list and gives it back; grp's node is the last
// one, so grp steps down when it goes. The desktop is never closed.
void close_active() {
    FOLDER* const f = active;
    if (!f || f == desk || !f->bef) return;
    f->bef->next = f->next;
    if (f == grp)
        grp = f->bef;
    else if (f->next)
        f->next->bef = f->bef;
    pc::farfree(f);
    active = grp;
    sel = -1;
    selfol = nullptr;
    tabn = 0;
}

// After another folder became active: its objects, its window record and its buttons, as a
// repaint would leave them. False when its file is not a folder file (loadfolder has said so):
// the folder before it is made active again (the caller repaints, which loads its objects),
// so that nothing done next saves that folder's objects over the refused file.
bool set_up_active(FOLDER* before) {
    if (loadfolder(active) != 0) {
        active = before; // the caller's repaint loads it again
        return false;
    }
    window_set(active);
    return true;
}

// True when the keys' selection is an object drawn in the active folder.
bool sel_ok() {
    return active != nullptr && selfol == active && obj != nullptr && sel >= 0 && sel < nobj &&
           sel < kMaxObjects && obj_fits(active, obj[sel]);
}

// The help line after a key: what the keys do for the selection (a program that has run: how
// its last run ended), the desktop or the window.
void key_help() {
    char run[kHelpTextBytes];
    if (sel_ok() && !(obj[sel].st & kStFolder) && history_help(sel, run, sizeof run)) {
        std::strncat(run, kHelpKeysRun, sizeof run - std::strlen(run) - 1);
        helpmsg(run);
    } else if (sel_ok())
        helpmsg((obj[sel].st & kStFolder) ? kHelpKeysFolder : kHelpKeysProgram);
    else
        helpmsg(active == desk ? kHelpKeysDesk : kHelpKeysWindow);
}

// True when object a comes before object b in reading order (rows by y, then x, then index).
bool reads_before(int a, int b) {
    if (obj[a].y != obj[b].y) return obj[a].y < obj[b].y;
    if (obj[a].x != obj[b].x) return obj[a].x < obj[b].x;
    return a < b;
}

// The object an arrow (scan) selects from the selection, or from none: -1 when there is none
// to go to.
int16_t sel_step(int scan) {
    const int n = nobj < 0 ? 0 : nobj > kMaxObjects ? kMaxObjects : nobj;
    const bool from = sel_ok();
    int best = -1;
    int best_rows = 0, best_dx = 0;
    for (int i = 0; i < n; ++i) {
        if (!obj_fits(active, obj[i]) || (from && i == sel)) continue;
        if (!from) { // the first in reading order
            if (best < 0 || reads_before(i, best)) best = i;
            continue;
        }
        const OBJECTE& s = obj[sel];
        if (scan == kScanRight || scan == kScanLeft) {
            // The next (or previous) one in reading order.
            const bool after = reads_before(sel, i);
            if (after != (scan == kScanRight)) continue;
            if (best < 0 || (reads_before(i, best) == (scan == kScanRight))) best = i;
            continue;
        }
        const int dy = obj[i].y - s.y;
        if ((scan == kScanDown && dy * 2 < kRowPx) || (scan == kScanUp && -dy * 2 < kRowPx))
            continue;
        const int rows = ((dy < 0 ? -dy : dy) + kRowPx / 2) / kRowPx;
        const int dx = obj[i].x > s.x ? obj[i].x - s.x : s.x - obj[i].x;
        if (best < 0 || rows < best_rows || (rows == best_rows && dx < best_dx)) {
            best = i;
            best_rows = rows;
            best_dx = dx;
        }
    }
    return static_cast<int16_t>(best);
}

// Makes folder f active (its objects loaded, as a press in it would) and repaints; false when
// its file is refused (the one before stays active).
bool key_activate(FOLDER* f) {
    FOLDER* const before = active;
    active = f;
    if (f != desk) {
        if (!set_up_active(before)) {
            drwdesktop(desk);
            return false;
        }
    } else {
        loadfolder(desk);
    }
    drwdesktop(desk);
    return true;
}

// The number of folder windows open above the desktop.
int windows_open() {
    int n = 0;
    for (FOLDER* f = desk ? desk->next : nullptr; f != nullptr; f = f->next) ++n;
    return n;
}

// Tab (forward) or Shift+Tab: the next window of the round, which goes from the desktop
// through every window once and back to the desktop; tabn is the place in it (1 the first
// window after the desktop). Forward raises the lowest window; backward sends the top one to
// the bottom (just above the desktop) and takes the one below it, so that each undoes the
// other. False when there is no window.
bool next_window(bool forward) {
    const int n = windows_open();
    if (n == 0 || active == nullptr) return false;
    if (active == desk) {
        tabn = forward ? 1 : static_cast<int16_t>(n);
        key_activate(forward ? desk->next : grp);
        return true;
    }
    if (tabn < 1) tabn = forward ? 1 : static_cast<int16_t>(n); // a round starts here
    const bool to_desk = forward ? tabn >= n : tabn <= 1;
    if (to_desk || (!forward && grp->bef == desk)) {
        tabn = 0;
        key_activate(desk);
        return true;
    }
    if (forward) {
        ++tabn;
        key_activate(desk->next);
        return true;
    }
    --tabn;
    FOLDER* const top = grp;
    grp = top->bef;
    grp->next = nullptr;
    top->next = desk->next;
    desk->next->bef = top;
    desk->next = top;
    top->bef = desk;
    key_activate(grp);
    return true;
}

// Ctrl+arrow: moves the active window (not the desktop) kGridPx onto the grid of kGridPx,
// saves and repaints; false when it is the desktop or the move would leave the screen.
bool move_window(int scan) {
    FOLDER* const f = active;
    if (f == nullptr || f == desk) return false;
    int x = f->x1, y = f->y1;
    if (scan == kScanCtrlRight) x = x / kGridPx * kGridPx + kGridPx;
    if (scan == kScanCtrlLeft) x = (x + kGridPx - 1) / kGridPx * kGridPx - kGridPx;
    if (scan == kScanCtrlDown) y = y / kGridPx * kGridPx + kGridPx;
    if (scan == kScanCtrlUp) y = (y + kGridPx - 1) / kGridPx * kGridPx - kGridPx;
    const int w = f->x2 - f->x1, h = f->y2 - f->y1;
    if (x < 0 || y < 0 || x + w >= kWinRightPx || y + h >= kWinBottomPx) return false;
    elog(">MoveFolder");
    f->x1 = static_cast<int16_t>(x);
    f->y1 = static_cast<int16_t>(y);
    f->x2 = static_cast<int16_t>(x + w);
    f->y2 = static_cast<int16_t>(y + h);
    if (savefolder(f) != 0) folder_not_saved(f);
    drwdesktop(desk);
    return true;
}

// An extended key of the desktop (its scan code): kPassKey when it did something.
int16_t desk_key(int scan) {
    switch (scan) {
    case kScanUp:
    case kScanDown:
    case kScanLeft:
    case kScanRight: {
        if (active == nullptr || obj == nullptr) return kPassIdle;
        const int16_t to = sel_step(scan);
        if (to < 0) return kPassIdle;
        sel = to;
        selfol = active;
        drwdesktop(desk);
        return kPassKey;
    }
    case kScanShiftF10:
        if (!sel_ok()) return kPassIdle;
        objmenu(sel);
        drwdesktop(desk);
        return kPassKey;
    case kScanF10:
        if (active == nullptr) return kPassIdle;
        foldermenu(active == desk ? kDeskMenu : kFolderMenu);
        return kPassKey;
    case kScanBackTab: return next_window(false) ? kPassKey : kPassIdle;
    case kScanAltF4:
        if (active == nullptr || active == desk) return kPassIdle;
        close_active();
        drwdesktop(desk);
        return kPassKey;
    case kScanCtrlUp:
    case kScanCtrlDown:
    case kScanCtrlLeft:
    case kScanCtrlRight: return move_window(scan) ? kPassKey : kPassIdle;
    case kScanAltF5: showscr(); return kPassIdle;
    case kScanCtrlF5:
        if (!sel_ok() || (obj[sel].st & kStFolder)) return kPassIdle;
        history_screen(sel);
        return kPassKey;
    default: return kPassIdle;
    }
}

// Handles at most one waiting key: kPassKey when it worked the desktop (the help line then
// says what the keys do), else kPassIdle.
int16_t key_pass() {
    if (!pc::key_waiting()) return kPassIdle;
    const int c = pc::getch();
    int16_t r = kPassIdle;
    if (c == kKeyEscChar) {
        adeuvl(kByeNow);
    } else if (c == kKeyResidentChar) {
        resident();
    } else if (c == kKeyEnterChar) {
        if (sel_ok()) {
            execobj(sel, 1);
            drwdesktop(desk);
            r = kPassKey;
        }
    } else if (c == kKeyTabChar) {
        if (next_window(true)) r = kPassKey;
    } else if (c == kKeyUndoChar) {
        waste_undo();
        drwdesktop(desk);
        r = kPassKey;
    } else if (c == kKeyWasteChar) {
        if (waste_open() == 0) {
            drwdesktop(desk);
            r = kPassKey;
        }
    } else if (c == kKeyHostChar) {
        // The object under the pointer, else the keys' selection.
        const int16_t st = overwhat();
        const int16_t n = on_object(st) && st <= nobj ? static_cast<int16_t>(st - 1)
                          : sel_ok()                  ? sel
                                                      : -1;
        if (n >= 0) {
            sendhost(n);
            drwdesktop(desk);
            r = kPassKey;
        }
    } else if (c == kKeyExtended) {
        r = desk_key(pc::getch());
        mouse_pos(mx, my); // the text screen may have moved the pointer
    }
    if (r == kPassKey) key_help();
    return r;
}

} // namespace

int16_t wait_pass(WAITSTATE* ws) {
    // 2: poll.
    mouse();
    if (key_pass() == kPassKey) {
        // The help line says what the keys do until the pointer comes onto something else.
        ws->st = ws->stb = overwhat();
        return kPassKey;
    }
    ws->st = overwhat();
    if (ws->st != ws->stb) {
        helpmsg(help_for(ws->st));
        ws->stb = ws->st;
    }
    if (mb == 0) ws->held = 0;
    if (mb == 0 || ws->held) return kPassIdle;
    ws->held = 1; // whatever the press leads to, it is over once its buttons are up
    // The mouse takes over from the keys: no selection, and Tab starts a new round.
    const bool had_sel = sel_ok();
    sel = -1;
    selfol = nullptr;
    tabn = 0;

    // 3-4: a press; the help line is written again after it.
    ws->stb = 0;
    if (mb == kMiddle) {
        adeuvl(kByeQuit);
        return kPassQuitDeclined;
    }

    bool activated = false; // coming back from the activation below
    for (;;) {
        // 5: the controls and the object menu, first match wins.
        if (mb == kLeft && ws->st == kHitClose) {
            ipressgbtn(&g1);
            close_active();
            drwdesktop(desk);
            return kPassClosed;
        }
        if (activated) drwdesktop(desk); // the newly active window comes to the top first
        if (mb == kRight && on_object(ws->st)) {
            objmenu(static_cast<int16_t>(ws->st - 1));
            drwdesktop(desk);
            return kPassObjectMenu;
        }
        if (mb == kLeft && ws->st == kHitTitle) {
            movefolder();
            return kPassMoved;
        }
        if (mb == kLeft && ws->st == kHitCorner) {
            sizefolder();
            drwdesktop(desk);
            return kPassSized;
        }
        if (mb == kLeft && ws->st == kHitDeskMenu) {
            ipressgbtn(&g3);
            foldermenu(kDeskMenu);
            return kPassDeskMenu;
        }
        if (mb == kLeft && ws->st == kHitFolderMenu) {
            ipressgbtn(&g2);
            foldermenu(kFolderMenu);
            return kPassFolderMenu;
        }

        // 6: count the clicks (once a press, before any activation).
        if (!activated) {
            const int16_t held = mb;
            ws->click = mouse_click(kLeftButtonIndex, cfg.mspeed);
            mb = held;
        }

        // 7: a press in another window makes it active, then acts on it. The repaint brings
        // that window to the top, so a second look would find it again: it is made once.
        FOLDER* const before = active;
        if (!activated && folderman(grp, mx, my)) {
            if (!set_up_active(before)) {
                drwdesktop(desk); // the box goes, and the press asks for nothing more
                return kPassNothing;
            }
            ws->st = overwhat();
            activated = true;
            continue;
        }
        break;
    }

    // 8-10: objects.
    if (mb == kLeft && on_object(ws->st) && ws->click == 1) {
        moveobj(static_cast<int16_t>(ws->st - 1));
        if (had_sel) drwdesktop(desk); // the frame goes
        return kPassDrag;
    }
    if (mb == kLeft && on_object(ws->st) && ws->click == 2) {
        execobj(static_cast<int16_t>(ws->st - 1), 1);
        drwdesktop(desk);
        return kPassOpened;
    }
    if (had_sel) drwdesktop(desk); // the frame goes
    return kPassNothing;
}

void waitaction() {
    WAITSTATE ws{0, 0, 0, 0};
    for (;;) {
        // 1: keys typed during an operation are dropped.
        pc::key_flush();
        while (wait_pass(&ws) == kPassIdle) {
        }
    }
}

int16_t overwhat() {
    if (active && obj) {
        const int n = nobj < 0 ? 0 : nobj > kMaxObjects ? kMaxObjects : nobj;
        for (int i = 0; i < n; ++i) {
            const int x = active->x1 + obj[i].x, y = active->y1 + obj[i].y;
            if (ipress(x, y, x + kIconHitPx, y + kIconHitPx)) return static_cast<int16_t>(i + 1);
        }
    }
    if (ipress(kDeskMenuXPx, kDeskMenuYPx, kDeskMenuX2Px, kDeskMenuY2Px)) return kHitDeskMenu;
    if (!active || active == desk) return kHitNothing;
    const int x1 = active->x1, y1 = active->y1, x2 = active->x2, y2 = active->y2;
    if (ipress(x2 - kCloseX1Dx, y1 + kButtonsY1Dy, x2 - kCloseX2Dx, y1 + kButtonsY2Dy))
        return kHitClose;
    if (ipress(x2 - kMenuX1Dx, y1 + kButtonsY1Dy, x2 - kMenuX2Dx, y1 + kButtonsY2Dy))
        return kHitFolderMenu;
    if (ipress(x1 + kTitleX1Dx, y1 + kTitleY1Dy, x2 - kTitleX2Dx, y1 + kTitleY2Dy))
        return kHitTitle;
    if (ipress(x2 - kCornerPx, y2 - kCornerPx, x2, y2)) return kHitCorner;
    return kHitNothing;
}

int16_t keyb() {
    key_pass();
    return 0;
}

void mouse_movie() {
    int x = kMovieStartXPx, y = kMovieStartYPx;
    do {
        mouse();
        ++x;
        ++y;
        mouse_pos(x, y);
    } while (mb == 0 && y < kMovieEndYPx);
}
