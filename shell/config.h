// The configuration ("SETUP.CFG", read into cfg) and the saved list of open windows
// ("ENVIRON."), which brings the same windows back at the next start.
#pragma once

#include <cstdint>

constexpr const char* kConfigFile = "SETUP.CFG";
constexpr const char* kEnvironFile = "ENVIRON.";

// Reads SETUP.CFG into cfg and packs the window colours, or applies the defaults. 0.
int16_t getconfig();
// Tells the user the configuration is missing and applies the defaults.
void setconfig();
// Writes ENVIRON. from the open folders after the desktop, bottom to top, replacing the old
// file only once the new one is whole: 0, or -1 (with a box; the old file kept) when it could
// not.
int16_t save_env();
// Appends the folders recorded in ENVIRON. to the list (grp ends on the last): 0, or -1 when
// the file does not exist.
int16_t load_env();
