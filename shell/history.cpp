// The run history. A launch writes its object's entry, pending, before the program starts:
// a full-screen launch ends the shell, and the shell that the batch loop starts next finds the
// entry and completes it with what the command interpreter noted on the board of the program
// it ran (pc/lastrun.h) and with the text screen it saved ("SCREEN.BAK"); a window launch
// completes its entry when the DOS window comes back. The file is read as hostile (a short,
// corrupt or foreign one is ignored with a line in the log) and written whole and durably
// (dos_save), so that a crash leaves the old history or the new one, never half of either.
#include "shell/history.h"

#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/lastrun.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/resident.h"

#include <cstdio>
#include <cstring>

namespace {

using shell::field_set;
using shell::same_name;

constexpr const char* kHistoryScratch = "VL9RH.TMP";
constexpr int kHistoryFileBytes = kHistoryHeaderBytes + kHistoryEntries * kHistoryEntryBytes;

// The DOS clock's epoch, 1980-01-01, in days since 1970-01-01.
constexpr int64_t kDosEpochDay = 3652;

// Spans of time, in seconds: the help line's steps.
constexpr uint32_t kMinuteS = 60, kHourS = 3600, kDayS = 86400;

constexpr const char* kLogBad = ">>History: HISTORY.DAT is corrupt, ignored";
constexpr const char* kLogNotSaved = ">>History: not saved";

RUNS runs;                            // the history being worked on
uint8_t hfile[kHistoryFileBytes];     // its file's bytes
uint8_t screen[pc::kTextScreenBytes]; // a saved text screen read back

// Reads HISTORY.DAT into runs; a missing one is empty, a corrupt one too (logged).
void load() {
    bool longer = false;
    const int32_t got = shell::read_small_file(kHistoryFile, hfile, sizeof hfile, &longer);
    runs.n = 0;
    if (got < 0) return;
    if (longer || history_parse(hfile, static_cast<size_t>(got), &runs) != 0) {
        runs.n = 0;
        elog(kLogBad);
    }
}

// Little-endian fields, in and out, moving p on.
template <typename T>
void put(uint8_t*& p, T v) {
    for (size_t i = 0; i < sizeof(T); ++i)
        *p++ = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}
template <typename T>
T take(const uint8_t*& p) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(*p++) << (8 * i);
    return static_cast<T>(v);
}

// Writes runs whole: 0, or -1 (logged) with the old file left.
int16_t save() {
    uint8_t* p = hfile;
    std::memcpy(p, kHistoryMagic, sizeof kHistoryMagic);
    p += sizeof kHistoryMagic;
    *p++ = kHistoryVersion;
    *p++ = static_cast<uint8_t>(runs.n);
    *p++ = 0;
    *p++ = 0;
    for (int16_t i = 0; i < runs.n; ++i) {
        const RUNENTRY& e = runs.e[i];
        char folder[kFolderFileBytes];
        field_set(folder, e.folder);
        std::memcpy(p, folder, sizeof folder);
        p += sizeof folder;
        put(p, e.pos);
        put(p, e.hash);
        put(p, e.kind);
        put(p, e.state);
        put(p, e.code);
        put(p, e.started_s);
        put(p, e.duration_ms);
        put(p, e.boot);
        put(p, e.start_ms);
        put(p, e.seq);
        put(p, e.has_screen);
        std::memcpy(p, e.screen, sizeof e.screen);
        p += sizeof e.screen;
    }
    if (pc::dos_save(kHistoryFile, hfile, static_cast<uint32_t>(p - hfile), kHistoryScratch) != 0) {
        elog(kLogNotSaved);
        return -1;
    }
    return 0;
}

// True when entry e is the last run of an object at index pos of folder whose pth hashes to h.
bool same_object(const RUNENTRY& e, const char* folder, int16_t pos, uint32_t h) {
    return e.pos == pos && e.hash == h && same_name(e.folder, folder);
}

// Drops entry i, keeping the order of the others.
void drop(int16_t i) {
    std::memmove(&runs.e[i], &runs.e[i + 1], (runs.n - i - 1) * sizeof(RUNENTRY));
    --runs.n;
}

// True when the board's note n is of a program that started after the launch of e, in the
// same boot: the program the batch loop ran for it (or the last one of its batch file). The
// note of the shell itself leaving is never taken, since the shell started before it launched.
bool note_after(const RUNENTRY& e, const pc::LastRunInfo& n) {
    return n.seq != 0 && e.boot == pc::lastrun_boot() && n.seq > e.seq && n.start_ms >= e.start_ms;
}

