// Folders: the list of open folder windows (opening a folder object as a new top window, the
// window under a point) and the folder files behind them, read whole into obj/nobj and written
// whole from them. A folder file is trusted for nothing: its header is checked before anything
// is taken from it, only whole records are loaded and every text field is ended.
#include "shell/folder.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "shell/elog.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "toolkit/conv.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using shell::end_fields;
using shell::field_set;
using shell::put_word;
using shell::same_name;
using shell::word_at;

// The status-bar panels loadfolder paints: the folder's title, then its object count.
constexpr int kPanelSunken = 1;
constexpr int kPanelDepthPx = 1;
constexpr int kPanelFace = 7;
constexpr int kTitleX1Px = 5, kTitleY1Px = 463, kTitleX2Px = 200, kTitleY2Px = 476;
constexpr int kTitleTextXPx = 10, kTitleTextYPx = 466, kTitleTextColour = 1;
constexpr int kCountX1Px = 205, kCountY1Px = 463, kCountX2Px = 235, kCountY2Px = 476;
constexpr int kCountTextXPx = 210, kCountTextYPx = 466, kCountTextColour = 8;

// Where savefolder writes a folder before it replaces the old file with it (another name of
// the same form when this one is in the way: see pc::dos_create_scratch).
constexpr const char* kSaveScratchFile = "VL9GRP.TMP";
// The log's line for a folder that could not be saved, then its file name.
constexpr const char* kSaveFailedLog = ">>I can't save the folder ";
constexpr size_t kSaveFailedLogBytes = 64;

// rndfile's wait before it reads the clock again when its name is taken.
constexpr uint32_t kRndRetryMs = 10;

// An 8.3 name: up to 8 characters, then optionally a dot and up to 3.
constexpr int kNameBaseChars = 8;
constexpr int kNameExtChars = 3;

// True for a character a bare DOS file name may hold (the dot is handled by the caller).
bool name_char_ok(unsigned char c) {
    if (c <= ' ' || c == 0x7F) return false;
    return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

// Sets the record's rectangle.
void set_rect(FOLDER* fol, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    fol->x1 = x1;
    fol->y1 = y1;
    fol->x2 = x2;
    fol->y2 = y2;
}

// The box for a file that is not a folder file; the title is read within its field.
void not_a_folder(const FOLDER* fol) {
    char title[kFolderTitleBytes];
    field_set(title, fol->txt);
    missatge("This is not a valid folder", title, kOk, nullptr);
}

// The sunken status-bar panels of loadfolder.
void title_panel(const FOLDER* fol) {
    char title[kFolderTitleBytes];
    field_set(title, fol->txt);
    bony(kTitleX1Px, kTitleY1Px, kTitleX2Px, kTitleY2Px, kPanelFace, kPanelSunken, kPanelDepthPx);
    text(kTitleTextXPx, kTitleTextYPx, kTitleTextColour, title);
}

void count_panel() {
    char num[kI2aBufBytes];
    i2a(static_cast<uint16_t>(nobj), num);
    bony(kCountX1Px, kCountY1Px, kCountX2Px, kCountY2Px, kPanelFace, kPanelSunken, kPanelDepthPx);
    text(kCountTextXPx, kCountTextYPx, kCountTextColour, num);
}

} // namespace

FOLDER* folder_push(const char* what, const char* txt, const char* file) {
    auto* node = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
    if (!node) {
        shell::bell();
        missatge(what, "Not enough memory", kOk, nullptr);
        return nullptr;
    }
    std::memset(node, 0, sizeof *node);
    field_set(node->txt, txt);
    field_set(node->file, file);
    node->bef = grp;
    node->next = nullptr;
    if (grp) grp->next = node;
    grp = node;
    return node;
}

int16_t folderset(int16_t n) {
    if (!obj || n < 0 || n >= nobj || n >= kMaxObjects) return 0;
    const OBJECTE& o = obj[n];
    char title[kFolderTitleBytes];
    const size_t l1 = strnlen(o.des1, sizeof o.des1 - 1);
    const size_t l2 = strnlen(o.des2, sizeof o.des2 - 1);
    static_assert(kObjDesBytes * 2 <= kFolderTitleBytes, "des1, a space and des2 fit the title");
    std::memcpy(title, o.des1, l1);
    title[l1] = ' ';
    std::memcpy(title + l1 + 1, o.des2, l2);
    title[l1 + 1 + l2] = 0;
    // A path that names no file of the shell's directory opens nothing (execobj has told the
    // user): a window without a file could never be drawn nor closed.
    char file[kFolderFileBytes];
    if (!folder_file_of(o.pth, file)) return -1;
    if (!folder_push("I can't open new folder", title, file)) return 0;
    elog(">FolderSet");
    return 0;
}

