// The pop-up menu (a raised panel whose entries follow the pointer with a highlight and a help
// line), the desktop and folder menus built on it with their six actions, and the arrangement
// grid that places new and arranged objects.
#include "shell/menus.h"

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

#include <cctype>
#include <cstdint>

namespace {

// The menu's panel and entries: 17 pixels an entry, the panel 10 pixels taller than them.
constexpr int kEntryPitchPx = 17;
constexpr int kPanelExtraPx = 10;
constexpr int kTextDxPx = 15, kTextDyPx = 10;
constexpr int kLightInsetPx = 2;                    // the highlight, inside the panel's sides
constexpr int kLightTopPx = 7, kLightBottomPx = 21; // and below the entry's top
constexpr int kFace = 7, kOutline = 0, kInk = 0;
constexpr int kLight = 1, kLightInk = 15;
constexpr int kRaised = 0;
constexpr int kPanelDepthPx = 2;
// The opening press is not a choice: the menu waits this long before it looks at the mouse,
// and this long again after each new highlight.
constexpr uint32_t kOpenWaitMs = 300;
constexpr uint32_t kLightWaitMs = 200;
constexpr int16_t kLeftAlone = 1; // mb: the left button and no other
constexpr int16_t kNoEntry = -1;
// The keys of a menu (getch's codes; the arrows, Home and End come after a 0).
constexpr int kKeyEnterChar = 0x0D;
constexpr int kKeyEscChar = 0x1B;
constexpr int kKeyExtended = 0;
constexpr int kScanUp = 0x48, kScanDown = 0x50, kScanHome = 0x47, kScanEnd = 0x4F;
// What a key asked of the menu besides a new highlight.
constexpr int16_t kKeyNone = -2; // nothing, or only the highlight moved
constexpr int16_t kKeyCancel = -1;

// The entries of the desktop menu; the folder menu has the first kFolderMenuEntries.
enum Entry : int16_t {
    kCreateObject,
    kCreateFolder,
    kArrange,
    kTile,
    kReset,
    kQuit,
    kDeskMenuEntries
};
constexpr int16_t kFolderMenuEntries = 3;
constexpr const char* kEntries[kDeskMenuEntries] = {
    "Create an object", "Create a folder", "Arrange objects",
    "Tile folders",     "Reset system",    "Quit to DOS",
};
constexpr const char* kHelps[kDeskMenuEntries] = {
    "Create an executable object", "Create a folder",  "Arrange object positions",
    "Tile the open folders",       "Shutdown (RESET)", "Exit program",
};

// Where the two menus open: the desktop menu above the right end of the status bar, the folder
// menu under the right end of the active window's title bar.
constexpr int kDeskPopXPx = 464, kDeskPopYPx = 347, kDeskPopWidthPx = 175;
constexpr int kFolderMenuDxPx = 175, kFolderMenuDyPx = 21, kFolderMenuWidthPx = 150;

// A new program object and a new folder object.
constexpr const char* kProgIconFile = "VL9TMP.ICN";
constexpr const char* kProgIcon = "3 ";
constexpr const char* kProgPath = "COMMAND.COM";
constexpr const char* kFolderIconFile = "FOLDERS.ICN";
constexpr const char* kFolderIcon = "1";
constexpr const char* kNewDes1 = "New";
constexpr const char* kProgDes2 = "Object";
constexpr const char* kFolderDes2 = "Folder";
constexpr const char* kFullTitle = "Sorry, the folder is full";

// The grid: columns 80 pixels apart centred in the window, rows 60 apart, all on tens.
constexpr int kSlotWidthPx = 80, kSlotHeightPx = 60;
constexpr int kSlotDxPx = 24, kSlotDyPx = 45;
constexpr int kGridStepPx = 10;

// The cascade: each window 5 right and 28 down from the one below it, 350 x 200, kept left of
// x 639 and above y 459.
constexpr int kTileDxPx = 5, kTileDyPx = 28;
constexpr int kTileWidthPx = 350, kTileHeightPx = 200;
constexpr int kTileMaxXPx = 639, kTileMaxYPx = 459;

const char* or_empty(const char* s) {
    return s != nullptr ? s : "";
}

// The highlight rectangle of entry i of the menu at (x00, y00), w wide.
struct Light {
    int x1, y1, x2, y2;
};
Light light_of(int x00, int y00, int w, int i) {
    const int y = y00 + kEntryPitchPx * i;
    return {x00 + kLightInsetPx, y + kLightTopPx, x00 + w - kLightInsetPx, y + kLightBottomPx};
}

// Draws entry i highlighted or plain.
void draw_entry(int x00, int y00, int w, int i, const char* txt, bool lit) {
    const Light l = light_of(x00, y00, w, i);
    box(l.x1, l.y1, l.x2, l.y2, lit ? kLight : kFace);
    text(x00 + kTextDxPx, y00 + kEntryPitchPx * i + kTextDyPx, lit ? kLightInk : kInk, txt);
}

// The entry under the pointer, or kNoEntry.
int16_t entry_at(int x00, int y00, int w, int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
        const Light l = light_of(x00, y00, w, i);
        if (ipress(l.x1, l.y1, l.x2, l.y2)) return i;
    }
    return kNoEntry;
}

