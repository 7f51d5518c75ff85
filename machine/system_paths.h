// Where vpc finds the files it puts on the PC's drives: beside its own executable when it is
// installed (bin/vpc with libexec/volpane and share/volpane), else in the build that made it.
#pragma once

#include "machine/built_files.h"

#include <string>

namespace machine {

// The installation's prefix (the folder above bin/), or "" when vpc runs from its build.
const std::string& install_prefix();
// The host path of a system program of the list, or "" when the build has none.
std::string system_program_path(const built::BuiltFile& f);
// The command interpreter.
std::string command_path();
// The folder of the compiled fonts, icon libraries and desktop files.
std::string data_dir();
// The folder of the demo drive's sources (AUTOEXEC.BAT, the files of C:\DEMO).
std::string demo_source_dir();
// The demo PC's D: drive, or "" when there is none.
std::string demo_d_drive_dir();

} // namespace machine