// Completes entry e with note n: its code, and when it started and how long it ran on the
// board's clock, told in the DOS clock's seconds.
void complete(RUNENTRY& e, const pc::LastRunInfo& n) {
    const uint64_t now_ms = pc::clock_ms();
    const uint64_t since_ms = now_ms > n.start_ms ? now_ms - n.start_ms : 0;
    const uint32_t now_s = history_now_s();
    e.state = kRunEnded;
    e.code = n.code;
    e.started_s = since_ms / 1000 < now_s ? now_s - static_cast<uint32_t>(since_ms / 1000) : 0;
    const uint64_t ran_ms = n.end_ms - n.start_ms;
    e.duration_ms = ran_ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ran_ms);
}

// "12 s", "5 min", "3 h", "1 day", "4 days" for a span of s seconds.
void span_text(uint32_t s, char* out, size_t size) {
    if (s < kMinuteS)
        std::snprintf(out, size, "%u s", s);
    else if (s < kHourS)
        std::snprintf(out, size, "%u min", s / kMinuteS);
    else if (s < kDayS)
        std::snprintf(out, size, "%u h", s / kHourS);
    else
        std::snprintf(out, size, "%u day%s", s / kDayS, s / kDayS == 1 ? "" : "s");
}

// The entry in runs of the object at index pos of folder whose pth hashes to h: its index, or
// -1. An entry of the same folder and pth at another index counts when folder is the active
// one and no other of its objects has that pth (the object moved: an object before it was
// deleted, or it was dragged).
int16_t match(const char* folder, int16_t pos, uint32_t h) {
    for (int16_t i = runs.n - 1; i >= 0; --i)
        if (same_object(runs.e[i], folder, pos, h)) return i;
    if (!active || !obj || !same_name(folder, active->file)) return -1;
    int same = 0;
    for (int16_t k = 0; k < nobj && k < kMaxObjects; ++k) {
        char other[kObjPthBytes];
        field_set(other, obj[k].pth);
        same += history_hash(other) == h;
    }
    if (same != 1) return -1;
    for (int16_t i = runs.n - 1; i >= 0; --i)
        if (runs.e[i].hash == h && same_name(runs.e[i].folder, folder)) return i;
    return -1;
}

// The entry of object n of the active folder in runs (loaded first): its index, or -1.
int16_t find(int16_t n) {
    if (!active || !obj || n < 0 || n >= nobj || n >= kMaxObjects) return -1;
    char pth[kObjPthBytes];
    field_set(pth, obj[n].pth);
    load();
    return match(active->file, n, history_hash(pth));
}

} // namespace

uint32_t history_hash(const char* pth) {
    uint32_t h = 2166136261u; // FNV-1a
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pth); p && *p; ++p) {
        h ^= shell::ascii_upper(*p);
        h *= 16777619u;
    }
    return h;
}

int16_t history_parse(const uint8_t* data, size_t bytes, RUNS* r) {
    r->n = 0;
    if (!data || bytes < size_t{kHistoryHeaderBytes}) return -1;
    if (std::memcmp(data, kHistoryMagic, sizeof kHistoryMagic) != 0 || data[4] != kHistoryVersion ||
        data[6] != 0 || data[7] != 0)
        return -1;
    const int count = data[5];
    if (count > kHistoryEntries ||
        bytes != size_t{kHistoryHeaderBytes} + size_t{kHistoryEntryBytes} * count)
        return -1;
    const uint8_t* p = data + kHistoryHeaderBytes;
    for (int i = 0; i < count; ++i) {
        RUNENTRY& e = r->e[i];
        std::memcpy(e.folder, p, sizeof e.folder);
        p += sizeof e.folder;
        e.pos = take<int16_t>(p);
        e.hash = take<uint32_t>(p);
        e.kind = take<uint8_t>(p);
        e.state = take<uint8_t>(p);
        e.code = take<int16_t>(p);
        e.started_s = take<uint32_t>(p);
        e.duration_ms = take<uint32_t>(p);
        e.boot = take<uint64_t>(p);
        e.start_ms = take<uint64_t>(p);
        e.seq = take<uint32_t>(p);
        e.has_screen = take<uint8_t>(p);
        std::memcpy(e.screen, p, sizeof e.screen);
        p += sizeof e.screen;
        const bool ended = strnlen(e.folder, sizeof e.folder) < sizeof e.folder;
        if (!ended || !folder_name_ok(e.folder) || e.pos < 0 || e.pos >= kMaxObjects ||
            (e.kind != kRunFull && e.kind != kRunWindow) || e.state < kRunPending ||
            e.state > kRunNotStarted || e.has_screen > 1) {
            r->n = 0;
            return -1;
        }
    }
    r->n = static_cast<int16_t>(count);
    return 0;
}

