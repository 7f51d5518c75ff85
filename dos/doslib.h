// The small library the commands of C:\DOS share: their arguments and switches, console
// output and messages, whole files and standard input as text lines, a directory's entries,
// one-key answers, and copying a file through the DOS file services.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

constexpr int kExitOk = 0;
constexpr int kExitError = 1; // MS-DOS 6's "something went wrong" for most of these commands

// A command line: the words (paths given back as DOS paths) and the switches ("/V/C" gives
// "V" and "C", upper case, with what follows a ':' or a '+' kept: "C:YN", "+3").
struct Args {
    std::vector<std::string> words;
    std::vector<std::string> switches;
};
// Splits argv (argument 1 on) into words and switches.
Args parse_args(int argc, char** argv);
// Whether a switch was given, exactly (without regard to case).
bool has_switch(const Args& a, std::string_view name);
// The value of a switch that starts with prefix ("C:" gives "YN" for /c:yn): true when found.
bool switch_value(const Args& a, std::string_view prefix, std::string& value);
// The first switch that is none of the known ones (null when all are known).
const std::string* unknown_switch(const Args& a, std::initializer_list<std::string_view> known,
                                  std::initializer_list<std::string_view> prefixes = {});

// A DOS path for an argument the interpreter turned into a host path (it does so for every
// argument that names an existing file when it runs a host program); others as they are.
std::string dos_path_of(const std::string& arg);
// The upper-case form of a text (ASCII letters).
std::string upper(std::string_view s);

// Writes text to standard output (1) or standard error (2), as DOS console output.
void put(std::string_view text, int handle = 1);
// Writes a line and CR LF.
void line(std::string_view text, int handle = 1);

// Reads a whole DOS file: false when it cannot be opened.
bool read_file(const std::string& path, std::string& out);
// Reads the whole of standard input.
std::string read_stdin();
// The lines of a text: ended by LF (a CR before it dropped), the text ended by Ctrl-Z.
std::vector<std::string> text_lines(std::string_view text);

// One entry of a directory.
struct Entry {
    std::string name;
    uint8_t attrib;
    uint32_t size;
};
// The entries a search for pattern with the attribute mask answers, "." and ".." left out.
std::vector<Entry> list_dir(const std::string& pattern, uint8_t mask);
// A directory and a name joined with one backslash.
std::string join(const std::string& dir, const std::string& name);
// Whether a DOS path names an existing directory (a drive's root too).
bool is_dir(const std::string& path);
// Whether a DOS path holds a wildcard.
bool has_wild(std::string_view path);

// Asks a question and waits for one of the keys (upper case), echoing it and a line end: the
// key, or 0 when the input ended.
char ask_key(std::string_view question, std::string_view keys);

// Asks for a new value (DATE, TIME) until one is taken: each line of standard input goes to
// take, which answers whether it was valid; an empty line keeps the old value and the end of
// the input ends the question. Says invalid for every line take refuses.
void ask_value(std::string_view prompt, std::string_view invalid,
               const std::function<bool(const std::string&)>& take);

// Copies a DOS file to another (made or written over): 0, or the DOS error.
int copy_file(const std::string& from, const std::string& to);

} // namespace dos
