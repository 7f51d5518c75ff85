// dos_fnsplit: a DOS path cut into drive, directory, name and extension by its text alone.
#include "pc/fnsplit.h"

#include "pc/field.h"

#include <cstring>

namespace pc {

namespace {

bool separator(char c) {
    return c == '\\' || c == '/';
}

bool wild(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] == '*' || s[i] == '?') return true;
    return false;
}

} // namespace

int16_t dos_fnsplit(const char* path, FnParts* out) {
    // Parts the path lacks are never written below, so this clearing is what leaves them as empty
    // strings.
    std::memset(out, 0, sizeof *out);
    if (!path) path = "";
    const size_t len = std::strlen(path);
    int16_t flags = 0;
    size_t at = 0;
    // Any character before the colon counts as the letter; the length test keeps a one-character
    // path out.
    if (len >= 2 && path[1] == ':') {
        field_set_n(out->drive, sizeof out->drive, path, 2);
        flags |= kFnDrive;
        at = 2;
    }
    // The directory runs to the last separator; "." and ".." after it are directories too.
    size_t last = at;
    for (size_t i = at; i < len; ++i)
        if (separator(path[i])) last = i + 1;
    const char* tail = path + last;
    // For "C:.." last moves from 2 to 4: the directory is ".." and no dot remains to be taken for
    // an extension.
    if (std::strcmp(tail, ".") == 0 || std::strcmp(tail, "..") == 0) last = len;
    if (last > at) {
        field_set_n(out->dir, sizeof out->dir, path + at, last - at);
        flags |= kFnDirectory;
    }
    const char* file = path + last;
    const size_t file_len = len - last;
    const char* dot = static_cast<const char*>(std::memchr(file, '.', file_len));
    if (dot) {
        // Moves on to the last dot, so "A.B.TXT" gives "A.B" and ".TXT".
        for (const char* p = dot + 1; p < file + file_len; ++p)
            if (*p == '.') dot = p;
    }
    // A leading dot leaves no name: ".BAT" is all extension.
    const size_t name_len = dot ? static_cast<size_t>(dot - file) : file_len;
    if (name_len > 0) {
        field_set_n(out->name, sizeof out->name, file, name_len);
        flags |= kFnFilename;
    }
    if (dot) {
        field_set_n(out->ext, sizeof out->ext, dot, file_len - name_len);
        flags |= kFnExtension;
    }
    // Looks at the uncut text, so a wildcard past the eighth character still counts, while one in
    // the directory does not.
    if (wild(file, file_len)) flags |= kFnWildcards;
    return flags;
}

} // namespace pc
