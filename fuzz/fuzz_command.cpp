// Fuzz target: the command interpreter. The input is a batch file, C:\FUZZ.BAT, run by the
// interpreter as "call"ed from the prompt, inside a drive of its own; programs are stubbed
// (every start of a DOS or host program answers exit code 0 without running anything), the
// keys asked for are "Y" and Enter in turn, and a batch that goes on for long is broken off as
// Ctrl-C would. Nothing outside the drive may change, and no descriptor or far memory may be
// left behind; a second interpreter state then runs each line of the input typed at the prompt.
#include "fuzz/fuzz_drive.h"

#include "command/internal.h"
#include "pc/dosenv.h"
#include "pc/dosfile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A batch is broken off after this many files opened (each batch line opens its file).
constexpr int kOpensBeforeBreak = 400;
// Lines of the input also typed at the prompt, and the longest of them.
constexpr size_t kTypedLinesMax = 32;

int g_opens = 0;

} // namespace

extern "C" {

int __real__ZN2pc8dos_openEPKcNS_8OpenModeENS_8FileModeE(const char* path, pc::OpenMode mode,
                                                         pc::FileMode fm);

// Counts the files opened; past the bound, breaks the running batch off.
int __wrap__ZN2pc8dos_openEPKcNS_8OpenModeENS_8FileModeE(const char* path, pc::OpenMode mode,
                                                         pc::FileMode fm) {
    if (++g_opens > kOpensBeforeBreak) command::g_break = 1;
    return __real__ZN2pc8dos_openEPKcNS_8OpenModeENS_8FileModeE(path, mode, fm);
}

// Programs: found as the interpreter finds them, never run.
int16_t __wrap__ZN2pc8dos_execEPKcPKS1_(const char*, const char* const*) {
    return 0;
}
int16_t __wrap__ZN2pc9host_execEPKcPKS1_(const char*, const char* const*) {
    return 0;
}

// Every key asked for: "Y", then Enter, in turn (DEL's question takes a letter and Enter;
// PAUSE and CHOICE take the first key that comes).
int __wrap__ZN2pc5getchEv() {
    static bool letter_given = false;
    letter_given = !letter_given;
    return letter_given ? 'Y' : '\r';
}

} // extern "C"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzzdrive::spill(d.c / "FUZZ.BAT", input);
    fuzzdrive::spill(d.c / "OTHER.BAT", "@echo off\r\nset A=%1\r\nshift\r\n");
    fuzzdrive::spill(d.c / "PROG.EXE", "");
    std::filesystem::create_directories(d.c / "SUB");
    // The environment as every input finds it: PATH and PROMPT only.
    for (char entry[pc::kDosEnvBytes]; pc::dos_env_entry(0, entry, sizeof entry) == 0;) {
        entry[strcspn(entry, "=")] = 0;
        if (pc::dos_setenv(entry, nullptr) != 0) break;
    }
    pc::dos_setenv("PATH", "C:\\SUB;C:\\");
    pc::dos_setenv("PROMPT", "$p$g");
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    g_opens = 0;
    command::g_break = 0;
    {
        command::Shell sh;
        command::run_line(sh, "call FUZZ.BAT one two");
        command::batch_run(sh);
    }
    // The same lines typed at the prompt, one by one.
    {
        command::Shell sh;
        std::string_view rest = input;
        for (size_t n = 0; n < kTypedLinesMax && !rest.empty() && !sh.exit_requested; ++n) {
            const size_t lf = rest.find('\n');
            std::string line(rest.substr(0, lf));
            rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
            if (line.size() > command::kLineMax) line.resize(command::kLineMax);
            g_opens = 0;
            command::g_break = 0;
            command::run_line(sh, line);
            command::batch_run(sh);
        }
    }
    command::g_break = 0;
    pc::dos_setdrive(fuzzdrive::kDriveC);
    pc::dos_chdir("C:\\");
    fuzzdrive::watch_end(d, w);
    return 0;
}