int16_t history_begin(const char* folder, int16_t pos, const OBJECTE& o, uint8_t kind) {
    if (!folder || !folder_name_ok(folder) || pos < 0 || pos >= kMaxObjects) return -1;
    char pth[kObjPthBytes];
    field_set(pth, o.pth);
    const uint32_t h = history_hash(pth);
    load();
    // The object's older entry goes: one entry an object.
    for (int16_t old = match(folder, pos, h); old >= 0; old = match(folder, pos, h)) drop(old);
    if (runs.n >= kHistoryEntries) drop(0); // the oldest goes
    RUNENTRY& e = runs.e[runs.n++];
    std::memset(&e, 0, sizeof e);
    field_set(e.folder, folder);
    e.pos = pos;
    e.hash = h;
    e.kind = kind;
    e.state = kRunPending;
    e.started_s = history_now_s();
    e.boot = pc::lastrun_boot();
    e.start_ms = pc::clock_ms();
    e.seq = pc::lastrun_get().seq;
    return save();
}

int16_t history_end(int16_t code, const uint8_t* shown) {
    load();
    for (int16_t i = runs.n - 1; i >= 0; --i) {
        RUNENTRY& e = runs.e[i];
        if (e.kind != kRunWindow || e.state != kRunPending) continue;
        const pc::LastRunInfo note = pc::lastrun_get();
        if (note_after(e, note)) {
            complete(e, note);
        } else {
            const uint64_t ran_ms = pc::clock_ms() - e.start_ms;
            e.state = code < 0 ? kRunNotStarted : kRunEnded;
            e.code = code < 0 ? 0 : code;
            e.duration_ms = ran_ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ran_ms);
        }
        if (shown) {
            std::memcpy(e.screen, shown, sizeof e.screen);
            e.has_screen = 1;
        }
        return save();
    }
    return -1;
}

int16_t history_restart() {
    load();
    bool changed = false;
    bool longer = false;
    const int32_t got = shell::read_small_file(kScreenFile, screen, sizeof screen, &longer);
    const bool whole = got == static_cast<int32_t>(sizeof screen);
    const pc::LastRunInfo note = pc::lastrun_get();
    for (int16_t i = 0; i < runs.n; ++i) {
        RUNENTRY& e = runs.e[i];
        if (e.state != kRunPending) continue;
        changed = true;
        // Only the newest full-screen launch can be the one the loop just ran.
        bool newest = e.kind == kRunFull;
        for (int16_t k = i + 1; k < runs.n && newest; ++k)
            newest = runs.e[k].kind != kRunFull || runs.e[k].state != kRunPending;
        if (newest && note_after(e, note))
            complete(e, note);
        else
            e.state = kRunUnseen;
        if (newest && whole) {
            std::memcpy(e.screen, screen, sizeof e.screen);
            e.has_screen = 1;
        }
    }
    if (changed) save();
    return 0;
}

bool history_find(int16_t n, RUNENTRY* out) {
    const int16_t i = find(n);
    if (i < 0) return false;
    *out = runs.e[i];
    return true;
}

uint32_t history_now_s() {
    pc::DosDateTime t{};
    pc::dos_getdatetime(t);
    const int64_t days = pc::days_from_civil(t.year, t.month, t.day) - kDosEpochDay;
    const int64_t s = days * kDayS + t.hour * kHourS + t.minute * kMinuteS + t.second;
    return s < 0 ? 0 : static_cast<uint32_t>(s);
}

void history_text(const RUNENTRY& e, uint32_t now_s, char* out, size_t size) {
    // How long ago it ended (started, when its end is not known), never below 0.
    const uint64_t ended_s =
        uint64_t{e.started_s} + (e.state == kRunEnded ? e.duration_ms / 1000 : 0);
    const uint32_t ago = now_s > ended_s ? static_cast<uint32_t>(now_s - ended_s) : 0;
    char when[24];
    span_text(ago, when, sizeof when);
    char how[24];
    if (e.state == kRunEnded && e.code >= 0 && e.code <= 0xFF)
        std::snprintf(how, sizeof how, "exit %d", e.code);
    else if (e.state == kRunEnded && (e.code & 0xFF00) == pc::kExitCtrlC)
        std::snprintf(how, sizeof how, "broken off");
    else if (e.state == kRunEnded)
        std::snprintf(how, sizeof how, "signal %d", e.code & 0xFF);
    else if (e.state == kRunNotStarted)
        std::snprintf(how, sizeof how, "not started");
    else
        std::snprintf(how, sizeof how, "end not seen");
    std::snprintf(out, size, "last run: %s, %s ago", how, when);
}

bool history_help(int16_t n, char* out, size_t size) {
    if (size > 0) out[0] = 0;
    RUNENTRY e;
    if (!history_find(n, &e)) return false;
    history_text(e, history_now_s(), out, size);
    return true;
}

int16_t history_screen(int16_t n) {
    const int16_t i = find(n);
    if (i < 0 || !runs.e[i].has_screen) {
        missatge("No screen kept", "of this object's last run", kOk, nullptr);
        if (desk) drwdesktop(desk);
        return -1;
    }
    std::memcpy(screen, runs.e[i].screen, sizeof screen);
    show_text_screen(screen);
    return 0;
}
