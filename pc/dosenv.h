// The DOS environment of the board: NAME=value strings, read by every program of the session
// (PATH holds DOS directories separated by ";"). Names are kept in upper case and looked up
// without regard to case.
#pragma once

#include <cstddef>

namespace pc {

constexpr int kDosEnvBytes = 4096; // the environment block, strings and zero bytes

// The value of a name: 0 with it in buf (cut to size), or -1 when it is not set.
int dos_getenv(const char* name, char* buf, size_t size);
// Sets a name; an empty or null value removes it: 0, or -1 when the block is full (nothing
// changed then) or the name is empty or holds "=".
int dos_setenv(const char* name, const char* value);
// The index-th "NAME=value" string (0 first): 0 with it in buf, or -1 past the last.
int dos_env_entry(int index, char* buf, size_t size);

} // namespace pc
