// The drive table of the board: letters mapped to host directories, the current drive and a
// current directory per drive, and the questions DOS and the BIOS answer about drives.
// Drive numbers are 0 = A: unless a routine says otherwise (the DOS calls that take 0 for
// "the current drive" count 1 = A:, as INT 21h does).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

enum class DriveType : uint8_t { None = 0, Fixed = 1, Floppy = 2, Cdrom = 3 };

// Maps a drive (0 = A:) to a host directory. A floppy may be given an empty host directory: a
// drive with no disk in it. Its current directory becomes the root. False when the letter is
// out of range or the directory does not exist.
bool drive_map(int drive, const char* host_dir, DriveType type);
// Forgets a drive.
void drive_unmap(int drive);
// The type of a drive (0 = A:), None when unmapped.
DriveType drive_type(int drive);

// The current drive (INT 21h 19h): 0 = A:.
int dos_getdrive();
// Selects the current drive (INT 21h 0Eh), 0 = A:: 0, or -1 when it is not mapped.
int dos_setdrive(int drive);
// The current directory of a drive (INT 21h 47h; 0 the current drive, 1 = A:) without drive
// and leading backslash ("DIR\SUB", "" at the root): 0, or -1.
int dos_getcurdir(int drive, char* buf, size_t size);
// The current drive and directory in full ("C:\DIR\SUB", "C:\" at the root): 0, or -1.
int dos_getcwd(char* buf, size_t size);
// Changes the current directory of the path's drive (INT 21h 3Bh), not the current drive:
// 0, or -1 (kErrPathNotFound also for a ".." that would climb above the root, as DOS does).
int dos_chdir(const char* path);

// INT 21h 4408h (1 = A:, 0 the current drive): 0 removable, 1 fixed, -1 with
// kErrInvalidDrive for an unmapped drive or a CD-ROM.
int dos_ioctl_removable(int drive);

// INT 13h status codes (AH after a failing call).
constexpr uint8_t kBiosBadCommand = 0x01; // no such floppy drive, or a bad request
constexpr uint8_t kBiosNotReady = 0x80;   // timeout: no disk in the drive

// What INT 13h hands back: the carry flag and AX (AH status, AL sectors).
struct BiosDiskResult {
    bool carry;
    uint16_t ax;
};
// INT 13h 00h, reset a disk drive (0 = A:).
BiosDiskResult bios_disk_reset(int drive);
// INT 13h 04h, verify sectors: succeeds (carry clear, AX = sectors) only on a floppy drive
// with a disk in it.
BiosDiskResult bios_disk_verify(int drive, int sectors);

} // namespace pc
