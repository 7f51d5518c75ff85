// Starting modules: the object array given up while a module runs as a child, the screen, the
// mouse and the array taken back after it, its exit code turned into a box or an action, and
// the properties hand-off through "OBJEDIT.DAT".
//
// "OBJEDIT.DAT" is checked both ways: a hand-off file that could not be written whole would
// give the properties module an older object, and one that comes back short would put a
// broken record into the folder, so neither is used.
#include "shell/module.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/shutdown.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The properties hand-off: the record, then the menu's x and y as little-endian words.
constexpr const char* kObjeditFile = "OBJEDIT.DAT";
constexpr const char* kObjeditModule = "objedit.vlm";
constexpr int kObjeditBytes = kObjecteBytes + 4; // 1151
// The module's menu opens right of the object menu, and after an edit right of the icon.
constexpr int kMenuShiftPx = 125;
constexpr int kIconRightPx = 32;

// Exit codes of modules and what they mean.
constexpr int16_t kModDone = 0;
constexpr int16_t kModNothing = 1;
constexpr int16_t kModNoFiles = 2;
constexpr int16_t kModFailed = 3;
constexpr int16_t kModClosed = 4;
constexpr int16_t kModNoTable = 5;
constexpr int16_t kModNoPointerFile = 6;
constexpr int16_t kModNoMemory = 7;

void say(const char* txt1, const char* txt2) {
    missatge(txt1, txt2, kOk, nullptr);
}

// Writes OBJEDIT.DAT: the record, x and y (created or emptied first). True when all 1151
// bytes reached the file.
bool write_objedit(const OBJECTE& o, int16_t x, int16_t y) {
    uint8_t b[kObjeditBytes];
    std::memcpy(b, &o, kObjecteBytes);
    shell::put_word(b + kObjecteBytes, x);
    shell::put_word(b + kObjecteBytes + 2, y);
    const int fd = pc::dos_create(kObjeditFile, pc::FileMode::Binary);
    if (fd < 0) return false;
    const bool written = pc::dos_write_full(fd, b, sizeof b);
    return pc::dos_close(fd) == 0 && written;
}

// Reads the edited record back from OBJEDIT.DAT into o, its text fields ended within them:
// false (o untouched) when the file does not hold a whole record.
bool read_objedit(OBJECTE* o) {
    const int fd = pc::dos_open(kObjeditFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return false;
    OBJECTE got;
    const uint32_t n = pc::dos_read_full(fd, &got, kObjecteBytes);
    pc::dos_close(fd);
    if (n != static_cast<uint32_t>(kObjecteBytes)) return false;
    shell::end_fields(got);
    *o = got;
    return true;
}

} // namespace

int16_t exec_vlm(const char* file) {
    if (!file) file = "";
    // The module gets the memory of the object array.
    pc::farfree(obj);
    obj = nullptr;
    nobj = 0;

    elog(">Spawning (exec_vlm)...");
    elog(file);
    std::fflush(stdout); // a forked module would write the shell's pending output again
    const int16_t r = pc::dos_exec(file, nullptr);
    const int start_errno = errno;
    elog(">End of spawning");

    igraph(pc::kModeGraphics);
    mouse(); // where the module left the pointer
    const int16_t x = mx, y = my;
    mouse_beg();
    mouse_on();
    mouse_pos(x, y);

    if (r != kModDone) {
        errno = start_errno; // sayerror tells why a start failed from errno
        sayerror(r);
    }

    obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
    if (!obj) {
        adeuvl(kByeNoMemory); // does not come back
        return r;
    }
    std::memset(obj, 0, kObjArrayBytes);
    nobj = 0;
    if (active) loadfolder(active);
    return r;
}

int16_t sayerror(int16_t r) {
    switch (r) {
    case kModNotStarted: {
        const char* why = pc::exec_message(errno);
        elog(">DOS Error...");
        elog(why);
        say("DOS Error", why);
        break;
    }
    case kModDone:
    case kModNothing:
    case kModClosed: break;
    case kModNoFiles: say("I can't find one or more files", "running the module"); break;
    case kModFailed: say("An error has been", "detected"); break;
    case kModNoTable: say("I can't find pointers table", ""); break;
    case kModNoPointerFile: say("HERENCIA.PTR", "File not found"); break;
    case kModNoMemory: say("I can't load module", "not enough memory"); break;
    case kModEndShell:
        // The loop calls execprog.bat before it starts the shell again: an older one would run
        // the last program launched once more. Without one that runs nothing, the shell stays.
        if (clearbat() != 0) {
            say("I can't write execprog.bat", "Volpane goes on running");
            break;
        }
        adeuvl(kByeLaunch);
        break;
    case kModNewConfig: getconfig(); break;
    default: say("Unknown exit code", ""); break;
    }
    return 0;
}

int16_t props(int16_t n, int16_t x, int16_t y) {
    if (!obj || !active || n < 0 || n >= nobj || n >= kMaxObjects) return 0;
    helpmsg("");
    x = static_cast<int16_t>(x + kMenuShiftPx);
    for (;;) {
        if (!write_objedit(obj[n], x, y)) {
            say("I can't write OBJEDIT.DAT", "properties module");
            return 0;
        }
        elog(">Properties of...");
        elog(obj[n].pth);
        const int16_t r = exec_vlm(kObjeditModule);
        if (r < 0) {
            say("I can't execute", "properties module");
            return 0;
        }
        if (r != kModDone) return 0;
        elog(">Properties ok!");
        // The folder was read again after the module: the object must still be there, and the
        // module must have left a whole record.
        if (n >= nobj || !read_objedit(&obj[n])) {
            say("I can't read OBJEDIT.DAT", "The object is left as it was");
            return 0;
        }
        if (savefolder(active) != 0) folder_not_saved(active);
        x = static_cast<int16_t>(obj[n].x + active->x1 + kIconRightPx);
        drwdesktop(desk);
    }
}
