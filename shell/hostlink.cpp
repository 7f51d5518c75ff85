// The desktop and the host's. autolaunch takes the object the machine was started for
// (`vpc --launch`), finds it among the folders, opens its folder's window when it is not the
// desktop and opens or launches it as a double click does. sendhost is Ctrl+L: a menu of the
// two places a launcher can go on the host, then the request to the machine, which writes
// the launcher (the shell never touches the host), and a box with what it answered.
#include "shell/hostlink.h"

#include "pc/dosenv.h"
#include "pc/hostlink.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/wastebasket.h"
#include "toolkit/mouse.h"

#include <cstdio>
#include <cstring>

namespace {

using shell::field_set;
using shell::same_name;

// A path from the machine: one byte more than any object's path, so a longer one is told
// apart from one that fits.
constexpr int kAskedBytes = kObjPthBytes + 1;

constexpr const char* kNotFoundText = "I can't find this object";
constexpr const char* kTooLongText = "Its path is too long";
constexpr const char* kNotWrittenText = "I can't write the launcher";

// The menu of Ctrl+L, right of the icon and above it, kept inside the desktop.
constexpr int kMenuDxPx = 32;
constexpr int kMenuDyPx = -45;
constexpr int16_t kMenuWidthPx = 150;
constexpr int kMenuHeightPx = 45;
constexpr int16_t kMenuEntries = 2;
constexpr const char* kEntries[kMenuEntries] = {"Desktop launcher", "Menu launcher"};
constexpr const char* kEntryHelps[kMenuEntries] = {"A launcher on the host's desktop",
                                                   "A launcher in the host's menu"};

// The line of a folder window's title: the folder object's two description lines.
void title_of(const OBJECTE& o, char* title) {
    std::snprintf(title, kFolderTitleBytes, "%.*s %.*s", kObjDesBytes - 1, o.des1, kObjDesBytes - 1,
                  o.des2);
}

// True when object o is the one asked for: its path, or the folder file both name.
bool is_wanted(const OBJECTE& o, const char* want, const char* want_file) {
    if (same_name(o.pth, want)) return true;
    if (!(o.st & kStFolder) || !want_file[0]) return false;
    char file[kFolderFileBytes];
    return folder_file_of(o.pth, file) && same_name(file, want_file);
}

// The folders of a search, in the order they are read.
struct Walk {
    OBJPLACE f[kFindMaxFolders];
    int n;
};

// Adds a folder file to the walk unless it is in it already or the walk is full.
void walk_add(Walk& w, const char* file, const char* title) {
    if (w.n >= kFindMaxFolders) return;
    for (int i = 0; i < w.n; ++i)
        if (same_name(w.f[i].file, file)) return;
    field_set(w.f[w.n].file, file);
    field_set(w.f[w.n].title, title);
    w.f[w.n].n = -1;
    ++w.n;
}

} // namespace

int16_t objfind(const char* want, OBJPLACE* p) {
    if (!want || !want[0] || !p || !obj || !desk) return -1;
    char want_file[kFolderFileBytes];
    if (!folder_file_of(want, want_file)) want_file[0] = 0;
    FOLDER* const remembered = active;
    static Walk w; // 3 KB: kept off the stack
    w.n = 0;
    walk_add(w, desk->file, desk->txt);
    int16_t found = -1;
    for (int k = 0; k < w.n && found < 0; ++k) {
        // Only files that are there: a search creates no folder file.
        if (waste_is(w.f[k].file) || !shell::file_exists(w.f[k].file)) continue;
        FOLDER look{};
        field_set(look.file, w.f[k].file);
        field_set(look.txt, w.f[k].title);
        if (folder_load_quiet(&look) != 0) continue;
        for (int16_t i = 0; i < nobj && i < kMaxObjects; ++i) {
            if (is_wanted(obj[i], want, want_file)) {
                *p = w.f[k];
                p->n = i;
                found = 0;
                break;
            }
            char file[kFolderFileBytes], title[kFolderTitleBytes];
            if ((obj[i].st & kStFolder) && folder_file_of(obj[i].pth, file)) {
                title_of(obj[i], title);
                walk_add(w, file, title);
            }
        }
    }
    // The active folder's objects and status-bar panels back, as they were before the walk.
    if (remembered) folder_load_quiet(remembered);
    active = remembered;
    return found;
}

int16_t autolaunch() {
    char asked[kAskedBytes];
    if (pc::dos_getenv(pc::kLaunchEnvName, asked, sizeof asked) != 0) return 0;
    pc::dos_setenv(pc::kLaunchEnvName, nullptr); // asked once: a restart of the shell does not
    if (!asked[0]) return 0;
    elog(">LaunchAsked");
    if (std::strlen(asked) >= static_cast<size_t>(kObjPthBytes)) {
        missatge(kNotFoundText, kTooLongText, kOk, nullptr);
        drwdesktop(desk);
        return 0;
    }
    OBJPLACE p;
    if (objfind(asked, &p) != 0) {
        missatge(kNotFoundText, asked, kOk, nullptr);
        drwdesktop(desk);
        return 0;
    }
    // The object's folder: the desktop, a window open already, or a new top window.
    FOLDER* f = same_name(p.file, desk->file) ? desk : folder_find(p.file);
    if (!f) f = folder_push("I can't open new folder", p.title, p.file);
    if (!f) {
        drwdesktop(desk);
        return 0;
    }
    active = f;
    drwdesktop(desk); // the folder on top, its objects in obj
    if (p.n < nobj) {
        // The press animation too when the icon is drawn (not behind "Etc...").
        execobj(p.n, obj_fits(active, obj[p.n]) ? 1 : 0);
        drwdesktop(desk);
    }
    return 0;
}

int16_t sendhost(int16_t n) {
    if (!obj || !active || !desk || n < 0 || n >= nobj || n >= kMaxObjects) return -1;
    elog(">HostLauncher");
    OBJECTE o = obj[n];
    shell::end_fields(o);
    // The wastebasket's objects are deleted ones: no start-up finds them there.
    if (waste_is(active->file)) {
        missatge(kNotWrittenText, "Its object is in the wastebasket", kOk, nullptr);
        return -1;
    }
    int x = active->x1 + o.x + kMenuDxPx;
    int y = active->y1 + o.y + kMenuDyPx;
    if (desk->x2 <= x + kMenuWidthPx) x = desk->x2 - kMenuWidthPx;
    if (desk->y1 >= y) y = desk->y1;
    if (desk->y2 <= y + kMenuHeightPx) y = desk->y2 - kMenuHeightPx;
    helpmsg("A launcher for the host");
    mb = 0;
    const int16_t place = popmenu(static_cast<int16_t>(x), static_cast<int16_t>(y), kEntries,
                                  kEntryHelps, kMenuWidthPx, kMenuEntries);
    drwdesktop(desk);
    if (place < 0) return -1;

    pc::HostLauncher l{};
    l.place = place == 0 ? pc::HostPlace::Desktop : pc::HostPlace::Menu;
    field_set(l.pth, sizeof l.pth, o.pth);
    field_set(l.des1, sizeof l.des1, o.des1);
    field_set(l.des2, sizeof l.des2, o.des2);
    static_assert(sizeof l.icon == sizeof o.dat, "the icon goes whole");
    std::memcpy(l.icon, o.dat, sizeof l.icon);
    char answer[pc::kLauncherAnswerBytes];
    const int16_t r = pc::host_launcher(l, answer, sizeof answer);
    missatge(r == 0 ? "Launcher written" : kNotWrittenText, answer, kOk, nullptr);
    return r == 0 ? 0 : -1;
}
