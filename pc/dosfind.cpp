// Find first / find next: a directory's entries under their DOS names, "." and ".." first
// below a root, the rest sorted by DOS name, matched by the FCB wildcard rule and DOS's
// attribute rule. A search record holds no host state: each step goes on after the name it
// last answered, so a file deleted or made between two steps neither stops the search nor
// makes it repeat a name (but for short aliases, which a deletion or a new name of the same
// stem can renumber).
//
// A listing takes each entry's kind from the directory itself (a stat only for links and
// entries the file system does not type), and the process keeps the listing of the last
// directory it searched: find first always reads the directory afresh, find next reuses
// the listing while the directory itself is unchanged, and every entry is looked at once more
// on the host before it is answered. A whole listing therefore costs one pass over the
// directory, not one per entry.
#include "pc/dosfind.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/field.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <vector>

namespace pc {

namespace {

using detail::fail;
using detail::kFcbNameChars;

// Where a search stands (DosFind::next).
constexpr uint32_t kAtStart = 0;     // nothing answered yet
constexpr uint32_t kAfterDot = 1;    // "." answered
constexpr uint32_t kAfterDotDot = 2; // ".." answered
constexpr uint32_t kAfterName = 3;   // a name answered: go on after DosFind::name

constexpr uint8_t kSearchBits = kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr int kDosEpochYear = 1980;
constexpr int kDosLastYear = kDosEpochYear + 127;

struct Entry {
    char name[kDosNameBytes];
    uint8_t attrib;
    uint32_t size;
    uint16_t time, date;
    uint32_t rank;    // kAfterDot for ".", kAfterDotDot for "..", kAfterName for the others
    std::string leaf; // its host name in the directory ("." and ".." for those)
    uint8_t extra;    // attribute bits from its host name (hidden)
};

// The listing of the directory searched last, and what it was read from.
struct Listing {
    std::string host_dir;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    std::vector<Entry> entries;
};
Listing g_listing;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Copies a name into a fixed field, cut to fit.
void set_name(char (&dst)[kDosNameBytes], const char* src) {
    field_set(dst, src);
}

// The 11 characters of a name as an FCB holds it: name and extension padded with blanks, a
// "*" turned into "?" up to the end of its field.
void fcb_expand(const char* name, char out[kFcbNameChars]) {
    std::memset(out, ' ', kFcbNameChars);
    const bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    const char* dot = dots ? nullptr : std::strchr(name, '.');
    const char* p = name;
    auto field = [&](char* f, int width, const char* end) {
        for (int i = 0; i < width && p < end; ++p) {
            if (*p == '*') {
                std::memset(f + i, '?', static_cast<size_t>(width - i));
                break;
            }
            f[i++] = *p;
        }
    };
    const char* end = dot ? dot : name + std::strlen(name);
    field(out, detail::kDosBaseChars, end);
    if (dot) {
        p = dot + 1;
        field(out + detail::kDosBaseChars, detail::kDosExtChars, p + std::strlen(p));
    }
}

bool fcb_match(const char pattern[kFcbNameChars], const char* name) {
    char n[kFcbNameChars];
    fcb_expand(name, n);
    for (int i = 0; i < kFcbNameChars; ++i)
        if (pattern[i] != '?' && pattern[i] != n[i]) return false;
    return true;
}

// The DOS packed time and date of a host modification time, kept within DOS's years.
void dos_stamp(time_t t, uint16_t* time_out, uint16_t* date_out) {
    std::tm lt{};
    localtime_r(&t, &lt);
    int year = lt.tm_year + 1900;
    if (year < kDosEpochYear) {
        *time_out = 0;
        *date_out = static_cast<uint16_t>((1 << 5) | 1); // 1980-01-01
        return;
    }
    if (year > kDosLastYear) year = kDosLastYear;
    *time_out = static_cast<uint16_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
    *date_out =
        static_cast<uint16_t>(((year - kDosEpochYear) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
}

bool stat_entry(const std::string& host, const std::string& leaf, const char* name, uint8_t extra,
                uint32_t rank, Entry* e) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return false; // a broken link
    if (S_ISDIR(st.st_mode)) {
        e->attrib = kAttrDirectory;
        e->size = 0;
    } else if (S_ISREG(st.st_mode)) {
        e->attrib = kAttrArchive;
        e->size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                              : static_cast<uint32_t>(st.st_size);
    } else {
        return false; // FIFOs, sockets, devices: not on a DOS disk
    }
    if (rank == kAfterName) {
        e->attrib |= extra;
        // Only files are read-only: DOS gives the bit no meaning on a directory, and a
        // directory that has it is not one the file chooser would enter (a CD image's 0555).
        if (S_ISREG(st.st_mode) && detail::host_read_only(st)) e->attrib |= kAttrReadOnly;
    }
    set_name(e->name, name);
    e->rank = rank;
    e->leaf = leaf;
    e->extra = extra;
    dos_stamp(st.st_mtime, &e->time, &e->date);
    return true;
}

// An entry whose kind the listing gave: its name, place and host path, all a search needs
// before it looks at the entry itself (attributes, size and time come from that look).
void listed_entry(std::string leaf, const char* name, uint8_t kind, uint8_t extra, uint32_t rank,
                  Entry* e) {
    *e = Entry{};
    set_name(e->name, name);
    e->attrib = static_cast<uint8_t>(kind | extra);
    e->rank = rank;
    e->leaf = std::move(leaf);
    e->extra = extra;
}

// Reads the host directory host into entries, in search order: "." and ".." first below a root
// (looked at, or with look_dots false taken as the directories they are), then the rest sorted
// by DOS name. False when it cannot be read.
bool read_entries(const std::string& host, bool root, bool look_dots, std::vector<Entry>* entries,
                  struct stat* st = nullptr) {
    entries->clear();
    std::vector<detail::HostName> names;
    if (!detail::host_dir_names(host.c_str(), &names, st)) return false;
    Entry e{};
    if (!root && !look_dots) {
        listed_entry(".", ".", kAttrDirectory, 0, kAfterDot, &e);
        entries->push_back(e);
        listed_entry("..", "..", kAttrDirectory, 0, kAfterDotDot, &e);
        entries->push_back(e);
    } else if (!root) {
        if (stat_entry(host + "/.", ".", ".", 0, kAfterDot, &e)) entries->push_back(e);
        if (stat_entry(host + "/..", "..", "..", 0, kAfterDotDot, &e)) entries->push_back(e);
    }
    const size_t first = entries->size();
    entries->reserve(first + names.size());
    for (detail::HostName& n : names) {
        if (n.dos[0] == '\0') continue;
        const uint8_t hidden = n.host[0] == '.' ? kAttrHidden : 0;
        if (n.type == DT_REG || n.type == DT_DIR) {
            // The listing says what it is: the look before the answer gives the rest.
            listed_entry(std::move(n.host), n.dos, n.type == DT_DIR ? kAttrDirectory : kAttrArchive,
                         hidden, kAfterName, &e);
            entries->push_back(std::move(e));
        } else if (n.type == DT_LNK || n.type == DT_UNKNOWN) {
            if (stat_entry(host + "/" + n.host, n.host, n.dos, hidden, kAfterName, &e))
                entries->push_back(e);
        } // FIFOs, sockets, devices: not on a DOS disk
    }
    // The host names came sorted: where they are their own DOS names (upper-case 8.3 names, the
    // usual case) the DOS order is already there.
    const auto by_name = [](const Entry& a, const Entry& b) {
        return std::strcmp(a.name, b.name) < 0;
    };
    const auto from = entries->begin() + static_cast<std::ptrdiff_t>(first);
    if (!std::is_sorted(from, entries->end(), by_name)) std::sort(from, entries->end(), by_name);
    return true;
}

// The host directory of a DOS directory, and its stat: 0, or the DOS error.
int host_dir_of(const detail::CanonPath& dir, std::string* host_out, struct stat* ds) {
    Drive d;
    if (!detail::drive_copy(dir.drive, &d)) return kErrInvalidDrive;
    if (detail::drive_no_disk(d)) return kErrNotReady;
    char host[kHostPathBytes];
    bool exists = false;
    if (detail::host_lookup(dir, d, HostLookup::Existing, host, sizeof host, &exists) != 0)
        return kErrPathNotFound;
    if (::stat(host, ds) != 0 || !S_ISDIR(ds->st_mode)) return kErrPathNotFound;
    *host_out = host;
    return 0;
}

// The entries of a directory in search order, read afresh or (reuse) kept from the last time
// while the directory is unchanged: 0, or the DOS error.
int list_entries(const detail::CanonPath& dir, bool reuse, const std::vector<Entry>** out) {
    std::string host;
    struct stat ds {};
    if (int err = host_dir_of(dir, &host, &ds)) return err;
    Listing& l = g_listing;
    *out = &l.entries;
    if (reuse && l.host_dir == host && l.dev == ds.st_dev && l.ino == ds.st_ino &&
        same_time(l.mtime, ds.st_mtim) && same_time(l.ctime, ds.st_ctim))
        return 0;
    l.host_dir.clear();
    if (!read_entries(host, canon_is_root(dir), true, &l.entries)) return kErrPathNotFound;
    l.host_dir = host;
    l.dev = ds.st_dev;
    l.ino = ds.st_ino;
    l.mtime = ds.st_mtim;
    l.ctime = ds.st_ctim;
    return 0;
}

// A whole listing of the host directory host (DOS path dos_dir) for dos_listdir: 0, or -1.
int listing_of(const std::string& dos_dir, const std::string& host, bool root, uint8_t mask,
               DosListing* out) {
    std::vector<Entry> entries;
    struct stat ds {};
    if (!read_entries(host, root, false, &entries, &ds)) return fail(kErrPathNotFound);
    out->dir = dos_dir;
    out->host_dir = host;
    out->dev = static_cast<uint64_t>(ds.st_dev);
    out->ino = static_cast<uint64_t>(ds.st_ino);
    out->entries.reserve(entries.size());
    for (Entry& e : entries) {
        if ((e.attrib & kSearchBits & ~mask) != 0) continue;
        DosDirEntry d;
        set_name(d.name, e.name);
        d.attrib = static_cast<uint8_t>(e.attrib & ~kAttrReadOnly);
        d.host = std::move(e.leaf);
        out->entries.push_back(std::move(d));
    }
    return 0;
}

// Answers the first entry after where f stands that the pattern and the mask let through.
int find_step(DosFind* f) {
    f->pattern[sizeof f->pattern - 1] = '\0'; // the record may come from anywhere
    char dir_text[kDosPathBytes];
    const size_t n = strnlen(f->dir, sizeof f->dir - 1);
    std::memcpy(dir_text, f->dir, n);
    dir_text[n] = '\0';
    detail::CanonPath dir;
    if (int err = detail::canon_path(dir_text, false, &dir)) return fail(err);

    const std::vector<Entry>* entries = nullptr;
    if (int err = list_entries(dir, f->next != kAtStart, &entries)) return fail(err);
    char pattern[kFcbNameChars];
    fcb_expand(f->pattern, pattern);
    char after[kDosNameBytes];
    set_name(after, f->name);

    // The names are sorted: start at the first one after the last answer.
    auto it = entries->begin();
    if (f->next == kAfterName) {
        it = std::upper_bound(entries->begin(), entries->end(), after,
                              [](const char* name, const Entry& e) {
                                  return e.rank == kAfterName && std::strcmp(name, e.name) < 0;
                              });
    }
    for (; it != entries->end(); ++it) {
        if (it->rank < f->next) continue;
        if (it->rank == f->next && f->next != kAfterName) continue;
        if (!fcb_match(pattern, it->name)) continue;
        // The listing may be older than the entry: look at it once more.
        Entry e;
        if (!stat_entry(g_listing.host_dir + "/" + it->leaf, it->leaf, it->name, it->extra,
                        it->rank, &e))
            continue;
        if ((e.attrib & kSearchBits & ~f->mask) != 0) continue;
        set_name(f->name, e.name);
        f->attrib = e.attrib;
        f->size = e.size;
        f->time = e.time;
        f->date = e.date;
        f->next = e.rank;
        return 0;
    }
    return fail(kErrNoMoreFiles);
}

} // namespace

int dos_findfirst(const char* pattern, uint8_t mask, DosFind* f) {
    if (!f) return fail(kErrInvalidFunction);
    detail::CanonPath c;
    if (!pattern || !*pattern) return fail(kErrNoMoreFiles);
    if (int err = detail::canon_path(pattern, true, &c)) return fail(err);
    *f = DosFind{};
    f->mask = mask;
    f->next = kAtStart;
    if (canon_is_root(c)) return fail(kErrNoMoreFiles); // a root is no entry of anything
    const char* last = detail::canon_last(c);
    set_name(f->pattern, last);
    // The directory part: everything before the last backslash, "C:\" for a root.
    const size_t dir_len = static_cast<size_t>(last - c.text) - (c.names > 1 ? 1 : 0);
    std::memcpy(f->dir, c.text, dir_len);
    f->dir[dir_len] = '\0';
    if (mask == kAttrVolume) return fail(kErrNoMoreFiles); // no volume labels on our drives
    return find_step(f);
}

int dos_listdir(const char* dir, uint8_t mask, DosListing* out) {
    if (!out) return fail(kErrInvalidFunction);
    *out = DosListing{};
    detail::CanonPath c;
    if (!dir || !*dir) return fail(kErrPathNotFound);
    if (int err = detail::canon_path(dir, false, &c)) return fail(err);
    std::string host;
    struct stat ds {};
    if (int err = host_dir_of(c, &host, &ds)) return fail(err);
    return listing_of(c.text, host, canon_is_root(c), mask, out);
}

int dos_listdir_at(const DosListing& parent, size_t i, uint8_t mask, DosListing* out) {
    if (!out || i >= parent.entries.size()) return fail(kErrInvalidFunction);
    const DosDirEntry& e = parent.entries[i];
    *out = DosListing{};
    if (!(e.attrib & kAttrDirectory) || e.name[0] == '.') return fail(kErrPathNotFound);
    std::string dir = parent.dir;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    dir += e.name;
    if (dir.size() >= static_cast<size_t>(kDosPathBytes)) return fail(kErrPathNotFound);
    return listing_of(dir, parent.host_dir + "/" + e.host, false, mask, out);
}

int dos_findnext(DosFind* f) {
    if (!f) return fail(kErrInvalidFunction);
    if (f->mask == kAttrVolume) return fail(kErrNoMoreFiles);
    if (f->next > kAfterName) return fail(kErrNoMoreFiles);
    return find_step(f);
}

} // namespace pc
