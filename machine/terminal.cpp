// The console: a pty with the session's first program on it, libvterm reading its output,
// and the emulator's screen copied into the board's text screen as code page 437 characters
// and DOS attributes. Keys typed for the console go the other way, from the board to the pty.
#include "machine/terminal.h"
#include "machine/internal.h"

#include "pc/board.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/termkeys.h"
#include "pc/video.h"

#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace machine {

// The pen the program draws with, as the emulator last set it.
struct TermPen {
    bool bold = false, reverse = false, underline = false, blink = false;
    VTermColor fg{VTERM_COLOR_DEFAULT_FG}, bg{VTERM_COLOR_DEFAULT_BG};
    uint8_t attr = 0x07; // the DOS attribute it gives: light grey on black to start
    uint8_t marks = 0;   // the cell marks it gives (pc::kTextMarkUnderline)
};

// The emulator's side of one console; libvterm's callbacks reach it through their user pointer,
// so it stays at one address while the Terminal record is copied about. The screen is kept
// here in the layout of the board's text screen (character, attribute) and copied there
// whole, so that a program that wrote the board's text memory directly gets its screen
// replaced by the console's at the next output, and the alternate screen can give the main
// one back.
struct TermEmulator {
    uint8_t cells[pc::kTextScreenBytes];
    uint8_t saved_main[pc::kTextScreenBytes];     // the main screen while the alternate one shows
    uint8_t marks[pc::kTextCols * pc::kTextRows]; // each cell's marks (underline)
    uint8_t saved_marks[pc::kTextCols * pc::kTextRows];
    bool on_alternate = false;
    bool reverse_screen = false; // DECSCNM: every cell shown with its colours swapped
    bool cursor_visible = true;
    VTermState* state = nullptr;
    TermPen pen;
    std::string reply; // what the emulator answers the program (device status...), not sent yet
    std::string input; // console input taken from the board, not yet taken by the pty
    std::string* keyed = nullptr;           // while a key is encoded: where the emulator's bytes go
    int mouse_mode = VTERM_PROP_MOUSE_NONE; // what of the mouse the program asked to hear
    int mouse_row = -1, mouse_col = -1;     // the cell and buttons last handed on
    uint16_t mouse_buttons = 0;
    std::vector<char> chunk;
    std::string mark_held; // the start of a reset mark that a read cut off, waiting for its rest
};

