// The drive table on the board: mapping letters to host directories, the current drive and
// the current directory of every drive, the removable query (INT 21h 4408h) and the BIOS disk
// reset and verify (INT 13h) that test a floppy drive.
#include "pc/drives.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/internal.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pc {

namespace {

constexpr int kDriveC = 2;
constexpr int kMaxVerifySectors = 255; // AL holds the count

bool drive_in_range(int drive) {
    return drive >= 0 && drive < kDriveCount;
}

// The drive of a DOS call that counts 1 = A: and 0 for the current drive, as 0 = A: (out of
// range for a number that names no letter).
int drive_from_dos(int dos_drive) {
    if (dos_drive < 0) return kDriveCount;
    return dos_drive == 0 ? dos_getdrive() : dos_drive - 1;
}

void set_root(Drive& d) {
    d.cwd[0] = '\\';
    d.cwd[1] = '\0';
}

BiosDiskResult bios_fail(uint8_t status) {
    return {true, static_cast<uint16_t>(status << 8)};
}

// This process's copy of the board's drive table, good while the table's generation has not
// moved: a lookup then takes neither the board's lock nor a look at the host. The board's name
// and creator and the generation's random start tell one board from the next.
struct TableCopy {
    bool valid = false;
    char board_name[kBoardNameBytes] = {};
    int32_t creator_pid = 0;
    uint32_t generation = 0;
    uint8_t current = 0;
    Drive drive[kDriveCount] = {};
};
TableCopy g_table;
uint32_t g_boards_made = 0; // boards this process has set up, for their generations' starts

// True when this process's copy is of board b at the given generation of its table.
bool table_current(const Board& b, uint32_t generation) {
    return g_table.valid && g_table.generation == generation &&
           g_table.creator_pid == b.creator_pid &&
           std::strncmp(g_table.board_name, b.name, sizeof g_table.board_name) == 0;
}

// The drive table as it stands, from the copy or copied afresh under the board's lock.
const TableCopy& table(Board& b) {
    if (table_current(b, b.drives.generation.load(std::memory_order_acquire))) return g_table;
    detail::BoardLock lock(b);
    g_table.valid = true;
    std::memcpy(g_table.board_name, b.name, sizeof g_table.board_name);
    g_table.creator_pid = b.creator_pid;
    g_table.generation = b.drives.generation.load(std::memory_order_relaxed);
    g_table.current = b.drives.current;
    std::memcpy(g_table.drive, b.drives.drive, sizeof g_table.drive);
    return g_table;
}

// Marks a change of the table, under the board's lock: every process's copy is stale.
void table_changed(Board& b) {
    b.drives.generation.fetch_add(1, std::memory_order_release);
}

} // namespace

namespace detail {

void drives_init(Board& b) {
    // A start no earlier board of this name is likely to have had.
    const uint64_t seed =
        static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
        static_cast<uint64_t>(++g_boards_made) << 32 ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    b.drives.generation.store(static_cast<uint32_t>(seed ^ seed >> 32), std::memory_order_relaxed);
    g_table.valid = false;
    b.drives.current = kDriveC;
    for (Drive& d : b.drives.drive) set_root(d);
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return;
    char real[PATH_MAX];
    if (!::realpath(here, real) || std::strlen(real) >= sizeof b.drives.drive[kDriveC].host) return;
    Drive& c = b.drives.drive[kDriveC];
    c.type = static_cast<uint8_t>(DriveType::Fixed);
    c.follows_cwd = 1;
    std::memcpy(c.host, real, std::strlen(real) + 1);
}

bool drive_copy(int drive, Drive* out, int* drive_out) {
    const TableCopy& t = table(board());
    if (drive == kCurrentDrive) drive = t.current;
    if (!drive_in_range(drive)) return false;
    const Drive& d = t.drive[drive];
    if (d.type == static_cast<uint8_t>(DriveType::None)) return false;
    out->type = d.type;
    out->follows_cwd = d.follows_cwd;
    if (d.follows_cwd) {
        // This process's current directory, whatever it is when the host path is used.
        std::memcpy(out->host, kHereHost, sizeof kHereHost);
    } else {
        const size_t n = strnlen(d.host, sizeof out->host - 1);
        std::memcpy(out->host, d.host, n);
        out->host[n] = '\0';
    }
    const size_t n = strnlen(d.cwd, sizeof out->cwd - 1);
    std::memcpy(out->cwd, d.cwd, n);
    out->cwd[n] = '\0';
    if (drive_out) *drive_out = drive;
    return true;
}

bool drive_no_disk(const Drive& d) {
    if (d.type != static_cast<uint8_t>(DriveType::Floppy)) return false;
    struct stat st {};
    return d.host[0] == '\0' || ::stat(d.host, &st) != 0 || !S_ISDIR(st.st_mode);
}

} // namespace detail

