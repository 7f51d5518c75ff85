// Scripts of input and snapshots: reading them (the whole file first, so that a mistake fails
// at once with its line) and replaying them on the board, batch by batch.
//
// A batch is every line up to the next `until`: its events are queued at once, due relative
// to the moment they are queued; the runner then waits until all of them have been delivered
// (and every `wait` of the batch has passed) and the `until` holds, before it queues the next.
#pragma once

#include "pc/board.h"

#include <cstdint>
#include <string>
#include <vector>

namespace machine {

constexpr uint32_t kClickHoldMs = 50;          // a click: press, this long, release
constexpr uint32_t kKeyGapMs = 5;              // between two keys of the script
constexpr double kUntilDefaultTimeoutS = 10.0; // wall-clock seconds an `until` may wait
constexpr int kScriptMaxLineBytes = 1024;      // longest script line

enum class CommandKind : uint8_t {
    Wait,      // a = ms
    Move,      // a = x, b = y
    Press,     // a = button 0..2
    Release,   // a = button 0..2
    Click,     // a = button 0..2
    Wheel,     // a = steps, positive up (away from the user)
    Key,       // a = key code, b = shift flags held for it (what the code cannot say)
    Ctrl,      // a = 1 down, 0 up
    Type,      // text = the characters (code page 437)
    UntilText, // text = what to look for (code page 437), timeout_s
    UntilIdle, // timeout_s
    UntilMode, // a = the video mode (0x12 or 3), timeout_s
    Snap,      // text = the picture's name
    Quit,
};

// One line of a script that does something.
struct ScriptCommand {
    int line = 0; // 1 = the first line of the file
    CommandKind kind = CommandKind::Quit;
    int32_t a = 0, b = 0;
    std::string text;
    double timeout_s = kUntilDefaultTimeoutS;
};

// A whole script, its lines read.
struct Script {
    std::vector<ScriptCommand> commands;
};

// Reads one line. True with the command in cmd and has_command set, or true with has_command
// clear for a blank or comment line; false with the reason for a line that is not a command.
bool script_parse_line(const std::string& text, int line, ScriptCommand& cmd, bool& has_command,
                       std::string& reason);
// Reads a whole script. False at the first bad line, its number in error_line.
bool script_parse(const std::string& source, Script& script, int& error_line, std::string& reason);
// Reads a script file; false with error_line 0 when the file cannot be read.
bool script_load(const std::string& path, Script& script, int& error_line, std::string& reason);

// The key code of a `key` argument (a printable character, or a key's name, with any of the
// prefixes Shift+, Ctrl+ and Alt+); 0 for none. held gets the BIOS shift flags to hold while
// the key goes, for a modifier the code cannot carry (Shift+Up, Ctrl+Space).
uint16_t script_key_code(const std::string& name, uint8_t& held);
// The same without the flags.
uint16_t script_key_code(const std::string& name);
// The key code of a printable character typed: the character with its PC scan code.
uint16_t script_char_code(uint8_t ch);

// One event of a batch, due at_ms after the batch is queued.
struct TimedEvent {
    uint64_t at_ms = 0;
    pc::Event ev{};
};

// The events of the commands [first, end) of a script (none of them an `until`) and the time
// the batch lasts (its last event or wait). shift holds the Ctrl state before and after.
// False with a reason when a snapshot's path does not fit an event.
bool script_batch(const Script& script, size_t first, size_t end, const std::string& snap_dir,
                  uint8_t& shift, std::vector<TimedEvent>& events, uint64_t& length_ms,
                  std::string& reason);

// Whether a row of an 80x25 text screen (character and attribute bytes) shows the text.
bool text_screen_shows(const uint8_t* text_screen, const std::string& text);

// What the machine knows of the console, for `until idle`.
struct ConsoleView {
    bool host_has_console = false; // no program of the system moves the time
    uint64_t console_quiet_ms = 0; // virtual ms since the console last wrote or read
};

// A script being replayed.
struct ScriptRun {
    Script script;
    std::string snap_dir;
    size_t next = 0;             // first command not yet queued
    size_t batch_first = 0;      // first command of the batch queued
    bool waiting = false;        // a batch is queued; waiting for it and its `until`
    size_t until = 0;            // the `until` ending the batch (== size: none)
    uint64_t batch_end_ms = 0;   // board time by which the batch has run its course
    uint32_t batch_events = 0;   // events of the batch
    uint64_t delivered_goal = 0; // the board's delivered count once they all are
    uint64_t delivered_ns = 0;   // wall time at which all of the batch was delivered
    bool batch_done = false;     // delivered, its waits passed, its snapshots written
    uint64_t until_start_ns = 0; // wall time at which the `until` began to wait
    uint8_t shift = 0;           // the Ctrl state the script left
    int failed_line = 0;
    std::string failure;
};

enum class StepResult : uint8_t { Running, Finished, Failed };

// Starts a run (makes the snapshot folder when missing): false with the reason.
bool script_start(ScriptRun& run, Script script, const std::string& snap_dir, std::string& reason);
// The line of a snapshot of the batch queued last that has not reached its file, or 0.
int script_missing_snapshot(const ScriptRun& run);
// Moves the run on as far as it can now: queues a batch, or checks the one queued.
StepResult script_step(ScriptRun& run, const ConsoleView& console);

} // namespace machine
