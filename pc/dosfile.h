// DOS file handles (INT 21h 3Dh-42h): open, create, read, write, seek, close.
//
// For now a name is taken relative to the process's current directory on the host; the drive
// table and DOS path rules come in front of these same calls.
#pragma once

#include <cstdint>

namespace pc {

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

// Opens an existing file: a handle, or -1.
int dos_open(const char* name, OpenMode mode);
// Creates a file or truncates it: a handle, or -1.
int dos_create(const char* name);
// Reads up to bytes: the count read (0 at the end), or -1.
int32_t dos_read(int handle, void* buf, uint32_t bytes);
// Writes bytes: the count written, or -1.
int32_t dos_write(int handle, const void* buf, uint32_t bytes);
// Closes a handle: 0, or -1.
int dos_close(int handle);

} // namespace pc
