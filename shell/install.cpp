// The first-time installation. firsttime asks for a directory of the DOS PATH, offering its
// entries one after the other in a cycle, writes the batch loop "VL9.BAT" there for the shell's
// own directory, optionally appends its name to "C:\autoexec.bat", and ends the process.
//
// Every name is held whole or refused: a PATH entry, its full form and the autoexec line each
// have a fixed room, and an entry that would not fit is refused with a box rather than cut into
// the name of another directory; so is a shell directory too long for the configuration's
// field. A PATH without any entry offers the way out instead of a selection that never ends,
// and a VL9.BAT or autoexec line that cannot be written is said so, never reported as done.
#include "shell/install.h"

#include "pc/console.h"
#include "pc/dosenv.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/shutdown.h"

#include <cstring>

namespace {

using shell::field_set;

// The room for the names, terminator included: the chosen directory as given and in its full
// form, and the line added to the autoexec file. The shell's directory has cfg.dir's.
constexpr size_t kDirBytes = 80;
constexpr size_t kAutoexecLineBytes = 40;

// The files the installation writes.
constexpr const char* kBatchFile = "VL9.BAT";
constexpr const char* kAutoexecFile = "C:\\autoexec.bat";
constexpr const char* kAutoexecBatchName = "vl9.bat";

// The pieces of VL9.BAT around the two drives and directories (text mode makes each "\n" a
// CR LF).
constexpr const char* kBatBegin = "@echo off\n:BEG\n";
constexpr const char* kBatCd = "\ncd ";
constexpr const char* kBatLoop = "\nvolpane vl\nif errorlevel 4 goto FIBAT\ncall execprog.bat\n";
constexpr const char* kBatEnd = "goto BEG\n:FIBAT\nmode 80\ncls\n";
constexpr const char* kBatFarewell =
    "\necho Thanks for using Volpane 9\necho.\necho Read VL9.DOC for help\necho.\n";
constexpr size_t kDriveChars = 2; // "C:"

// The boxes and the last word on the console.
constexpr const char* kDoneText = "Please type VL9 or read VL9.DOC\n";
constexpr const char* kQuit = " Quit ";

// A DOS drive number (A = 0) from its letter, or -1.
int drive_of(char letter) {
    const unsigned char c = shell::ascii_upper(static_cast<unsigned char>(letter));
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// Back to the shell's drive and directory h.
void go_home(const char* h) {
    pc::dos_setdrive(drive_of(h[0]));
    pc::dos_chdir(h);
}

// Entry index (from 0) of the non-empty entries of a PATH value into out (whole, or false when
// there is no such entry). A value has at most kDosEnvBytes characters, as out has room for.
bool path_entry(const char* path, int index, char* out) {
    int seen = 0;
    for (const char* p = path; *p;) {
        const char* end = std::strchr(p, ';');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n > 0) {
            if (seen == index) {
                std::memcpy(out, p, n);
                out[n] = 0;
                return true;
            }
            ++seen;
        }
        p += n;
        if (*p == ';') ++p;
    }
    out[0] = 0;
    return false;
}

// A fresh copy of PATH (empty when it is not set).
void read_path(char* path) {
    if (pc::dos_getenv("PATH", path, pc::kDosEnvBytes) != 0) path[0] = 0;
}

// Writes the batch loop into the current directory for the shell's directory h and the
// chosen directory p: true when every piece went out.
bool write_batch(const char* h, const char* p) {
    const int fd = pc::dos_create(kBatchFile, pc::FileMode::Text);
    if (fd < 0) return false;
    const auto put = [fd](const char* s, size_t n) { return pc::dos_write_full(fd, s, n); };
    const auto puts = [&put](const char* s) { return put(s, std::strlen(s)); };
    bool ok = puts(kBatBegin) && put(h, kDriveChars) && puts(kBatCd) && puts(h) && puts(kBatLoop) &&
              puts(kBatEnd) && put(p, kDriveChars) && puts(kBatCd) && puts(p) && puts(kBatFarewell);
    ok = pc::dos_close(fd) == 0 && ok;
    return ok;
}

// The line that names VL9.BAT in p, for the autoexec file: false when it would not fit.
bool autoexec_line(const char* p, char* line) {
    const size_t n = std::strlen(p);
    const bool slash = n > 0 && p[n - 1] == '\\';
    const size_t need = n + (slash ? 0 : 1) + std::strlen(kAutoexecBatchName);
    if (need >= kAutoexecLineBytes) return false;
    std::memcpy(line, p, n);
    size_t at = n;
    if (!slash) line[at++] = '\\';
    std::memcpy(line + at, kAutoexecBatchName, std::strlen(kAutoexecBatchName) + 1);
    return true;
}

// Appends the line, on a line of its own, to the end of the autoexec file (made when it is
// missing): true when it was written whole.
bool append_autoexec(const char* line) {
    int fd = pc::dos_open(kAutoexecFile, pc::OpenMode::Write, pc::FileMode::Text);
    if (fd < 0) {
        const int err = pc::dos_error();
        // Only a missing file is made anew: one that is there but will not open stays as it is.
        if (err != pc::kErrFileNotFound) return false;
        fd = pc::dos_create(kAutoexecFile, pc::FileMode::Text);
        if (fd < 0) return false;
    }
    bool ok = pc::dos_seek(fd, 0, pc::SeekFrom::End) >= 0;
    ok = ok && pc::dos_write_full(fd, "\n", 1) && pc::dos_write_full(fd, line, std::strlen(line)) &&
         pc::dos_write_full(fd, "\n", 1);
    ok = pc::dos_close(fd) == 0 && ok;
    return ok;
}

// What happened to an entry chosen at the selection.
enum class Chosen : uint8_t { Done, Again };

// Steps 5 to 9 for the chosen entry: the shell's directory recorded, the change to the entry,
// its full form, VL9.BAT written there, and back home. On Done, p holds the full form and the
// current directory is the shell's again. Again: refused (the box said why), back home.
Chosen install_into(const char* entry, char* p) {
    char h[pc::kDosPathBytes];
    if (pc::dos_getcwd(h, sizeof h) != 0 || std::strlen(h) >= sizeof cfg.dir) {
        missatge("Volpane's directory name is too long", "(29 characters at most)", kQuit, nullptr);
        adeuvl(kByeNow);
    }
    field_set(cfg.dir, h);

    if (std::strlen(entry) >= kDirBytes) {
        missatge("This directory name is too long", entry, kOk, nullptr);
        return Chosen::Again;
    }
    char want[kDirBytes];
    field_set(want, sizeof want, entry);
    want[0] = static_cast<char>(shell::ascii_upper(static_cast<unsigned char>(want[0])));
    const bool drive_ok = want[1] != ':' || pc::dos_setdrive(drive_of(want[0])) == 0;
    if (!drive_ok || pc::dos_chdir(want) != 0) {
        go_home(h);
        missatge("The directory does not exist", want, kOk, nullptr);
        return Chosen::Again;
    }

    char line[kAutoexecLineBytes];
    if (pc::dos_getcwd(p, kDirBytes) != 0 || !autoexec_line(p, line)) {
        go_home(h);
        missatge("This directory name is too long", want, kOk, nullptr);
        return Chosen::Again;
    }
    const bool written = write_batch(h, p);
    go_home(h);
    if (!written) {
        missatge("I can't create VL9.BAT into", p, kOk, nullptr);
        return Chosen::Again;
    }
    return Chosen::Done;
}

} // namespace

