// DOS paths in canonical form: drive, current directory, "." and "..", 8.3 names, the
// characters DOS refuses. Pure: touches no host file.
//
// Errors, one rule: an unusable drive letter is kErrInvalidDrive; a path too long (as given or
// once canonical) or a bad name before the last is kErrPathNotFound; a bad last name is
// kErrFileNotFound. A ".." at a root stays at the root.
#include "pc/dospath.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"

#include <cstring>

namespace pc {

namespace detail {

namespace {

constexpr uint8_t kFirstNameByte = 0x21; // blank and control bytes are refused
constexpr uint8_t kLastNameByte = 0x7E;  // DEL and bytes above ASCII are refused
constexpr const char* kRefusedChars = "\"*+,./:;<=>?[\\]|";

bool is_sep(char c) {
    return c == '\\' || c == '/';
}

bool is_wild(char c) {
    return c == '*' || c == '?';
}

// Checks one name of a path and cuts it to 8.3 in upper case: true with it in out.
bool cut_name(const char* tok, size_t n, bool wildcards, char out[kDosNameBytes]) {
    char base[kDosBaseChars + 1] = {};
    char ext[kDosExtChars + 1] = {};
    size_t nb = 0, ne = 0;
    bool in_ext = false;
    size_t base_len = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = tok[i];
        if (c == '.') {
            if (in_ext) return false; // a second dot
            in_ext = true;
            continue;
        }
        const bool ok = dos_name_char(static_cast<uint8_t>(c)) || (wildcards && is_wild(c));
        if (!ok) return false;
        if (in_ext) {
            if (ne < kDosExtChars) ext[ne++] = dos_upper(c);
        } else {
            ++base_len;
            if (nb < kDosBaseChars) base[nb++] = dos_upper(c);
        }
    }
    if (base_len == 0) return false;
    std::memcpy(out, base, nb);
    size_t len = nb;
    if (ne > 0) {
        out[len++] = '.';
        std::memcpy(out + len, ext, ne);
        len += ne;
    }
    out[len] = '\0';
    return true;
}

// Splits a drive's current directory ("\DIR\SUB") into names; false if it is not canonical.
bool split_cwd(const char* cwd, char names[][kDosNameBytes], int* count) {
    *count = 0;
    const char* p = cwd;
    while (*p) {
        while (is_sep(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !is_sep(*p)) ++p;
        if (*count >= kMaxPathNames) return false;
        if (!cut_name(start, static_cast<size_t>(p - start), false, names[*count])) return false;
        ++*count;
    }
    return true;
}

} // namespace

// Which bytes a DOS name may hold, by byte: a table, since every name of every listing asks.
struct NameChars {
    bool ok[256] = {};
    constexpr NameChars() {
        for (int c = kFirstNameByte; c <= kLastNameByte; ++c) ok[c] = true;
        for (const char* r = kRefusedChars; *r; ++r) ok[static_cast<uint8_t>(*r)] = false;
    }
};
constexpr NameChars kNameChars;

bool dos_name_char(uint8_t c) {
    return kNameChars.ok[c];
}

bool dos_valid_83(const char* name) {
    const size_t n = std::strlen(name);
    const char* dot = std::strchr(name, '.');
    const size_t base = dot ? static_cast<size_t>(dot - name) : n;
    const size_t ext = dot ? n - base - 1 : 0;
    if (base < 1 || base > kDosBaseChars) return false;
    if (dot && (ext < 1 || ext > kDosExtChars)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (name + i == dot) continue;
        const char c = name[i];
        if (!dos_name_char(static_cast<uint8_t>(c)) || dos_upper(c) != c) return false;
    }
    return true;
}

int canon_path(const char* path, bool wildcards, CanonPath* out) {
    if (!path) return kErrPathNotFound;
    const size_t len = strnlen(path, kDosPathBytes);
    if (len >= static_cast<size_t>(kDosPathBytes)) return kErrPathNotFound;

    const char* p = path;
    int want = kCurrentDrive;
    if (len >= 2 && path[1] == ':') {
        const char letter = dos_upper(path[0]);
        if (letter < 'A' || letter >= 'A' + kDriveCount) return kErrInvalidDrive;
        want = letter - 'A';
        p += 2;
    }
    Drive d;
    int drive = 0;
    if (!drive_copy(want, &d, &drive)) return kErrInvalidDrive;

    char names[kMaxPathNames][kDosNameBytes];
    int count = 0;
    bool climbed = false;
    if (!is_sep(*p) && !split_cwd(d.cwd, names, &count)) count = 0; // a bad record: the root

    while (*p) {
        while (is_sep(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !is_sep(*p)) ++p;
        const size_t n = static_cast<size_t>(p - start);
        const char* rest = p;
        while (is_sep(*rest)) ++rest;
        const bool last = *rest == '\0';
        if (n == 1 && start[0] == '.') continue;
        if (n == 2 && start[0] == '.' && start[1] == '.') {
            if (count > 0) {
                --count;
            } else {
                climbed = true;
            }
            continue;
        }
        if (count >= kMaxPathNames) return kErrPathNotFound;
        if (!cut_name(start, n, wildcards && last, names[count]))
            return last ? kErrFileNotFound : kErrPathNotFound;
        ++count;
    }

    // Drive, then "\NAME" for every name, or "\" alone for the root.
    char text[kDosPathBytes];
    size_t at = 0;
    text[at++] = static_cast<char>('A' + drive);
    text[at++] = ':';
    if (count == 0) text[at++] = '\\';
    for (int i = 0; i < count; ++i) {
        const size_t n = std::strlen(names[i]);
        if (at + 1 + n >= static_cast<size_t>(kDosPathBytes)) return kErrPathNotFound;
        text[at++] = '\\';
        std::memcpy(text + at, names[i], n);
        at += n;
    }
    text[at] = '\0';
    std::memcpy(out->text, text, at + 1);
    out->drive = drive;
    out->climbed = climbed;
    out->names = count;
    return 0;
}

const char* canon_last(const CanonPath& c) {
    if (c.names == 0) return "";
    return std::strrchr(c.text, '\\') + 1;
}

} // namespace detail

int dos_truename(const char* path, char* out, size_t size, bool wildcards) {
    detail::CanonPath c;
    if (int err = detail::canon_path(path, wildcards, &c)) return detail::fail(err);
    const size_t n = std::strlen(c.text);
    if (!out || n >= size) return detail::fail(kErrPathNotFound);
    std::memcpy(out, c.text, n + 1);
    return 0;
}

} // namespace pc
