// BOXTERM.VLM, the DOS window: runs one program (an object's, or the command interpreter) on
// a terminal of its own and shows what it writes in an 80x25 grid inside a window on the
// desktop; the keys typed meanwhile go to the program. When the program asks for a screen the
// grid cannot be (another video mode, the alternate screen), the window gives up: the screen
// goes to text mode and the program goes on full screen on the machine's console until it
// ends. When the program ends in the window, the window stays until its X is clicked.
//
// A standalone program with its own copy of the toolkit; the shell starts it like a module
// and redraws the desktop when it ends. Exit codes: 0, or 7 without memory for the grid and
// its font.
#include "modules/boxterm/child.h"
#include "modules/boxterm/grid.h"
#include "modules/boxterm/keys.h"
#include "modules/boxterm/relay.h"
#include "modules/boxterm/screen.h"
#include "modules/boxterm/start.h"
#include "modules/boxterm/vt.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clipboard.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/lastrun.h"
#include "pc/video.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"
#include "toolkit/window.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

using namespace boxterm;

constexpr int kExitNoMemory = 7;
constexpr const char* kTermFont = "msdos.fnt";
constexpr const char* kBoldFont = "helvbld.fnt";
constexpr const char* kTypeExit = "Escriu EXIT per tornar a Volpane";
constexpr const char* kClickX = "Fes click a la X per tancar la finestra";
constexpr const char* kCopyHint = "Ctrl+Ins: copia";
constexpr int kCopyHintColour = 8;
constexpr int kStatusRightPx = 8; // the hint's gap to the status line's right edge
constexpr size_t kStatusBytes = 80;
constexpr size_t kVldirBytes = 80;
constexpr size_t kReadBytes = 16384;       // one read of the program's output
constexpr size_t kPaintEveryBytes = 65536; // a flood is painted at least this often
constexpr int kQuietWaitMs = 3;            // how long a look at a quiet program waits
constexpr int kDrainWaitMs = 20;           // output still coming after the program ended
constexpr size_t kReplyChunk = 64;
constexpr uint8_t kLeftAlone = 1;

struct Window {
    Grid* grid;
    uint8_t* font;
    Vt vt;
    Screen screen;
    WINDOW wp;
    GBUTTON gb;
    Child child;
    uint8_t closed; // the X was clicked while the program ran
};

void status(const char* txt) {
    draw_status(txt);
    acfnt = bold;
    text(kStatusX2 - kStatusRightPx - txtlen(kCopyHint), kStatusTextY, kCopyHintColour, kCopyHint);
}

// The grid's text as UTF-8 to the host's clipboard.
void copy_grid(const Grid& g) {
    char text[pc::kClipboardBytes];
    const size_t n = grid_text(g, text, sizeof text);
    pc::clipboard_put(text, n);
}

// Sends the answers the reader owes the program (a position report).
void send_replies(Window& w) {
    char r[kReplyChunk];
    size_t n;
    while ((n = vt_take_reply(w.vt, r, sizeof r)) > 0) child_write(w.child, r, n);
}

// Feeds output into the grid. Answers how much was taken: less than n when the program gave
// up, the rest then being for the full screen.
size_t feed(Window& w, const uint8_t* p, size_t n) {
    const size_t used = vt_feed(w.vt, *w.grid, p, n);
    send_replies(w);
    return used;
}

// One look at the keyboard and the mouse: keys to the program (Ctrl+Ins copies), a left
// click on the X closes the window. True when it was closed.
bool look_at_input(Window& w) {
    while (pc::key_waiting()) {
        const uint16_t code = pc::key_read();
        if (code == kKeyCopy) {
            copy_grid(*w.grid);
            continue;
        }
        char bytes[kKeyBytesMax];
        const size_t n = key_bytes(code, w.vt.app_cursor, bytes);
        if (n > 0 && !w.child.ended) child_write(w.child, bytes, n);
    }
    mouse();
    return mb == kLeftAlone && ipressgbtn(&w.gb) == -1;
}

// The status line once the program has ended in the window.
void say_ended(const Child& c) {
    const int sig = child_signal(c);
    if (sig == 0) {
        status(kClickX);
        return;
    }
    char line[kStatusBytes];
    if (sig == SIGINT)
        std::snprintf(line, sizeof line, "Interromput (Ctrl+C). Fes click a la X");
    else
        std::snprintf(line, sizeof line, "Acabat pel senyal %d. Fes click a la X", sig);
    status(line);
}

// Runs the program in the window until it ends, gives up or the window is closed. Answers
// true when it gave up (the rest of its run was full screen).
bool run_in_window(Window& w) {
    static uint8_t buf[kReadBytes];
    int wait = kQuietWaitMs;
    for (;;) {
        size_t got = 0;
        bool eof = false;
        while (got < kPaintEveryBytes) {
            const long n = child_read(w.child, buf, sizeof buf, got == 0 ? wait : 0);
            if (n < 0) eof = true;
            if (n <= 0) break;
            const size_t used = feed(w, buf, static_cast<size_t>(n));
            if (w.grid->dosflag) {
                size_t held = 0;
                const uint8_t* seq = vt_held(w.vt, held);
                relay_run(w.child, seq, held, buf + used, static_cast<size_t>(n) - used);
                return true;
            }
            got += static_cast<size_t>(n);
        }
        // A program of the system on the window's terminal may set the mode on the board
        // itself: the window has lost the screen, and gives up.
        if (pc::video_mode() != pc::kModeGraphics) {
            w.grid->dosflag = 1;
            relay_run(w.child, nullptr, 0, nullptr, 0);
            return true;
        }
        screen_paint(*w.grid, w.screen);
        wait = got > 0 ? 0 : kQuietWaitMs;
        if (look_at_input(w)) {
            w.closed = 1;
            return false;
        }
        if (eof || child_ended(w.child)) {
            // What the program wrote just before it ended is still to be read.
            long n;
            while (!w.grid->dosflag && (n = child_read(w.child, buf, sizeof buf, kDrainWaitMs)) > 0)
                feed(w, buf, static_cast<size_t>(n));
            child_end(w.child);
            screen_paint(*w.grid, w.screen);
            return false;
        }
    }
}

