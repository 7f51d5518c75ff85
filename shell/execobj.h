// Opening and launching objects.
#pragma once

#include <cstdint>

// Opens object n of the active folder (f nonzero: the press animation first). A folder object
// opens as the new top window and becomes active: 0, or -1 when its window is already open. A
// program is launched (exec_dos), after "Launch this object ?" when cfg.chk[0] is 0: 0.
int16_t execobj(int16_t n, int16_t f);