namespace {

constexpr size_t kReadChunkBytes = 16 * 1024; // one read of the program's output
constexpr size_t kPumpReadMaxBytes = 1 << 20; // output taken in one pump, so the monitor keeps up
constexpr size_t kInputChunkKeys = 64;        // console keys taken from the board at once
constexpr size_t kMouseChunkEvents = 64;      // pointer changes taken from the board at once
constexpr int kMouseCellPx = 8;               // the driver's text-mode cell, across and down
constexpr int kVtermWheelUp = 4, kVtermWheelDown = 5; // libvterm's buttons for the wheel
constexpr size_t kReplyMaxBytes = 4096;               // answers of the emulator waiting to be sent
constexpr int kCloseGraceMs = 200; // how long the session has to end after SIGHUP
constexpr int kKillWaitMs = 1000;  // how long killed processes have to disappear
constexpr int kCloseStepMs = 5;
constexpr int kExecFailedStatus = 127;
constexpr uint8_t kDefaultFg = 7;
constexpr uint8_t kDefaultBg = 0;
constexpr uint8_t kBright = 8;
constexpr uint8_t kDefaultAttr = kDefaultBg << 4 | kDefaultFg;
constexpr int kPaletteColours = 16;
constexpr size_t kPtyNameBytes = 128;  // the slave's path, /dev/pts/N
constexpr size_t kProcPathBytes = 64;  // /proc/PID/stat
constexpr size_t kProcStatBytes = 512; // enough of a stat line for its first six fields

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the VGA's
// (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr uint8_t kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void sleep_ms(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * static_cast<long>(kNsPerMs)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The nearest of the 16 colours to an RGB value.
uint8_t nearest_colour(uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < kPaletteColours; ++i) {
        long dr = r - pc::kPalette[i][0], dg = g - pc::kPalette[i][1], db = b - pc::kPalette[i][2];
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// A colour as one of the 16: the 16 ANSI colours by the table, the 256-colour cube, the grey
// ramp and RGB by the nearest; fallback for the default colour.
uint8_t vga_colour(const VTermState* state, VTermColor c, uint8_t fallback) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
    if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < kPaletteColours) {
        uint8_t idx = c.indexed.idx;
        return static_cast<uint8_t>(kAnsiToVga[idx & 7] | (idx & kBright));
    }
    vterm_state_convert_color_to_rgb(state, &c);
    return nearest_colour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

// The DOS attribute of the pen: bold brightens a dark foreground, reverse swaps, and the
// background takes all 16 colours: the board's text screen shows bit 7 as a bright background
// (the VGA with blinking turned off), so blink, which sets bit 7 as ANSI.SYS does, shows as a
// bright background too.
uint8_t pen_attr(const VTermState* state, const TermPen& pen) {
    uint8_t fg = vga_colour(state, pen.fg, kDefaultFg);
    uint8_t bg = vga_colour(state, pen.bg, kDefaultBg);
    if (pen.bold && fg < kBright) fg = static_cast<uint8_t>(fg | kBright);
    if (pen.blink) bg = static_cast<uint8_t>(bg | kBright);
    if (pen.reverse) std::swap(fg, bg);
    return static_cast<uint8_t>((bg & 0x0F) << 4 | (fg & 0x0F));
}

uint8_t* mark_at(TermEmulator& e, int row, int col) {
    return e.marks + row * pc::kTextCols + col;
}

uint8_t* cell_at(TermEmulator& e, int row, int col) {
    return e.cells + (row * pc::kTextCols + col) * 2;
}

bool on_screen(int row, int col) {
    return row >= 0 && row < pc::kTextRows && col >= 0 && col < pc::kTextCols;
}

// Blanks a rectangle (clipped to the screen) with an attribute.
void blank_rect(TermEmulator& e, VTermRect r, uint8_t attr) {
    int r0 = std::max(r.start_row, 0), r1 = std::min(r.end_row, pc::kTextRows);
    int c0 = std::max(r.start_col, 0), c1 = std::min(r.end_col, pc::kTextCols);
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
            uint8_t* at = cell_at(e, row, col);
            at[0] = ' ';
            at[1] = attr;
            *mark_at(e, row, col) = 0; // an erased cell has no underline, as xterm's has not
        }
}

void blank_screen(TermEmulator& e) {
    blank_rect(e, VTermRect{0, pc::kTextRows, 0, pc::kTextCols}, kDefaultAttr);
}

constexpr uint8_t kGreyKeyMark = 0xE0; // the ascii byte of a grey key beside its scan code
constexpr char kTermBackspace = 0x7F;  // the terminal's Backspace (its erase character)
constexpr size_t kUtf8MaxBytes = 4;

// The emulator's key for a terminal key of the PC's.
VTermKey vterm_key_of(pc::TermKey k) {
    switch (k) {
    case pc::TermKey::Up: return VTERM_KEY_UP;
    case pc::TermKey::Down: return VTERM_KEY_DOWN;
    case pc::TermKey::Left: return VTERM_KEY_LEFT;
    case pc::TermKey::Right: return VTERM_KEY_RIGHT;
    case pc::TermKey::Home: return VTERM_KEY_HOME;
    case pc::TermKey::End: return VTERM_KEY_END;
    case pc::TermKey::PgUp: return VTERM_KEY_PAGEUP;
    case pc::TermKey::PgDn: return VTERM_KEY_PAGEDOWN;
    case pc::TermKey::Insert: return VTERM_KEY_INS;
    case pc::TermKey::Delete: return VTERM_KEY_DEL;
    default: break;
    }
    if (k >= pc::TermKey::F1 && k <= pc::TermKey::F12)
        return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + int(k) - int(pc::TermKey::F1)));
    return VTERM_KEY_NONE;
}

// The emulator's keypad key for the character a keypad key types, or none.
VTermKey keypad_key_of(uint8_t ascii) {
    if (ascii >= '0' && ascii <= '9') return static_cast<VTermKey>(VTERM_KEY_KP_0 + (ascii - '0'));
    switch (ascii) {
    case '.': return VTERM_KEY_KP_PERIOD;
    case '*': return VTERM_KEY_KP_MULT;
    case '-': return VTERM_KEY_KP_MINUS;
    case '+': return VTERM_KEY_KP_PLUS;
    default: return VTERM_KEY_NONE;
    }
}

