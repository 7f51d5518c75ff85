// The board: the one block of shared memory that is the virtual PC's hardware state.
//
// Every process of a session maps the same board, named in the environment variable
// VPC_BOARD: the machine (vpc) creates it, the programs it starts attach to it, and a process
// started without VPC_BOARD creates a private one (no mouse driver, real clock) whose name it
// exports, so that its own children attach to it too. The record holds no pointers, only
// values and offsets, so it means the same at every address it is mapped at; it stays shared
// across fork().
#pragma once

#include "pc/dosenv.h"
#include "pc/dospath.h"
#include "pc/hostlink.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace pc {

// Screen geometry of the two video modes.
constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 480;
constexpr int kTextCols = 80;
constexpr int kTextRows = 25;
constexpr int kTextScreenBytes = kTextCols * kTextRows * 2; // character and attribute per cell

constexpr uint8_t kModeGraphics = 0x12; // 640x480, 16 colours
constexpr uint8_t kModeText = 0x03;     // 80x25 colour text

constexpr int kMouseButtons = 3;        // left, right, middle
constexpr int kMouseShapeWords = 32;    // 16 words AND mask, 16 words XOR mask
constexpr int kKeyBufferSize = 16;      // BIOS type-ahead buffer, in key codes
constexpr int kConsoleInKeys = 256;     // keys waiting for the console in text mode
constexpr int kConsoleMouseEvents = 64; // pointer changes waiting for the console in text mode
constexpr int kEventQueueSize = 1024;   // timestamped input events not yet due
constexpr int kEventPathBytes = 256;    // host path of a snapshot event, with its zero
constexpr int kArenaProcesses = 64;     // processes that may hold far memory at once
constexpr uint32_t kDefaultMemBudgetBytes = 600 * 1024;
constexpr uint32_t kDefaultVirtualTodCs = 8u * 3600u * 100u; // the virtual clock boots at 08:00
constexpr int kBoardNameBytes = 64;
constexpr int kDriveCount = 26;                             // A: to Z:
constexpr int kDirtyRowWords = (kScreenHeightPx + 31) / 32; // one bit a row of the plane

constexpr uint32_t kBoardMagic = 0x31435056; // "VPC1"
constexpr uint32_t kBoardVersion = 14;

// Video: the current mode, the graphics plane (one byte a pixel, colour in the low 4 bits),
// the text screen in the layout of segment B800h, the cursor, and the graphics controller's
// write state as the drawing routines last left it.
struct Video {
    uint8_t mode;
    uint8_t gc_write_mode; // graphics controller index 5
    uint8_t gc_bit_mask;   // graphics controller index 8
    uint8_t cursor_row, cursor_col;
    uint8_t cursor_shown;
    std::atomic<uint32_t> changes;     // bumped by every write; the monitor presents from it
    std::atomic<uint32_t> text_resets; // bumped by every setting of text mode: the console
                                       // terminal starts afresh with the cleared screen
    std::atomic<uint32_t> dirty_rows[kDirtyRowWords]; // rows drawn since the monitor last
                                                      // took them (bit y % 32 of word y / 32)
    // On a cache line of its own start (the board is mapped at a page), so that the drawing's
    // and the monitor's wide loads and stores never straddle two lines.
    alignas(64) uint8_t plane[kScreenHeightPx * kScreenWidthPx];
    uint8_t text[kTextScreenBytes];
    uint8_t text_marks[kTextCols * kTextRows]; // per cell: what its attribute cannot say
                                               // (kTextMarkUnderline); the console sets them
};

constexpr uint8_t kTextMarkUnderline = 0x01; // the cell is drawn with a line under it

// The mouse driver's state (INT 33h).
struct MouseDriver {
    uint8_t installed;
    int16_t x, y;
    uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
    int16_t hide;     // the show/hide counter: visible at 0, never above 0
    uint16_t presses[kMouseButtons];
    uint16_t latched; // buttons pressed since the last status read: it reports them down once
    int16_t min_x, max_x, min_y, max_y;
    int16_t hot_x, hot_y;
    uint8_t custom_shape; // 0: the driver's own arrow
    uint16_t shape[kMouseShapeWords];
};

// The BIOS keyboard: type-ahead buffer of 16-bit codes (ascii low, scan code high) and the
// shift flags byte of the BIOS data area (0040:0017).
struct Keyboard {
    uint16_t buf[kKeyBufferSize];
    uint8_t head, count;
    uint8_t shift;
};

// One key typed while the console owns the keyboard: its code and the shift flags held with
// it. The machine turns it into a terminal's bytes with the terminal's current modes.
struct ConsoleKey {
    uint16_t code;
    uint8_t shift;
    uint8_t unused;
};

// Keys typed while the console owns the keyboard (text mode); the machine hands them on.
struct ConsoleIn {
    ConsoleKey keys[kConsoleInKeys];
    uint16_t head, count;
};

// The pointer as it was after one change in text mode (a move, a button, a wheel step), with
// the shift flags of its moment: the machine hands it on to a terminal program that asked for
// the mouse, as a terminal reports it.
struct ConsoleMouseEvent {
    int16_t x, y;     // the driver's coordinates (text mode: 8 a character cell)
    uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
    int8_t wheel;     // +1 a step up (away from the user), -1 down, 0 none
    uint8_t shift;
    uint8_t moved; // 1 for a move (the buttons as they were)
    uint8_t unused;
};

// Pointer changes of text mode not yet taken by the machine; moves run together when the
// buttons stay as they were.
struct ConsoleMouse {
    ConsoleMouseEvent ev[kConsoleMouseEvents];
    uint16_t head, count;
};