// Fills slot nobj of obj with a new object (icon nm of library fle, the texts given) at its
// grid place, adds it and saves the active folder; a full folder gets nothing but the box.
bool add_object(const char* fle, const char* nm, const char* des2, const char* pth, uint16_t st) {
    if (obj == nullptr) return false;
    if (nobj < 0 || nobj >= kMaxObjects) {
        missatge(kFullTitle, "", kOk, nullptr);
        return false;
    }
    OBJECTE& o = obj[nobj];
    int16_t x = 0, y = 0;
    getposavail(&x, &y, nobj);
    o.x = x;
    o.y = y;
    loadicn(fle, nm, o.dat); // a missing library leaves the image as it was
    shell::field_set(o.icn, fle);
    shell::field_set(o.ico, nm);
    shell::field_set(o.des1, kNewDes1);
    shell::field_set(o.des2, des2);
    shell::field_set(o.pth, pth);
    shell::field_set(o.par, "");
    o.st = st;
    ++nobj;
    if (savefolder(active) != 0) folder_not_saved(active);
    return true;
}

// Gives every object of the active folder the place of its grid slot and saves the folder.
void arrange() {
    if (obj == nullptr) return;
    for (int16_t k = 0; k < nobj && k < kMaxObjects; ++k) {
        int16_t x = 0, y = 0;
        getposavail(&x, &y, k);
        obj[k].x = x;
        obj[k].y = y;
    }
    if (savefolder(active) != 0) folder_not_saved(active);
}

// Cascades the open windows in list order from the desktop's corner, storing each in its file.
// A window whose file is not a folder file is passed over (neither moved nor saved: obj does
// not hold its objects) and the next one steps on from where the skipped one would have gone.
void tile() {
    if (desk == nullptr || desk->next == nullptr) return;
    int x = desk->x1, y = desk->y1;
    for (FOLDER* f = desk->next; f != nullptr; f = f->next) {
        x += kTileDxPx;
        y += kTileDyPx;
        if (loadfolder(f) == -1) continue;
        if (x + kTileWidthPx >= kTileMaxXPx) {
            f->x1 = static_cast<int16_t>(kTileMaxXPx - kTileWidthPx);
            f->x2 = static_cast<int16_t>(kTileMaxXPx);
        } else {
            f->x1 = static_cast<int16_t>(x);
            f->x2 = static_cast<int16_t>(x + kTileWidthPx);
        }
        if (y + kTileHeightPx >= kTileMaxYPx) {
            f->y1 = static_cast<int16_t>(kTileMaxYPx - kTileHeightPx);
            f->y2 = static_cast<int16_t>(kTileMaxYPx);
        } else {
            f->y1 = static_cast<int16_t>(y);
            f->y2 = static_cast<int16_t>(y + kTileHeightPx);
        }
        if (savefolder(f) != 0) folder_not_saved(f);
        x = f->x1;
        y = f->y1;
    }
}

// Reads one waiting key of a menu of n entries whose captions entry gives: Up and Down (round
// the ends), Home and End move *light, the entry highlighted; Enter takes it, Esc closes the
// menu; a caption's first letter takes its entry, or, when several entries start with it,
// moves *light to the next of them. The entry taken, kKeyCancel, or kKeyNone.
template <typename Entry>
int16_t menu_key(int16_t n, const Entry& entry, int16_t* light) {
    if (n <= 0 || !pc::key_waiting()) return kKeyNone;
    const int c = pc::getch();
    const int16_t at = *light;
    if (c == kKeyExtended) {
        const int scan = pc::getch();
        if (scan == kScanUp) *light = at <= 0 ? static_cast<int16_t>(n - 1) : at - 1;
        if (scan == kScanDown) *light = at < 0 || at >= n - 1 ? 0 : at + 1;
        if (scan == kScanHome) *light = 0;
        if (scan == kScanEnd) *light = static_cast<int16_t>(n - 1);
        return kKeyNone;
    }
    if (c == kKeyEnterChar) return at >= 0 ? at : kKeyNone;
    if (c == kKeyEscChar) return kKeyCancel;
    if (c <= ' ' || c >= 0x80) return kKeyNone;
    const int letter = std::toupper(c);
    int16_t first = kNoEntry, count = 0, after = kNoEntry;
    for (int16_t i = 0; i < n; ++i) {
        if (key_letter(entry(i)) != letter) continue;
        ++count;
        if (first == kNoEntry) first = i;
        if (after == kNoEntry && i > at) after = i;
    }
    if (count == 1) return first;
    if (count > 1) *light = after != kNoEntry ? after : first;
    return kKeyNone;
}

} // namespace

