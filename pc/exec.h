// Running programs (INT 21h 4Bh load and execute, 4Dh exit code, 4Ch terminate) and the
// machine's restart.
//
// A DOS path names the program: a module built as a shared object runs in a forked child that
// dlopens it and calls its entry; any other host executable is executed; a ".BAT" file is run
// by the command interpreter (COMSPEC, else C:\COMMAND.COM). The child starts in the host
// directory of the current DOS directory, with the DOS environment, and gets its own program
// name as argument 0 followed by the arguments given.
#pragma once

#include <cstdint>

namespace pc {

// Limits of a start. DOS's own command tail holds 127 bytes; host programs get more room, but
// not without end.
constexpr int kExecMaxArgs = 64;             // arguments after the program name
constexpr int kExecMaxArgBytes = 4096;       // their bytes, each with its zero byte
constexpr uint32_t kExecMinFreeBytes = 4096; // free conventional memory a start needs (PSP, stack)
// The command interpreter that runs ".BAT" files when the DOS variable COMSPEC is unset.
constexpr const char* kDefaultComspec = "C:\\COMMAND.COM";

// The symbol a module exports as its entry: int vlm_main(int argc, char** argv).
constexpr const char* kModuleEntry = "vlm_main";
using ModuleEntry = int (*)(int argc, char** argv);

// The exit code of a module child that could not load its file or find its entry (the reason
// goes to standard error). Kept clear of the codes 2-9 that modules give meanings to.
constexpr int16_t kExitModuleLoadFailed = 0x7F;

// Termination types in the high byte of an exit code (INT 21h 4Dh answers them in AH).
constexpr int16_t kExitCtrlC = 0x0100;    // broken off: SIGINT, SIGHUP, SIGTERM, SIGQUIT
constexpr int16_t kExitCritical = 0x0200; // any other signal (a crash); low byte: the signal

// Runs the program at a DOS path with the arguments (a null-ended list, argument 1 on; null
// for none) and waits for it. The exit code 0-255, a termination type (256 and up) for a
// child ended by a signal, or -1 when it could not be started: errno then holds the reason
// (ENOENT, ENOEXEC, EACCES, ENOMEM, E2BIG) and dos_error() the DOS code.
int16_t dos_exec(const char* dos_path, const char* const* args);
// True when a host file is a module: an ELF shared object of this machine's byte order with a
// well-formed program header table, something to load and no interpreter, and not marked as a
// position-independent executable (a static PIE is a program). False for anything else,
// however short or malformed.
bool exec_host_is_module(const char* host_path);
// Runs a host program found by name along the host PATH (no DOS path), as dos_exec does.
int16_t host_exec(const char* name, const char* const* args);
// The run time's message for an errno value as the system shows it ("No such file or
// directory", "Not enough memory", ...).
const char* exec_message(int err);

// The exit code of an ended host process as DOS reports it, from waitpid's status: 0-255, or a
// termination type (kExitCtrlC, kExitCritical | the signal).
int16_t exit_code_of(int status);

// Ends the process with a code (INT 21h 4Ch): flushes this program's own output and ends at
// once, without the exit handlers a module child inherited from the program that forked it.
[[noreturn]] void dos_exit(int code);

// Asks the machine to restart (the reset entry): warm (reset flag 0x1234) or cold. On a board
// a machine serves (Board::machine) it does not return: the machine ends the session's
// processes. False at once on any other board, which has no machine to restart it.
bool machine_restart(bool warm);

} // namespace pc
