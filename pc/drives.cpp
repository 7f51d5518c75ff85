// The drive table on the board: mapping letters to host directories, the current drive and
// the current directory of every drive, the removable query (INT 21h 4408h) and the BIOS disk
// reset and verify (INT 13h) that test a floppy drive.
#include "pc/drives.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/internal.h"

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

} // namespace

namespace detail {

void drives_init(Board& b) {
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
    Board& b = board();
    {
        BoardLock lock(b);
        if (drive == kCurrentDrive) drive = b.drives.current;
        if (!drive_in_range(drive)) return false;
        const Drive& d = b.drives.drive[drive];
        if (d.type == static_cast<uint8_t>(DriveType::None)) return false;
        std::memcpy(out, &d, sizeof d);
    }
    out->host[sizeof out->host - 1] = '\0';
    out->cwd[sizeof out->cwd - 1] = '\0';
    if (out->follows_cwd) {
        // This process's current directory, as the host sees it now.
        char here[PATH_MAX];
        char real[PATH_MAX];
        if (::getcwd(here, sizeof here) && ::realpath(here, real) &&
            std::strlen(real) < sizeof out->host)
            std::memcpy(out->host, real, std::strlen(real) + 1);
    }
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
}

DriveType drive_type(int drive) {
    Drive d;
    if (!drive_in_range(drive) || !detail::drive_copy(drive, &d)) return DriveType::None;
    return static_cast<DriveType>(d.type);
}

int dos_getdrive() {
    Board& b = board();
    detail::BoardLock lock(b);
    return b.drives.current;
}

int dos_setdrive(int drive) {
    if (drive_type(drive) == DriveType::None) return detail::fail(kErrInvalidDrive);
    Board& b = board();
    detail::BoardLock lock(b);
    b.drives.current = static_cast<uint8_t>(drive);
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