int16_t folderman(FOLDER* fol, int16_t x, int16_t y) {
    for (; fol; fol = fol->bef) {
        if (fol->x1 <= x && x <= fol->x2 && fol->y1 <= y && y <= fol->y2) {
            if (fol == active) return 0;
            active = fol;
            return 1;
        }
    }
    return 0;
}

namespace {

// loadfolder, with the box for a file that is no folder file when tell is true; before_box(ctx),
// when given, is called just before that box is shown.
int16_t load(FOLDER* fol, bool tell, void (*before_box)(void*) = nullptr, void* ctx = nullptr) {
    const auto told = [&] {
        if (!tell) return;
        if (before_box) before_box(ctx);
        not_a_folder(fol);
    };
    if (!fol) return -1;
    title_panel(fol);
    if (!folder_name_ok(fol->file)) {
        told();
        return -1;
    }
    const int fd = pc::dos_open(fol->file, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) {
        const int err = pc::dos_error();
        // A file that is there but will not open (no handle free, no access) is never
        // replaced by an empty one: the folder is skipped as it stands.
        if (err != pc::kErrFileNotFound && err != pc::kErrPathNotFound) return -1;
        nobj = 0;
        if (fol == desk) {
            set_rect(fol, kDeskX1, kDeskY1, kDeskX2, kDeskY2);
            field_set(fol->txt, kDeskTitleNew);
            field_set(fol->file, kDeskFile);
        } else {
            set_rect(fol, kNewFolderX1, kNewFolderY1, kNewFolderX2, kNewFolderY2);
        }
        savefolder(fol);
    } else {
        uint8_t head[kFolderHeaderBytes];
        const uint32_t got = pc::dos_read_full(fd, head, sizeof head);
        if (got < sizeof head || head[0] != kFolderMagic || head[1] > kMaxObjects) {
            pc::dos_close(fd);
            told();
            return -1;
        }
        set_rect(fol, word_at(head + 2), word_at(head + 4), word_at(head + 6), word_at(head + 8));
        int16_t count = 0;
        if (obj) {
            const uint32_t bytes = pc::dos_read_full(fd, obj, head[1] * uint32_t{kObjecteBytes});
            count = static_cast<int16_t>(bytes / kObjecteBytes); // whole records only
            for (int16_t i = 0; i < count; ++i) end_fields(obj[i]);
        }
        nobj = count;
        pc::dos_close(fd);
    }
    count_panel();
    active = fol;
    return 0;
}

} // namespace

int16_t loadfolder(FOLDER* fol) {
    return load(fol, true);
}

int16_t folder_load_quiet(FOLDER* fol) {
    return load(fol, false);
}

int16_t folder_load_told(FOLDER* fol, void (*before_box)(void* ctx), void* ctx) {
    return load(fol, true, before_box, ctx);
}

int16_t folder_load_again(FOLDER* fol, const OBJECTE* objs, int16_t n) {
    title_panel(fol);
    const int16_t count = obj && objs ? std::clamp<int16_t>(n, 0, kMaxObjects) : int16_t{0};
    if (count > 0 && objs != obj) std::memmove(obj, objs, count * size_t{kObjecteBytes});
    nobj = count;
    count_panel();
    active = fol;
    return 0;
}

void folder_not_saved(const FOLDER* fol) {
    char title[kFolderTitleBytes];
    field_set(title, fol->txt);
    missatge("I can't save the folder", title, kOk, nullptr);
}

