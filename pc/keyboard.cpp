// The BIOS keyboard buffer, the shift flags, DOS one-key input, and the console's key input.
#include "pc/keyboard.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/internal.h"
#include "pc/termkeys.h"
#include "pc/video.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace pc {

namespace {

constexpr useconds_t kKeyWaitIdleUs = 1000;
constexpr uint8_t kGreyKeyMark = 0xE0; // the ascii byte of a grey key beside its scan code

// The extended key waiting for getch's second call, per process (as DOS keeps it per program).
int g_pending_scan = -1;

// A key with no character of its own: ascii 0, or 0xE0 beside a scan code (the grey keys of an
// enhanced keyboard). 0xE0 with scan code 0 is the character alpha, typed with Alt and the
// keypad or as text.
bool is_extended(uint16_t code) {
    uint8_t lo = code & 0xFF;
    return lo == 0x00 || (lo == kGreyKeyMark && (code >> 8) != 0);
}

// The console's input (text mode): the process's standard input, as a terminal sends it.

constexpr int kEscWaitMs = 25;         // how long the rest of an escape sequence may take
constexpr int kConsoleStepMs = 1;      // a waiting getch looks at the console this often
constexpr int kConsoleRestStepMs = 15; // the same on the real clock: the console's input wakes
                                       // it at once, the step only delivers what fell due
constexpr size_t kUnreadBytes = 32;    // bytes read ahead and not yet handed out
constexpr size_t kUtf8SequenceMaxBytes = 4;
constexpr int kConsoleNone = -1;   // nothing arrived in time
constexpr int kConsoleClosed = -2; // end of input

uint8_t g_unread[kUnreadBytes];
int g_empty_kbhits = 0; // kbhit's asks in a row that found nothing (real clock, text mode)
size_t g_unread_n = 0;

// Puts bytes back in front of what is still unread.
void unread(const char* bytes, size_t n) {
    n = n < kUnreadBytes - g_unread_n ? n : kUnreadBytes - g_unread_n;
    std::memmove(g_unread + n, g_unread, g_unread_n);
    std::memcpy(g_unread, bytes, n);
    g_unread_n += n;
}

bool console_ready(int wait_ms) {
    if (g_unread_n > 0) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, wait_ms) > 0;
}

// One byte of the console's input: waits wait_ms (forever when negative). Waiting forever
// is an input read every millisecond, so that the clock moves and the session can go idle
// while a program of the system waits for a key at the prompt.
int console_byte(int wait_ms) {
    if (g_unread_n > 0) {
        uint8_t c = g_unread[0];
        std::memmove(g_unread, g_unread + 1, --g_unread_n);
        return c;
    }
    if (wait_ms >= 0) {
        if (!console_ready(wait_ms)) return kConsoleNone;
    } else if (clock_is_virtual()) {
        while (!console_ready(kConsoleStepMs)) clock_poll();
    } else {
        // On the real clock the wait sleeps in poll(), which the console's input ends at once;
        // the reads between the steps must not rest on the board instead.
        while (!console_ready(kConsoleRestStepMs)) detail::clock_poll_busy();
    }
    uint8_t c;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return kConsoleClosed;
    }
}

// After an Esc: the rest of a known sequence gives its extended key (0, then the scan code);
// anything else leaves the Esc a key of its own and the bytes after it unread.
int console_escape() {
    char seq[kTermKeyMaxBytes] = {0x1B};
    size_t n = 1;
    for (;;) {
        uint8_t scan = 0;
        TermKeyMatch m = termkey_match(seq, n, scan);
        if (m == TermKeyMatch::Whole) {
            g_pending_scan = scan;
            return 0;
        }
        int b =
            m == TermKeyMatch::Partial && n < sizeof seq ? console_byte(kEscWaitMs) : kConsoleNone;
        if (b < 0) {
            unread(seq + 1, n - 1);
            return 0x1B;
        }
        seq[n++] = static_cast<char>(b);
    }
}

// After the lead byte of a UTF-8 sequence: the code page 437 byte of the character ('?' when
// the code page has not got it); a byte that starts no whole sequence is a key of its own
// (a terminal that sends code page 437 as it is), the bytes after it left unread.
int console_utf8(uint8_t lead) {
    size_t need = utf8_sequence_bytes(lead);
    if (need < 2) return lead;
    char seq[kUtf8SequenceMaxBytes] = {static_cast<char>(lead)};
    size_t n = 1;
    while (n < need) {
        int b = console_byte(kEscWaitMs);
        if (b < 0) break;
        seq[n++] = static_cast<char>(b);
        if ((b & 0xC0) != 0x80) break;
    }
    uint32_t cp = 0;
    if (n == need && utf8_decode(seq, n, cp)) return unicode_to_cp437(cp);
    unread(seq + 1, n - 1);
    return lead;
}

