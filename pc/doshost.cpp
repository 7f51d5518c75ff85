// The host side of DOS paths: the DOS names of a host directory's entries (their own names
// or short aliases NAME~N.EXT) and the walk from a canonical path to a host path.
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/dospath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace pc {

namespace detail {

namespace {

constexpr size_t kAliasStemChars = 6; // the name characters an alias keeps before "~N"
constexpr int kAliasMaxDigits = 7;    // "~" and the number fill at most the 8 name characters

// The first up to max valid DOS characters of [s, s + n), upper case, others dropped.
std::string valid_chars(const char* s, size_t n, size_t max) {
    std::string out;
    for (size_t i = 0; i < n && out.size() < max; ++i) {
        const char c = dos_upper(s[i]);
        if (dos_name_char(static_cast<uint8_t>(c))) out += c;
    }
    return out;
}

// The stem and the extension of the alias of a host name. Leading dots belong to no
// extension (".bashrc" has the stem BASHRC); the extension is the text after the last dot.
void alias_parts(const std::string& host, std::string* stem, std::string* ext) {
    const size_t lead = host.find_first_not_of('.');
    const std::string rest = lead == std::string::npos ? std::string() : host.substr(lead);
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        *stem = valid_chars(rest.data(), rest.size(), kAliasStemChars);
        ext->clear();
    } else {
        *stem = valid_chars(rest.data(), dot, kAliasStemChars);
        *ext = valid_chars(rest.data() + dot + 1, rest.size() - dot - 1, kDosExtChars);
    }
}

// "STEM~N.EXT", the stem shortened when N needs more digits than the name has room for.
std::string alias_of(const std::string& stem, const std::string& ext, unsigned n) {
    const std::string num = "~" + std::to_string(n);
    const size_t room = num.size() < kDosBaseChars ? kDosBaseChars - num.size() : 0;
    std::string out = stem.substr(0, std::min(stem.size(), room)) + num;
    if (!ext.empty()) out += "." + ext;
    return out;
}

bool is_dir(const char* host) {
    struct stat st {};
    return ::stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends "/name" to a host path of length *len: false when it would not fit.
bool host_append(char* host, size_t size, size_t* len, const char* name) {
    const size_t n = std::strlen(name);
    const bool slash = *len == 0 || host[*len - 1] != '/';
    if (*len + (slash ? 1 : 0) + n >= size) return false;
    if (slash) host[(*len)++] = '/';
    std::memcpy(host + *len, name, n + 1);
    *len += n;
    return true;
}

// A record of getdents64, as the kernel lays it out.
struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};
constexpr size_t kDirReadBytes = 32 * 1024; // what one getdents64 fills at most

} // namespace

bool host_dir_names(const char* dir, std::vector<HostName>* out, struct stat* st) {
    out->clear();
    // The directory read with getdents64 itself: opendir would look at the directory once
    // more for its buffer's size, and a walk over a tree lists thousands of them.
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (st && (::fstat(fd, st) != 0 || !S_ISDIR(st->st_mode))) {
        ::close(fd);
        return false;
    }
    alignas(8) char buf[kDirReadBytes];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const LinuxDirent64*>(buf + at);
            at += e->d_reclen;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            HostName& h = out->emplace_back();
            h.host = e->d_name;
            h.dos[0] = '\0';
            h.type = e->d_type;
        }
    }
    ::close(fd);
    std::sort(out->begin(), out->end(),
              [](const HostName& a, const HostName& b) { return a.host < b.host; });

    // Real 8.3 names first: the first of case twins in sorted order keeps its name. The names
    // taken are looked up in place, in the entries' own DOS fields (the list no longer grows).
    std::unordered_set<std::string_view> real;
    real.reserve(out->size());
    bool any_alias = false;
    for (HostName& n : *out) {
        const size_t len = n.host.size();
        if (len < sizeof n.dos) {
            for (size_t k = 0; k <= len; ++k) n.dos[k] = dos_upper(n.host[k]);
            if (dos_valid_83(n.dos) && real.emplace(n.dos, len).second) continue;
            n.dos[0] = '\0';
        }
        any_alias = true;
    }
    if (!any_alias) return true;
    std::unordered_set<std::string> taken;
    for (std::string_view v : real) taken.emplace(v);
    // Then the aliases, numbered per stem in sorted order, skipping names already taken.
    std::unordered_map<std::string, unsigned> next_n;
    for (HostName& h : *out) {
        if (h.dos[0] != '\0') continue;
        std::string stem, ext;
        alias_parts(h.host, &stem, &ext);
        unsigned& n = next_n.try_emplace(stem, 1u).first->second;
        std::string alias = alias_of(stem, ext, n);
        while (!taken.insert(alias).second) alias = alias_of(stem, ext, ++n);
        const bool fits = std::to_string(n).size() <= static_cast<size_t>(kAliasMaxDigits);
        ++n;
        // Past ten million twins of one stem an entry has no DOS name (no real directory).
        if (fits) std::memcpy(h.dos, alias.c_str(), alias.size() + 1);
    }
    return true;
}