// Feeds text the window itself shows (the banner) as if the program had written it.
void show(Window& w, const char* text) {
    vt_feed(w.vt, *w.grid, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// Goes to the program's own drive and directory, so that it runs where it lies.
void enter_program_dir(const char* dos) {
    int drive = -1;
    char dir[kProgBytes];
    if (!start_dir_of(dos, drive, dir, sizeof dir)) return;
    if (drive >= 0) pc::dos_setdrive(drive);
    if (dir[0]) pc::dos_chdir(dir);
}

// Leaves what the program's run showed for the shell's record of the run: its end noted on the
// board, as the command interpreter notes a program's, and its last screen in
// kWindowScreenFile (in the shell's directory, the current one again by then): the grid as a
// text screen, or the text screen itself when the program gave up and ended full screen.
// full_screen is the text screen it left (kept before the mode went back), null for none.
void leave_run(const Window& w, const uint8_t* full_screen, const char* dos, uint64_t start_ms,
               uint64_t end_ms) {
    static uint8_t shown[pc::kTextScreenBytes];
    if (full_screen) {
        std::memcpy(shown, full_screen, sizeof shown);
    } else {
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const int i = row * kCols + col;
                shown[2 * i] = grid_code_at(*w.grid, col, row);
                shown[2 * i + 1] = w.grid->attr[i];
            }
    }
    pc::dos_save(pc::kWindowScreenFile, shown, sizeof shown);
    pc::lastrun_note(dos, child_code(w.child), start_ms, end_ms);
}

void restore_dir(const char* vldir) {
    if (!vldir[0]) return;
    if (vldir[1] == ':') pc::dos_setdrive((vldir[0] & ~0x20) - 'A');
    pc::dos_chdir(vldir);
}

} // namespace

int main(int, char**) {
    Start st;
    start_read(st);
    char vldir[kVldirBytes] = {};
    if (pc::dos_getcwd(vldir, sizeof vldir) != 0) vldir[0] = 0;

    igraph(pc::kModeGraphics);
    mouse_beg();

    Window w{};
    w.grid = static_cast<Grid*>(pc::farmalloc(sizeof(Grid)));
    w.font = static_cast<uint8_t*>(pc::farmalloc(kTermFontBytes));
    if (!w.grid || !w.font) {
        pc::farfree(w.grid);
        pc::farfree(w.font);
        pc::dos_exit(kExitNoMemory);
    }
    std::memset(w.font, 0, kTermFontBytes); // a missing font draws blank cells
    loadfont(kTermFont, w.font);
    loadfont(kBoldFont, bold);

    draw_window(w.wp, w.gb);
    draw_close(w.gb);
    status(kTypeExit);
    grid_init(*w.grid, st.txcol, st.bkcol);
    vt_init(w.vt);
    screen_init(w.screen, w.font);
    screen_clear(*w.grid);
    // The pointer stays shown: the X closes the window, and the program with it, at any time.
    mouse_on();

    bool gave_up = false, started = false;
    static uint8_t text_left[pc::kTextScreenBytes]; // the text screen a full-screen end left
    const uint64_t start_ms = pc::clock_ms();
    uint64_t end_ms = start_ms;
    if (!st.prgflag) {
        char banner[kBannerBytes];
        start_banner(st.dos, banner, sizeof banner);
        show(w, banner);
    } else {
        enter_program_dir(st.dos);
    }
    if (st.cut) {
        char line[kProgBytes + 32];
        std::snprintf(line, sizeof line, "\r\nNo es pot executar >%s<\r\n", st.dos);
        show(w, line);
        show(w, "Error: the path or its arguments are too long\r\n");
    } else if (!child_start(w.child, st.dos, st.arg)) {
        char line[kProgBytes + 32];
        std::snprintf(line, sizeof line, "\r\nNo es pot executar >%s<\r\n", st.dos);
        show(w, line);
        std::snprintf(line, sizeof line, "Error: %s\r\n", pc::exec_message(errno));
        show(w, line);
    } else {
        gave_up = run_in_window(w);
        end_ms = pc::clock_ms(); // ended, given up and ended full screen, or closed now
        started = true;
    }

    if (gave_up) {
        std::memcpy(text_left, pc::video_text(), sizeof text_left);
        igraph(pc::kModeGraphics); // back to graphics, cleared: the shell draws the desktop
    } else if (!w.closed) {
        screen_cursor_off(*w.grid, w.screen);
        say_ended(w.child);
        for (;;) {
            screen_paint(*w.grid, w.screen);
            if (look_at_input(w)) break;
        }
    }
    child_end(w.child);
    mouse_off();
    restore_dir(vldir);
    if (started) leave_run(w, gave_up ? text_left : nullptr, st.dos, start_ms, end_ms);
    pc::farfree(w.grid);
    pc::farfree(w.font);
    pc::dos_exit(0);
}