enum class EventKind : uint8_t {
    MouseMove,  // a = x, b = y
    ButtonDown, // a = button 0..2
    ButtonUp,   // a = button 0..2
    Key,        // a = 16-bit key code (ascii low byte, scan code high byte)
    Shift,      // a = new shift flags byte
    Snapshot,   // path = host file to write the screen to, as PNG
    Wheel,      // a = steps, positive away from the user
};

// One input event, due at a time of the board's clock.
struct Event {
    uint64_t due_ms;
    EventKind kind;
    int32_t a, b;
    char path[kEventPathBytes];
};

// The clock and the queue of events waiting for their time.
struct Clock {
    uint8_t is_virtual;
    uint64_t now_ms;            // virtual time since boot
    uint64_t boot_wall_ns;      // CLOCK_MONOTONIC at boot, for the real clock
    uint32_t tod_boot_cs;       // time of day at boot, hundredths of a second since midnight
    uint64_t quiet_since_ms;    // last delivery or delay; idle counts from here
    uint64_t last_poll_ms;      // last read of the input state
    uint64_t last_move_wall_ns; // CLOCK_MONOTONIC when a program last moved the time
    uint64_t delivered;         // events delivered since boot
    int64_t offset_s;           // the DOS date and time (DATE, TIME) ahead of the clock's own
    uint32_t head;              // first event of the ring
    uint32_t queued;            // events waiting, kept sorted by due time
    Event queue[kEventQueueSize];
};

// Conventional memory: a budget every far allocation of the session counts against.
struct ArenaProcess {
    int32_t pid;
    uint32_t bytes;
};
struct Arena {
    uint32_t budget;
    uint32_t used;
    ArenaProcess procs[kArenaProcesses];
};

// One drive letter: its type (a DriveType), the host directory it shows (absolute, with no
// links in it; empty for a floppy drive with no disk) and its current directory in canonical
// form without the drive ("\" at the root, "\DIR\SUB" below it). The default C: of a new
// board follows the host's current directory of whichever process asks (host holds the
// creator's, for show) until drive_map replaces it.
struct Drive {
    uint8_t type;
    uint8_t follows_cwd;
    char host[kHostPathBytes];
    char cwd[kDosPathBytes];
};

// The drive table: every letter and the current drive (0 = A:).
struct DriveTable {
    uint8_t current;
    Drive drive[kDriveCount];
    std::atomic<uint32_t> generation; // bumped by every change, under the lock: a process's
                                      // copy of the table is good while it has not moved
};

// The DOS environment block: "NAME=value" strings, each ended by a zero byte, the last one
// followed by a second zero byte (an empty block is a single zero byte).
struct DosEnvBlock {
    char bytes[kDosEnvBytes];
};

// Text a program hands to the host's clipboard (UTF-8, zero-ended), and the count of hand-ins:
// the machine publishes the text whenever the count moves.
constexpr int kClipboardBytes = 8192;
struct Clipboard {
    std::atomic<uint32_t> seq;
    uint32_t bytes;
    char text[kClipboardBytes];
};

struct Board {
    uint32_t magic, version, size;
    char name[kBoardNameBytes];
    int32_t creator_pid;
    pthread_mutex_t lock;   // process-shared, robust: guards every multi-field update
    uint16_t reset_flag;    // BIOS data area 0040:0072 (0x1234: warm start)
    uint8_t restart;        // 0 none, 1 warm, 2 cold: asked of the machine
    uint8_t machine;        // 1 while a machine (vpc) serves the board and its restarts
    uint8_t monitor_window; // 1 while the machine shows the screen in a window
    uint64_t console_rdev;  // device number of the machine's console (its pty), 0 for none
    Video video;
    MouseDriver mouse;
    Keyboard kbd;
    ConsoleIn con_in;
    ConsoleMouse con_mouse;
    Clock clock;
    Arena arena;
    DriveTable drives; // C: is the creator's current directory until the machine maps drives
    DosEnvBlock env;
    HostAsk host_ask; // a launcher for the host's desktop, asked of the machine (pc/hostlink.h)
    std::atomic<uint32_t> input_seq;     // bumped by every input delivered or queued: the word
                                         // a program at rest waits on (pc::input_wait)
    std::atomic<uint32_t> input_waiters; // programs waiting on input_seq, to skip idle wakes
    Clipboard clipboard;                 // text for the host's clipboard (pc/clipboard.h)
    // The last program the command interpreter ran to its end (pc/lastrun.h).
    struct LastRun {
        uint32_t seq;              // bumped by every note, 0 until the first
        int16_t code;              // exit code 0-255, or a termination type (256 and up)
        uint64_t start_ms, end_ms; // on the board's clock
        char path[kDosPathBytes];  // the program as it was run
    } last_run;
};

// How a new board is made.
struct BoardOptions {
    bool mouse_driver = true;
    bool virtual_clock = true;
    uint32_t mem_budget_bytes = kDefaultMemBudgetBytes;
    uint32_t tod_boot_cs = kDefaultVirtualTodCs; // only for the virtual clock
    const char* name = nullptr;                  // null: a fresh private name
};

// Creates a new board, makes it current and exports its name in VPC_BOARD. False on failure.
bool board_create(const BoardOptions& opt);
// Attaches to an existing board by name and makes it current. False when it cannot.
bool board_attach(const char* name);
// Unmaps the current board; the process that created it also removes its name.
void board_close();
namespace detail {
extern Board* g_board; // the board this process has mapped; null before the first use
Board& board_first_use();
} // namespace detail

// The current board: attached through VPC_BOARD, or a private one made on first use. Inline:
// every service asks for it.
inline Board& board() {
    return detail::g_board ? *detail::g_board : detail::board_first_use();
}
// True once a board is mapped in this process.
inline bool board_present() {
    return detail::g_board != nullptr;
}

} // namespace pc
