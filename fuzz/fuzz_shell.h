// What the targets that run the shell's own routines share: the drive and the fonts made, the
// object array and the desktop's record from the far heap (at initialisation), and the desktop
// made the only open folder again before an input.
#pragma once

#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_fonts.h"

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/records.h"

#include <cstring>

namespace fuzzshell {

// The drive, the fonts, obj and desk (for LLVMFuzzerInitialize).
inline void begin() {
    fuzzdrive::drive();
    fuzzfonts::install();
    obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
    desk = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
    fuzzdrive::check(obj && desk, "no far memory for the shell's records");
}

// The desktop alone in the list and active, on MAIN.GRP, no objects in memory.
inline void desk_alone() {
    std::memset(desk, 0, sizeof *desk);
    desk->x2 = kDeskX2;
    desk->y2 = kDeskY2;
    std::strcpy(desk->file, kDeskFile);
    std::strcpy(desk->txt, kDeskTitle);
    grp = active = desk;
    nobj = 0;
}

} // namespace fuzzshell
