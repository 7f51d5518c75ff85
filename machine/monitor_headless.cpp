// The headless monitor: no window, nothing shown, no input of its own; it never closes.
#include "machine/monitor.h"

namespace machine {

namespace {

bool headless_open(Monitor&) {
    return true;
}

void headless_present(Monitor&) {}

// Nothing to wait for: the console's own wait paces the machine's loop.
bool headless_pump(Monitor&, int) {
    return true;
}

void headless_close(Monitor&) {}

constexpr MonitorOps kHeadlessOps = {headless_open, headless_present, headless_pump,
                                     headless_close};

} // namespace

Monitor monitor_headless() {
    Monitor m;
    m.ops = &kHeadlessOps;
    return m;
}

} // namespace machine
