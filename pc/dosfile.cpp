// DOS file handles and the file and directory calls over the drive table: open, create, read,
// write, seek, close, delete, rename, replace, make and remove directories, and the durable
// write-and-replace that every save goes through (scratch file, flush, rename, flush).
//
// What the host would allow is not enough: only regular files are ever opened (a FIFO, socket
// or device is refused before and after opening), a file without the owner's write bit is
// read-only even to root, a CD-ROM drive refuses every write, and an empty floppy drive
// answers "not ready".
#include "pc/dosfile.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/dospath.h"
#include "pc/drives.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

using detail::fail;
using detail::HostTarget;

constexpr int kFirstFileHandle = 5;
constexpr int kLastStdHandle = 2;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewDirMode = 0755;
constexpr int kHostOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// The other scratch names dos_create_scratch tries: up to this many characters of the wanted
// name, then a number of 3 digits from 1 up.
constexpr size_t kScratchStemChars = 5;
constexpr int kScratchTries = 999;

struct Handle {
    int fd = -1;
    bool text = false;
    bool at_ctrl_z = false; // a text read met Ctrl-Z: the file has ended
};
Handle g_handles[kDosMaxHandles];

int from_errno() {
    switch (errno) {
    case ENOENT: return fail(kErrFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return fail(kErrPathNotFound);
    case EMFILE:
    case ENFILE: return fail(kErrTooManyOpenFiles);
    case EXDEV: return fail(kErrNotSameDevice);
    default: return fail(kErrAccessDenied);
    }
}

Handle* handle_of(int h) {
    if (h < 0 || h >= kDosMaxHandles) return nullptr;
    if (h <= kLastStdHandle) {
        g_handles[h].fd = h;
        return &g_handles[h];
    }
    return g_handles[h].fd < 0 ? nullptr : &g_handles[h];
}

// True when a handle is free: asked before a file is touched, so that a call refused for want
// of a handle has neither created nor emptied anything (DOS checks its table first too).
bool handle_free() {
    for (int h = kFirstFileHandle; h < kDosMaxHandles; ++h)
        if (g_handles[h].fd < 0) return true;
    return false;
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

bool is_cdrom(const HostTarget& t) {
    return t.drv.type == static_cast<uint8_t>(DriveType::Cdrom);
}

// Finds a path to work on: 0 with t filled, or the DOS error.
int target(const char* path, HostLookup how, HostTarget* t) {
    if (!path || !*path) return how == HostLookup::Existing ? kErrFileNotFound : kErrPathNotFound;
    return detail::host_target(path, how, t);
}

// What check_file asks of a stat: 0 or the DOS error.
int check_stat(const struct stat& st, bool writing) {
    if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
    if (writing && detail::host_read_only(st)) return kErrAccessDenied;
    return 0;
}

// The checks every use of an existing file makes: 0 or the DOS error. A broken link is not
// found; anything but a regular file is refused; writing needs the owner's write bit.
int check_file(const char* host, bool writing) {
    struct stat st {};
    if (::stat(host, &st) != 0) return kErrFileNotFound;
    return check_stat(st, writing);
}

// The same checks on what the lookup saw of a target, when that already tells: a name that is
// no link is what its lstat says, and only a link needs another look.
int check_target(const HostTarget& t, bool writing) {
    if (t.last_known && !S_ISLNK(t.last.st_mode)) return check_stat(t.last, writing);
    return check_file(t.host, writing);
}

// Opens a host file that must stay a regular file, never blocking on the way: the fd, or -1
// with the DOS error set.
int open_regular(const char* host, int flags, bool writing, mode_t mode = 0) {
    const int fd = ::open(host, flags | kHostOpenFlags, mode);
    if (fd < 0) return from_errno();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && detail::host_read_only(st))) {
        ::close(fd);
        return fail(kErrAccessDenied);
    }
    // Of the status flags only O_NONBLOCK was set: clearing them all clears it alone.
    if (::fcntl(fd, F_SETFL, 0) < 0) {
        ::close(fd);
        return fail(kErrAccessDenied);
    }
    return fd;
}

// True when a canonical directory is a drive's current directory or holds it.
bool holds_cwd(const detail::CanonPath& c, const Drive& d) {
    const char* dir = c.text + 2; // "\DIR"
    const size_t n = std::strlen(dir);
    if (std::strncmp(d.cwd, dir, n) != 0) return false;
    return d.cwd[n] == '\0' || d.cwd[n] == '\\' || n == 1;
}

