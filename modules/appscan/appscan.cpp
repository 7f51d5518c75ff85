// APPSCAN.VLM, the application search: looks through a fixed drive for the programs that
// "APPS.INF" knows, lets the user confirm each one found, puts an object for each confirmed
// program into a new folder file and adds a "Found" / "Applications" folder object for it to
// the desktop ("main.grp"). It draws through the shell's routine table; its files and the
// drive walk use its own DOS services.
//
// Its files ("APPS.INF", "found.app", "main.grp") are read and written by files.cpp.
#include "modules/appscan/files.h"
#include "modules/appscan/walk.h"
#include "modules/lib/vlm.h"
#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "pc/video.h"
#include "shell/records.h"
#include "toolkit/param.h"

#include <initializer_list>
#include <string>

namespace vlm {
namespace {

using namespace apps;
using herencia::Entry;

// The entries the search binds, exactly its row of the table.
constexpr std::initializer_list<Entry> kBound = {Entry::igraph,    Entry::i2a,      Entry::settpar,
                                                 Entry::nextpar,   Entry::asktpar,  Entry::loadicn,
                                                 Entry::mouse_beg, Entry::mouse_on, Entry::openpar,
                                                 Entry::closepar,  Entry::missatge};
static_assert(kBound.size() == 11, "the search binds eleven entries");

// Drives as the removable query counts them (1 = A:).
constexpr int kDriveC = 3;
constexpr int kDriveD = 4;
constexpr int kRemovableFixed = 1;

// Makes a fixed drive (1 = A:) the current drive: 0, or -1 for a removable, missing or CD-ROM
// drive.
int16_t chgdrive(int drive) {
    if (pc::dos_ioctl_removable(drive) != kRemovableFixed) return -1;
    if (pc::dos_setdrive(drive - 1) != 0) return -1;
    return 0;
}

// The search from start to end; the exit code.
int run() {
    init_sys(kBound);
    igraph(pc::kModeGraphics);
    mouse_beg();
    mouse_on();

    g_apps.names = static_cast<char*>(pc::farmalloc(kNameTableBytes));
    g_apps.descs = static_cast<char*>(pc::farmalloc(kDescTableBytes));
    if (!g_apps.names || !g_apps.descs) {
        missatge("Not enough memory", "to run appscan", kQuit, nullptr);
        adeu(kExitNoMemory);
    }
    loadfiles();
    const int16_t found = openpar(kFoundFile, kParWrite);
    if (found < 0) fail("I can't write found.app", "in Volpane's directory");
    char here[pc::kDosPathBytes] = "";
    pc::dos_getcwd(here, sizeof here);
    const int here_drive = pc::dos_getdrive();

    int drive = kDriveC;
    do {
        drive = missatge("Which disk drive do you", "want VL9 to search in ?", "C:", "D:") == 1
                    ? kDriveC
                    : kDriveD;
    } while (chgdrive(drive) != 0);
    const char root[] = {static_cast<char>('A' + drive - 1), ':', '\\', 0};
    appscan::WalkResult walk;
    appscan::walk_drive(root, g_apps.set, walk);
    pc::dos_setdrive(here_drive);
    pc::dos_chdir(here);

    for (const appscan::Match& m : walk.found)
        if (settpar(found, m.dir.c_str(), m.name.c_str()) != 0)
            fail("I can't write found.app", "The disk may be full");
    if (closepar(found) != 0) fail("I can't write found.app", "The disk may be full");
    if (walk.found.empty()) {
        missatge("I have not found any application", "in your hard disk", kQuit, nullptr);
        adeu(kExitNothing);
    }
    if (missatge("I've found some applications", "in your hard disk", " Install them ", kQuit) == 0)
        adeu(kExitNothing);
    return install();
}

} // namespace
} // namespace vlm

VLM_ENTRY {
    vlm::apps::adeu(vlm::run());
}
