// The setup module's configuration file: "setup.cfg", the CONFIG record read and written whole.
// Kept apart from the module's entry so that other builds (the fuzz targets) can read it too.
#pragma once

#include "shell/records.h"

namespace vl9setup {

// The configuration file, in the shell's directory.
constexpr const char* kConfigFile = "setup.cfg";

// Reads "setup.cfg" into *c: what the file holds (a short file leaves the rest zero), every
// text field ended within itself. Leaves *c all zeros when there is no file.
void cfg_read(CONFIG* c);
// Writes c whole as "setup.cfg", through a scratch file put in its place in one step, so that
// a failed write leaves the old file as it was: true when every byte reached it.
bool cfg_write(const CONFIG& c);

} // namespace vl9setup
