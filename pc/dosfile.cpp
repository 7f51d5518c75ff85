// DOS file handles over the host's files, relative to the process's current directory.
#include "pc/dosfile.h"

#include <fcntl.h>
#include <unistd.h>

namespace pc {

int dos_open(const char* name, OpenMode mode) {
    if (!name || !*name) return -1;
    int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
    return ::open(name, flags | O_CLOEXEC);
}

int dos_create(const char* name) {
    if (!name || !*name) return -1;
    return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int32_t dos_read(int handle, void* buf, uint32_t bytes) {
    ssize_t n = ::read(handle, buf, bytes);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t dos_write(int handle, const void* buf, uint32_t bytes) {
    ssize_t n = ::write(handle, buf, bytes);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int dos_close(int handle) {
    return ::close(handle) == 0 ? 0 : -1;
}

} // namespace pc
