// Launching programs: the question before a launch, the split of a program's path, the launch
// itself (a module, the DOS window, or full screen by leaving the shell for the batch loop) and
// "execprog.bat", the batch file the loop calls to run the program.
//
// Every text that goes into "execprog.bat" comes from folder files, which may come from
// anywhere; none of it may turn into a command of its own. A launch whose path or arguments
// hold a control byte or one of < > | (redirection and pipes) is refused, one that does not
// fit the launch's buffers too, and nothing is written; a "%" is written doubled, so that the
// interpreter's expansion gives the program the "%" it was given. The file is written whole
// into a scratch file that then replaces "execprog.bat" in one step: a failed write never
// leaves a half file for the loop, and the shell then stays rather than leave the loop to run
// the old one.
#include "shell/launch.h"

#include "pc/dosfile.h"
#include "pc/lastrun.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/globals.h"
#include "shell/history.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/module.h"
#include "shell/shutdown.h"
#include "toolkit/font.h"
#include "toolkit/param.h"
#include "toolkit/tbox.h"
#include "toolkit/window.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

using shell::field_end;
using shell::same_name;

constexpr const char* kSplitLog = ">SplitFileName";
constexpr const char* kCancel = "Cancel";
constexpr const char* kTooLong = "Too long: ";

// The batch file is built here and then replaces kExecprogFile.
constexpr const char* kExecprogScratch = "EXECPROG.TMP";
constexpr const char* kBatchHead = "@echo off";
constexpr const char* kBatchCd = "cd ";
constexpr const char* kBatchCall = "call ";
constexpr const char* kBatchHere = ".\\";
constexpr const char* kBatchPause = "pause";
constexpr const char* kBatchEol = "\r\n";
constexpr const char* kBatchExt = ".BAT";
// Room for the longest file: the lines above with every text at its longest and every
// character of it a doubled "%".
constexpr int kBatchBytes = 512;

// The extensions launched without asking, and the module's.
constexpr const char* kModuleExt = ".VLM";
constexpr const char* kProgramExts[] = {".EXE", ".COM", ".BAT"};

// The DOS window: its module and the parameter file it reads.
constexpr const char* kBoxtermModule = "boxterm.vlm";
constexpr const char* kBoxtermParams = "param.in";
constexpr const char* kKeyFile = "FILE";
constexpr const char* kKeyArg = "ARG";

// An MS-Windows program runs as this file of cfg.win.
constexpr const char* kWinProgram = "WIN.COM";

// The typed-arguments window and its parts.
constexpr int kArgsX1Px = 175, kArgsY1Px = 205, kArgsX2Px = 465, kArgsY2Px = 315;
constexpr int kArgsBoxDxPx = 20, kArgsBoxDyPx = 55; // the entry box, from the window's corner
constexpr int kArgsCharPx = 6;
constexpr int kArgsCancelDxPx = 150, kArgsCancelDyPx = 22; // "<ESC> Cancel", from the box
constexpr int kArgsTitleDxPx = 5, kArgsTitleDyPx = -12;    // "Arguments", from the box
constexpr int kArgsCancelColour = 8;
constexpr int kArgsTitleColour = 1;
constexpr int16_t kTboxEsc = -1;

// What is wrong with a text for a batch line.
enum class Fault : uint8_t { None, Control, Redirect };

// A control byte (CR, LF, Ctrl-Z, Tab, any below a blank, DEL) would end the line or the file
// early; <, > and | would make the interpreter redirect or pipe.
Fault text_fault(const char* s) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (*p < ' ' || *p == 0x7F) return Fault::Control;
        if (*p == '<' || *p == '>' || *p == '|') return Fault::Redirect;
    }
    return Fault::None;
}

// Refuses a launch with a box that says why and in which text ("its path", ...).
void refuse(const char* why, const char* what) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", why, what);
    missatge("I can't launch this object", line, kOk, nullptr);
}

// True (after the box) when text s, called what, may not go into the batch file.
bool refused_text(const char* what, const char* s) {
    switch (text_fault(s)) {
    case Fault::None: return false;
    case Fault::Control: refuse("A control code in ", what); return true;
    case Fault::Redirect: refuse("A < > or | in ", what); return true;
    }
    return true;
}

