// The configuration and the saved windows: SETUP.CFG read into cfg (or the built-in defaults
// when it is missing), and ENVIRON., the parameter file that lists the folder windows open at
// the last exit so that the next start shows them again in the same order, saved durably
// (scratch file, flush, rename: pc::dos_replace).
#include "shell/config.h"

#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "toolkit/param.h"

#include <cstring>

namespace {

using shell::field_end;
using shell::field_set;
using shell::file_exists;

// The defaults, in the in-memory form (window colours packed).
constexpr uint8_t kDefBackground = 3;
constexpr uint8_t kDefIconText = 8;
constexpr uint8_t kDefWindowColours = 0x1F; // bar 1, text 15
constexpr uint8_t kDefDosBack = 0;
constexpr uint8_t kDefDosText = 7;
constexpr int16_t kDefMspeed = 700;
constexpr int16_t kDefSwitch = 0; // on
constexpr const char* kDefDos = "C:\\DOS";
constexpr const char* kDefWin = "C:\\WIN";

// A colour index of the file is its low four bits.
constexpr uint8_t kColourMask = 15;
constexpr int kBarShift = 4;

// Where save_env writes the list before it replaces ENVIRON. with it, and the size of the
// name it really uses (another of the same form when this one is in the way).
constexpr const char* kEnvironScratchFile = "ENVIRON.TMP";
constexpr size_t kEnvScratchBytes = pc::kDosPathBytes;

// Buffers load_env reads an entry into, and what it keeps of them.
constexpr int kEnvKeyBytes = 20;
constexpr int kEnvValueBytes = 40;
constexpr size_t kEnvKeyMaxChars = kFolderFileBytes - 1; // 12
static_assert(kEnvValueBytes > kFolderTitleBytes, "a value is cut by the title field");

// What nextpar answers for an entry read whole, and for one cut by the end of the file.
constexpr int16_t kEntryWhole = 0;
constexpr int16_t kEntryCut = -1;

} // namespace

int16_t getconfig() {
    const int fd = pc::dos_open(kConfigFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) {
        setconfig();
        return 0;
    }
    // A short file is not detected: what it does not hold keeps its earlier value.
    pc::dos_read_full(fd, &cfg, sizeof cfg);
    pc::dos_close(fd);
    field_end(cfg.dir);
    field_end(cfg.dos);
    field_end(cfg.win);
    cfg.col[kColWindowBar] =
        static_cast<uint8_t>(((cfg.col[kColWindowBar] & kColourMask) << kBarShift) +
                             (cfg.col[kColWindowText] & kColourMask));
    return 0;
}

void setconfig() {
    missatge("I couldn't find configuration file", "Please, run setup", kOk, nullptr);
    cfg.col[kColBackground] = kDefBackground;
    cfg.col[kColIconText] = kDefIconText;
    cfg.col[kColWindowBar] = kDefWindowColours;
    cfg.col[kColDosBack] = kDefDosBack;
    cfg.col[kColDosText] = kDefDosText;
    cfg.mspeed = kDefMspeed;
    for (int16_t& c : cfg.chk) c = kDefSwitch;
    field_set(cfg.dir, "");
    field_set(cfg.dos, kDefDos);
    field_set(cfg.win, kDefWin);
}

int16_t save_env() {
    // Written whole under another name, flushed and only then put in place, so that a full
    // disk, a write error, a kill or a power cut leaves the last good list as it was rather
    // than an empty or partial file. A scratch name in the way is replaced by another.
    char scratch[kEnvScratchBytes];
    const int fp = pc::dos_create_scratch(kEnvironScratchFile, kEnvironFile, scratch,
                                          sizeof scratch, pc::FileMode::Text);
    bool ok = fp >= 0;
    for (FOLDER* f = desk ? desk->next : nullptr; ok && f; f = f->next) {
        char file[kFolderFileBytes], title[kFolderTitleBytes];
        field_set(file, f->file);
        field_set(title, f->txt);
        ok = settpar(static_cast<int16_t>(fp), file, title) == 0;
    }
    if (fp >= 0) ok = pc::dos_close(fp) == 0 && ok;
    if (ok && pc::dos_replace(scratch, kEnvironFile) == 0) return 0;
    if (fp >= 0) pc::dos_delete(scratch);
    missatge("I can't save the open windows", "They will not come back next time", kOk, nullptr);
    return -1;
}

int16_t load_env() {
    const int16_t fp = openpar(kEnvironFile, kParRead);
    if (fp < 0) return -1;
    for (;;) {
        char key[kEnvKeyBytes], value[kEnvValueBytes];
        // 0: a whole entry; -1: a last entry that the end of the file cut before its line
        // end; below: no "=" came before the end, nothing more to read.
        const int16_t got = nextpar(fp, key, value);
        if (got < kEntryCut) break;
        const bool last = got != kEntryWhole;
        // Only what the shell itself could have written comes back: a bare folder-file name
        // that is not open already, whose file is still there.
        if (strnlen(key, sizeof key) <= kEnvKeyMaxChars && folder_name_ok(key) &&
            !folder_find(key) && file_exists(key))
            folder_push("I can't create new folder", value, key); // the value cut to 31
        if (last) break;
    }
    pc::dos_close(fp);
    return 0;
}