// The emulator's callbacks: it keeps the terminal's state (cursor, pen, modes, scrolling
// region, character sets) and tells us what to draw.

int on_putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    if (!on_screen(pos.row, pos.col)) return 1;
    uint32_t cp = info->chars ? info->chars[0] : 0;
    uint8_t* at = cell_at(e, pos.row, pos.col);
    at[0] = cp < 0x20 ? ' ' : pc::unicode_to_cp437(cp);
    at[1] = e.pen.attr;
    *mark_at(e, pos.row, pos.col) = e.pen.marks;
    for (int w = 1; w < info->width && pos.col + w < pc::kTextCols; ++w) {
        at += 2; // the right half of a wide character
        at[0] = ' ';
        at[1] = e.pen.attr;
        *mark_at(e, pos.row, pos.col + w) = e.pen.marks;
    }
    return 1;
}

int on_moverect(VTermRect dest, VTermRect src, void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    int rows = src.end_row - src.start_row, cols = src.end_col - src.start_col;
    if (rows <= 0 || cols <= 0 || dest.end_row - dest.start_row != rows ||
        dest.end_col - dest.start_col != cols || !on_screen(src.start_row, src.start_col) ||
        !on_screen(dest.start_row, dest.start_col) ||
        !on_screen(src.end_row - 1, src.end_col - 1) ||
        !on_screen(dest.end_row - 1, dest.end_col - 1))
        return 1;
    // Rows go in the order that never overwrites a row still to be moved.
    bool down = dest.start_row > src.start_row;
    for (int i = 0; i < rows; ++i) {
        int k = down ? rows - 1 - i : i;
        std::memmove(cell_at(e, dest.start_row + k, dest.start_col),
                     cell_at(e, src.start_row + k, src.start_col), static_cast<size_t>(cols) * 2);
        std::memmove(mark_at(e, dest.start_row + k, dest.start_col),
                     mark_at(e, src.start_row + k, src.start_col), static_cast<size_t>(cols));
    }
    return 1;
}

int on_erase(VTermRect rect, int /*selective*/, void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    blank_rect(e, rect, e.pen.attr); // erased cells take the pen's colours, as xterm's do
    return 1;
}

int on_initpen(void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    e.pen = TermPen{};
    VTermValue v{};
    if (vterm_state_get_penattr(e.state, VTERM_ATTR_FOREGROUND, &v)) e.pen.fg = v.color;
    if (vterm_state_get_penattr(e.state, VTERM_ATTR_BACKGROUND, &v)) e.pen.bg = v.color;
    e.pen.attr = pen_attr(e.state, e.pen);
    e.pen.marks = 0;
    return 1;
}

int on_setpenattr(VTermAttr attr, VTermValue* val, void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    switch (attr) {
    case VTERM_ATTR_BOLD: e.pen.bold = val->boolean != 0; break;
    case VTERM_ATTR_REVERSE: e.pen.reverse = val->boolean != 0; break;
    case VTERM_ATTR_BLINK: e.pen.blink = val->boolean != 0; break;
    case VTERM_ATTR_UNDERLINE: e.pen.underline = val->number != 0; break; // single, double, curly
    case VTERM_ATTR_FOREGROUND: e.pen.fg = val->color; break;
    case VTERM_ATTR_BACKGROUND: e.pen.bg = val->color; break;
    default: return 1; // italic, strike, fonts...: a DOS text screen shows none of them
    }
    e.pen.attr = pen_attr(e.state, e.pen);
    e.pen.marks = e.pen.underline ? pc::kTextMarkUnderline : 0;
    return 1;
}

int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto& e = *static_cast<TermEmulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) e.cursor_visible = val->boolean != 0;
    if (prop == VTERM_PROP_REVERSE) e.reverse_screen = val->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) e.mouse_mode = val->number;
    if (prop == VTERM_PROP_ALTSCREEN) {
        bool alt = val->boolean != 0;
        if (alt && !e.on_alternate) {
            std::memcpy(e.saved_main, e.cells, sizeof e.cells);
            std::memcpy(e.saved_marks, e.marks, sizeof e.marks);
            blank_screen(e);
        } else if (!alt && e.on_alternate) {
            std::memcpy(e.cells, e.saved_main, sizeof e.cells);
            std::memcpy(e.marks, e.saved_marks, sizeof e.marks);
        }
        e.on_alternate = alt;
    }
    return 1;
}