void firsttime() {
    const int16_t go_on =
        missatge("Welcome to VL9 installation.", "Do you want to continue ?", "Continue", "Quit");
    if (go_on == 0) adeuvl(kByeNow);
    missatge("VL9 have to create a VL9.BAT file", "in a PATH directory", " Select it ", nullptr);

    static char path[pc::kDosEnvBytes];
    static char entry[pc::kDosEnvBytes];
    char p[kDirBytes] = "";
    for (bool done = false; !done;) {
        // A fresh copy of PATH, from its first entry; after the last, round again.
        read_path(path);
        if (!path_entry(path, 0, entry)) {
            missatge("There is no directory in the PATH", "to create VL9.BAT into", kQuit, nullptr);
            adeuvl(kByeNow);
        }
        for (int i = 0; path_entry(path, i, entry); ++i) {
            if (missatge("VL9 is going to create VL9.BAT into", entry, kOk, "Another") == 0)
                continue;
            done = install_into(entry, p) == Chosen::Done;
            break;
        }
    }

    char line[kAutoexecLineBytes];
    if (missatge("VL9.BAT can be added to autoexec.bat", "and be loaded after boot", "Add it",
                 "Don't add it") == 1 &&
        (!autoexec_line(p, line) || !append_autoexec(line)))
        missatge("I can't add VL9.BAT to", kAutoexecFile, kOk, nullptr);
    missatge("Now you must type VL9", "to run Volpane", kQuit, nullptr);

    shell::text_screen();
    pc::console_print(kDoneText);
    shell::leave(kExitStop);
}
