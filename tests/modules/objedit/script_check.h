// What the checkers of the properties scripts share: the run's drive and snapshots, the objects
// of the desktop's folder file as the run left it and as the demo drive has it, and an object's
// bytes for whole-record comparisons.
#pragma once

#include "shell/records.h"
#include "tests/shell/session/drive_check.h"

#include <cstddef>
#include <string>

#ifndef SCRIPT_WORK
#error "SCRIPT_WORK names the script's run"
#endif

namespace objeditscript {

using namespace drivecheck;

inline const Run kRun{SCRIPT_WORK};

// Object i of a folder file (all zero when it has none).
inline OBJECTE object_of(const Folder& f, size_t i) {
    OBJECTE o{};
    if (i < f.objects.size()) o = f.objects[i];
    return o;
}

inline std::string bytes_of(const OBJECTE& o) {
    return std::string(reinterpret_cast<const char*>(&o), sizeof o);
}

// MAIN.GRP as the demo drive has it, and as the run left it.
inline Folder demo_desk() {
    return read_folder(fs::path(VOLPANE_DATA_DIR) / "MAIN.GRP");
}
inline Folder desk() {
    return read_folder(kRun.volpane_file("MAIN.GRP"));
}

} // namespace objeditscript
