// VOLPANE.EXE: the desktop shell. "volpane vl" runs the desktop, "volpane install" installs it.
#include "shell/startup.h"

int main(int narg, char** arg) {
    return vlmain(narg, arg);
}
