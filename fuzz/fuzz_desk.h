// What the fuzz targets of the shell share: the shell's message box answered at once (its
// first button, never waiting for a press), the drive, the fonts and the shell's records from
// the far heap once per process, and the desktop alone in the list for each input.
#pragma once

#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_fonts.h"

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/records.h"

#include <cstdint>
#include <cstring>

// The boxes of the shell (linked in with --wrap): answered at once.
extern "C" int16_t __wrap__Z8missatgePKcS0_S0_S0_(const char*, const char*, const char*,
                                                  const char*) {
    return 1;
}

namespace fuzzdesk {

// The drive and the fonts, and the object array and the desktop's record from the far heap.
inline void init() {
    fuzzdrive::drive();
    fuzzfonts::install();
    obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
    desk = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
    fuzzdrive::check(obj && desk, "no far memory for the shell's records");
}

// The desktop's record as start-up fills it, alone in the list and active, with no objects.
inline void desk_alone() {
    std::memset(desk, 0, sizeof *desk);
    desk->x2 = kDeskX2;
    desk->y2 = kDeskY2;
    std::strcpy(desk->file, kDeskFile);
    std::strcpy(desk->txt, kDeskTitle);
    grp = active = desk;
    nobj = 0;
}

} // namespace fuzzdesk