int host_lookup(const CanonPath& c, const Drive& d, HostLookup how, char* host, size_t size,
                bool* exists, struct stat* last_st, bool* last_known) {
    *exists = true;
    if (last_known) *last_known = false;
    size_t len = std::strlen(d.host);
    if (len == 0) return kErrNotReady;
    if (len >= size) return kErrPathNotFound;
    std::memcpy(host, d.host, len + 1);

    std::vector<HostName> entries;
    const char* p = c.text + 3; // after "C:\"
    for (int i = 0; i < c.names; ++i) {
        const char* end = std::strchr(p, '\\');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char name[kDosNameBytes];
        if (n >= sizeof name) return kErrPathNotFound;
        std::memcpy(name, p, n);
        name[n] = '\0';
        p += n + (end ? 1 : 0);
        const bool last = i == c.names - 1;

        // A host entry spelt exactly as the DOS name is the one that name shows: an upper-case
        // name sorts before its case twins and real names come before aliases, so it always
        // keeps its own name. The names the system makes are all such, and need no listing.
        const size_t before = len;
        struct stat st {};
        if (host_append(host, size, &len, name) && ::lstat(host, &st) == 0) {
            if (!last && !is_dir(host)) return kErrPathNotFound;
            if (last && last_st && last_known) {
                *last_st = st;
                *last_known = true;
            }
            continue;
        }
        host[before] = '\0';
        len = before;

        if (!host_dir_names(host, &entries)) return kErrPathNotFound;
        const auto hit = std::find_if(entries.begin(), entries.end(), [&](const HostName& e) {
            return std::strcmp(e.dos, name) == 0;
        });
        if (hit == entries.end()) {
            if (!last) return kErrPathNotFound;
            if (how == HostLookup::Existing) return kErrFileNotFound;
            *exists = false;
            return host_append(host, size, &len, name) ? 0 : kErrPathNotFound;
        }
        if (!host_append(host, size, &len, hit->host.c_str())) return kErrPathNotFound;
        if (!last && !is_dir(host)) return kErrPathNotFound;
    }
    return 0;
}

int host_target(const char* path, HostLookup how, HostTarget* t) {
    t->last_known = false;
    if (int err = canon_path(path, false, &t->canon)) return err;
    if (!drive_copy(t->canon.drive, &t->drv)) return kErrInvalidDrive;
    if (drive_no_disk(t->drv)) return kErrNotReady;
    return host_lookup(t->canon, t->drv, how, t->host, sizeof t->host, &t->exists, &t->last,
                       &t->last_known);
}

} // namespace detail

int dos_host_path(const char* path, char* host, size_t size, HostLookup how) {
    detail::HostTarget t;
    if (int err = detail::host_target(path, how, &t)) return detail::fail(err);
    // A path relative to the current directory is answered whole: callers keep it, change
    // directory or hand it to another program.
    char here[PATH_MAX] = "";
    const char* rest = t.host;
    if (t.drv.follows_cwd) {
        if (!::realpath(detail::kHereHost, here)) return detail::fail(kErrPathNotFound);
        rest += std::strlen(detail::kHereHost); // "" or "/NAME..."
    }
    const size_t lead = std::strlen(here), n = std::strlen(rest);
    if (!host || lead + n >= size) return detail::fail(kErrPathNotFound);
    std::memcpy(host, here, lead);
    std::memcpy(host + lead, rest, n + 1);
    return 0;
}

} // namespace pc
