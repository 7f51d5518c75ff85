// The host's own name of a directory entry: what a short alias (NAME~1.EXT) stands for, so
// that a program can show the user the name the file really has.
#pragma once

#include <cstddef>

namespace pc {

// The host name of the last name of a DOS path, in code page 437 ("?" for a character the code
// page has not got), cut to size and zero-ended: 0, or -1 with the DOS error when the entry
// does not exist (or the path names a root, which has no name of its own).
int dos_long_name(const char* path, char* out, size_t size);

} // namespace pc
