// The internal commands: the table that names them, and echo, rem, cd, cls, mode, set, path,
// pause, exit, ver, goto, if, call and shift (the file commands live in files.cpp).
#include "command/internal.h"

#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/doserror.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "pc/video.h"

#include <cctype>
#include <cstring>
#include <string>

namespace command {

namespace {

// Colours and attributes back to normal, the ASCII set in G0 and G1 (so a shift out shows
// ASCII too), then the screen cleared in the normal colours and the cursor home.
constexpr const char* kClearScreen = "\x1b[0m\x1b(B\x1b)B\x1b[2J\x1b[H";
constexpr int kKeyCtrlC = 3;
constexpr int kEnvEntryBytes = pc::kDosEnvBytes;

using Routine = void (*)(Shell&, std::string_view);

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool is_drive_only(std::string_view s) {
    return s.size() == 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

void cmd_echo(Shell& sh, std::string_view rest) {
    if (rest.empty() || trim(rest).empty()) {
        out_line(sh.echo_on ? "ECHO is on" : "ECHO is off");
        return;
    }
    if (rest.front() != ' ' && rest.front() != '\t') { // "echo." "echo," ...: the text after it
        out_line(rest.substr(1));
        return;
    }
    const std::string_view text = skip_blanks(rest);
    const std::string_view word = trim(text);
    if (same_text(word, "on")) {
        sh.echo_on = true;
    } else if (same_text(word, "off")) {
        sh.echo_on = false;
    } else {
        out_line(text);
    }
}

void cmd_rem(Shell&, std::string_view) {}

void cmd_cd(Shell&, std::string_view rest) {
    const std::string arg(trim(rest));
    char buf[pc::kDosPathBytes];
    if (arg.empty()) {
        if (pc::dos_getcwd(buf, sizeof buf) == 0)
            out_line(buf);
        else
            err_line(kMsgInvalidDrive);
        return;
    }
    if (is_drive_only(arg)) {
        const int drive = std::toupper(static_cast<unsigned char>(arg[0])) - 'A';
        if (pc::dos_getcurdir(drive + 1, buf, sizeof buf) != 0) {
            err_line(kMsgInvalidDrive);
            return;
        }
        std::string shown;
        shown += static_cast<char>('A' + drive);
        shown += ":\\";
        shown += buf;
        out_line(shown);
        return;
    }
    if (pc::dos_chdir(arg.c_str()) != 0)
        err_line(pc::dos_error() == pc::kErrInvalidDrive ? kMsgInvalidDrive : kMsgInvalidDir);
}

void cmd_cls(Shell& sh, std::string_view) {
    out(kClearScreen);
    sh.fresh_screen = true;
}

void cmd_mode(Shell&, std::string_view rest) {
    std::string_view arg = trim(rest);
    const size_t comma = arg.find(',');
    if (comma != std::string_view::npos) arg = arg.substr(0, comma); // "co80,25"
    if (same_text(arg, "80") || same_text(arg, "co80") || same_text(arg, "bw80")) {
        pc::video_set_mode(pc::kModeText);
        return;
    }
    err_line(kMsgInvalidParam);
}

void cmd_set(Shell&, std::string_view rest) {
    std::string_view s = skip_blanks(rest);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    if (trim(s).empty()) {
        char entry[kEnvEntryBytes];
        for (int i = 0; pc::dos_env_entry(i, entry, sizeof entry) == 0; ++i) out_line(entry);
        return;
    }
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
        err_line(kMsgSyntax);
        return;
    }
    // As in DOS, blanks before "=" belong to the name: "set A = B" sets "A " to " B".
    const std::string name(s.substr(0, eq));
    const std::string value(s.substr(eq + 1));
    if (trim(name).empty()) {
        err_line(kMsgSyntax);
        return;
    }
    if (pc::dos_setenv(name.c_str(), value.c_str()) != 0) err_line(kMsgOutOfEnv);
}

void cmd_path(Shell&, std::string_view rest) {
    std::string_view s = skip_blanks(rest);
    if (!s.empty() && s.front() == '=') s.remove_prefix(1); // "path=C:\DOS"
    s = trim(s);
    if (s.empty()) {
        char value[pc::kDosEnvBytes];
        if (pc::dos_getenv("PATH", value, sizeof value) == 0 && value[0]) {
            std::string line = "PATH=";
            line += value;
            out_line(line);
        } else {
            out_line("No Path");
        }
        return;
    }
    if (s == ";") {
        pc::dos_setenv("PATH", nullptr);
        return;
    }
    std::string value(s);
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (pc::dos_setenv("PATH", value.c_str()) != 0) err_line(kMsgOutOfEnv);
}

void cmd_pause(Shell&, std::string_view) {
    out("Press any key to continue . . .");
    const int key = read_key();
    if (key == 0) read_key(); // the scan code of an extended key
    if (key == kKeyCtrlC)
        break_key();
    else
        out(kNewline);
}

// exit: ends the interpreter, but in a batch file of the boot's interpreter only the batch
// files end (DOS's permanent interpreter ignores exit there) and the prompt comes back.
void cmd_exit(Shell& sh, std::string_view) {
    if (sh.primary && !sh.batch.empty()) {
        batch_end_all(sh);
        return;
    }
    sh.exit_requested = true;
}

// prompt: sets PROMPT to the text as typed; alone, it goes back to the default.
void cmd_prompt(Shell&, std::string_view rest) {
    std::string_view s = skip_blanks(rest);
    if (!s.empty() && s.front() == '=') s.remove_prefix(1); // "prompt=$p$g"
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    if (trim(s).empty()) {
        pc::dos_setenv("PROMPT", nullptr);
        return;
    }
    if (pc::dos_setenv("PROMPT", std::string(s).c_str()) != 0) err_line(kMsgOutOfEnv);
}

void cmd_ver(Shell&, std::string_view) {
    out(kNewline);
    out_line(kVersionText);
    out(kNewline);
}

void cmd_goto(Shell& sh, std::string_view rest) {
    batch_goto(sh, rest);
}

void cmd_shift(Shell& sh, std::string_view) {
    batch_shift(sh);
}

// "if exist": a file matches (wildcards allowed), the NUL device of a directory that exists
// ("if exist C:\DOS\NUL", the DOS way to ask about a directory), or another device.
bool exists(const std::string& name) {
    if (is_null_device(name)) {
        const size_t sep = name.find_last_of("\\/");
        if (sep == std::string::npos && name.find(':') == std::string::npos) return true;
        std::string dir =
            sep == std::string::npos ? name.substr(0, name.find(':') + 1) : name.substr(0, sep);
        if (dir.empty() || dir.back() == ':') dir += '\\';
        return is_directory(dir);
    }
    if (device_of(name) != Device::None) return true; // "if exist PRN", as in DOS
    pc::DosFind f{};
    return pc::dos_findfirst(name.c_str(), 0, &f) == 0;
}

void cmd_if(Shell& sh, std::string_view rest) {
    IfTest t;
    if (!parse_if(rest, &t)) {
        err_line(kMsgSyntax);
        return;
    }
    bool holds = false;
    switch (t.kind) {
    case IfKind::Errorlevel: holds = sh.errorlevel >= t.level; break;
    case IfKind::Exist: holds = exists(t.a); break;
    case IfKind::Equal: holds = t.a == t.b; break;
    }
    if (holds != t.negate) run_command(sh, t.command);
}

void cmd_call(Shell& sh, std::string_view rest) {
    const CommandWord cw = split_command(rest);
    if (cw.name.empty()) return;
    if (run_builtin(sh, cw.name, cw.rest)) return;
    run_program(sh, cw.name, cw.rest, true);
}

struct Builtin {
    const char* name;
    Routine run;
};

constexpr Builtin kBuiltins[] = {
    {"echo", cmd_echo},   {"rem", cmd_rem},    {"cd", cmd_cd},     {"chdir", cmd_cd},
    {"cls", cmd_cls},     {"mode", cmd_mode},  {"set", cmd_set},   {"path", cmd_path},
    {"pause", cmd_pause}, {"exit", cmd_exit},  {"ver", cmd_ver},   {"goto", cmd_goto},
    {"shift", cmd_shift}, {"if", cmd_if},      {"call", cmd_call}, {"dir", cmd_dir},
    {"type", cmd_type},   {"copy", cmd_copy},  {"del", cmd_del},   {"erase", cmd_del},
    {"ren", cmd_ren},     {"rename", cmd_ren}, {"md", cmd_md},     {"mkdir", cmd_md},
    {"rd", cmd_rd},       {"rmdir", cmd_rd},   {"for", cmd_for},   {"prompt", cmd_prompt},
};

const Builtin* find_builtin(std::string_view name) {
    for (const Builtin& b : kBuiltins)
        if (same_text(name, b.name)) return &b;
    return nullptr;
}

} // namespace

bool is_builtin(std::string_view name) {
    return find_builtin(name) != nullptr;
}

bool run_builtin(Shell& sh, std::string_view name, std::string_view rest) {
    const Builtin* b = find_builtin(name);
    if (!b) return false;
    b->run(sh, rest);
    return true;
}

} // namespace command