int on_setlineinfo(int, const VTermLineInfo*, const VTermLineInfo*, void*) {
    return 1; // double-width and double-height lines show as ordinary ones
}

void on_output(const char* s, size_t len, void* user) {
    auto* emu = static_cast<TermEmulator*>(user);
    if (emu->keyed) { // the bytes of a key being typed, not an answer
        emu->keyed->append(s, len);
        return;
    }
    size_t room = kReplyMaxBytes - std::min(kReplyMaxBytes, emu->reply.size());
    emu->reply.append(s, std::min(len, room));
}

const VTermStateCallbacks kStateCallbacks = {
    on_putglyph,
    nullptr, // movecursor: the cursor is read from the state when the screen is shown
    nullptr, // scrollrect: done by the emulator as moverect and erase
    on_moverect,    on_erase, on_initpen, on_setpenattr, on_settermprop,
    nullptr, // bell
    nullptr, // resize: the console is always 80x25
    on_setlineinfo,
};

// Copies the console's screen and cursor into the board's text screen.
void show(Terminal& t) {
    TermEmulator& e = *t.emu;
    uint8_t* text = pc::video_text();
    std::memcpy(text, e.cells, sizeof e.cells);
    if (e.reverse_screen) // the whole screen in reverse: each cell's colours swapped
        for (int i = 1; i < pc::kTextScreenBytes; i += 2)
            text[i] = static_cast<uint8_t>(text[i] << 4 | text[i] >> 4);
    std::memcpy(pc::board().video.text_marks, e.marks, sizeof e.marks);
    VTermPos cur{};
    vterm_state_get_cursorpos(e.state, &cur);
    if (cur.col >= pc::kTextCols) cur.col = pc::kTextCols - 1; // the pending wrap at the edge
    if (e.cursor_visible)
        pc::video_set_cursor(cur.row, cur.col);
    else
        pc::video_set_cursor(-1, -1);
    pc::video_touch();
}

// The emulator starts afresh: blank screen, cursor home and shown, default attributes, the
// main screen.
void emulator_reset(Terminal& t) {
    TermEmulator& e = *t.emu;
    vterm_state_reset(e.state, 1);
    e.on_alternate = false;
    e.cursor_visible = true;
    e.reverse_screen = false;
    e.mouse_mode = VTERM_PROP_MOUSE_NONE;
    on_initpen(&e);
    blank_screen(e);
}

// When the board set text mode since the last look, the emulator starts afresh with it; the
// BIOS has cleared the board's screen already.
void follow_text_reset(Terminal& t) {
    uint32_t resets = pc::board().video.text_resets.load(std::memory_order_relaxed);
    if (resets == t.text_resets_seen) return;
    t.text_resets_seen = resets;
    emulator_reset(t);
    // The mode set cleared the board's screen; what a program writes there directly now has
    // no underline left over from the console's.
    std::memset(pc::board().video.text_marks, 0, sizeof pc::board().video.text_marks);
}

