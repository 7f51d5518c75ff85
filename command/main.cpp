// COMMAND.COM: the session's command interpreter. "command /C LINE" runs one line and ends
// with its errorlevel (a line longer than the interpreter holds is refused: exit code 1);
// "command /P" is the boot's interpreter (AUTOEXEC.BAT, then the prompt); "command" alone is
// a prompt that "exit" leaves with exit code 0.
#include "command/internal.h"

#include "pc/dosfind.h"
#include "volpane_version.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kAutoexec = "C:\\AUTOEXEC.BAT";

// The host's view of the interpreter: "--help" and "--version" as the first argument, for a
// user running it by hand (the DOS switches, /? among them, are the interpreter's own).
constexpr const char* kHostUsage =
    "usage: command [/C LINE | /P]\n"
    "  the command interpreter of the Volpane PC, run by vpc as C:\\COMMAND.COM\n"
    "  /C LINE  run one command line and end with its errorlevel\n"
    "  /P       the boot's interpreter: AUTOEXEC.BAT, then the prompt\n"
    "  (none)   a prompt that \"exit\" leaves\n";

// Answers --help or --version in argv[1]: true, with the exit status, when it was one.
bool host_option(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    if (std::strcmp(argv[1], "--help") == 0)
        std::fputs(kHostUsage, stdout);
    else if (std::strcmp(argv[1], "--version") == 0)
        std::printf("command (Volpane) %s\n", volpane::kVersion);
    else
        return false;
    status = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

bool is_switch(const char* arg, char letter) {
    return arg[0] == '/' && (arg[1] == letter || arg[1] == letter - 'A' + 'a');
}

// The prompt until exit or the end of input.
void prompt_loop(command::Shell& sh) {
    using namespace command;
    while (!sh.exit_requested) {
        g_break = 0;
        g_break_shown = kBreakUnseen;
        prompt_reset(sh);
        sh.prompt_cols = 0;
        if (sh.echo_on) {
            if (!sh.fresh_screen) out(kNewline);
            const std::string prompt = current_prompt();
            out(prompt);
            sh.prompt_cols = prompt_columns(prompt);
        }
        sh.fresh_screen = false;
        std::string line;
        const int16_t got = read_line(sh, &line);
        if (got < 0) break;
        if (got > 0) continue;
        run_line(sh, line);
        batch_run(sh);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace command;
    if (int status = 0; host_option(argc, argv, status)) return status;
    signals_init();
    Shell sh;
    bool top = false;
    for (int i = 1; i < argc; ++i) {
        if (is_switch(argv[i], 'C')) {
            std::string line = argv[i] + 2; // "/Cecho hi" as well as "/C echo hi"
            for (int j = i + 1; j < argc; ++j) {
                if (!line.empty()) line += ' ';
                line += argv[j];
            }
            if (line.size() > static_cast<size_t>(kLineMax)) { // never run a cut line
                err_line(kMsgLineTooLong);
                return 1;
            }
            run_line(sh, line);
            batch_run(sh);
            return sh.errorlevel & 0xFF;
        }
        if (is_switch(argv[i], 'P')) top = true; // other switches (/E:n...) mean nothing here
    }
    if (top) {
        sh.primary = true;
        pc::DosFind f{};
        if (pc::dos_findfirst(kAutoexec, 0, &f) == 0) {
            batch_start(sh, kAutoexec, {kAutoexec}, false);
            batch_run(sh);
        }
    }
    prompt_loop(sh);
    return 0;
}
