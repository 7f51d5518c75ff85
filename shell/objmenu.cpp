// The object menu and deleting objects. objmenu opens a three-entry menu beside the object
// (open or launch it, edit its properties, delete it), kept inside the desktop. delobj asks
// first when the configuration says so; a folder object is refused while its window is open or
// while it holds other folders, and otherwise takes its folder file with it. The folder is
// saved without the object before any file goes, so a save that fails leaves both the folder
// file and the object's own file as they were. The object deleted then goes to the
// wastebasket (a folder object's file with it), from where Ctrl+Z brings it back; a delete in
// the wastebasket's own window deletes for good.
#include "shell/objmenu.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "shell/elog.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/module.h"
#include "shell/wastebasket.h"
#include "toolkit/mouse.h"

#include <cstring>

namespace {

// The menu: 130 pixels wide, three entries, opened right of the icon and above it, and kept
// inside the desktop (its right edge 130 in, its bottom 65 up).
constexpr int kMenuDxPx = 32;
constexpr int kMenuDyPx = -45;
constexpr int16_t kMenuWidthPx = 130;
constexpr int kMenuHeightPx = 65;
constexpr int16_t kMenuEntries = 3;
constexpr uint32_t kMenuWaitMs = 200;
constexpr const char* kMenuHelp = "Escriptori";

// The entries, and what each does.
enum Entry : int16_t { kEntryOpen = 0, kEntryProperties = 1, kEntryDelete = 2 };
constexpr const char* kOpenEntry = "Open";
constexpr const char* kLaunchEntry = "Launch";
constexpr const char* kOpenHelp = "Open folder";
constexpr const char* kLaunchHelp = "Launch this program";
constexpr const char* kPropertiesEntry = "Properties";
constexpr const char* kPropertiesHelp = "Modify object properties";
constexpr const char* kDeleteEntry = "Delete";
constexpr const char* kDeleteHelp = "Delete object";

// The boxes of deleting.
constexpr const char* kSureText1 = "Are you sure you";
constexpr const char* kSureText2 = "want to delete this object ?";
constexpr const char* kSureYes = "Delete";
constexpr const char* kSureNo = "Cancel";
constexpr const char* kRefusedText = "You can't delete this folder.";
constexpr const char* kOpenText = "It's open !";
constexpr const char* kHoldsText = "It contains another folders !";

// What a look inside a folder object's file found.
enum class Inside : uint8_t {
    NoFolders,  // read whole: it holds no folder object (the file may go)
    Folders,    // it holds a folder object: refused
    NotAFolder, // it is not a folder file (or would not open): the object goes, the file stays
    NotLooked,  // no memory for the look, or the active folder could not be read back: nothing
};

// True when n indexes an object of the active folder.
bool object_ok(int16_t n) {
    return obj != nullptr && active != nullptr && n >= 0 && n < nobj && n < kMaxObjects;
}

// Opens a window record for folder object n on top of the list, loads its objects to see
// whether one is a folder, then closes the record again and loads the active folder back.
Inside look_inside(int16_t n) {
    FOLDER* const remembered = active;
    FOLDER* const below = grp;
    folderset(n);
    if (grp == below) return Inside::NotLooked; // no memory: folder_push has said so
    FOLDER* const temp = grp;
    active = temp;
    Inside found = Inside::NotAFolder;
    if (loadfolder(temp) == 0) {
        found = Inside::NoFolders;
        for (int16_t i = 0; i < nobj && i < kMaxObjects; ++i)
            if (obj[i].st & kStFolder) found = Inside::Folders;
    }
    grp = temp->bef;
    grp->next = nullptr;
    pc::farfree(temp);
    active = remembered;
    // The objects in obj must be the active folder's again before anything is saved.
    if (loadfolder(remembered) != 0) return Inside::NotLooked;
    return found;
}

// Takes object n out of obj and saves the active folder; when the save fails the object is put
// back, the file is as it was, and the user is told. True once saved.
bool remove_and_save(int16_t n) {
    const OBJECTE gone = obj[n];
    const size_t later = static_cast<size_t>(nobj - n - 1);
    std::memmove(&obj[n], &obj[n + 1], later * sizeof(OBJECTE));
    --nobj;
    if (savefolder(active) == 0) return true;
    std::memmove(&obj[n + 1], &obj[n], later * sizeof(OBJECTE));
    obj[n] = gone;
    ++nobj;
    folder_not_saved(active);
    return false;
}

} // namespace

int16_t objmenu(int16_t n) {
    elog(">ObjectMenu");
    if (!object_ok(n) || desk == nullptr) return 0;
    const OBJECTE& o = obj[n];
    int x = active->x1 + o.x + kMenuDxPx;
    int y = active->y1 + o.y + kMenuDyPx;
    if (desk->x2 <= x + kMenuWidthPx) x = desk->x2 - kMenuWidthPx;
    if (desk->y1 >= y) y = desk->y1;
    if (desk->y2 <= y + kMenuHeightPx) y = desk->y2 - kMenuHeightPx;

    const bool folder = (o.st & kStFolder) != 0;
    const char* const opt[kMenuEntries] = {folder ? kOpenEntry : kLaunchEntry, kPropertiesEntry,
                                           kDeleteEntry};
    const char* const hlp[kMenuEntries] = {folder ? kOpenHelp : kLaunchHelp, kPropertiesHelp,
                                           kDeleteHelp};
    helpmsg(kMenuHelp);
    mb = 0;
    pc::delay(kMenuWaitMs);
    const auto menu_x = static_cast<int16_t>(x), menu_y = static_cast<int16_t>(y);
    switch (popmenu(menu_x, menu_y, opt, hlp, kMenuWidthPx, kMenuEntries)) {
    case kEntryOpen: execobj(n, 0); break;
    case kEntryProperties: props(n, menu_x, menu_y); break;
    case kEntryDelete: delobj(n); break;
    default: break;
    }
    return 0;
}

int16_t delobj(int16_t n) {
    elog(">DeletingObject");
    if (!object_ok(n)) return 0;
    if (cfg.chk[kChkDelete] == 0 && missatge(kSureText1, kSureText2, kSureYes, kSureNo) == 0)
        return 0;

    // A folder object's file, when its pth names one in the shell's directory: a pth naming
    // anything else (another directory, a bad name) never makes a file go, only the object;
    // nor does one naming the wastebasket's own file, which is no folder of the user's.
    char file[kFolderFileBytes] = "";
    bool file_goes = false;
    if ((obj[n].st & kStFolder) && folder_file_of(obj[n].pth, file) && !waste_is(file)) {
        if (folder_find(file) != nullptr) {
            missatge(kRefusedText, kOpenText, kOk, nullptr);
            return 0;
        }
        switch (look_inside(n)) {
        case Inside::Folders: missatge(kRefusedText, kHoldsText, kOk, nullptr); return 0;
        case Inside::NotLooked: return 0;
        case Inside::NotAFolder: break;
        case Inside::NoFolders: file_goes = true; break;
        }
    }

    const OBJECTE gone = obj[n];
    if (!remove_and_save(n)) return 0;
    if (waste_is(active->file)) {
        waste_purge(gone); // for good: its folder file in the wastebasket goes with it
        return 0;
    }
    // Kept in the wastebasket; a file that cannot be moved there goes as a plain delete takes
    // it (already missing or read-only: the object is gone all the same).
    waste_put(gone, active->file, n, file_goes ? file : nullptr);
    return 0;
}