// Writes what is pending for the program (emulator answers, then console input) to the pty,
// as far as it takes it now.
void send_pending(Terminal& t) {
    TermEmulator& e = *t.emu;
    for (;;) {
        std::string& out = !e.reply.empty() ? e.reply : e.input;
        if (out.empty()) {
            pc::ConsoleKey keys[kInputChunkKeys];
            size_t n = pc::console_in_take(keys, kInputChunkKeys);
            pc::ConsoleMouseEvent moves[kMouseChunkEvents];
            size_t m = pc::console_mouse_take(moves, kMouseChunkEvents);
            if (n == 0 && m == 0) return;
            for (size_t i = 0; i < n; ++i) term_key_bytes(t, keys[i], e.input);
            for (size_t i = 0; i < m; ++i) term_mouse_bytes(t, moves[i], e.input);
            continue;
        }
        ssize_t w = write(t.master_fd, out.data(), out.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; // the pty is full (or gone): the rest waits for the next pump
        out.erase(0, static_cast<size_t>(w));
    }
}

// How many bytes at the end of p[0..n) are the start of a reset mark (cut off by the read).
size_t mark_start_at_end(const char* p, size_t n) {
    const size_t most = std::min(n, pc::kConsoleResetMarkBytes - 1);
    for (size_t k = most; k > 0; --k)
        if (std::memcmp(p + n - k, pc::kConsoleResetMark, k) == 0) return k;
    return 0;
}

// Feeds program output to the emulator, taking the reset marks out of it: a program setting
// text mode writes one (pc::kConsoleResetMark), and the emulator starts afresh exactly where
// it stands in the stream, after the output before it and before the output after it.
// Answers the bytes given to the emulator: a mark alone is no output to show, since the mode
// set blanked the board's screen already, and what the program wrote into the text memory
// after it (the saved-screen view) stays.
size_t feed_output(Terminal& t, const char* data, size_t n) {
    TermEmulator& e = *t.emu;
    std::string joined;
    if (!e.mark_held.empty()) { // the cut-off start of a mark goes first
        joined = e.mark_held;
        joined.append(data, n);
        e.mark_held.clear();
        data = joined.data();
        n = joined.size();
    }
    size_t fed = 0;
    while (n > 0) {
        const void* hit = memmem(data, n, pc::kConsoleResetMark, pc::kConsoleResetMarkBytes);
        if (hit == nullptr) {
            const size_t held = mark_start_at_end(data, n);
            vterm_input_write(t.vt, data, n - held);
            e.mark_held.assign(data + n - held, held);
            return fed + n - held;
        }
        const size_t before = static_cast<size_t>(static_cast<const char*>(hit) - data);
        vterm_input_write(t.vt, data, before);
        fed += before;
        emulator_reset(t);
        data += before + pc::kConsoleResetMarkBytes;
        n -= before + pc::kConsoleResetMarkBytes;
    }
    return fed;
}

// Reads what the program wrote into the emulator; answers whether anything came to show
// (output beyond reset marks).
bool read_output(Terminal& t) {
    TermEmulator& e = *t.emu;
    size_t total = 0, fed = 0;
    while (total < kPumpReadMaxBytes) {
        ssize_t n = read(t.master_fd, e.chunk.data(), e.chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        fed += feed_output(t, e.chunk.data(), static_cast<size_t>(n));
        total += static_cast<size_t>(n);
    }
    if (total == 0) return false;
    t.output_bytes += total;
    t.last_output_wall_ns = wall_ns();
    return fed > 0;
}

// Whether the child has ended; reaps it and keeps its status.
bool child_ended(Terminal& t) {
    if (t.exit_status >= 0) return true;
    if (t.child <= 0) return true;
    int status = 0;
    pid_t r = waitpid(t.child, &status, WNOHANG);
    if (r == t.child) {
        t.exit_status = status;
        return true;
    }
    if (r < 0 && errno == ECHILD) {
        t.exit_status = 0; // reaped elsewhere: nothing more to learn of it
        return true;
    }
    return false;
}

// The live processes (not zombies) of a session, from /proc; at most max of them.
size_t session_members(pid_t sid, pid_t* out, size_t max) {
    DIR* d = opendir("/proc");
    if (!d) return 0;
    size_t n = 0;
    while (dirent* ent = readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(ent->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
        char path[kProcPathBytes];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* f = std::fopen(path, "r");
        if (!f) continue;
        char line[kProcStatBytes];
        size_t got = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[got] = '\0';
        // pid (comm) state ppid pgrp session ...: comm may hold spaces and parentheses.
        const char* close = std::strrchr(line, ')');
        char state = 0;
        long ppid = 0, pgrp = 0, session = 0;
        if (!close ||
            std::sscanf(close + 1, " %c %ld %ld %ld", &state, &ppid, &pgrp, &session) != 4)
            continue;
        if (session != sid || state == 'Z' || state == 'X') continue;
        if (n < max) out[n++] = static_cast<pid_t>(pid);
    }
    closedir(d);
    return n;
}

constexpr size_t kSessionMembersMax = 1024;

// The processes of a session being ended: its process group (the child's pid), which holds
// every process the session's programs start, and the members found by one look at /proc
// (those that moved to a process group of their own among them), each by a pid descriptor so
// that a pid used again is never signalled and an ended member is told from a live one.
struct Ending {
    pid_t sid = -1;
    std::vector<int> pidfds;   // the members seen, as pid descriptors
    std::vector<pid_t> no_fds; // members seen where pid descriptors are missing
};

// A pid descriptor of a process, or -1 with errno.
int pidfd_open(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Reaps what of the session's process group has ended and is the machine's own child,
// keeping the child's status.
void reap_group(Terminal& t) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(-t.child, &status, WNOHANG)) > 0)
        if (r == t.child && t.exit_status < 0) t.exit_status = status;
    child_ended(t);
}

// Whether no process is left in the process group (an ended one still counts until its
// parent reaps it).
bool group_empty(pid_t pgid) {
    return kill(-pgid, 0) < 0 && errno == ESRCH;
}

// Whether every member the look at /proc saw has ended.
bool members_ended(const Ending& e) {
    for (int fd : e.pidfds) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return false;
    }
    for (pid_t pid : e.no_fds)
        if (kill(pid, 0) == 0) return false;
    return true;
}

