// MEM: the conventional memory of the session, as the board's budget counts it: its size, what
// the programs hold and what is free, and the largest program that could start.
#include "dos/doslib.h"

#include "pc/arena.h"
#include "pc/board.h"

#include <cstdio>

namespace {

constexpr uint32_t kKib = 1024;

} // namespace

// Runs MEM.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (!a.switches.empty() || !a.words.empty()) {
        dos::line("Invalid parameter", 2);
        return dos::kExitError;
    }
    const uint32_t total = pc::board().arena.budget, free_bytes = pc::farcoreleft();
    const uint32_t used = total >= free_bytes ? total - free_bytes : 0;
    char buf[96];
    dos::line("");
    dos::line("Memory Type        Total  =   Used  +   Free");
    dos::line("----------------  -------   -------   -------");
    std::snprintf(buf, sizeof buf, "Conventional      %6uK   %6uK   %6uK", total / kKib,
                  used / kKib, free_bytes / kKib);
    dos::line(buf);
    dos::line("");
    std::snprintf(buf, sizeof buf, "Largest executable program size     %6uK (%u bytes)",
                  free_bytes / kKib, free_bytes);
    dos::line(buf);
    dos::line("");
    return dos::kExitOk;
}