bool drive_map(int drive, const char* host_dir, DriveType type) {
    if (!drive_in_range(drive) || type == DriveType::None) return false;
    char real[PATH_MAX] = "";
    const bool no_disk = type == DriveType::Floppy && (!host_dir || !*host_dir);
    if (!no_disk) {
        if (!host_dir || !::realpath(host_dir, real)) return false;
        struct stat st {};
        if (::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        if (std::strlen(real) >= static_cast<size_t>(kHostPathBytes)) return false;
    }
    Board& b = board();
    detail::BoardLock lock(b);
    Drive& d = b.drives.drive[drive];
    d.type = static_cast<uint8_t>(type);
    d.follows_cwd = 0;
    std::memcpy(d.host, real, std::strlen(real) + 1);
    set_root(d);
    table_changed(b);
    return true;
}

void drive_unmap(int drive) {
    if (!drive_in_range(drive)) return;
    Board& b = board();
    detail::BoardLock lock(b);
    Drive& d = b.drives.drive[drive];
    d.type = static_cast<uint8_t>(DriveType::None);
    d.follows_cwd = 0;
    d.host[0] = '\0';
    set_root(d);
    table_changed(b);
}

DriveType drive_type(int drive) {
    Drive d;
    if (!drive_in_range(drive) || !detail::drive_copy(drive, &d)) return DriveType::None;
    return static_cast<DriveType>(d.type);
}

int dos_getdrive() {
    return table(board()).current;
}

int dos_setdrive(int drive) {
    if (drive_type(drive) == DriveType::None) return detail::fail(kErrInvalidDrive);
    Board& b = board();
    detail::BoardLock lock(b);
    b.drives.current = static_cast<uint8_t>(drive);
    table_changed(b);
    return 0;
}

int dos_getcurdir(int drive, char* buf, size_t size) {
    Drive d;
    const int which = drive_from_dos(drive);
    if (!drive_in_range(which) || !detail::drive_copy(which, &d))
        return detail::fail(kErrInvalidDrive);
    const char* rel = d.cwd[0] == '\\' ? d.cwd + 1 : d.cwd;
    const size_t n = std::strlen(rel);
    if (!buf || n >= size) return detail::fail(kErrInvalidFunction);
    std::memcpy(buf, rel, n + 1);
    return 0;
}

int dos_getcwd(char* buf, size_t size) {
    Drive d;
    int drive = 0;
    if (!detail::drive_copy(detail::kCurrentDrive, &d, &drive))
        return detail::fail(kErrInvalidDrive);
    const size_t n = std::strlen(d.cwd);
    if (!buf || n + 2 >= size) return detail::fail(kErrInvalidFunction);
    buf[0] = static_cast<char>('A' + drive);
    buf[1] = ':';
    std::memcpy(buf + 2, d.cwd, n + 1);
    return 0;
}

int dos_chdir(const char* path) {
    detail::CanonPath c;
    if (int err = detail::canon_path(path, false, &c))
        return detail::fail(err == kErrInvalidDrive ? err : kErrPathNotFound);
    // DOS refuses to climb above a root here (CD .. at C:\ fails): a walk up the tree ends.
    if (c.climbed) return detail::fail(kErrPathNotFound);
    Drive d;
    if (!detail::drive_copy(c.drive, &d)) return detail::fail(kErrInvalidDrive);
    if (detail::drive_no_disk(d)) return detail::fail(kErrNotReady);
    char host[kHostPathBytes];
    bool exists = false;
    if (detail::host_lookup(c, d, HostLookup::Existing, host, sizeof host, &exists) != 0)
        return detail::fail(kErrPathNotFound);
    struct stat st {};
    if (::stat(host, &st) != 0 || !S_ISDIR(st.st_mode)) return detail::fail(kErrPathNotFound);

    Board& b = board();
    detail::BoardLock lock(b);
    Drive& live = b.drives.drive[c.drive];
    if (live.type == static_cast<uint8_t>(DriveType::None)) return detail::fail(kErrInvalidDrive);
    const char* rest = c.text + 2; // "\DIR\SUB" or "\"
    std::memcpy(live.cwd, rest, std::strlen(rest) + 1);
    table_changed(b);
    return 0;
}

int dos_ioctl_removable(int drive) {
    switch (drive_type(drive_from_dos(drive))) {
    case DriveType::Fixed: return 1;
    case DriveType::Floppy: return 0;
    default: return detail::fail(kErrInvalidDrive); // a CD-ROM driver answers no such device
    }
}

BiosDiskResult bios_disk_reset(int drive) {
    if (drive_type(drive) != DriveType::Floppy) return bios_fail(kBiosBadCommand);
    return {false, 0};
}

BiosDiskResult bios_disk_verify(int drive, int sectors) {
    Drive d;
    if (!drive_in_range(drive) || !detail::drive_copy(drive, &d) ||
        d.type != static_cast<uint8_t>(DriveType::Floppy))
        return bios_fail(kBiosBadCommand);
    if (sectors < 1 || sectors > kMaxVerifySectors) return bios_fail(kBiosBadCommand);
    if (detail::drive_no_disk(d)) return bios_fail(kBiosNotReady);
    return {false, static_cast<uint16_t>(sectors)};
}

} // namespace pc
