// The shell's own globals, shared by its parts and, through the routine table, its modules.
#pragma once

#include "toolkit/font.h"

#include <cstdint>

// Bytes of the small font table that tiny points to.
constexpr int kTinyFontBytes = kFontBytes;

// The small font of help lines and object descriptions (kTinyFontBytes); null until start-up
// loads it.
extern uint8_t* tiny;