// The extension of a file name: from its first "." to the end ("" without one).
const char* extension_of(const char* file) {
    const char* dot = std::strchr(file, '.');
    return dot ? dot : file + std::strlen(file);
}

// The file part of a path: what follows its last backslash, or the whole path.
const char* file_part(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// True when a file name ends in ".BAT", in any case.
bool is_batch(const char* file) {
    const char* dot = std::strrchr(file, '.');
    return dot && same_name(dot, kBatchExt);
}

bool accepted_extension(const char* ext) {
    for (const char* e : kProgramExts)
        if (same_name(ext, e)) return true;
    return false;
}

// The text of a batch file being built; full once something did not fit.
struct Batch {
    char text[kBatchBytes];
    size_t len;
    bool full;
};

// Appends n bytes of s.
void put(Batch& b, const char* s, size_t n) {
    if (b.full || n > sizeof b.text - b.len) {
        b.full = true;
        return;
    }
    std::memcpy(b.text + b.len, s, n);
    b.len += n;
}

void put(Batch& b, const char* s) {
    put(b, s, std::strlen(s));
}

// Appends s with every "%" doubled, so that the interpreter's expansion gives it back as it is.
void put_literal(Batch& b, const char* s) {
    for (; *s; ++s) {
        put(b, s, 1);
        if (*s == '%') put(b, s, 1);
    }
}

void put_line(Batch& b, const char* s) {
    put(b, s);
    put(b, kBatchEol);
}

// Writes the batch file whole into the scratch file, which then replaces execprog.bat: 0, or
// -1 with the old file left as it was.
int16_t write_batch(const Batch& b) {
    if (b.full) return -1;
    const int fd = pc::dos_create(kExecprogScratch, pc::FileMode::Binary);
    if (fd < 0) return -1;
    const bool written = pc::dos_write_full(fd, b.text, static_cast<uint32_t>(b.len));
    const bool closed = pc::dos_close(fd) == 0;
    if (written && closed && pc::dos_replace(kExecprogScratch, kExecprogFile) == 0) return 0;
    pc::dos_delete(kExecprogScratch);
    return -1;
}

// True when dir begins with a drive letter and a colon.
bool has_drive(const char* dir) {
    const unsigned char c = static_cast<unsigned char>(shell::ascii_upper(dir[0]));
    return c >= 'A' && c <= 'Z' && dir[1] == ':';
}

// Asks for more arguments in the window wa, titled with the object's path: true with the
// typed text in typed (kTypedArgBytes), false when the user gave up with Esc.
bool ask_arguments(const OBJECTE& o, char* typed) {
    winset(&wa, kArgsX1Px, kArgsY1Px, kArgsX2Px, kArgsY2Px, cfg.col[kColWindowBar], o.pth);
    windrw(&wa);
    acfnt = tiny;
    TBOX t;
    std::memset(typed, 0, kTypedArgBytes);
    tboxset(&t, wa.x1 + kArgsBoxDxPx, wa.y1 + kArgsBoxDyPx, kTypedArgBytes - 1, kArgsCharPx, typed);
    text(t.x + kArgsCancelDxPx, t.y + kArgsCancelDyPx, kArgsCancelColour, "<ESC> Cancel");
    acfnt = bold;
    text(t.x + kArgsTitleDxPx, t.y + kArgsTitleDyPx, kArgsTitleColour, "Arguments");
    return tboxask(&t) != kTboxEsc;
}

// Appends " " and more to the argument string args: false (after the box) when it would not
// fit.
bool add_argument(char* args, const char* more) {
    const size_t len = std::strlen(args), add = std::strlen(more);
    if (len + 1 + add >= static_cast<size_t>(kLaunchArgBytes)) {
        refuse(kTooLong, "the argument string");
        return false;
    }
    args[len] = ' ';
    std::memcpy(args + len + 1, more, add + 1);
    return true;
}

} // namespace

