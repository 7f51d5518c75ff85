// The wastebasket: deleted objects kept in a folder file of ours with an index of where each
// came from, so that Ctrl+Z can put the newest back and Ctrl+W can show them in a window. Both
// files are read as hostile: a short, corrupt or foreign one is ignored with a line in the log
// and the wastebasket taken as empty. Both are written whole and durably (dos_save), the
// folder an object goes back to first and the wastebasket without it after, so that a failure
// half-way leaves an object in both places rather than in neither.
#include "shell/wastebasket.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/menus.h"
#include "shell/message.h"

#include <cstdio>
#include <cstring>

namespace {

using shell::field_set;
using shell::same_name;

// Scratch names of the durable saves.
constexpr const char* kWasteScratch = "VL9WB.TMP";
constexpr const char* kIndexScratch = "WASTE\\VL9WI.TMP";
// The directory part a folder object's pth has while it lies in the wastebasket.
constexpr const char* kWastePrefix = "WASTE\\";
constexpr size_t kWastePrefixChars = 6;
constexpr int kWastePathBytes = kObjPthBytes + 8; // "WASTE\\" and a name, with room to spare
// Other names tried in the directory when a folder file's own name is taken there.
constexpr int kSpareNames = 1000;
// An object's place is free when no other icon starts this close to it.
constexpr int kIconReachPx = 32;

// Boxes and log lines.
constexpr const char* kUndoText1 = "I can't undo the delete";
constexpr const char* kUndoFull = "The folder is full";
constexpr const char* kEmptyHelp = "The wastebasket is empty";
constexpr const char* kLogUndo = ">UndoDelete";
constexpr const char* kLogOpen = ">OpenWastebasket";
constexpr const char* kLogBadFolder = ">>Wastebasket: WASTE.GRP is not a folder file, ignored";
constexpr const char* kLogBadIndex = ">>Wastebasket: WASTE\\WASTE.IDX is corrupt, ignored";
constexpr const char* kLogNoEntry = ">>Wastebasket: no index entry, back to the desktop";
constexpr const char* kLogNoFile = ">>Wastebasket: folder file not kept";
constexpr const char* kLogNotSaved = ">>Wastebasket: not saved";
constexpr const char* kLogFileGone = ">>Wastebasket: folder file missing";

// The wastebasket as read from its two files.
struct BASKET {
    int16_t x1, y1, x2, y2;
    int16_t n;
    OBJECTE o[kMaxObjects];
    WASTEINDEX ix;
};

BASKET wb;                                                              // the one being worked on
uint8_t wfile[kFolderHeaderBytes + kObjArrayBytes];                     // its folder file's bytes
uint8_t ifile[kWasteIndexHeaderBytes + kMaxObjects * kWasteEntryBytes]; // its index's bytes

// Reads WASTE.GRP and its index into wb; a missing, foreign or corrupt file counts as empty.
void load_basket() {
    std::memset(&wb, 0, sizeof wb);
    wb.x1 = kNewFolderX1;
    wb.y1 = kNewFolderY1;
    wb.x2 = kNewFolderX2;
    wb.y2 = kNewFolderY2;
    bool longer = false;
    const int32_t got = shell::read_small_file(kWasteFile, wfile, sizeof wfile, &longer);
    if (got >= 0) {
        const int count = got >= kFolderHeaderBytes ? wfile[1] : 0;
        if (got < kFolderHeaderBytes || wfile[0] != kFolderMagic || count > kMaxObjects ||
            got != kFolderHeaderBytes + count * kObjecteBytes || longer) {
            elog(kLogBadFolder);
        } else {
            wb.x1 = shell::word_at(wfile + 2);
            wb.y1 = shell::word_at(wfile + 4);
            wb.x2 = shell::word_at(wfile + 6);
            wb.y2 = shell::word_at(wfile + 8);
            wb.n = static_cast<int16_t>(count);
            std::memcpy(wb.o, wfile + kFolderHeaderBytes, count * size_t{kObjecteBytes});
            for (int i = 0; i < count; ++i) shell::end_fields(wb.o[i]);
        }
    }
    const int32_t igot = shell::read_small_file(kWasteIndexFile, ifile, sizeof ifile, &longer);
    if (igot >= 0 && (longer || waste_index_parse(ifile, static_cast<size_t>(igot), &wb.ix) != 0)) {
        wb.ix.n = 0;
        elog(kLogBadIndex);
    }
}

// Puts a 16-bit word and a field into the index's bytes, moving p on.
void put(uint8_t*& p, int16_t v) {
    shell::put_word(p, v);
    p += 2;
}
template <size_t N>
void put(uint8_t*& p, const char (&f)[N]) {
    char t[N];
    field_set(t, f);
    std::memcpy(p, t, N);
    p += N;
}

// The entry for object i of wb (matched by its hash, each entry used once), or null.
const WASTEENTRY* entry_of(int16_t i, bool* used) {
    const uint32_t h = waste_hash(wb.o[i]);
    for (int16_t k = 0; k < wb.ix.n; ++k) {
        if (!used[k] && wb.ix.e[k].hash == h) {
            used[k] = true;
            return &wb.ix.e[k];
        }
    }
    return nullptr;
}

// Writes wb's folder file, then its index with one entry per object still in it (stale entries
// go). 0, or -1 (logged).
int16_t save_basket() {
    const int16_t n = wb.n < 0 ? 0 : wb.n > kMaxObjects ? kMaxObjects : wb.n;
    wfile[0] = kFolderMagic;
    wfile[1] = static_cast<uint8_t>(n);
    shell::put_word(wfile + 2, wb.x1);
    shell::put_word(wfile + 4, wb.y1);
    shell::put_word(wfile + 6, wb.x2);
    shell::put_word(wfile + 8, wb.y2);
    std::memcpy(wfile + kFolderHeaderBytes, wb.o, n * size_t{kObjecteBytes});
    pc::dos_mkdir(kWasteDir); // there already, most times
    if (pc::dos_save(kWasteFile, wfile, kFolderHeaderBytes + n * uint32_t{kObjecteBytes},
                     kWasteScratch) != 0) {
        elog(kLogNotSaved);
        return -1;
    }
    bool used[kMaxObjects] = {};
    uint8_t* p = ifile + kWasteIndexHeaderBytes;
    int16_t kept = 0;
    for (int16_t i = 0; i < n; ++i) {
        const WASTEENTRY* e = entry_of(i, used);
        if (!e) continue;
        std::memcpy(p, &e->hash, 4); // little-endian, as the host
        p += 4;
        put(p, e->from);
        put(p, e->pos);
        put(p, e->x);
        put(p, e->y);
        put(p, e->pth);
        put(p, e->file);
        ++kept;
    }
    std::memcpy(ifile, kWasteMagic, sizeof kWasteMagic);
    ifile[4] = kWasteVersion;
    ifile[5] = static_cast<uint8_t>(kept);
    if (pc::dos_save(kWasteIndexFile, ifile, static_cast<uint32_t>(p - ifile), kIndexScratch) !=
        0) {
        elog(kLogNotSaved);
        return -1;
    }
    return 0;
}

// The wastebasket's file of a folder object in it ("WASTE\NAME") into path: true, or false
// when its pth names none.
bool own_file(const OBJECTE& o, char (&path)[kWastePathBytes]) {
    path[0] = 0;
    if (!(o.st & kStFolder)) return false;
    char pth[kObjPthBytes];
    field_set(pth, o.pth);
    if (std::strlen(pth) <= kWastePrefixChars) return false;
    char dir[kWastePrefixChars + 1];
    field_set(dir, sizeof dir, pth);
    if (!same_name(dir, kWastePrefix) || !folder_name_ok(pth + kWastePrefixChars)) return false;
    std::snprintf(path, sizeof path, "%s%s", kWastePrefix, pth + kWastePrefixChars);
    return true;
}

// Drops wb's object i, and its own file with it.
void drop(int16_t i) {
    waste_purge(wb.o[i]);
    std::memmove(&wb.o[i], &wb.o[i + 1], (wb.n - i - 1) * sizeof(OBJECTE));
    --wb.n;
}

// True when no object of the active folder but skip has its icon near (x, y).
bool place_free(int16_t x, int16_t y) {
    for (int16_t i = 0; i < nobj && i < kMaxObjects; ++i) {
        const int dx = obj[i].x - x, dy = obj[i].y - y;
        if (dx > -kIconReachPx && dx < kIconReachPx && dy > -kIconReachPx && dy < kIconReachPx)
            return false;
    }
    return true;
}

// Moves a folder object's file from the wastebasket back into the shell's directory under
// its old name (want, when free and valid) or a new one, and makes o.pth name it.
void file_back(OBJECTE& o, const char* want, const char* old_pth) {
    if (!(o.st & kStFolder)) return;
    char from[kWastePathBytes];
    if (!own_file(o, from)) {
        // A folder object naming no file of the wastebasket (a foreign WASTE.GRP) must name no
        // other folder of ours, nor anything in the wastebasket's directory: it becomes a new,
        // empty one. A pth that names no file there or in the shell's directory opens nothing
        // and stays.
        char other[kFolderFileBytes], dir[kWastePrefixChars + 1];
        field_set(dir, sizeof dir, o.pth);
        if (folder_file_of(o.pth, other) || same_name(dir, kWastePrefix)) {
            elog(kLogFileGone);
            field_set(o.pth, rndfile());
        }
        return;
    }
    const bool own_name = folder_name_ok(want) && !shell::file_exists(want) && !waste_is(want);
    char name[kFolderFileBytes];
    field_set(name, own_name ? want : rndfile());
    if (!shell::file_exists(from))
        elog(kLogFileGone); // it opens as a new, empty folder
    else
        pc::dos_rename(from, name);
    char back[kFolderFileBytes];
    // The old pth only when it names that same file of the shell's directory.
    if (own_name && old_pth && folder_file_of(old_pth, back) && same_name(back, name))
        field_set(o.pth, old_pth);
    else
        field_set(o.pth, name);
}

} // namespace

