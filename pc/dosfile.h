// DOS file handles (INT 21h 3Ch-43h, 56h, 39h-3Ah): open, create, read, write, seek, close,
// delete, rename, make and remove directories. Every name is a DOS path (pc/dospath.h), taken
// relative to the current drive and directory of the board; a failing call answers -1 and sets
// dos_error().
//
// Handles 0, 1 and 2 are the process's standard input, output and error; files get handles
// from 5 up, at most kDosMaxHandles open at once per process. A handle opened in text mode
// does what DOS text mode does: an LF written becomes CR LF; on reading every CR is dropped
// and a Ctrl-Z (0x1A) ends the file as if it were its physical end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kDosMaxHandles = 20; // per process, the standard handles included

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class FileMode : uint8_t { Binary = 0, Text = 1 };
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

// Opens an existing file: a handle, or -1 (file or path not found, access denied, ...).
int dos_open(const char* path, OpenMode mode, FileMode fm = FileMode::Binary);
// Creates a file, or empties an existing one, open for reading and writing: a handle, or -1.
// A new file gets the upper-case form of its name on the host.
int dos_create(const char* path, FileMode fm = FileMode::Binary);
// Reads up to bytes: the count read (0 at the end), or -1.
int32_t dos_read(int handle, void* buf, uint32_t bytes);
// Writes bytes: the count of the caller's bytes written, or -1.
int32_t dos_write(int handle, const void* buf, uint32_t bytes);
// Reads up to bytes, going on after short reads: the count read, below bytes only at the end
// of the file or on a read error (which counts as the end).
uint32_t dos_read_full(int handle, void* buf, uint32_t bytes);
// Writes all bytes, going on after short writes: true when every one went out.
bool dos_write_full(int handle, const void* buf, uint32_t bytes);
// Moves the file position (in bytes of the file, in either mode): the new position, or -1.
int32_t dos_seek(int handle, int32_t offset, SeekFrom from);
// Closes a handle: 0, or -1.
int dos_close(int handle);
// Deletes a file (not a directory, not a read-only file): 0, or -1.
int dos_delete(const char* path);
// Renames or moves a file, or renames a directory, within its drive: 0, or -1
// (kErrNotSameDevice across drives, kErrAccessDenied onto a name already in use or for a
// read-only file). The new name is made in upper case on the host.
int dos_rename(const char* from, const char* to);
// Renames a file over another of the same drive in one step, so that a reader finds either
// the old file or the new one, never neither (the host's atomic rename): 0, or -1. Durable:
// the file's data reach the disk before the rename and the directory's entry after it, so
// that a power cut leaves the old file or the new one whole; -1 when either flush fails (the
// rename then not made, or made but not known to be on the disk).
int dos_replace(const char* from, const char* to);
// Creates a new file (INT 21h 5Bh), open for reading and writing: a handle, or -1
// (kErrFileExists when the name is in use, whatever it is).
int dos_create_new(const char* path, FileMode fm = FileMode::Binary);
// Creates a scratch file to write a new version of a file into before it replaces it: the
// name wanted when it can be created (an old scratch file of that name is emptied), else the
// first free one of its directory made of up to 5 characters of its name, 3 digits and its
// extension ("VL9GR001.TMP" for "VL9GRP.TMP"), so that a scratch name taken by a directory or
// a read-only file does not stop every save. A name that is the same file as avoid (may be
// null) is never used. The handle with the name used in name (size bytes), or -1.
int dos_create_scratch(const char* wanted, const char* avoid, char* name, size_t size,
                       FileMode fm = FileMode::Binary);
// Writes a whole file durably: bytes into a scratch file of path's directory (scratch, or
// path's name with the extension TMP when null; see dos_create_scratch), then the scratch
// moved over path with dos_replace. 0, or -1 with path left as it was (the scratch file
// deleted).
int dos_save(const char* path, const void* data, uint32_t bytes, const char* scratch = nullptr,
             FileMode fm = FileMode::Binary);
// Makes a directory (upper case on the host): 0, or -1.
int dos_mkdir(const char* path);
// Removes an empty directory: 0, or -1 (kErrRemoveCurrentDir for a drive's current
// directory, kErrAccessDenied when it is not empty or is read-only).
int dos_rmdir(const char* path);

} // namespace pc