int16_t check(const char* txt, int16_t n) {
    char line[2 * kObjDesBytes];
    line[0] = 0;
    if (obj && n >= 0 && n < nobj && n < kMaxObjects) {
        const OBJECTE& o = obj[n];
        std::snprintf(line, sizeof line, "%.*s %.*s", kObjDesBytes - 1, o.des1, kObjDesBytes - 1,
                      o.des2);
    }
    const int16_t answer = missatge(txt, line, kOk, kCancel);
    if (desk) drwdesktop(desk);
    return answer;
}

int16_t split(const char* path, char* dir, char* file) {
    dir[0] = file[0] = 0;
    if (!path) return 0;
    const char* slash = std::strrchr(path, '\\');
    const size_t dir_len = slash ? static_cast<size_t>(slash - path) : 0;
    const char* name = slash ? slash + 1 : path;
    if (slash) elog(kSplitLog);
    // A part that does not fit its buffer is refused, never cut: a cut path names another
    // program, or none.
    if (dir_len >= static_cast<size_t>(kLaunchDirBytes) ||
        std::strlen(name) >= static_cast<size_t>(kLaunchFileBytes))
        return -1;
    std::memcpy(dir, path, dir_len);
    dir[dir_len] = 0;
    std::strcpy(file, name);
    return 0;
}

int16_t exec_dos(int16_t n, const char* ddpar) {
    if (!obj || n < 0 || n >= nobj || n >= kMaxObjects) return 0;
    // The object as it was clicked: the boxes and repaints below may load obj again.
    OBJECTE o = obj[n];
    field_end(o.pth);
    field_end(o.par);

    char dir[kLaunchDirBytes], file[kLaunchFileBytes];
    const bool split_ok = split(o.pth, dir, file) == 0;
    if (split_ok && std::strlen(dir) == 2) std::strcat(dir, "\\"); // a bare drive: its root

    // The extension is read from the path itself, so that a path too long for the launch's
    // buffers still reaches a module or the DOS window, which take it whole.
    const char* ext = extension_of(file_part(o.pth));
    if (std::strcmp(ext, kModuleExt) == 0) {
        exec_vlm(o.pth);
        return 0;
    }
    if (!accepted_extension(ext)) {
        missatge("Sorry but this file extension is", ext, kOk, nullptr);
        if (missatge("So you can't launch it.", "It must be .EXE, .COM, .BAT o .VLM", "Continue",
                     kCancel) == 0)
            return 0;
    }
    if (o.st & kStWindowed) {
        boxterm(n);
        return 0;
    }

    // A full-screen launch: the directory, the file and the argument string of execprog.bat.
    char args[kLaunchArgBytes];
    args[0] = 0;
    if (refused_text("its path", o.pth) || refused_text("its arguments", o.par)) return 0;
    if (o.st & kStMsWindows) {
        const size_t win_len = strnlen(cfg.win, sizeof cfg.win);
        if (win_len >= static_cast<size_t>(kLaunchDirBytes)) {
            refuse(kTooLong, "the MS-Windows directory");
            return 0;
        }
        if (refused_text("the MS-Windows directory", cfg.win)) return 0;
        std::memcpy(dir, cfg.win, win_len + 1);
        std::strcpy(file, kWinProgram);
        std::strcpy(args, o.pth); // pth holds at most 44 characters
    } else if (!split_ok) {
        const char* name = file_part(o.pth);
        refuse(kTooLong, name - o.pth > kLaunchDirBytes ? "its directory" : "its file name");
        return 0;
    }
    if (file[0] == 0) {
        refuse("No program in ", "its path");
        return 0;
    }
    // The stored arguments go on directly, with nothing between.
    if (std::strlen(args) + std::strlen(o.par) >= static_cast<size_t>(kLaunchArgBytes)) {
        refuse(kTooLong, "the argument string");
        return 0;
    }
    std::strcat(args, o.par);
    if (ddpar && ddpar[0]) {
        if (refused_text("the dropped path", ddpar) || !add_argument(args, ddpar)) return 0;
    }
    if (o.st & kStDynamicArgs) {
        char typed[kTypedArgBytes];
        if (!ask_arguments(o, typed)) return 0;
        if (refused_text("the typed arguments", typed) || !add_argument(args, typed)) return 0;
    }

    const bool pause = (o.st & kStPauseAtExit) || cfg.chk[kChkDosPause] == 0;
    if (makebat(dir, file, args, pause) != 0) {
        missatge("I can't write execprog.bat", "The program is not launched", kOk, nullptr);
        return 0;
    }
    // The run's entry waits for the shell that the loop starts after the program.
    if (active) history_begin(active->file, n, o, kRunFull);
    adeuvl(kByeLaunch);
    return 0; // adeuvl(0) does not come back
}