int16_t popmenu(int16_t x00, int16_t y00, const char* const* opt, const char* const* hlp, int16_t w,
                int16_t n) {
    const auto entry = [opt](int i) { return opt != nullptr ? or_empty(opt[i]) : ""; };
    const auto help = [hlp](int i) { return hlp != nullptr ? or_empty(hlp[i]) : ""; };

    acfnt = bold;
    const int y2 = y00 + kEntryPitchPx * n + kPanelExtraPx;
    bony(x00, y00, x00 + w, y2, kFace, kRaised, kPanelDepthPx);
    rectagle(x00, y00, x00 + w, y2, kOutline);
    for (int16_t i = 0; i < n; ++i)
        text(x00 + kTextDxPx, y00 + kEntryPitchPx * i + kTextDyPx, kInk, entry(i));

    int16_t current = kNoEntry;
    // The entry the pointer was last seen on: the pointer moves the highlight only when it
    // comes onto another entry or leaves one, so that it does not undo what the keys did.
    int16_t pointed = kNoEntry;
    const auto light_up = [&](int16_t i) {
        if (current != kNoEntry) draw_entry(x00, y00, w, current, entry(current), false);
        draw_entry(x00, y00, w, i, entry(i), true);
        helpmsg(help(i));
        current = i;
    };
    mb = 0;
    pc::delay(kOpenWaitMs);
    int16_t keyed = kKeyNone;
    for (;;) {
        mouse();
        const int16_t under = entry_at(x00, y00, w, n);
        if (under != pointed) {
            pointed = under;
            if (under != kNoEntry && under != current) {
                light_up(under);
                pc::delay(kLightWaitMs);
            } else if (under == kNoEntry && current != kNoEntry) {
                draw_entry(x00, y00, w, current, entry(current), false);
                current = kNoEntry;
                helpmsg("");
            }
        }
        if (mb != 0) break;
        int16_t light = current;
        keyed = menu_key(n, entry, &light);
        if (light != current && light != kNoEntry) light_up(light);
        if (keyed != kKeyNone) break;
    }
    int16_t result;
    if (keyed != kKeyNone) {
        result = keyed; // an entry, or kKeyCancel (kNoEntry)
        if (result >= 0 && result != current) light_up(result);
    } else {
        result = mb != kLeftAlone ? kNoEntry : current;
    }
    // The press that closed the menu is used up here: the event loop must not see it again
    // as a press on whatever lies under the menu once it is repainted away.
    while (mb != 0) mouse();
    helpmsg("");
    return result;
}

int16_t foldermenu(int16_t fnc) {
    elog(">FolderMenu");
    if (active == nullptr || desk == nullptr || (fnc != kDeskMenu && fnc != kFolderMenu)) return 0;

    int16_t choice;
    if (fnc == kDeskMenu)
        choice =
            popmenu(kDeskPopXPx, kDeskPopYPx, kEntries, kHelps, kDeskPopWidthPx, kDeskMenuEntries);
    else
        choice = popmenu(static_cast<int16_t>(active->x2 - kFolderMenuDxPx),
                         static_cast<int16_t>(active->y1 + kFolderMenuDyPx), kEntries, kHelps,
                         kFolderMenuWidthPx, kFolderMenuEntries);

    FOLDER* const remembered = active;
    if (fnc == kDeskMenu) loadfolder(desk); // the desktop menu acts on the desktop

    switch (choice) {
    case kCreateObject:
        if (add_object(kProgIconFile, kProgIcon, kProgDes2, kProgPath, 0)) elog(">>CreateObj");
        break;
    case kCreateFolder:
        if (add_object(kFolderIconFile, kFolderIcon, kFolderDes2, rndfile(), kStFolder))
            elog(">>CreateFolder");
        break;
    case kArrange:
        arrange();
        elog(">>ArrangeIcons");
        break;
    case kTile:
        tile();
        elog(">>ArrangeFolders");
        break;
    case kReset: adeuvl(kByeReset); break;
    case kQuit: adeuvl(kByeQuit); break;
    default: break;
    }

    loadfolder(remembered);
    drwdesktop(desk);
    return 0;
}

int16_t getposavail(int16_t* xr, int16_t* yr, int16_t num) {
    const int w = active != nullptr ? active->x2 - active->x1 : 0;
    const int cols = w / kSlotWidthPx;
    int column = 0, row = 0;
    if (num > 0) {
        if (cols > 0) {
            column = num % cols;
            row = num / cols;
        } else {
            column = num; // no whole column fits: the column never comes back to 0
        }
    }
    const int margin = (w - cols * kSlotWidthPx) / 2;
    const int x = (column * kSlotWidthPx + margin + kSlotDxPx) / kGridStepPx * kGridStepPx;
    const int y = (row * kSlotHeightPx + kSlotDyPx) / kGridStepPx * kGridStepPx;
    if (xr != nullptr) *xr = static_cast<int16_t>(x);
    if (yr != nullptr) *yr = static_cast<int16_t>(y);
    return 0;
}