// Renames without replacing: the host's no-replace rename where the file system has it.
int rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno == EEXIST ? fail(kErrAccessDenied) : from_errno();
    struct stat st {};
    if (::lstat(to, &st) == 0) return fail(kErrAccessDenied);
    return ::rename(from, to) == 0 ? 0 : from_errno();
}

// What rename and replace share: both paths on one drive, the source an existing file (or,
// for rename, a directory) that may be changed. 0 with both targets, or -1.
int two_paths(const char* from, const char* to, bool dirs_too, HostTarget* src, HostTarget* dst) {
    if (int err = target(from, HostLookup::Existing, src)) return fail(err);
    detail::CanonPath cto;
    if (!to || !*to) return fail(kErrPathNotFound);
    if (int err = detail::canon_path(to, false, &cto)) return fail(err);
    if (cto.drive != src->canon.drive) return fail(kErrNotSameDevice);
    if (is_cdrom(*src)) return fail(kErrAccessDenied);
    if (canon_is_root(src->canon)) return fail(kErrAccessDenied);

    struct stat st {};
    if (::stat(src->host, &st) != 0) return fail(kErrFileNotFound);
    const bool dir = S_ISDIR(st.st_mode);
    if (!S_ISREG(st.st_mode) && !(dirs_too && dir)) return fail(kErrAccessDenied);
    if (detail::host_read_only(st)) return fail(kErrAccessDenied);
    if (dir) {
        // Not the current directory of its drive, nor into itself.
        if (holds_cwd(src->canon, src->drv)) return fail(kErrAccessDenied);
        const size_t n = std::strlen(src->canon.text);
        if (std::strncmp(cto.text, src->canon.text, n) == 0 && cto.text[n] == '\\')
            return fail(kErrAccessDenied);
    }
    if (int err = target(to, HostLookup::ForCreate, dst)) return fail(err);
    return 0;
}

