// The shell's own globals.
#include "shell/globals.h"

uint8_t* tiny = nullptr;

// Null at first, so objfind and sendhost test it before indexing.
OBJECTE* obj = nullptr;
int16_t nobj = 0;

FOLDER* desk = nullptr;
FOLDER* grp = nullptr;
FOLDER* active = nullptr;

CONFIG cfg{};

WINDOW wa{};
GBUTTON g1{}, g2{}, g3{};

// Not 0, which is the first object's index.
int16_t sel = -1;
FOLDER* selfol = nullptr;
int16_t tabn = 0;
