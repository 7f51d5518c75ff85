// DOS file handles over the host's files, relative to the process's current directory.
// (Placeholder until the drive table and DOS paths come in front of these calls.)
#include "pc/dosfile.h"
#include "pc/doserror.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

constexpr int kFirstFileHandle = 5;
constexpr uint8_t kCtrlZ = 0x1A;

struct Handle {
    int fd = -1;
    bool text = false;
    bool at_ctrl_z = false; // a text read met Ctrl-Z: the file has ended
};
Handle g_handles[kDosMaxHandles];
int g_error = 0;

int fail(int code) {
    g_error = code;
    return -1;
}

int from_errno() {
    switch (errno) {
    case ENOENT: return fail(kErrFileNotFound);
    case ENOTDIR: return fail(kErrPathNotFound);
    case EMFILE:
    case ENFILE: return fail(kErrTooManyOpenFiles);
    default: return fail(kErrAccessDenied);
    }
}

Handle* handle_of(int h) {
    if (h < 0 || h >= kDosMaxHandles) return nullptr;
    if (h < kFirstFileHandle && h <= 2) {
        g_handles[h].fd = h;
        return &g_handles[h];
    }
    return g_handles[h].fd < 0 ? nullptr : &g_handles[h];
}

int take_handle(int fd, FileMode fm) {
    for (int h = kFirstFileHandle; h < kDosMaxHandles; ++h) {
        if (g_handles[h].fd < 0) {
            g_handles[h] = Handle{fd, fm == FileMode::Text, false};
            return h;
        }
    }
    ::close(fd);
    return fail(kErrTooManyOpenFiles);
}

} // namespace

int dos_error() {
    return g_error;
}

void dos_set_error(int code) {
    g_error = code;
}

int dos_open(const char* name, OpenMode mode, FileMode fm) {
    if (!name || !*name) return fail(kErrFileNotFound);
    int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
    int fd = ::open(name, flags | O_CLOEXEC);
    return fd < 0 ? from_errno() : take_handle(fd, fm);
}

int dos_create(const char* name, FileMode fm) {
    if (!name || !*name) return fail(kErrPathNotFound);
    int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? from_errno() : take_handle(fd, fm);
}

int32_t dos_read(int handle, void* buf, uint32_t bytes) {
    Handle* h = handle_of(handle);
    if (!h) return fail(kErrInvalidHandle);
    if (!h->text) {
        ssize_t n = ::read(h->fd, buf, bytes);
        return n < 0 ? from_errno() : static_cast<int32_t>(n);
    }
    auto* out = static_cast<uint8_t*>(buf);
    uint32_t got = 0;
    while (got < bytes && !h->at_ctrl_z) {
        uint8_t c;
        ssize_t n = ::read(h->fd, &c, 1);
        if (n < 0) return got ? static_cast<int32_t>(got) : from_errno();
        if (n == 0) break;
        if (c == kCtrlZ) {
            h->at_ctrl_z = true;
            break;
        }
        if (c != '\r') out[got++] = c;
    }
    return static_cast<int32_t>(got);
}

int32_t dos_write(int handle, const void* buf, uint32_t bytes) {
    Handle* h = handle_of(handle);
    if (!h) return fail(kErrInvalidHandle);
    const auto* in = static_cast<const uint8_t*>(buf);
    if (!h->text) {
        ssize_t n = ::write(h->fd, in, bytes);
        return n < 0 ? from_errno() : static_cast<int32_t>(n);
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        static const uint8_t crlf[2] = {'\r', '\n'};
        const bool lf = in[i] == '\n';
        if (::write(h->fd, lf ? crlf : in + i, lf ? 2 : 1) < 0)
            return i ? static_cast<int32_t>(i) : from_errno();
    }
    return static_cast<int32_t>(bytes);
}

int32_t dos_seek(int handle, int32_t offset, SeekFrom from) {
    Handle* h = handle_of(handle);
    if (!h) return fail(kErrInvalidHandle);
    int whence = from == SeekFrom::Start     ? SEEK_SET
                 : from == SeekFrom::Current ? SEEK_CUR
                                             : SEEK_END;
    off_t pos = ::lseek(h->fd, offset, whence);
    if (pos < 0) return from_errno();
    h->at_ctrl_z = false;
    return static_cast<int32_t>(pos);
}

int dos_close(int handle) {
    Handle* h = handle_of(handle);
    if (!h || handle <= 2) return fail(kErrInvalidHandle);
    ::close(h->fd);
    h->fd = -1;
    return 0;
}

int dos_delete(const char* path) {
    return ::unlink(path) == 0 ? 0 : from_errno();
}

int dos_rename(const char* from, const char* to) {
    return ::rename(from, to) == 0 ? 0 : from_errno();
}

int dos_replace(const char* from, const char* to) {
    return ::rename(from, to) == 0 ? 0 : from_errno();
}

int dos_mkdir(const char* path) {
    return ::mkdir(path, 0755) == 0 ? 0 : from_errno();
}

int dos_rmdir(const char* path) {
    return ::rmdir(path) == 0 ? 0 : from_errno();
}

} // namespace pc