// Looks at /proc once for the session's live members, outside its process group too.
void find_members(Terminal& t, Ending& e) {
    e.sid = t.child;
    pid_t members[kSessionMembersMax];
    size_t n = session_members(t.child, members, kSessionMembersMax);
    ++t.proc_scans;
    for (size_t i = 0; i < n; ++i) {
        int fd = pidfd_open(members[i]);
        if (fd >= 0)
            e.pidfds.push_back(fd);
        else if (errno != ESRCH)
            e.no_fds.push_back(members[i]);
    }
}

// Sends a signal to the session's process group and to every member seen.
void signal_session(const Ending& e, int sig) {
    kill(-e.sid, sig);
    for (int fd : e.pidfds) syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
    for (pid_t pid : e.no_fds) kill(pid, sig);
}

// Waits up to ms for the session to have ended, reaping the child on the way: the child
// reaped, every member seen ended and, unless whole_group is false, the process group empty.
// After a SIGKILL to the group nothing of it lives on, and what is left of it may be ended
// processes that only their parents reap.
bool wait_session_gone(Terminal& t, const Ending& e, int ms, bool whole_group) {
    for (int waited = 0;; waited += kCloseStepMs) {
        reap_group(t);
        if (t.exit_status >= 0 && members_ended(e) && (!whole_group || group_empty(t.child)))
            return true;
        if (waited >= ms) return false;
        sleep_ms(kCloseStepMs);
    }
}

// Closes every descriptor of a list and empties it.
void close_all(std::vector<int>& fds) {
    for (int fd : fds) close(fd);
    fds.clear();
}

// The process's environment with TERM set for the console.
std::vector<std::string> console_environment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "TERM=", 5) != 0) env.emplace_back(*e);
    env.emplace_back(std::string("TERM=") + kTermName);
    return env;
}

// In the child: the pty becomes the controlling terminal and standard input, output and
// error of a new session, and the program replaces the child. Only async-signal-safe calls.
[[noreturn]] void child_exec(int slave, int report, const char* host_path, char* const argv[],
                             char* const envp[]) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    // The machine's own handling of signals is no business of the program.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(host_path, argv, envp);
    int err = errno;
    ssize_t ignored = write(report, &err, sizeof err);
    (void)ignored;
    _exit(kExecFailedStatus);
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

