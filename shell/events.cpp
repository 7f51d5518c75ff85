// The event loop. waitaction polls the mouse and the keyboard, finds out what lies under the
// pointer in the active folder (overwhat), keeps the status bar's help line in step with it and
// hands every press to the operation that the button and the place call for; a press in a
// window that is not the active one makes that window active first and then acts on it.
// Everything is polled: there are no handlers and no queue of events.
#include "shell/events.h"

#include "pc/arena.h"
#include "pc/keyboard.h"
#include "shell/desktop.h"
#include "shell/dragdrop.h"
#include "shell/events_pass.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/objmenu.h"
#include "shell/resident.h"
#include "shell/shutdown.h"
#include "shell/winmove.h"
#include "toolkit/button.h"
#include "toolkit/mouse.h"

#include <cstdint>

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

// The help text for hit code st.
const char* help_for(int16_t st) {
    if (st >= 1 && st <= kMaxObjects && obj && st <= nobj)
        return (obj[st - 1].st & kStFolder) ? kHelpFolder : kHelpProgram;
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

} // namespace

int16_t wait_pass(WAITSTATE* ws) {
    // 2: poll.
    mouse();
    keyb();
    ws->st = overwhat();
    if (ws->st != ws->stb) {
        helpmsg(help_for(ws->st));
        ws->stb = ws->st;
    }
    if (mb == 0) ws->held = 0;
    if (mb == 0 || ws->held) return kPassIdle;
    ws->held = 1; // whatever the press leads to, it is over once its buttons are up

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
        return kPassDrag;
    }
    if (mb == kLeft && on_object(ws->st) && ws->click == 2) {
        execobj(static_cast<int16_t>(ws->st - 1), 1);
        drwdesktop(desk);
        return kPassOpened;
    }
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
    if (!pc::key_waiting()) return 0;
    const int c = pc::getch();
    if (c == kKeyEscChar) {
        adeuvl(kByeNow);
    } else if (c == kKeyResidentChar) {
        resident();
    } else if (c == kKeyExtended) {
        const int scan = pc::getch();
        if (scan == kScanAltF5) showscr();
        mouse_pos(mx, my); // the text screen may have moved the pointer
    }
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
