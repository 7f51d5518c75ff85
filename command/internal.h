// The command interpreter's own records and routines, shared by its files: the interpreter's
// state, the running batch files, line parsing, the internal commands, the prompt and the
// search for programs.
#pragma once

#include "pc/dospath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

namespace command {

// Limits. DOS holds a command line in 127 bytes; we take 255 so that long paths fit.
constexpr int kLineMax = 255;              // bytes of a command line, typed, read or expanded
constexpr int kCallDepthMax = 16;          // batch files open at once through call
constexpr int kHistoryLines = 10;          // typed lines the prompt remembers
constexpr int kLabelChars = 8;             // characters of a label that count
constexpr int16_t kErrorlevelSignal = 255; // errorlevel after a program ended by a signal
constexpr int kBatchReadBytes = 512;       // bytes read at once from a batch file

// The interpreter's texts.
constexpr const char* kNewline = "\r\n";
constexpr const char* kVersionText = "Volpane DOS Version 9.0";
constexpr const char* kDefaultPrompt = "$p$g";
constexpr const char* kMsgBadCommand = "Bad command or file name";
constexpr const char* kMsgFileNotFound = "File not found";
constexpr const char* kMsgPathNotFound = "Path not found";
constexpr const char* kMsgInvalidDir = "Invalid directory";
constexpr const char* kMsgAccessDenied = "Access denied";
constexpr const char* kMsgSyntax = "Syntax error";
constexpr const char* kMsgInvalidDrive = "Invalid drive";
constexpr const char* kMsgLabelNotFound = "Label not found";
constexpr const char* kMsgBatchMissing = "Batch file missing";
constexpr const char* kMsgNestedTooDeep = "Batch files nested too deep";
constexpr const char* kMsgRequiredParam = "Required parameter missing";
constexpr const char* kMsgInvalidParam = "Invalid parameter";
constexpr const char* kMsgOutOfEnv = "Out of environment space";
constexpr const char* kMsgCreateError = "File creation error";
constexpr const char* kMsgPipeError = "Intermediate file error during pipe";
constexpr const char* kMsgLineTooLong = "Line too long";
constexpr const char* kMsgForNested = "FOR cannot be nested";
constexpr const char* kMsgInvalidSwitch = "Invalid switch - /";
// What PRN and LPT1-LPT3 print into: a file of the machine's, appended to, so that a batch
// file's printout can be read back (its directory is made when it is missing).
constexpr const char* kPrinterFile = "C:\\DOS\\PRINTER.OUT";

// One batch file being run: where its next line starts and its arguments (%0 first).
struct BatchFrame {
    char path[pc::kDosPathBytes]; // canonical DOS path
    int32_t offset_bytes;         // where the next line starts
    std::vector<std::string> args;
    int16_t shift;    // arguments shifted away
    bool called;      // started through call: the caller goes on when it ends
    bool echo_before; // the echo state to give back when a called batch ends
    bool too_long;    // the line read last was longer than kLineMax (and was cut)
};

// The interpreter's state.
struct Shell {
    int16_t errorlevel = 0;
    bool echo_on = true;
    bool exit_requested = false;
    bool fresh_screen = true;      // no blank line before the next prompt
    std::vector<BatchFrame> batch; // the running batch files, innermost last
    std::vector<std::string> history;
    bool reset_due = false;    // a program ran: the prompt puts the screen state back first
    int16_t prompt_cols = 0;   // columns the prompt shown before the line editor takes
    bool primary = false;      // the boot's interpreter (/P): exit in a batch file ends the batch
    bool in_for = false;       // a FOR is running its command (FOR cannot be nested)
    uint32_t batch_starts = 0; // batch files started so far
};

// ---- parse.cpp: splitting lines, expansion, redirection, if, labels ----

// A program's arguments: split on blanks and tabs; double quotes group and are removed.
std::vector<std::string> split_args(std::string_view s);
// A batch file's arguments: split on blanks, tabs, ",", ";" and "="; quotes group and stay.
std::vector<std::string> split_batch_args(std::string_view s);
// The first word of a command line and what follows it (starting at its delimiter).
struct CommandWord {
    std::string name;
    std::string rest;
};
// Splits off the command word. An internal command's name also ends at one of "./\,;=+[",
// so that "cd.." and "echo." work; a program's name ends at a blank or "/".
CommandWord split_command(std::string_view line);
// Expands %0-%9 (from the frame, after shift), %NAME% (the DOS environment) and %% in a
// batch line; an unmatched % is dropped. The result is cut to kLineMax bytes; *too_long (when
// given) tells whether it had to be.
std::string expand_batch_line(std::string_view line, const BatchFrame* frame,
                              bool* too_long = nullptr);

// The redirections of a command line.
struct Redirect {
    std::string in;      // "< FILE"
    std::string out;     // "> FILE" or ">> FILE"
    bool append = false; // ">>"
};
// Takes the redirections out of a line (outside double quotes): the command left in
// *command. False when a redirection names no file.
bool parse_redirects(std::string_view line, std::string* command, Redirect* r);
// True when a DOS name is the null device: NUL in any case, with or without drive,
// directory, extension or ":".
bool is_null_device(std::string_view name);
// The character devices a file name may name.
enum class Device : uint8_t { None, Nul, Con, Prn, Aux };
// The device a DOS name names, in any case, with or without drive, directory, extension or
// ":": NUL; CON; PRN and LPT1-LPT3 (the printer); AUX and COM1-COM4 (serial ports with
// nothing on them: what is written goes nowhere, reading gives the end of the file).
Device device_of(std::string_view name);
// True when a DOS path names an existing directory (never for a wildcard pattern).
bool is_directory(const std::string& path);
// True when a DOS name is the console device CON (redirecting to it changes nothing).
bool is_console_device(std::string_view name);

// The forms of if.
enum class IfKind : uint8_t { Errorlevel, Exist, Equal };
struct IfTest {
    IfKind kind = IfKind::Equal;
    bool negate = false;
    int16_t level = 0;   // errorlevel N
    std::string a, b;    // exist FILE (a), A==B
    std::string command; // what runs when the test holds
};
// Parses what follows "if": false on a syntax error.
bool parse_if(std::string_view args, IfTest* t);
// True when a batch line is the label that goto names (":LABEL"; case ignored, only the
// first kLabelChars characters count).
bool label_matches(std::string_view line, std::string_view label);
// The label a goto names: its argument without blanks and a leading ":", cut at a blank.
std::string goto_label(std::string_view args);
// The text with blanks and tabs taken off both ends.
std::string_view trim(std::string_view s);
// Case-insensitive equality of two ASCII texts.
bool same_text(std::string_view a, std::string_view b);

// ---- batch.cpp: running batch files ----

// Reads the line at the frame's offset and moves the offset past it: 1 with a line, 0 at
// the end of the file, -1 when the file cannot be opened. A line longer than kLineMax is cut
// there and the frame's too_long set; the reading goes on after its end.
int16_t batch_read_line(BatchFrame& f, std::string* line);
// The offset just after the line of a label, or -1 when the file has no such label.
int32_t batch_find_label(const char* path, std::string_view label);
// Starts a batch file with its arguments (%0 first): with call on top of the running ones,
// otherwise in place of the running one (or as the first).
void batch_start(Shell& sh, const char* path, std::vector<std::string> args, bool call);
// Runs lines of the batch files until no more than floor of them are left (none, by
// default) or exit is asked for.
void batch_run(Shell& sh, size_t floor = 0);
// Ends every running batch file (the echo state the outermost started with comes back).
void batch_end_all(Shell& sh);
// Takes the blanks and "@"s off the front of a batch line: true when an "@" hides its echo.
bool batch_line_unmark(std::string_view& v);
// Shows a batch line as echo on shows it before it runs: a line end, the prompt, the line.
void batch_line_echo(std::string_view v);
// goto in the innermost batch file.
void batch_goto(Shell& sh, std::string_view args);
// shift in the innermost batch file.
void batch_shift(Shell& sh);

// ---- line.cpp: one command line ----

// Runs one command line (already expanded): "@", labels, redirection, then the command.
void run_line(Shell& sh, std::string_view line);
// Runs one command without redirection (the body of if comes here too).
void run_command(Shell& sh, std::string_view line);
// Set when the user broke off (Ctrl-C); batch_run asks whether to end the batch jobs.
extern volatile int g_break;
// How much of "^C" the screen shows for the latest break: kBreakUnseen, kBreakEchoed (the
// terminal echoed "^C", the line not ended) or kBreakShown ("^C" and a line end written).
extern volatile int g_break_shown;
constexpr int kBreakUnseen = 0, kBreakEchoed = 1, kBreakShown = 2;
// A Ctrl-C read as a key at a question: writes "^C" and a line end and sets g_break.
void break_key();
// True when the terminal on standard input echoes a Ctrl-C it turns into a signal as "^C".
bool terminal_echoes_break();
// Opens the printer file for appending (its directory made when missing): a host
// descriptor, or -1.
int printer_open();
// Installs the interpreter's own handling of Ctrl-C and Ctrl-\.
void signals_init();
// One key through pc::getch with Ctrl-C read as a key (byte 3) rather than a signal.
int read_key();
// Writes text to the console (standard output) through the code page conversion.
void out(std::string_view text);
// Writes text and a line end.
void out_line(std::string_view text);
// Writes an error message and a line end to standard error (so "> NUL" does not hide it).
void err_line(std::string_view text);

// ---- builtins.cpp: the internal commands ----

// True when a word names an internal command (case ignored).
bool is_builtin(std::string_view name);
// Runs an internal command: false when name is none.
bool run_builtin(Shell& sh, std::string_view name, std::string_view rest);

// ---- forloop.cpp: FOR ----

// The parts of "for %v in (set) do command".
struct ForLoop {
    char var = 0;                   // the variable's letter
    std::vector<std::string> items; // the set as written, split on blanks, "," ";" "=" and tabs
    std::string command;            // what runs for every item
};
// Parses what follows "for" (the batch expansion done: "%%v" is "%v" by then): false on a
// syntax error.
bool parse_for(std::string_view args, ForLoop* f);
// The command with every "%v" of the variable replaced by the item.
std::string for_substitute(std::string_view command, char var, std::string_view item);
// The items a set entry stands for: itself, or for a wildcard every matching file (no
// directories, hidden or system files) in the drive's order, with the path as written.
std::vector<std::string> for_expand(const std::string& item);
// FOR: runs the command for every item.
void cmd_for(Shell& sh, std::string_view args);

// ---- files.cpp: dir, type, copy, del, ren, md, rd ----

// What dir's switches ask for.
struct DirOptions {
    bool wide = false, paged = false, bare = false, subdirs = false, lower = false;
    bool attr_given = false;           // /A: every entry, hidden and system too, then filtered
    uint8_t attr_on = 0, attr_off = 0; // attributes an entry must have / must not have
    std::string order;                 // /O's letters ("n", "-s", "gn"); empty for none
};
// Reads dir's switch texts (each without its "/", as "o:-s" or "bs"): false with the
// offending letter in *bad for an unknown switch.
bool parse_dir_switches(const std::vector<std::string>& switches, DirOptions* o, char* bad);

void cmd_dir(Shell& sh, std::string_view args);
void cmd_type(Shell& sh, std::string_view args);
void cmd_copy(Shell& sh, std::string_view args);
void cmd_del(Shell& sh, std::string_view args);
void cmd_ren(Shell& sh, std::string_view args);
void cmd_md(Shell& sh, std::string_view args);
void cmd_rd(Shell& sh, std::string_view args);
// A name made from a source name and a wildcard template, as DOS's copy and ren make it:
// "?" takes the source's character, "*" the rest of the source's name or extension.
std::string apply_template(std::string_view name, std::string_view templ);

// ---- prompt.cpp: the prompt and its line editor ----

// What the $ codes of PROMPT show.
struct PromptFacts {
    std::string cwd; // "C:\DIR"
    char drive = 'C';
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    int16_t year = 1980;
    uint8_t month = 1, day = 1, weekday = 0; // weekday 0 = Sunday
};
// The prompt text of a PROMPT string.
std::string prompt_text(std::string_view fmt, const PromptFacts& facts);
// The prompt as PROMPT (default $p$g) and the board make it now.
std::string current_prompt();

// The columns a prompt text leaves the cursor at on its last row: escape sequences take
// none, a backspace one back, a tab up to the next multiple of 8, CR and LF start again.
int16_t prompt_columns(std::string_view prompt);

// The line editor's state between keys. The line may run over several rows of the screen:
// the editor knows the column it starts at and the width of a row, and moves the terminal's
// cursor across rows with its own sequences, so screen and line never differ.
struct LineEdit {
    std::string line;
    size_t cursor = 0;
    int history_at = -1;    // history line shown, -1 for the line being typed
    std::string echo;       // what the last key wrote to the console
    size_t origin_cols = 0; // the column the line starts at (the prompt's width)
    size_t width_cols = 80; // columns of a row
    size_t shown = 0;       // where the terminal's cursor is, as an index into the line
    bool overflow = false;  // a key was refused because the line was full
};
enum class EditResult : uint8_t { More, Done, Cancelled };
// Applies one key (ascii, or 0 with the scan code in scan) to the line. F3 retypes the last
// history line from the cursor's place on, as DOS's template key does. A key past kLineMax
// rings the bell and marks the line as overflowed.
EditResult edit_key(LineEdit& e, int key, int scan, const std::vector<std::string>& history);
// Reads a line at the prompt: 0 with it, 1 when Ctrl-C cancelled it or it was refused as too
// long (keys were lost: "Line too long"), -1 at the end of input.
int16_t read_line(Shell& sh, std::string* line);
// Keeps a typed line in the history.
void history_add(Shell& sh, const std::string& line);

// ---- terminal.cpp: the terminal around programs ----

// The terminal as it was before a program: its modes and whether this process's group had
// the foreground.
struct TermHold {
    int fd = -1; // the first standard handle on a terminal, -1 for none
    bool has_modes = false;
    termios modes{};
    bool foreground = false;
};
// Notes the terminal's modes and foreground group before a program starts.
TermHold terminal_hold();
// After a program: when this process's group had the foreground, takes it back and puts the
// modes back as they were; the next prompt resets the screen state.
void terminal_take_back(Shell& sh, const TermHold& h);
// What the prompt writes to the terminal after a program: the alternate screen left, the
// ASCII character sets, the cursor shown, colours, attributes and key modes reset.
std::string_view prompt_reset_text();
// Writes prompt_reset_text to a terminal on standard output when a program ran since the
// last prompt.
void prompt_reset(Shell& sh);
// The columns of a row of the terminal on standard output (80 when unknown).
int16_t console_width();

// ---- run.cpp: programs ----

// Finds the program a command word names: 0 with its DOS path in out, -1 when there is
// none on the drives.
int16_t find_program(std::string_view word, char* out, size_t size);
// Runs a program (or starts a batch file) named by a command word with its argument text.
void run_program(Shell& sh, std::string_view word, std::string_view rest, bool call);
// An argument as a host program gets it: a DOS path (a drive letter and ":" first, or a
// backslash in it) that names an existing file or directory becomes its host path; any
// other argument stays as it is.
std::string host_argument(const std::string& arg);

} // namespace command
