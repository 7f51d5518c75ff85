// Fuzz target: the shell's start-up files as the shell reads them. One input holds MAIN.GRP,
// a second folder file GF1.GRP, ENVIRON. and SETUP.CFG; the target reads the configuration,
// reopens the windows of ENVIRON., draws the desktop (which loads every folder file it
// draws) and then checks that every folder that loaded saves and loads again to the same
// bytes, and that the saved ENVIRON. brings back exactly the same windows. Message boxes are
// answered at once (their first button).
//
// Input: three little-endian 16-bit lengths (MAIN.GRP, GF1.GRP, ENVIRON.), then those parts
// in that order, then SETUP.CFG (the rest).
#include "fuzz/fuzz_desk.h"
#include "fuzz/fuzz_drive.h"

#include "pc/arena.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using fuzzdrive::check;
using fuzzdrive::dos_slurp;
using fuzzdrive::spill;

constexpr int kParts = 3;
constexpr int kLengthBytes = 2;

// The input cut into its parts.
struct Parts {
    std::string main_grp, gf1_grp, environ_, setup_cfg;
};

Parts cut(const uint8_t* data, size_t size) {
    auto v = fuzzdrive::cut_parts(data, size, kParts * kLengthBytes, 0, kParts);
    return {std::move(v[0]), std::move(v[1]), std::move(v[2]), std::move(v[3])};
}

// The open windows after the desktop, as (file, title).
std::vector<std::pair<std::string, std::string>> windows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (FOLDER* f = desk ? desk->next : nullptr; f; f = f->next) {
        check(strnlen(f->file, sizeof f->file) < sizeof f->file, "a file field not ended");
        check(strnlen(f->txt, sizeof f->txt) < sizeof f->txt, "a title field not ended");
        check(folder_name_ok(f->file), "a window on a file that is no bare 8.3 name", f->file);
        out.emplace_back(f->file, f->txt);
    }
    return out;
}

// Gives back every window after the desktop.
void close_windows() {
    FOLDER* f = desk->next;
    while (f) {
        FOLDER* next = f->next;
        pc::farfree(f);
        f = next;
    }
    desk->next = nullptr;
    grp = active = desk;
}

// A folder that loads saves to whole records, and loads and saves again to the same bytes.
void round_trip(FOLDER* f) {
    if (folder_load_quiet(f) != 0) return;
    check(nobj >= 0 && nobj <= kMaxObjects, "nobj out of range");
    const FOLDER before = *f;
    check(savefolder(f) == 0, "a loaded folder does not save", f->file);
    const std::string first = dos_slurp(f->file);
    check(first.size() == kFolderHeaderBytes + size_t{kObjecteBytes} * static_cast<size_t>(nobj),
          "a saved folder file of the wrong length", f->file);
    check(folder_load_quiet(f) == 0, "a saved folder does not load", f->file);
    check(f->x1 == before.x1 && f->y1 == before.y1 && f->x2 == before.x2 && f->y2 == before.y2,
          "the rectangle changed on a round trip");
    check(savefolder(f) == 0, "a folder does not save twice", f->file);
    check(dos_slurp(f->file) == first, "a folder changed on a round trip", f->file);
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
    spill(d.c / "MAIN.GRP", p.main_grp);
    spill(d.c / "GF1.GRP", p.gf1_grp);
    spill(d.c / "ENVIRON", p.environ_);
    spill(d.c / "SETUP.CFG", p.setup_cfg);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    // As start-up does it: the desktop node, the configuration, the windows, the repaint.
    fuzzdesk::desk_alone();
    getconfig();
    check(strnlen(cfg.dir, sizeof cfg.dir) < sizeof cfg.dir, "cfg.dir not ended");
    check(strnlen(cfg.dos, sizeof cfg.dos) < sizeof cfg.dos, "cfg.dos not ended");
    check(strnlen(cfg.win, sizeof cfg.win) < sizeof cfg.win, "cfg.win not ended");
    load_env();
    active = grp;
    windows(); // every window's fields are ended and name a bare 8.3 file
    drwdesktop(desk);

    for (FOLDER* f = desk; f; f = f->next) round_trip(f);

    // ENVIRON. as saved brings back the same windows, in the same order.
    const auto open = windows();
    check(save_env() == 0, "ENVIRON. does not save");
    close_windows();
    load_env();
    check(windows() == open, "ENVIRON. changed the windows on a round trip");
    close_windows();
    fuzzdrive::watch_end(d, w);
    return 0;
}