// getch over the console: -1 once its input has ended.
int console_getch() {
    // One key at a time without echo while getch waits, as DOS does; Ctrl-C still interrupts.
    const KeyMode keys = key_mode_begin(false);
    int c = console_byte(-1);
    if (c == 0x1B)
        c = console_escape();
    else if (c >= 0x80)
        c = console_utf8(static_cast<uint8_t>(c));
    key_mode_end(keys);
    switch (c) {
    case kConsoleClosed: return -1;
    case 0x7F: return 8;  // the terminal's Backspace
    case '\n': return 13; // Enter from a terminal that sends a line feed
    default: return c;
    }
}

} // namespace

namespace detail {

bool bios_key_push_locked(Board& b, uint16_t code) {
    Keyboard& k = b.kbd;
    if (k.count >= kKeyBufferSize) return false;
    k.buf[(k.head + k.count) % kKeyBufferSize] = code;
    ++k.count;
    input_signal(b);
    return true;
}

bool console_key_push_locked(Board& b, uint16_t code) {
    // The bytes depend on the terminal's modes, which only the machine knows: the key goes
    // as it is, with the shift flags of its moment (Shift+Up, Ctrl+Space).
    ConsoleIn& c = b.con_in;
    ring_mend(c.keys, c.head, c.count);
    if (c.count >= kConsoleInKeys) return false;
    c.keys[(c.head + c.count++) % kConsoleInKeys] = ConsoleKey{code, b.kbd.shift, 0};
    input_signal(b);
    return true;
}

} // namespace detail

KeyMode key_mode_begin(bool break_is_key) {
    KeyMode k;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &k.saved) != 0) return k;
    termios keys = k.saved;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    if (break_is_key) keys.c_lflag &= static_cast<tcflag_t>(~ISIG);
    keys.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR));
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    k.active = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    return k;
}

void key_mode_end(const KeyMode& k) {
    if (k.active) tcsetattr(STDIN_FILENO, TCSANOW, &k.saved);
}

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
        if (!clock_is_virtual()) {
            clock_poll(); // delivers what fell due; rests on the board once nothing comes
            continue;
        }
        // With nothing queued, give whoever queues input a moment of wall time instead of
        // racing the virtual clock ahead.
        if (events_pending() == 0) usleep(kKeyWaitIdleUs);
        clock_poll();
    }
}

size_t console_in_take(ConsoleKey* keys, size_t max) {
    if (!keys || max == 0) return 0;
    Board& b = board();
    detail::BoardLock lock(b);
    return detail::ring_take(b.con_in.keys, b.con_in.head, b.con_in.count, keys, max);
}

uint8_t key_shift() {
    return board().kbd.shift;
}

// True when this process's standard input is a terminal other than the machine's console: the
// terminal of a DOS window, whose keys the window hands on. A program there reads its keys
// from that terminal in every video mode; the BIOS buffer is the window's.
bool on_window_terminal() {
    const uint64_t console = board().console_rdev;
    struct stat st {};
    return console != 0 && fstat(STDIN_FILENO, &st) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev != console && isatty(STDIN_FILENO);
}

// Whether DOS's key input reads the terminal (text mode, or a window's terminal).
bool reads_terminal() {
    return video_mode() == kModeText || on_window_terminal();
}

void key_flush() {
    if (on_window_terminal()) {
        g_pending_scan = -1;
        g_unread_n = 0;
        tcflush(STDIN_FILENO, TCIFLUSH);
        return;
    }
    Board& b = board();
    detail::BoardLock lock(b);
    b.kbd.head = 0;
    b.kbd.count = 0;
    g_pending_scan = -1;
    g_unread_n = 0;
    if (b.video.mode == kModeText && isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

int getch() {
    if (g_pending_scan >= 0) {
        int scan = g_pending_scan;
        g_pending_scan = -1;
        return scan;
    }
    if (reads_terminal()) return console_getch();
    uint16_t code = key_read();
    if (is_extended(code)) {
        g_pending_scan = code >> 8;
        return 0;
    }
    return code & 0xFF;
}

bool kbhit() {
    if (g_pending_scan >= 0) return true;
    if (!reads_terminal()) return key_waiting();
    if (clock_is_virtual()) {
        clock_poll();
        return console_ready(0);
    }
    // On the real clock a run of empty asks waits a little in poll(), which the console's
    // input ends at once, rather than spinning.
    detail::clock_poll_busy();
    if (console_ready(g_empty_kbhits < kRestAfterPolls ? 0 : static_cast<int>(kRestSliceMs))) {
        g_empty_kbhits = 0;
        return true;
    }
    if (g_empty_kbhits < kRestAfterPolls) ++g_empty_kbhits;
    return false;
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
    detail::input_signal(b);
}

} // namespace pc
