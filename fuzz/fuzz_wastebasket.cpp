// Fuzz target: the wastebasket as Ctrl+Z reads it. One input holds WASTE.GRP, MAIN.GRP and the
// index WASTE\WASTE.IDX; the target parses the index on its own (waste_index_parse), then
// undoes deletes (waste_undo) until there is nothing left to undo, checking after each one that
// the desktop's file is as it was or a whole folder file of at most 25 objects with no more
// folder objects pointing into the wastebasket than before, that the wastebasket shrank by one
// on every undo that worked, and that the index it wrote parses again. Message boxes are
// answered at once (their first button).
//
// Input: two little-endian 16-bit lengths (WASTE.GRP, MAIN.GRP), then those parts in that
// order, then the index (the rest).
#include "fuzz/fuzz_desk.h"
#include "fuzz/fuzz_drive.h"

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/records.h"
#include "shell/wastebasket.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

using fuzzdrive::check;
using fuzzdrive::dos_slurp;
using fuzzdrive::spill;

constexpr int kParts = 2;
constexpr int kLengthBytes = 2;
constexpr int kUndoLimit = 30; // more than the wastebasket can hold

// The input cut into its parts.
struct Parts {
    std::string waste_grp, main_grp, index;
};

Parts cut(const uint8_t* data, size_t size) {
    auto v = fuzzdrive::cut_parts(data, size, kParts * kLengthBytes, 0, kParts);
    return {std::move(v[0]), std::move(v[1]), std::move(v[2])};
}

// The index's bytes parsed: every field ended, every name empty or a folder file of ours.
void parse_checked(const std::string& bytes) {
    static WASTEINDEX ix;
    const int16_t r =
        waste_index_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &ix);
    check(r == 0 || r == -1, "parse answered neither 0 nor -1");
    if (r != 0) {
        check(ix.n == 0, "a refused index left entries");
        return;
    }
    check(ix.n >= 0 && ix.n <= kMaxObjects, "an index of more than 25 entries");
    check(bytes.size() == size_t{kWasteIndexHeaderBytes} + size_t{kWasteEntryBytes} * ix.n,
          "an index taken with bytes left over or missing");
    for (int16_t k = 0; k < ix.n; ++k) {
        const WASTEENTRY& e = ix.e[k];
        check(strnlen(e.from, sizeof e.from) < sizeof e.from, "from not ended");
        check(strnlen(e.pth, sizeof e.pth) < sizeof e.pth, "pth not ended");
        check(strnlen(e.file, sizeof e.file) < sizeof e.file, "file not ended");
        check(e.from[0] == 0 || (folder_name_ok(e.from) && !waste_is(e.from)), "a bad from",
              e.from);
        check(e.file[0] == 0 || (folder_name_ok(e.file) && !waste_is(e.file)), "a bad file",
              e.file);
        check(e.pos >= 0, "a negative position");
    }
}

// The objects a folder file holds, or -1 when it is no whole folder file.
int count_of(const std::string& f) {
    if (f.size() < size_t{kFolderHeaderBytes} || static_cast<uint8_t>(f[0]) != kFolderMagic)
        return -1;
    return static_cast<uint8_t>(f[1]);
}

// The folder objects of folder file bytes m that point into the wastebasket (its directory
// or WASTE.GRP itself).
int pointing_in(const std::string& m) {
    const int n = count_of(m);
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        const size_t at = kFolderHeaderBytes + size_t{kObjecteBytes} * i;
        if (at + kObjecteBytes > m.size()) break;
        OBJECTE o;
        std::memcpy(&o, m.data() + at, sizeof o);
        if (!(o.st & kStFolder)) continue;
        char pth[kObjPthBytes];
        std::memcpy(pth, o.pth, sizeof pth);
        pth[sizeof pth - 1] = 0;
        char file[kFolderFileBytes];
        if (strncasecmp(pth, "WASTE\\", 6) == 0 || (folder_file_of(pth, file) && waste_is(file)))
            ++bad;
    }
    return bad;
}

// MAIN.GRP as an undo leaves it: as it was, or written whole with no more folder objects
// pointing into the wastebasket than before.
void desk_checked(const std::string& before) {
    const std::string m = dos_slurp(kDeskFile);
    if (m == before) return;
    const int n = count_of(m);
    check(n >= 0 && n <= kMaxObjects, "MAIN.GRP no longer a folder file of at most 25");
    check(m.size() >= size_t{kFolderHeaderBytes} + size_t{kObjecteBytes} * n,
          "MAIN.GRP shorter than its count");
    check(m.size() == size_t{kFolderHeaderBytes} + size_t{kObjecteBytes} * n,
          "MAIN.GRP written with bytes past its records");
    check(pointing_in(m) <= pointing_in(before),
          "an undo put back a folder object pointing into WASTE");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdesk::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive();
    fuzzdrive::clear_drive(d);
    const Parts p = cut(data, size);
    parse_checked(p.index);
    if (!p.waste_grp.empty()) spill(d.c / "WASTE.GRP", p.waste_grp);
    if (!p.main_grp.empty()) spill(d.c / "MAIN.GRP", p.main_grp);
    std::filesystem::create_directory(d.c / "WASTE");
    if (!p.index.empty()) spill(d.c / "WASTE" / "WASTE.IDX", p.index);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    fuzzdesk::desk_alone();
    for (int i = 0; i < kUndoLimit; ++i) {
        const int before = count_of(dos_slurp(kWasteFile));
        const std::string desk_before = dos_slurp(kDeskFile);
        const int16_t r = waste_undo();
        check(grp == desk && desk->next == nullptr, "an undo left a window open");
        desk_checked(desk_before);
        const std::string idx = dos_slurp(kWasteIndexFile);
        if (r != 0) break;
        check(before > 0, "an undo worked on an empty wastebasket");
        check(count_of(dos_slurp(kWasteFile)) == before - 1, "the wastebasket did not shrink");
        static WASTEINDEX ix;
        check(waste_index_parse(reinterpret_cast<const uint8_t*>(idx.data()), idx.size(), &ix) == 0,
              "the index written does not parse");
    }
    fuzzdrive::watch_end(d, w);
    return 0;
}
