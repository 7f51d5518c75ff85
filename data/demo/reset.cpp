// RESET.EXE [warm|cold] of the demo drive: restarts the PC, warm (the default) or cold.
#include "pc/exec.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

int main(int argc, char** argv) {
    bool warm = true;
    if (argc > 1) {
        if (strcasecmp(argv[1], "cold") == 0) {
            warm = false;
        } else if (strcasecmp(argv[1], "warm") != 0) {
            std::fprintf(stderr, "RESET: say WARM or COLD\n");
            return 1;
        }
    }
    std::printf("Restarting the PC (%s)...\n", warm ? "warm" : "cold");
    std::fflush(stdout);
    if (!pc::machine_restart(warm)) {
        std::fprintf(stderr, "RESET: there is no machine to restart here\n");
        return 1;
    }
    return 0;
}
