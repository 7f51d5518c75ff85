// Booting the virtual PC: the board, the drives and their demo layout, the DOS environment,
// the memory count of a cold start and the command interpreter on the console.
#pragma once

#include "machine/monitor.h"
#include "machine/options.h"
#include "machine/terminal.h"

#include <cstdint>

namespace machine {

// How the machine comes up: switched on, or restarted warm or cold.
enum class BootKind : uint8_t { PowerOn, Warm, Cold };

// The DOS environment every boot sets.
constexpr const char* kBootComspec = "C:\\COMMAND.COM";
constexpr const char* kBootPath = "C:\\DOS";
constexpr const char* kBootPrompt = "$p$g";

// Creates the board: the virtual clock when headless, the real clock with a window, the
// mouse driver, the memory budget. False, with a message on standard error, when it cannot.
bool boot_board(const Options& opt);
// Boots: puts the hardware in its start state (on a restart), maps the drives, lays out the
// demo drive on a C: without COMMAND.COM (or when asked to with --fresh, on power-on),
// copies the build's programs onto C:, sets the environment and text mode, shows the memory
// count on a power-on or cold start, and starts C:\COMMAND.COM /P on the console. False,
// with a message on standard error, when the interpreter cannot be started.
bool boot(const Options& opt, BootKind kind, Terminal& t);
// Powers the machine on: creates the board, boots (the console and COMMAND.COM start), then
// opens the monitor while the interpreter runs, so that setting up a window and starting the
// session's programs overlap. False, with a message on standard error and nothing left
// running or open, when any step fails.
bool power_on(const Options& opt, Monitor& mon, Terminal& t);
// The memory count line of a cold start, for a budget in bytes (with its CR LF).
std::string memory_count_line(uint32_t budget_bytes);

} // namespace machine