int16_t makebat(const char* dir, const char* file, const char* param, bool pause) {
    dir = dir ? dir : "";
    param = param ? param : "";
    if (!file || !file[0]) return -1;
    if (std::strlen(dir) >= static_cast<size_t>(kLaunchDirBytes) ||
        std::strlen(file) >= static_cast<size_t>(kLaunchFileBytes) ||
        std::strlen(param) >= static_cast<size_t>(kLaunchArgBytes))
        return -1;
    if (text_fault(dir) != Fault::None || text_fault(file) != Fault::None ||
        text_fault(param) != Fault::None)
        return -1;

    Batch b{};
    put_line(b, kBatchHead);
    // The drive first: cd only sets a drive's directory, it does not change drive. A bare
    // drive ("C:") means that drive's current directory.
    const bool drive = has_drive(dir);
    if (drive) {
        put(b, dir, 2);
        put(b, kBatchEol);
    }
    if (dir[drive ? 2 : 0]) {
        put(b, kBatchCd);
        put_literal(b, dir);
        put(b, kBatchEol);
    }
    // With a directory the program is named with a path (".\PLAY.EXE"), so that it runs from
    // the directory just made current and is never taken for one of the interpreter's own
    // commands (a file DEL.EXE would otherwise run DEL). Without one it is named bare, so that
    // the interpreter looks for it as DOS does, in the current directory and then along the
    // PATH ("COMMAND.COM", the program of a new object). A batch file is called, so that the
    // loop goes on after it.
    if (is_batch(file)) put(b, kBatchCall);
    if (dir[0] && !std::strchr(file, ':')) put(b, kBatchHere);
    put_literal(b, file);
    if (param[0]) {
        put(b, " ");
        put_literal(b, param);
    }
    put(b, kBatchEol);
    if (pause) put_line(b, kBatchPause);
    return write_batch(b);
}

int16_t clearbat() {
    Batch b{};
    put_line(b, kBatchHead);
    return write_batch(b);
}

int16_t boxterm(int16_t n) {
    if (!obj || n < 0 || n >= nobj || n >= kMaxObjects) return 0;
    OBJECTE o = obj[n];
    field_end(o.pth);
    field_end(o.par);
    if (desk) drwdesktop(desk);
    // The window program would run whatever an older "param.in" names: without the new file
    // whole, it is not started.
    const int16_t fp = openpar(kBoxtermParams, kParWrite);
    bool ok = fp >= 0;
    if (ok) {
        ok = settpar(fp, kKeyFile, o.pth) == 0 && settpar(fp, kKeyArg, o.par) == 0;
        ok = pc::dos_close(fp) == 0 && ok;
    }
    if (!ok) {
        missatge("I can't write param.in", "The program is not launched", kOk, nullptr);
        return 0;
    }
    // The folder's name is taken before the module runs: the window's run is its object's.
    char folder[kFolderFileBytes];
    shell::field_set(folder, active ? active->file : "");
    const bool kept = folder[0] && history_begin(folder, n, o, kRunWindow) == 0;
    // The window leaves its program's last screen in a file of its own; an older one is not
    // this run's.
    pc::dos_delete(pc::kWindowScreenFile);
    const int16_t code = exec_vlm(kBoxtermModule);
    if (kept) {
        static uint8_t shown[pc::kTextScreenBytes];
        bool longer = false;
        const bool whole = shell::read_small_file(pc::kWindowScreenFile, shown, sizeof shown,
                                                  &longer) == static_cast<int32_t>(sizeof shown) &&
                           !longer;
        history_end(code, whole ? shown : nullptr);
    }
    return 0;
}