bool term_open(Terminal& t, const char* host_path, char* const argv[]) {
    if (!host_path || !argv) {
        errno = EINVAL;
        return false;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    int err = 0;
    int slave = -1;
    char name[kPtyNameBytes];
    winsize ws{};
    ws.ws_row = pc::kTextRows;
    ws.ws_col = pc::kTextCols;
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0 || ioctl(master, TIOCSWINSZ, &ws) != 0 ||
        (slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        err = errno;
        close(master);
        errno = err;
        return false;
    }

    // Line editing on the pty knows that a character may be several bytes (Backspace over
    // an e-acute erases both of its bytes).
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        tio.c_iflag |= IUTF8;
        tcsetattr(slave, TCSANOW, &tio);
    }
    // The programs of the session know their terminal for the machine's console by this
    // number: setting text mode, they tell it in band (pc::kConsoleResetMark).
    struct stat slave_st {};
    if (fstat(slave, &slave_st) == 0) pc::board().console_rdev = slave_st.st_rdev;

    std::vector<std::string> env = console_environment();
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        err = errno;
        close(slave);
        close(master);
        errno = err;
        return false;
    }
    std::fflush(nullptr); // the child must not write our buffered output a second time
    pid_t pid = fork();
    if (pid < 0) {
        err = errno;
        close(report[0]);
        close(report[1]);
        close(slave);
        close(master);
        errno = err;
        return false;
    }
    if (pid == 0) child_exec(slave, report[1], host_path, argv, envp.data());

    close(report[1]);
    int exec_err = 0;
    ssize_t got;
    while ((got = read(report[0], &exec_err, sizeof exec_err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof exec_err)) { // the program could not be started
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(slave);
        close(master);
        errno = exec_err;
        return false;
    }

    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    t = Terminal{};
    t.master_fd = master;
    t.slave_fd = slave;
    t.child = pid;
    t.emu = new TermEmulator;
    t.emu->chunk.resize(kReadChunkBytes);
    t.vt = vterm_new(pc::kTextRows, pc::kTextCols);
    vterm_set_utf8(t.vt, 1);
    vterm_output_set_callback(t.vt, on_output, t.emu);
    t.emu->state = vterm_obtain_state(t.vt);
    vterm_state_set_callbacks(t.emu->state, &kStateCallbacks, t.emu);
    emulator_reset(t);
    t.text_resets_seen = pc::board().video.text_resets.load(std::memory_order_relaxed);
    t.last_output_wall_ns = wall_ns();
    return true;
}

bool term_pump(Terminal& t, int wait_ms) {
    if (t.master_fd < 0 || !t.vt) return false;
    if (t.exit_status >= 0) return false;
    send_pending(t);
    pollfd p{t.master_fd, POLLIN, 0};
    if (!t.emu->input.empty() || !t.emu->reply.empty()) p.events |= POLLOUT;
    if (poll(&p, 1, wait_ms < 0 ? 0 : wait_ms) < 0 && errno != EINTR) sleep_ms(wait_ms);
    // A text mode set during the wait comes before what is read now: the usual order is a
    // program setting the mode and ending, then the interpreter printing its prompt, and
    // that prompt must land on the fresh screen.
    follow_text_reset(t);
    bool got = read_output(t);
    send_pending(t);
    if (child_ended(t)) {
        follow_text_reset(t);
        got = read_output(t) || got; // whatever it wrote last is in the pty still
        if (got) show(t);
        return false;
    }
    if (got) show(t);
    return true;
}

void term_feed(Terminal& t, const char* bytes, size_t n) {
    if (!t.vt || !bytes) return;
    follow_text_reset(t);
    feed_output(t, bytes, n);
    show(t);
}

void term_key_bytes(Terminal& t, const pc::ConsoleKey& key, std::string& out) {
    if (!t.vt || !t.emu) return;
    const uint8_t ascii = key.code & 0xFF, scan = static_cast<uint8_t>(key.code >> 8);
    const uint8_t held = pc::termkey_mods_of_shift(key.shift);
    const bool extended = ascii == 0 || (ascii == kGreyKeyMark && scan != 0);
    TermEmulator& e = *t.emu;
    // The emulator knows the modes the program set (DECCKM, DECKPAM): its own keyboard
    // encoder writes the key's bytes, caught here rather than sent as an answer.
    auto vterm_key = [&](VTermKey k, uint8_t mods) {
        e.keyed = &out;
        vterm_keyboard_key(t.vt, k, static_cast<VTermModifier>(mods & VTERM_ALL_MODS_MASK));
        e.keyed = nullptr;
    };
    if (extended) {
        const pc::TermKeyOf k = pc::termkey_of_scan(scan);
        switch (k.key) {
        case pc::TermKey::None: return; // a key a terminal has no bytes for
        case pc::TermKey::Nul: out += '\0'; return;
        case pc::TermKey::Char: // Alt as Meta: Esc, then the character (Shift as typed)
            out += '\x1b';
            out += (held & pc::kTermModShift) && k.ch >= 'a' && k.ch <= 'z'
                       ? static_cast<char>(k.ch - 'a' + 'A')
                       : k.ch;
            return;
        case pc::TermKey::BackTab: vterm_key(VTERM_KEY_TAB, VTERM_MOD_SHIFT | held); return;
        default: vterm_key(vterm_key_of(k.key), k.mods | held); return;
        }
    }
    if (ascii == ' ' && (held & pc::kTermModCtrl)) { // Ctrl+Space: NUL, as a terminal sends it
        out += '\0';
        return;
    }
    if (pc::termkey_is_keypad(scan)) { // a keypad key typing its character (Num Lock)
        VTermKey k = keypad_key_of(ascii);
        if (k != VTERM_KEY_NONE) {
            vterm_key(k, 0);
            return;
        }
    }
    if (key.code == pc::kKeyBackspace) { // what a terminal's Backspace sends (its erase)
        out += kTermBackspace;
        return;
    }
    char utf8[kUtf8MaxBytes];
    if (ascii < 0x80)
        out += static_cast<char>(ascii);
    else // a code page 437 letter goes as its UTF-8 form, as a terminal types it
        out.append(utf8, pc::utf8_encode(pc::cp437_to_unicode(ascii), utf8));
}