int16_t savefolder(FOLDER* fol) {
    if (!fol || !folder_name_ok(fol->file)) return -1;
    int16_t count = nobj < 0 ? 0 : nobj > kMaxObjects ? kMaxObjects : nobj;
    if (!obj) count = 0;
    uint8_t head[kFolderHeaderBytes];
    head[0] = kFolderMagic;
    head[1] = static_cast<uint8_t>(count);
    put_word(head + 2, fol->x1);
    put_word(head + 4, fol->y1);
    put_word(head + 6, fol->x2);
    put_word(head + 8, fol->y2);

    // Written whole under a scratch name, flushed and only then moved over the old file, so
    // that a full disk, a kill or a power cut leaves the old folder or the new one, whole.
    static uint8_t file[kFolderHeaderBytes + kObjArrayBytes];
    std::memcpy(file, head, sizeof head);
    if (count > 0) std::memcpy(file + sizeof head, obj, count * size_t{kObjecteBytes});
    const uint32_t bytes = kFolderHeaderBytes + count * uint32_t{kObjecteBytes};
    if (pc::dos_save(fol->file, file, bytes, kSaveScratchFile) != 0) {
        char line[kSaveFailedLogBytes];
        std::snprintf(line, sizeof line, "%s%s", kSaveFailedLog, fol->file);
        elog(line);
        return -1;
    }
    return 0;
}

char* rndfile() {
    static char name[kFolderFileBytes];
    for (;;) {
        uint8_t hour, minute, second, hundredths;
        pc::time_of_day(hour, minute, second, hundredths);
        // "GF", at most 2 + 2 + 2 digits, ".GRP": 12 characters at the most.
        std::snprintf(name, sizeof name, "GF%u%u%u.GRP", unsigned{minute} % 60u,
                      unsigned{second} % 60u, unsigned{hundredths} % 100u);
        const int fd = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
        if (fd < 0) return name;
        pc::dos_close(fd);
        pc::delay(kRndRetryMs);
    }
}

FOLDER* folder_find(const char* name) {
    if (!name) return nullptr;
    char want[kFolderFileBytes];
    if (!folder_file_of(name, want)) return nullptr; // no window can hold it
    for (FOLDER* f = desk; f; f = f->next) {
        char file[kFolderFileBytes];
        field_set(file, f->file);
        if (same_name(file, want)) return f;
    }
    return nullptr;
}

bool folder_file_of(const char* pth, char* file) {
    file[0] = 0;
    if (!pth) return false;
    if (strnlen(pth, kFolderFileBytes) < kFolderFileBytes && folder_name_ok(pth)) {
        field_set(file, kFolderFileBytes, pth);
        return true;
    }
    // A path: its file part counts only when the rest is the shell's directory, and only as
    // it is written (the canonical form would cut a long name into another one).
    const char* given = pth;
    for (const char* p = pth; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') given = p + 1;
    if (strnlen(given, kFolderFileBytes) >= kFolderFileBytes || !folder_name_ok(given))
        return false;
    char canon[pc::kDosPathBytes], here[pc::kDosPathBytes];
    if (strnlen(pth, sizeof canon) >= sizeof canon) return false;
    if (pc::dos_truename(pth, canon, sizeof canon) != 0) return false;
    if (pc::dos_getcwd(here, sizeof here) != 0) return false;
    char* const slash = std::strrchr(canon, '\\');
    if (!slash) return false;
    const char* const name = slash + 1;
    // "C:\NAME" lies in the root, whose form keeps its backslash ("C:\").
    const size_t dir_chars = slash == canon + 2 ? 3 : static_cast<size_t>(slash - canon);
    if (std::strlen(here) != dir_chars || std::strncmp(here, canon, dir_chars) != 0) return false;
    if (!same_name(name, given)) return false;
    field_set(file, kFolderFileBytes, name);
    return true;
}

bool folder_name_ok(const char* name) {
    if (!name) return false;
    int i = 0;
    while (i <= kNameBaseChars && name[i] && name[i] != '.') {
        if (!name_char_ok(static_cast<unsigned char>(name[i]))) return false;
        ++i;
    }
    if (i == 0 || i > kNameBaseChars) return false;
    if (name[i] == 0) return true;
    if (name[i] != '.') return false;
    const int dot = i++;
    while (i - dot - 1 <= kNameExtChars && name[i]) {
        if (!name_char_ok(static_cast<unsigned char>(name[i]))) return false;
        ++i;
    }
    const int ext = i - dot - 1;
    return name[i] == 0 && ext >= 1 && ext <= kNameExtChars;
}
