// The BIOS keyboard buffer, the shift flags, DOS one-key input, and the console's key input.
#include "pc/keyboard.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/internal.h"

#include <cstring>
#include <unistd.h>

namespace pc {

namespace {

constexpr useconds_t kKeyWaitIdleUs = 1000;

// The extended key waiting for getch's second call, per process (as DOS keeps it per program).
int g_pending_scan = -1;

// What a terminal sends for the extended keys, by scan code.
struct TerminalKey {
    uint8_t scan;
    const char* bytes;
};
constexpr TerminalKey kTerminalKeys[] = {
    {0x48, "\x1b[A"},   {0x50, "\x1b[B"},   {0x4D, "\x1b[C"},   {0x4B, "\x1b[D"},
    {0x47, "\x1b[H"},   {0x4F, "\x1b[F"},   {0x49, "\x1b[5~"},  {0x51, "\x1b[6~"},
    {0x52, "\x1b[2~"},  {0x53, "\x1b[3~"},  {0x3B, "\x1bOP"},   {0x3C, "\x1bOQ"},
    {0x3D, "\x1bOR"},   {0x3E, "\x1bOS"},   {0x3F, "\x1b[15~"}, {0x40, "\x1b[17~"},
    {0x41, "\x1b[18~"}, {0x42, "\x1b[19~"}, {0x43, "\x1b[20~"}, {0x44, "\x1b[21~"},
};

bool is_extended(uint16_t code) {
    uint8_t lo = code & 0xFF;
    return lo == 0x00 || lo == 0xE0;
}

} // namespace

namespace detail {

bool bios_key_push_locked(Board& b, uint16_t code) {
    Keyboard& k = b.kbd;
    if (k.count >= kKeyBufferSize) return false;
    k.buf[(k.head + k.count) % kKeyBufferSize] = code;
    ++k.count;
    return true;
}

bool console_key_push_locked(Board& b, uint16_t code) {
    char one[2] = {static_cast<char>(code & 0xFF), 0};
    const char* bytes = one;
    if (is_extended(code)) {
        bytes = nullptr;
        for (const TerminalKey& t : kTerminalKeys)
            if (t.scan == (code >> 8)) bytes = t.bytes;
        if (!bytes) return true; // a key a terminal has no bytes for is dropped
    }
    ConsoleIn& c = b.con_in;
    size_t n = std::strlen(bytes);
    if (c.count + n > kConsoleInBytes) return false;
    for (size_t i = 0; i < n; ++i)
        c.buf[(c.head + c.count++) % kConsoleInBytes] = static_cast<uint8_t>(bytes[i]);
    return true;
}

} // namespace detail

bool key_waiting() {
    clock_poll();
    return board().kbd.count > 0;
}

uint16_t key_read() {
    Board& b = board();
    for (;;) {
        {
            detail::BoardLock lock(b);
            Keyboard& k = b.kbd;
            if (k.count > 0) {
                uint16_t code = k.buf[k.head];
                k.head = static_cast<uint8_t>((k.head + 1) % kKeyBufferSize);
                --k.count;
                return code;
            }
        }
        // On the virtual clock, with nothing queued, give whoever queues input a moment of
        // wall time instead of racing the clock ahead.
        if (clock_is_virtual() && events_pending() == 0) usleep(kKeyWaitIdleUs);
        if (clock_is_virtual())
            clock_poll();
        else
            delay(1);
    }
}

uint8_t key_shift() {
    return board().kbd.shift;
}

void key_flush() {
    Board& b = board();
    detail::BoardLock lock(b);
    b.kbd.head = 0;
    b.kbd.count = 0;
    g_pending_scan = -1;
}

int getch() {
    if (g_pending_scan >= 0) {
        int scan = g_pending_scan;
        g_pending_scan = -1;
        return scan;
    }
    uint16_t code = key_read();
    if (is_extended(code)) {
        g_pending_scan = code >> 8;
        return 0;
    }
    return code & 0xFF;
}

bool kbhit() {
    return g_pending_scan >= 0 || key_waiting();
}

bool key_push(uint16_t code) {
    Board& b = board();
    detail::BoardLock lock(b);
    return detail::bios_key_push_locked(b, code);
}

void key_set_shift(uint8_t flags) {
    Board& b = board();
    detail::BoardLock lock(b);
    b.kbd.shift = flags;
}

} // namespace pc
