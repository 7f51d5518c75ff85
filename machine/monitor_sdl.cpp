// The SDL2 monitor: placeholder until the window is written.
#include "machine/monitor.h"

#include <cstdio>

namespace machine {

namespace {

bool sdl_open(Monitor&) {
    std::fprintf(stderr, "vpc: this build has no window yet\n");
    return false;
}
void sdl_present(Monitor&) {}
bool sdl_pump(Monitor&, int) {
    return false;
}
void sdl_close(Monitor&) {}

const MonitorOps kSdlOps = {sdl_open, sdl_present, sdl_pump, sdl_close};

} // namespace

Monitor monitor_sdl() {
    Monitor m;
    m.ops = &kSdlOps;
    return m;
}

} // namespace machine
