// DOS error codes (as INT 21h returns them in AX with the carry set) and the last error of
// this process, which every DOS service of pc sets when it fails.
#pragma once

namespace pc {

constexpr int kErrInvalidFunction = 1;
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpenFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrInvalidHandle = 6;
constexpr int kErrNotEnoughMemory = 8;
constexpr int kErrBadEnvironment = 10; // a program's arguments or environment do not fit
constexpr int kErrBadFormat = 11;       // a file that is no program
constexpr int kErrInvalidAccess = 12;
constexpr int kErrInvalidDrive = 15;
constexpr int kErrRemoveCurrentDir = 16;
constexpr int kErrNotSameDevice = 17;
constexpr int kErrNoMoreFiles = 18;
constexpr int kErrNotReady = 21;
constexpr int kErrFileExists = 80;

// The DOS error of the last DOS service of this process that failed (0 before any).
int dos_error();
// Sets it; used by the services themselves.
void dos_set_error(int code);

} // namespace pc