// Flushes a host file's data, or a directory's entries, to the disk. True when done, or when
// the file system has nothing to flush (it cannot take an fsync, or is read-only).
bool flush_host(const char* host, bool dir) {
    const int fd =
        ::open(host, (dir ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

} // namespace

int dos_open(const char* path, OpenMode mode, FileMode fm) {
    if (!handle_free()) return fail(kErrTooManyOpenFiles);
    HostTarget t;
    if (int err = target(path, HostLookup::Existing, &t)) return fail(err);
    const bool writing = mode != OpenMode::Read;
    if (writing && is_cdrom(t)) return fail(kErrAccessDenied);
    if (int err = check_target(t, writing)) return fail(err);
    const int flags = mode == OpenMode::Read    ? O_RDONLY
                      : mode == OpenMode::Write ? O_WRONLY
                                                : O_RDWR;
    const int fd = open_regular(t.host, flags, writing);
    return fd < 0 ? -1 : take_handle(fd, fm);
}

int dos_create(const char* path, FileMode fm) {
    if (!handle_free()) return fail(kErrTooManyOpenFiles);
    HostTarget t;
    if (int err = target(path, HostLookup::ForCreate, &t)) return fail(err);
    if (is_cdrom(t) || canon_is_root(t.canon)) return fail(kErrAccessDenied);
    int fd;
    if (t.exists) {
        // Only an existing regular file that may be written is emptied, and only once open.
        if (int err = check_file(t.host, true))
            return fail(err == kErrFileNotFound ? kErrAccessDenied : err);
        fd = open_regular(t.host, O_RDWR, true);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return from_errno();
        }
    } else {
        fd = open_regular(t.host, O_RDWR | O_CREAT | O_EXCL, true, kNewFileMode);
    }
    return fd < 0 ? -1 : take_handle(fd, fm);
}

int32_t dos_read(int handle, void* buf, uint32_t bytes) {
    Handle* h = handle_of(handle);
    if (!h) return fail(kErrInvalidHandle);
    if (bytes > static_cast<uint32_t>(INT32_MAX)) bytes = INT32_MAX;
    if (bytes > 0 && !buf) return fail(kErrInvalidFunction);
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
    if (bytes > static_cast<uint32_t>(INT32_MAX)) bytes = INT32_MAX;
    if (bytes > 0 && !buf) return fail(kErrInvalidFunction);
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

uint32_t dos_read_full(int handle, void* buf, uint32_t bytes) {
    uint32_t got = 0;
    while (got < bytes) {
        const int32_t n = dos_read(handle, static_cast<uint8_t*>(buf) + got, bytes - got);
        if (n <= 0) break;
        got += static_cast<uint32_t>(n);
    }
    return got;
}

bool dos_write_full(int handle, const void* buf, uint32_t bytes) {
    uint32_t done = 0;
    while (done < bytes) {
        const int32_t n = dos_write(handle, static_cast<const uint8_t*>(buf) + done, bytes - done);
        if (n <= 0) return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

int32_t dos_seek(int handle, int32_t offset, SeekFrom from) {
    Handle* h = handle_of(handle);
    if (!h) return fail(kErrInvalidHandle);
    int whence = from == SeekFrom::Start     ? SEEK_SET
                 : from == SeekFrom::Current ? SEEK_CUR
                                             : SEEK_END;
    off_t pos = ::lseek(h->fd, offset, whence);
    if (pos < 0) return from_errno();
    if (pos > INT32_MAX) return fail(kErrInvalidFunction);
    h->at_ctrl_z = false;
    return static_cast<int32_t>(pos);
}

int dos_close(int handle) {
    Handle* h = handle_of(handle);
    if (!h || handle <= kLastStdHandle) return fail(kErrInvalidHandle);
    ::close(h->fd);
    h->fd = -1;
    return 0;
}

int dos_delete(const char* path) {
    HostTarget t;
    if (int err = target(path, HostLookup::Existing, &t)) return fail(err);
    if (is_cdrom(t) || canon_is_root(t.canon)) return fail(kErrAccessDenied);
    if (int err = check_file(t.host, true)) return fail(err);
    return ::unlink(t.host) == 0 ? 0 : from_errno();
}

int dos_rename(const char* from, const char* to) {
    HostTarget src, dst;
    if (two_paths(from, to, true, &src, &dst) != 0) return -1;
    if (dst.exists) return fail(kErrAccessDenied); // DOS never renames onto a name in use
    return rename_no_replace(src.host, dst.host);
}

int dos_replace(const char* from, const char* to) {
    HostTarget src, dst;
    if (two_paths(from, to, false, &src, &dst) != 0) return -1;
    if (dst.exists) {
        if (canon_is_root(dst.canon)) return fail(kErrAccessDenied);
        if (int err = check_file(dst.host, true))
            return fail(err == kErrFileNotFound ? kErrAccessDenied : err);
    }
    // The new data on the disk first: a rename that reached the disk before them would leave
    // an empty or partial file under the old name after a power cut.
    if (!flush_host(src.host, false)) return fail(kErrAccessDenied);
    if (::rename(src.host, dst.host) != 0) return from_errno();
    // Then the directory, whose entry the rename changed.
    char dir[kHostPathBytes];
    std::snprintf(dir, sizeof dir, "%s", dst.host);
    char* const slash = std::strrchr(dir, '/');
    if (slash) *(slash == dir ? slash + 1 : slash) = '\0';
    if (!flush_host(slash ? dir : ".", true)) return fail(kErrAccessDenied);
    return 0;
}

int dos_create_new(const char* path, FileMode fm) {
    if (!handle_free()) return fail(kErrTooManyOpenFiles);
    HostTarget t;
    if (int err = target(path, HostLookup::ForCreate, &t)) return fail(err);
    if (is_cdrom(t) || canon_is_root(t.canon)) return fail(kErrAccessDenied);
    if (t.exists) return fail(kErrFileExists);
    const int fd = ::open(t.host, O_RDWR | O_CREAT | O_EXCL | kHostOpenFlags, kNewFileMode);
    if (fd < 0) return errno == EEXIST ? fail(kErrFileExists) : from_errno();
    if (::fcntl(fd, F_SETFL, 0) < 0) {
        ::close(fd);
        ::unlink(t.host);
        return fail(kErrAccessDenied);
    }
    return take_handle(fd, fm);
}

int dos_create_scratch(const char* wanted, const char* avoid, char* name, size_t size,
                       FileMode fm) {
    if (!wanted || !*wanted || !name || size == 0) return fail(kErrInvalidFunction);
    name[0] = '\0';
    char avoid_canon[kDosPathBytes] = "";
    if (avoid && dos_truename(avoid, avoid_canon, sizeof avoid_canon) != 0) avoid_canon[0] = 0;
    // A name is usable when it is not the file to avoid.
    auto usable = [&](const char* n) {
        char c[kDosPathBytes];
        if (dos_truename(n, c, sizeof c) != 0) return false;
        return avoid_canon[0] == '\0' || std::strcmp(c, avoid_canon) != 0;
    };
    if (std::strlen(wanted) < size && usable(wanted)) {
        const int h = dos_create(wanted, fm);
        if (h >= 0) {
            std::snprintf(name, size, "%s", wanted);
            return h;
        }
        // Only a name that is in the way is replaced; a directory that is not there, a
        // drive that is not ready or a full handle table stop the save as they are.
        if (dos_error() != kErrAccessDenied) return -1;
    }
    // Its directory, up to 5 characters of its name and its extension (TMP when it has none).
    const char* base = wanted;
    for (const char* p = wanted; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    const size_t dir_chars = static_cast<size_t>(base - wanted);
    const char* dot = std::strchr(base, '.');
    const size_t stem_chars =
        std::min(dot ? static_cast<size_t>(dot - base) : std::strlen(base), kScratchStemChars);
    const char* ext = dot && dot[1] ? dot + 1 : "TMP";
    for (int n = 1; n <= kScratchTries; ++n) {
        char cand[kDosPathBytes];
        const int len =
            std::snprintf(cand, sizeof cand, "%.*s%.*s%03d.%.3s", static_cast<int>(dir_chars),
                          wanted, static_cast<int>(stem_chars), base, n, ext);
        if (len < 0 || static_cast<size_t>(len) >= sizeof cand || static_cast<size_t>(len) >= size)
            return fail(kErrPathNotFound);
        if (!usable(cand)) continue;
        const int h = dos_create_new(cand, fm);
        if (h >= 0) {
            std::snprintf(name, size, "%s", cand);
            return h;
        }
        // A name in use (whatever it is) moves on to the next; any other refusal is the
        // directory's or the drive's and would meet every name.
        if (dos_error() != kErrFileExists) return -1;
    }
    return fail(kErrAccessDenied);
}

int dos_save(const char* path, const void* data, uint32_t bytes, const char* scratch, FileMode fm) {
    if (!path || !*path || (bytes > 0 && !data)) return fail(kErrInvalidFunction);
    char wanted[kDosPathBytes];
    if (!scratch) {
        // path's own name with the extension TMP.
        const char* base = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
        const char* dot = std::strchr(base, '.');
        const size_t keep = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
        const int len =
            std::snprintf(wanted, sizeof wanted, "%.*s.TMP", static_cast<int>(keep), path);
        if (len < 0 || static_cast<size_t>(len) >= sizeof wanted) return fail(kErrPathNotFound);
        scratch = wanted;
    }
    char name[kDosPathBytes];
    const int h = dos_create_scratch(scratch, path, name, sizeof name, fm);
    if (h < 0) return -1;
    bool ok = dos_write_full(h, data, bytes);
    ok = dos_close(h) == 0 && ok;
    if (ok && dos_replace(name, path) == 0) return 0;
    const int err = dos_error();
    dos_delete(name);
    return fail(err ? err : kErrAccessDenied);
}

int dos_mkdir(const char* path) {
    HostTarget t;
    if (int err = target(path, HostLookup::ForCreate, &t)) return fail(err);
    if (is_cdrom(t) || t.exists) return fail(kErrAccessDenied);
    return ::mkdir(t.host, kNewDirMode) == 0 ? 0 : from_errno();
}

int dos_rmdir(const char* path) {
    HostTarget t;
    if (int err = target(path, HostLookup::Existing, &t))
        return fail(err == kErrFileNotFound ? kErrPathNotFound : err);
    if (std::strcmp(t.canon.text + 2, t.drv.cwd) == 0) return fail(kErrRemoveCurrentDir);
    if (is_cdrom(t) || canon_is_root(t.canon)) return fail(kErrAccessDenied);
    struct stat lst {};
    struct stat st {};
    if (::lstat(t.host, &lst) != 0 || ::stat(t.host, &st) != 0) return fail(kErrPathNotFound);
    if (!S_ISDIR(st.st_mode) || S_ISLNK(lst.st_mode)) return fail(kErrPathNotFound);
    if (detail::host_read_only(st)) return fail(kErrAccessDenied);
    return ::rmdir(t.host) == 0 ? 0 : from_errno();
}

} // namespace pc
