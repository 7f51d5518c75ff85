// The monitor: what shows the board's screen and turns a person's input into the board's
// state. Two implementations share this record: an SDL2 window and a headless twin with no
// window. SDL types never leave the SDL implementation.
#pragma once

namespace machine {

struct Monitor;

// What every monitor does.
struct MonitorOps {
    // Opens it; false, with a message on standard error, when it cannot.
    bool (*open)(Monitor& m);
    // Shows the board's screen if it changed since the last call (the driver's pointer drawn
    // over it while its hide counter is 0).
    void (*present)(Monitor& m);
    // Waits up to wait_ms for input and turns it into board state (mouse, buttons, keys,
    // Ctrl). False once the person closed the window.
    bool (*pump)(Monitor& m, int wait_ms);
    // Closes it.
    void (*close)(Monitor& m);
};

// One monitor: its operations and the implementation's own state.
struct Monitor {
    const MonitorOps* ops = nullptr;
    void* impl = nullptr;
    bool full_screen = false; // start in full screen (F11 toggles)
};

// A monitor with an SDL2 window.
Monitor monitor_sdl();
// A monitor with no window: presents nothing, has no input of its own.
Monitor monitor_headless();

} // namespace machine
