// The application search's files: "APPS.INF" into the name and description tables, a
// description cut into an object, and the install of "found.app" into a new folder file and
// one more object of the desktop ("main.grp"). What comes from files is taken as untrusted:
// every field is cut to its size, at most 300 entries are kept, a description with fewer than
// four ";" leaves the missing fields empty, a program whose path would not fit an object's path
// is not offered, and the new folder holds at most 25 objects. The desktop file is rewritten
// whole into a new file renamed over it, so that it is either as it was or complete; a desktop
// that is full keeps its 25 objects.
#include "modules/appscan/files.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/field.h"
#include "pc/fileword.h"
#include "toolkit/icon.h"
#include "toolkit/param.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vlm::apps {

Apps g_apps;

namespace {

constexpr int kDescFields = 4; // des1, des2, icn, ico
constexpr char kFieldEnd = ';';

// The new folder: its rectangle, and the grid of its objects.
constexpr int16_t kFolderX1 = 50, kFolderY1 = 50, kFolderX2 = 400, kFolderY2 = 400;
constexpr uint8_t kCountUnfinished = 0xFE; // the count byte until the last object is in
constexpr int kGridColumns = 4;
constexpr int kGridColumnPx = 80, kGridRowPx = 60;
constexpr int kGridLeftPx = 40, kGridTopPx = 45;

// The folder object on the desktop, and the desktop's rectangle when it has no file yet.
constexpr int16_t kFoundXPx = 304, kFoundYPx = 240;
constexpr const char* kFoundIcn = "folders.icn";
constexpr const char* kFoundIco = "12";
constexpr int16_t kDeskX2 = 639, kDeskY2 = 459;

// rndfile's wait before it reads the clock again when its name is taken.
constexpr uint32_t kRndRetryMs = 10;

using pc::field_set;
using pc::field_set_n;

std::string upper(const char* s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

using pc::put_word;

// A folder file's header.
void folder_head(uint8_t* head, uint8_t count, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    head[0] = kFolderMagic;
    head[1] = count;
    put_word(head + 2, x1);
    put_word(head + 4, y1);
    put_word(head + 6, x2);
    put_word(head + 8, y2);
}

} // namespace

// Leaves with code, both tables given back.
[[noreturn]] void adeu(int code) {
    pc::farfree(g_apps.names);
    pc::farfree(g_apps.descs);
    g_apps.names = g_apps.descs = nullptr;
    leave(code);
}

// Tells the user something went wrong and leaves with kExitFailed.
[[noreturn]] void fail(const char* t1, const char* t2) {
    missatge(t1, t2, kQuit, nullptr);
    adeu(kExitFailed);
}

// Reads "APPS.INF" into the tables; ends the module with 2 (after its box) when it is missing.
// A key too long for a name slot can be no DOS file name, so its entry is left out.
void loadfiles() {
    const int16_t fp = openpar(kAppsFile, kParRead);
    if (fp < 0) {
        missatge(kAppsFile, "File not found", kQuit, nullptr);
        adeu(kExitNoFiles);
    }
    char key[kParKeyBytes];
    char val[kDescSlotBytes];
    while (g_apps.count < kMaxApps && nextpar(fp, key, sizeof key, val, sizeof val) == 0) {
        const size_t n = strnlen(key, sizeof key);
        if (n == 0 || n >= static_cast<size_t>(kNameSlotBytes)) continue;
        const int16_t i = g_apps.count++;
        field_set_n(g_apps.names + i * kNameSlotBytes, kNameSlotBytes, key, n);
        field_set_n(g_apps.descs + i * kDescSlotBytes, kDescSlotBytes, val,
                    strnlen(val, sizeof val));
        appscan::names_add(g_apps.set, key);
        g_apps.first.emplace(upper(key), i);
    }
    closepar(fp);
}

// The first slot of the table holding name, or -1.
int16_t app_slot(const char* name) {
    const auto it = g_apps.first.find(upper(name));
    return it == g_apps.first.end() ? -1 : it->second;
}

namespace {

// A new folder-file name of the shell's scheme, "GF" + minutes, seconds, hundredths + ".GRP",
// read from the clock again while a file of that name exists (static buffer).
char* rndfile() {
    static char name[kFolderFileBytes];
    for (;;) {
        uint8_t hour, minute, second, hundredths;
        pc::time_of_day(hour, minute, second, hundredths);
        std::snprintf(name, sizeof name, "GF%u%u%u.GRP", unsigned{minute} % 60u,
                      unsigned{second} % 60u, unsigned{hundredths} % 100u);
        const int fd = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
        if (fd < 0) return name;
        pc::dos_close(fd);
        pc::delay(kRndRetryMs);
    }
}

} // namespace

// Fills des1, des2, icn, ico and st of o from a description "des1;des2;icn;ico;TO": each field
// up to its ";" (or the end of the text), cut to its size; fields past the end are empty; the
// type T and the option O come after the fourth ";".
void splitdesc(const char* slot, OBJECTE& o) {
    char d[kDescSlotBytes];
    field_set_n(d, sizeof d, slot, strnlen(slot, kDescSlotBytes));
    char* const fields[kDescFields] = {o.des1, o.des2, o.icn, o.ico};
    const size_t sizes[kDescFields] = {sizeof o.des1, sizeof o.des2, sizeof o.icn, sizeof o.ico};
    const char* p = d;
    bool ended = false; // the text ran out before the fourth ";"
    for (int i = 0; i < kDescFields; ++i) {
        if (ended) {
            field_set_n(fields[i], sizes[i], "", 0);
            continue;
        }
        const char* semi = std::strchr(p, kFieldEnd);
        const size_t n = semi ? static_cast<size_t>(semi - p) : std::strlen(p);
        field_set_n(fields[i], sizes[i], p, n);
        if (semi)
            p = semi + 1;
        else
            ended = true;
    }
    o.st = 0;
    if (ended) return;
    const char type = p[0];
    const char option = type ? p[1] : 0;
    if (type == '1') o.st = kStWindowed;
    if (type == '2') o.st = kStMsWindows;
    if (option == 'd') o.st |= kStDragDrop;
    if (option == 'p') o.st |= kStDynamicArgs;
}

namespace {

// The program's path: the directory, a backslash (the root has its own) and the name.
std::string program_path(const char* dir, const char* name) {
    std::string p = dir;
    if (p.empty() || p.back() != '\\') p += '\\';
    return p + name;
}

// What adding the folder object to the desktop came to.
enum class DeskAdd { Added, Full, Failed };

// Adds o to the desktop's folder file: the file read whole, a new one written with o after its
// objects and renamed over it. A desktop of 25 objects is left as it is.
DeskAdd desk_add(const OBJECTE& o) {
    uint8_t head[kFolderHeaderBytes];
    std::vector<uint8_t> records;
    const int fd = pc::dos_open(kDeskFile, pc::OpenMode::Read, pc::FileMode::Binary);
    int n = 0;
    if (fd < 0) {
        folder_head(head, 0, 0, 0, kDeskX2, kDeskY2); // the shell makes the same when it is missing
    } else {
        const uint32_t got = pc::dos_read_full(fd, head, sizeof head);
        if (got != sizeof head || head[0] != kFolderMagic) {
            pc::dos_close(fd);
            return DeskAdd::Failed;
        }
        if (head[1] >= kMaxObjects) {
            pc::dos_close(fd);
            return DeskAdd::Full;
        }
        records.resize(head[1] * static_cast<size_t>(kObjecteBytes));
        const uint32_t bytes =
            pc::dos_read_full(fd, records.data(), static_cast<uint32_t>(records.size()));
        pc::dos_close(fd);
        n = static_cast<int>(bytes / kObjecteBytes); // whole records only
        records.resize(n * static_cast<size_t>(kObjecteBytes));
    }
    head[1] = static_cast<uint8_t>(n + 1);
    const int out = pc::dos_create(kScratchFile, pc::FileMode::Binary);
    if (out < 0) return DeskAdd::Failed;
    bool ok = pc::dos_write_full(out, head, sizeof head);
    if (ok && !records.empty())
        ok = pc::dos_write_full(out, records.data(), static_cast<uint32_t>(records.size()));
    ok = ok && pc::dos_write_full(out, &o, kObjecteBytes);
    ok = pc::dos_close(out) == 0 && ok;
    if (!ok || pc::dos_replace(kScratchFile, kDeskFile) != 0) {
        pc::dos_delete(kScratchFile);
        return DeskAdd::Failed;
    }
    return DeskAdd::Added;
}

} // namespace

// Offers every program of "found.app", writes the confirmed ones into a new folder file and
// adds its folder object to the desktop. The exit code.
int install() {
    const int16_t fp = openpar(kFoundFile, kParRead);
    if (fp < 0) fail("I can't read found.app", "in Volpane's directory");
    char file[kFolderFileBytes];
    field_set(file, rndfile());
    const int fd = pc::dos_create(file, pc::FileMode::Binary);
    if (fd < 0) fail("I can't create the folder file", file);
    uint8_t head[kFolderHeaderBytes];
    folder_head(head, kCountUnfinished, kFolderX1, kFolderY1, kFolderX2, kFolderY2);
    bool ok = pc::dos_write_full(fd, head, sizeof head);

    // One record for all: a missing icon library leaves the image of the object before.
    OBJECTE o{};
    std::memset(o.dat, kIconTransparent, sizeof o.dat);
    int k = 0;
    char dir[pc::kDosPathBytes];
    char name[kParKeyBytes];
    while (k < kMaxObjects && nextpar(fp, dir, sizeof dir, name, sizeof name) == 0) {
        const int16_t slot = app_slot(name);
        if (slot < 0) continue;
        const std::string pth = program_path(dir, name);
        if (pth.size() >= sizeof o.pth) continue; // a cut path would name another file
        const std::string ask = std::string("I've found ") + name + " in";
        if (missatge(ask.c_str(), dir, " Install it ", " Next App ") == 0) continue;
        splitdesc(g_apps.descs + slot * kDescSlotBytes, o);
        loadicn(o.icn, o.ico, o.dat);
        field_set(o.pth, pth.c_str());
        field_set(o.par, "");
        o.x = static_cast<int16_t>(k % kGridColumns * kGridColumnPx + kGridLeftPx);
        o.y = static_cast<int16_t>(k / kGridColumns * kGridRowPx + kGridTopPx);
        ok = ok && pc::dos_write_full(fd, &o, kObjecteBytes);
        ++k;
    }
    closepar(fp);
    const uint8_t count = static_cast<uint8_t>(k);
    ok = ok && pc::dos_seek(fd, 1, pc::SeekFrom::Start) == 1 && pc::dos_write_full(fd, &count, 1);
    ok = pc::dos_close(fd) == 0 && ok;
    if (!ok) {
        pc::dos_delete(file);
        fail("I can't write the folder file", "The disk may be full");
    }

    OBJECTE f{};
    std::memset(f.dat, kIconTransparent, sizeof f.dat);
    f.x = kFoundXPx;
    f.y = kFoundYPx;
    field_set(f.des1, "Found");
    field_set(f.des2, "Applications");
    field_set(f.pth, file);
    field_set(f.icn, kFoundIcn);
    field_set(f.ico, kFoundIco);
    loadicn(f.icn, f.ico, f.dat);
    f.st = kStFolder;
    switch (desk_add(f)) {
    case DeskAdd::Added: break;
    case DeskAdd::Full:
        missatge("The desktop is full: the folder", file, kQuit, nullptr);
        return kExitDone;
    case DeskAdd::Failed: fail("I can't add the folder", "to the desktop (MAIN.GRP)");
    }
    pc::dos_delete(kFoundFile);
    missatge("All the applications have been installed", "in Found Applications folder", kQuit,
             nullptr);
    return kExitDone;
}

} // namespace vlm::apps