void term_mouse_bytes(Terminal& t, const pc::ConsoleMouseEvent& ev, std::string& out) {
    if (!t.vt || !t.emu) return;
    TermEmulator& e = *t.emu;
    const int row = std::clamp(ev.y / kMouseCellPx, 0, pc::kTextRows - 1);
    const int col = std::clamp(ev.x / kMouseCellPx, 0, pc::kTextCols - 1);
    const uint16_t was = e.mouse_buttons;
    const bool moved = row != e.mouse_row || col != e.mouse_col;
    e.mouse_row = row;
    e.mouse_col = col;
    e.mouse_buttons = ev.buttons;
    const auto mods =
        static_cast<VTermModifier>(pc::termkey_mods_of_shift(ev.shift) & VTERM_ALL_MODS_MASK);
    // The emulator knows the modes the program set (which events, which encoding): its own
    // encoder writes the report, caught here as a key's bytes are. It follows the pointer and
    // the buttons whatever the modes, so that a program that asks for the mouse later hears
    // from where they are; what it writes for a program that asked for no mouse is dropped.
    std::string unheard;
    e.keyed = e.mouse_mode == VTERM_PROP_MOUSE_NONE ? &unheard : &out;
    if (moved) vterm_mouse_move(t.vt, row, col, mods);
    // The board's bits are left, right, middle; a terminal's buttons 1 left, 2 middle, 3 right.
    static constexpr int kVtermButton[pc::kMouseButtons] = {1, 3, 2};
    for (int b = 0; b < pc::kMouseButtons; ++b) {
        const uint16_t bit = static_cast<uint16_t>(1u << b);
        if ((was ^ ev.buttons) & bit)
            vterm_mouse_button(t.vt, kVtermButton[b], ev.buttons & bit, mods);
    }
    if (ev.wheel != 0)
        vterm_mouse_button(t.vt, ev.wheel > 0 ? kVtermWheelUp : kVtermWheelDown, true, mods);
    e.keyed = nullptr;
}

void term_close(Terminal& t) {
    if (t.child > 0 && t.master_fd >= 0) { // a closed one has nothing left to end
        // One look at /proc finds the members that left the process group; from then on
        // the group and the pid descriptors tell what is left.
        Ending e;
        find_members(t, e);
        if (!wait_session_gone(t, e, 0, true)) {
            signal_session(e, SIGHUP);
            signal_session(e, SIGCONT);
            if (!wait_session_gone(t, e, kCloseGraceMs, true)) {
                signal_session(e, SIGKILL);
                if (t.exit_status < 0) {
                    int status = 0;
                    while (waitpid(t.child, &status, 0) < 0 && errno == EINTR) {
                    }
                    t.exit_status = status;
                }
                wait_session_gone(t, e, kKillWaitMs, false);
            }
        }
        close_all(e.pidfds);
    }
    close_fd(t.master_fd);
    close_fd(t.slave_fd);
    if (t.vt) vterm_free(t.vt);
    t.vt = nullptr;
    delete t.emu;
    t.emu = nullptr;
}

} // namespace machine
