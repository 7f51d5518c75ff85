// The shell's own globals.
#include "shell/globals.h"

uint8_t* tiny = nullptr;