bool waste_is(const char* file) {
    return file != nullptr && same_name(file, kWasteFile);
}

uint32_t waste_hash(const OBJECTE& o) {
    const auto* p = reinterpret_cast<const uint8_t*>(&o);
    uint32_t h = 2166136261u;
    for (size_t i = offsetof(OBJECTE, dat); i < sizeof o; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

int16_t waste_index_parse(const uint8_t* data, size_t bytes, WASTEINDEX* ix) {
    ix->n = 0;
    if (!data || bytes < size_t{kWasteIndexHeaderBytes}) return -1;
    if (std::memcmp(data, kWasteMagic, sizeof kWasteMagic) != 0 || data[4] != kWasteVersion)
        return -1;
    const int count = data[5];
    if (count > kMaxObjects || bytes != size_t{kWasteIndexHeaderBytes} + count * kWasteEntryBytes)
        return -1;
    const uint8_t* p = data + kWasteIndexHeaderBytes;
    for (int k = 0; k < count; ++k) {
        WASTEENTRY& e = ix->e[k];
        std::memcpy(&e.hash, p, 4);
        p += 4;
        std::memcpy(e.from, p, sizeof e.from);
        p += sizeof e.from;
        e.pos = shell::word_at(p);
        e.x = shell::word_at(p + 2);
        e.y = shell::word_at(p + 4);
        p += 6;
        std::memcpy(e.pth, p, sizeof e.pth);
        p += sizeof e.pth;
        std::memcpy(e.file, p, sizeof e.file);
        p += sizeof e.file;
        shell::field_end(e.from);
        shell::field_end(e.pth);
        shell::field_end(e.file);
        // A name that is no folder file of ours is no place to go back to.
        if (!folder_name_ok(e.from) || waste_is(e.from)) e.from[0] = 0;
        if (!folder_name_ok(e.file) || waste_is(e.file)) e.file[0] = 0;
        if (e.pos < 0) e.pos = 0;
    }
    ix->n = static_cast<int16_t>(count);
    return 0;
}

int16_t waste_put(const OBJECTE& o, const char* from, int16_t pos, const char* file) {
    load_basket();
    OBJECTE kept = o;
    WASTEENTRY e{};
    field_set(e.from, from);
    e.pos = pos;
    e.x = o.x;
    e.y = o.y;
    field_set(e.pth, o.pth);
    if (file != nullptr) {
        // The folder's file moves into the wastebasket's directory, under its own name when
        // that is free there.
        pc::dos_mkdir(kWasteDir);
        char to[kWastePathBytes];
        std::snprintf(to, sizeof to, "%s%s", kWastePrefix, file);
        bool moved = pc::dos_rename(file, to) == 0;
        // Its name taken there (an older folder of the same name): the first spare name free.
        for (int k = 0; !moved && k < kSpareNames && shell::file_exists(to); ++k) {
            std::snprintf(to, sizeof to, "%sWB%03d.GRP", kWastePrefix, k);
            if (!shell::file_exists(to)) moved = pc::dos_rename(file, to) == 0;
        }
        if (!moved) {
            pc::dos_delete(file); // gone as a delete leaves it; the object cannot come back
            elog(kLogNoFile);
            return -1;
        }
        field_set(e.file, file);
        field_set(kept.pth, to);
    }
    while (wb.n >= kMaxObjects) drop(0); // the oldest first
    int16_t x = 0, y = 0;
    FOLDER* const remembered = active;
    FOLDER place{};
    place.x1 = wb.x1;
    place.x2 = wb.x2;
    active = &place;
    for (int16_t k = 0; k < kMaxObjects; ++k) {
        getposavail(&x, &y, k);
        bool free = true;
        for (int16_t i = 0; i < wb.n; ++i)
            if (wb.o[i].x == x && wb.o[i].y == y) free = false;
        if (free) break;
    }
    active = remembered;
    kept.x = x;
    kept.y = y;
    wb.o[wb.n++] = kept;
    e.hash = waste_hash(kept);
    if (wb.ix.n >= kMaxObjects) { // entries of objects gone: the oldest make room
        std::memmove(&wb.ix.e[0], &wb.ix.e[1], (kMaxObjects - 1) * sizeof(WASTEENTRY));
        --wb.ix.n;
    }
    wb.ix.e[wb.ix.n++] = e;
    return save_basket();
}

int16_t waste_undo() {
    elog(kLogUndo);
    load_basket();
    if (wb.n <= 0) {
        shell::bell();
        helpmsg(kEmptyHelp);
        return -1;
    }
    const int16_t last = static_cast<int16_t>(wb.n - 1);
    bool used[kMaxObjects] = {};
    // The newest entry for an object that is there more than once.
    for (int16_t i = 0; i < last; ++i) entry_of(i, used);
    const WASTEENTRY* found = entry_of(last, used);
    WASTEENTRY e{};
    if (found) e = *found;
    if (!found || e.from[0] == 0) elog(kLogNoEntry);
    // A folder whose file is gone (deleted since) is no place to go back to: the desktop is.
    if (e.from[0] != 0 && !folder_find(e.from) && !shell::file_exists(e.from)) e.from[0] = 0;
    if (e.from[0] == 0) field_set(e.from, kDeskFile);

    // The folder it goes back to: its window when open, else a record of our own for the while.
    FOLDER* const remembered = active;
    FOLDER* into = folder_find(e.from);
    FOLDER* temp = nullptr;
    if (!into) {
        temp = folder_push(kUndoText1, "", e.from);
        if (!temp) return -1;
        into = temp;
    }
    int16_t result = -1;
    if (loadfolder(into) == 0) {
        if (nobj >= kMaxObjects) {
            missatge(kUndoText1, kUndoFull, kOk, nullptr);
        } else {
            OBJECTE o = wb.o[last];
            char from_path[kWastePathBytes] = "";
            const bool had_file = own_file(o, from_path);
            file_back(o, e.file, e.pth);
            o.x = found ? e.x : 0;
            o.y = found ? e.y : 0;
            const bool inside =
                o.x >= 0 && o.y >= 0 && o.x <= into->x2 - into->x1 && o.y <= into->y2 - into->y1;
            if (!found || !inside || !place_free(o.x, o.y)) {
                for (int16_t k = 0; k < kMaxObjects; ++k) {
                    getposavail(&o.x, &o.y, k);
                    if (place_free(o.x, o.y)) break;
                }
            }
            const int16_t at = e.pos < nobj ? e.pos : nobj;
            std::memmove(&obj[at + 1], &obj[at], (nobj - at) * sizeof(OBJECTE));
            obj[at] = o;
            ++nobj;
            if (savefolder(into) == 0) {
                --wb.n; // the newest is the last
                save_basket();
                result = 0;
            } else {
                // Its file goes back where it waited, and the object stays there.
                char here[kFolderFileBytes];
                if (had_file && from_path[0] && folder_file_of(o.pth, here))
                    pc::dos_rename(here, from_path);
                folder_not_saved(into);
            }
        }
    }
    if (temp) {
        grp = temp->bef;
        grp->next = nullptr;
        pc::farfree(temp);
    }
    active = remembered;
    loadfolder(remembered);
    return result;
}

int16_t waste_open() {
    if (folder_find(kWasteFile)) {
        shell::bell();
        return -1;
    }
    elog(kLogOpen);
    FOLDER* const node = folder_push("I can't open new folder", kWasteTitle, kWasteFile);
    if (!node) return -1;
    active = node;
    return 0;
}

void waste_purge(const OBJECTE& o) {
    char path[kWastePathBytes];
    if (own_file(o, path)) pc::dos_delete(path);
}

void waste_out(OBJECTE& rec) {
    load_basket();
    const uint32_t h = waste_hash(rec);
    const WASTEENTRY* e = nullptr;
    for (int16_t k = wb.ix.n - 1; k >= 0 && !e; --k)
        if (wb.ix.e[k].hash == h) e = &wb.ix.e[k];
    file_back(rec, e ? e->file : "", e ? e->pth : nullptr);
}
