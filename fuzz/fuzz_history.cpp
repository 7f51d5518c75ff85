// Fuzz target: the run history as start-up and the help line read it. One input holds
// HISTORY.DAT, MAIN.GRP and SCREEN.BAK; the target parses the history on its own
// (history_parse), completes it as a start does (history_restart), asks every object of the
// desktop for its help text in buffers of every size from 1 to 64, then launches the first
// object in the DOS window and ends that run (history_begin, history_end). It checks that a
// parsed history holds at most 16 entries of known kinds and states with bare folder names,
// that a help text is ended within its buffer and begins "last run: ", that whatever the
// shell writes parses again with the newest entry the run just ended, and that a start never
// writes a history it could not read.
//
// Input: two little-endian 16-bit lengths (HISTORY.DAT, MAIN.GRP), then those parts in that
// order, then SCREEN.BAK (the rest); its first byte also gives the window run's exit code.
#include "fuzz/fuzz_desk.h"
#include "fuzz/fuzz_drive.h"

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/history.h"
#include "shell/records.h"
#include "shell/resident.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzdrive::check;
using fuzzdrive::dos_slurp;
using fuzzdrive::spill;

constexpr int kParts = 2;
constexpr int kLengthBytes = 2;
constexpr size_t kHelpMaxBytes = 64;
constexpr const char* kHelpStart = "last run: ";

// Parses history bytes: -1 (and nothing kept), or a history that holds what a file may hold.
// Answers the parse's result.
int16_t parse_checked(const std::string& bytes) {
    static RUNS r;
    const int16_t got =
        history_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &r);
    check(got == 0 || got == -1, "parse answered neither 0 nor -1");
    if (got != 0) {
        check(r.n == 0, "a refused history left entries");
        return got;
    }
    check(r.n >= 0 && r.n <= kHistoryEntries, "more than 16 entries");
    check(bytes.size() == size_t{kHistoryHeaderBytes} + size_t{kHistoryEntryBytes} * r.n,
          "a history taken with bytes left over or missing");
    for (int16_t i = 0; i < r.n; ++i) {
        const RUNENTRY& e = r.e[i];
        check(strnlen(e.folder, sizeof e.folder) < sizeof e.folder, "folder not ended");
        check(folder_name_ok(e.folder), "a folder name that is no bare 8.3 name", e.folder);
        check(e.pos >= 0 && e.pos < kMaxObjects, "an index outside a folder");
        check(e.kind == kRunFull || e.kind == kRunWindow, "an unknown kind");
        check(e.state >= kRunPending && e.state <= kRunNotStarted, "an unknown state");
        check(e.has_screen <= 1, "a screen flag above 1");
    }
    return 0;
}

// The help texts of every object, in buffers of every size.
void help_checked() {
    for (int16_t n = 0; n < nobj && n < kMaxObjects; ++n) {
        for (size_t size = 1; size <= kHelpMaxBytes; ++size) {
            char buf[kHelpMaxBytes + 1];
            std::memset(buf, 'x', sizeof buf);
            const bool has = history_help(n, buf, size);
            check(buf[size] == 'x', "a help text past its buffer");
            check(strnlen(buf, size) < size, "a help text not ended");
            if (has && size > std::strlen(kHelpStart))
                check(std::strncmp(buf, kHelpStart, std::strlen(kHelpStart)) == 0,
                      "a help text that is not a last run's", buf);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdesk::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive();
    fuzzdrive::clear_drive(d);
    const std::vector<std::string> parts =
        fuzzdrive::cut_parts(data, size, kParts * kLengthBytes, 0, kParts);
    struct {
        const std::string &history, &main_grp, &screen;
    } p{parts[0], parts[1], parts[2]};
    const bool good = parse_checked(p.history) == 0;
    if (!p.history.empty()) spill(d.c / kHistoryFile, p.history);
    if (!p.main_grp.empty()) spill(d.c / kDeskFile, p.main_grp);
    if (!p.screen.empty()) spill(d.c / kScreenFile, p.screen);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    fuzzdesk::desk_alone();
    std::memset(obj, 0, kObjArrayBytes);
    if (folder_load_quiet(desk) != 0) nobj = 0;

    // A start: a history it could not read is left as it was.
    history_restart();
    const std::string after = dos_slurp(kHistoryFile);
    if (!good) check(after == p.history || p.history.empty(), "a start wrote over a bad history");
    if (good && !p.history.empty()) check(parse_checked(after) == 0, "a start wrote a bad history");
    help_checked();

    // A window run of the first object, begun and ended.
    if (nobj > 0) {
        const int16_t code = p.screen.empty() ? -1 : static_cast<uint8_t>(p.screen[0]);
        if (history_begin(kDeskFile, 0, obj[0], kRunWindow) == 0) {
            check(history_end(code, nullptr) == 0, "the run begun was not found to end");
            const std::string mine = dos_slurp(kHistoryFile);
            check(parse_checked(mine) == 0, "the history written does not parse");
            RUNENTRY e;
            check(history_find(0, &e), "the run just ended is not found");
            check(e.state == (code < 0 ? kRunNotStarted : kRunEnded), "the run's end not kept");
        }
        help_checked();
    }
    fuzzdrive::watch_end(d, w);
    return 0;
}
