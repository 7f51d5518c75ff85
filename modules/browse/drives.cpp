// The file chooser's drive list: every drive DOS knows, as "Floppy (X:)" or "Hard Disk (X:)",
// and the floppy test that keeps a drive with no disk in it from being chosen.
#include "modules/browse/browse.h"

#include "pc/drives.h"

#include <cstdio>
#include <cstring>

namespace browse {

namespace {

constexpr int kDrives = 26;
constexpr int kRemovable = 0;
constexpr int kFloppyTries = 4;
constexpr uint16_t kVerifiedOne = 0x0001; // status 0, one sector verified
constexpr const char* kDrivesShown = "Drives:";

// The drive list's lines: the letter stands at a fixed place in each.
constexpr int kFloppyLetterAt = 8;
constexpr int kHardLetterAt = 11;

// Fills the tables with one line per drive; the entry's file is its letter and ":".
void drive_lines() {
    bw.n = 0;
    for (int d = 1; d <= kDrives && bw.n < kMaxEntries; ++d) {
        const int r = pc::dos_ioctl_removable(d);
        if (r < 0) continue;
        const char letter = static_cast<char>('A' + d - 1);
        std::snprintf(bw.desc[bw.n], kDescBytes,
                      r == kRemovable ? "Floppy (%c:)" : "Hard Disk (%c:)", letter);
        const char name[] = {letter, ':', 0};
        pc::field_set(bw.file[bw.n], kFileBytes, name);
        ++bw.n;
    }
}

// The drive of a chosen line (0 = A:): a floppy only when its test succeeds; -1 for none.
int drive_of(int16_t entry) {
    const char* line = bw.desc[entry];
    if (line[0] == 'F') {
        const int d = line[kFloppyLetterAt] - 'A';
        return chkdrv(d) ? d : -1;
    }
    if (line[0] == 'H') return line[kHardLetterAt] - 'A';
    return -1;
}

} // namespace

bool chkdrv(int drive) {
    pc::BiosDiskResult r{true, 0};
    for (int i = 0; i < kFloppyTries; ++i) {
        pc::bios_disk_reset(drive);
        r = pc::bios_disk_verify(drive, 1);
        if (!r.carry) break;
    }
    return r.ax == kVerifiedOne;
}

void canvidrive() {
    drive_lines();
    list_setup();
    vlm::menudrw(&bw.fles);
    pc::field_set(bw.cwd, sizeof bw.cwd, kDrivesShown);
    showdir();
    int16_t chosen = -1;
    for (;;) {
        vlm::mouse();
        if (*vlm::mb != kLeftAlone) continue;
        const int16_t e = press_list();
        if (e >= 0 && e != chosen) {
            chosen = e;
        } else if (e >= 0) {
            const int d = drive_of(chosen);
            if (d >= 0) pc::dos_setdrive(d);
            return;
        }
        if (vlm::ipressgbtn(&bw.gret)) adeu(kExitClosed);
    }
}

} // namespace browse
