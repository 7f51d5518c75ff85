// The file commands: dir, type, copy, del, ren, md and rd, over the board's DOS file
// services, with DOS's listings and DOS's words for what goes wrong.
#include "command/internal.h"

#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"
#include "pc/keyboard.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace command {

namespace {

// The chunk size of copy and type. Neither depends on it for its result: a text copy stops at the
// first Ctrl-Z of whichever chunk holds it.
constexpr int kCopyBufferBytes = 4096;
// After a pause dir_line restarts its count at 2, so the first page holds 23 lines and each later
// one 21 new lines.
constexpr int kPageLines = 23;     // dir /p: lines before it waits for a key
constexpr int kWideColumns = 5;    // dir /w: names on a line
// Five cells of 16 fill an 80-column row. The longest 8.3 name in directory brackets,
// "[NAMENAME.EXT]", takes 14, so neighbouring cells still have a gap.
constexpr int kWideCellChars = 16; // dir /w: the width of one
constexpr int kBaseChars = 8;      // NAME of NAME.EXT
constexpr int kExtChars = 3;       // EXT of NAME.EXT
constexpr int kDosEpochYear = 1980;
constexpr int kCenturyYears = 100;
constexpr int kNoonHour = 12;
constexpr int kEntryLineBytes = 80;
constexpr char kCtrlZ = 0x1A;
constexpr int kKeyCtrlC = 3;
constexpr const char* kAllFiles = "*.*";
constexpr const char* kMsgCopySelf = "File cannot be copied onto itself";
constexpr const char* kMsgRenameFailed = "Duplicate file name or file not found";
constexpr const char* kMsgMkdirFailed = "Unable to create directory";
constexpr const char* kMsgRmdirFailed = "Invalid path, not directory,\r\nor directory not empty";
constexpr const char* kMsgRmdirCurrent = "Attempt to remove current directory";

// DOS's words for the error of a file service that failed.
const char* error_text(int code, const char* fallback) {
    // Only codes with a message of their own are mapped. For the rest the caller's fallback
    // decides, so each caller passes the words that suit its own operation.
    switch (code) {
    case pc::kErrFileNotFound:
    case pc::kErrNoMoreFiles: return kMsgFileNotFound;
    case pc::kErrPathNotFound: return kMsgPathNotFound;
    case pc::kErrAccessDenied: return kMsgAccessDenied;
    case pc::kErrInvalidDrive: return kMsgInvalidDrive;
    default: return fallback;
    }
}

bool has_wildcards(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// Joins a directory ("C:", "C:\X", "C:\") and a name.
std::string join(const std::string& dir, std::string_view name) {
    std::string out = dir;
    // The two tests together give one separator in each case: "C:\X" gets its "\" here, "C:" gets
    // it from the next line, and "C:\" already has it. An empty directory leaves the name bare.
    if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
    if (!out.empty() && out.back() == ':') out += '\\';
    out += name;
    return out;
}

// Splits the canonical form of a pattern into its directory ("C:", "C:\X") and last name.
bool canonical_parts(const std::string& pattern, std::string* dir, std::string* name) {
    char canon[pc::kDosPathBytes];
    if (pc::dos_truename(pattern.c_str(), canon, sizeof canon, true) != 0) return false;
    const char* sep = std::strrchr(canon, '\\');
    if (!sep) return false;
    // The separator is left out, so a file in the root gives just "C:". That is why callers test
    // for a size of 2 and put the "\" back before they show the directory or look it up on the
    // host.
    dir->assign(canon, static_cast<size_t>(sep - canon));
    name->assign(sep + 1);
    return true;
}

// A directory argument means everything in it; a bare name without extension means NAME.*
// for dir; a trailing "\" or ":" means everything there.
std::string widen(std::string pattern, bool name_means_all_ext) {
    // This comes first because back() on an empty string is undefined.
    if (pattern.empty()) return kAllFiles;
    if (pattern.back() == '\\' || pattern.back() == '/' || pattern.back() == ':')
        return pattern + kAllFiles;
    // Asked before the extension is looked at, so "dir DOS" lists the directory DOS and not files
    // matching DOS.*.
    if (is_directory(pattern)) return join(pattern, kAllFiles);
    // Only the last name is searched for a dot. In "C:\A.B\FOO" the dot belongs to the directory,
    // so dir still widens it to "C:\A.B\FOO.*".
    const size_t sep = pattern.find_last_of("\\/:");
    const std::string last = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    if (name_means_all_ext && last.find('.') == std::string::npos) pattern += ".*";
    return pattern;
}

// The arguments of a file command, its switches taken out: each switch's text after its
// "/" up to the next "/" or blank ("dir *.bat/w", "/o:-s/b" and "/bs" too).
std::vector<std::string> switch_args(std::string_view rest, std::vector<std::string>* switches) {
    std::vector<std::string> words;
    for (std::string& w : split_args(rest)) {
        size_t at = 0;
        while (at < w.size()) {
            const size_t slash = w.find('/', at);
            // Without a "/" slash is npos, which is greater than at, so the whole rest of the word
            // is taken as an argument. For "*.bat/w" slash is 5: "*.bat" goes to the words and "w"
            // to the switches.
            if (slash > at) words.push_back(w.substr(at, slash - at));
            if (slash == std::string::npos) break;
            const size_t next = w.find('/', slash + 1);
            const std::string text = w.substr(
                slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            // A lone "/" leaves no text and is dropped, so each entry handed on has a first
            // letter. A null switches means the caller ignores them.
            if (switches && !text.empty()) switches->push_back(text);
            at = next == std::string::npos ? w.size() : next;
        }
    }
    return words;
}

// The arguments of a file command and the first letters of its switches ("/W").
std::vector<std::string> plain_args(std::string_view rest, std::string* switches) {
    std::vector<std::string> texts;
    std::vector<std::string> words = switch_args(rest, &texts);
    // With null the switches are taken out and forgotten, without a message; type, del, ren, md
    // and rd call it this way.
    if (switches)
        for (const std::string& t : texts) *switches += t[0];
    return words;
}

// "NAME     EXT" of a DOS name; "." and ".." stay whole.
std::string name_columns(const char* name) {
    std::string base = name, ext;
    const size_t dot = base.find('.');
    // A dot at position 0 is no extension mark, which keeps "." and ".." in the name column.
    // "README.TXT" becomes "README", padded to 8, a blank and "TXT".
    if (dot != std::string::npos && dot > 0) {
        ext = base.substr(dot + 1);
        base.resize(dot);
    }
    char buf[kEntryLineBytes];
    std::snprintf(buf, sizeof buf, "%-*s %-*s", kBaseChars, base.c_str(), kExtChars, ext.c_str());
    return buf;
}

// "mm-dd-yy  h:mma" of a DOS packed date and time.
std::string stamp(uint16_t date, uint16_t time) {
    // The day is in the low five bits, the month in the next four and the years since 1980 in the
    // top seven. 0x1A21 gives day 1, month 1 and 13 years, shown as 01-01-93.
    const int day = date & 0x1F, month = (date >> 5) & 0x0F;
    const int year = (kDosEpochYear + (date >> 9)) % kCenturyYears;
    // The hour is in the top five bits and the minute in the next six; the seconds below them are
    // not shown. 0x68A0 is hour 13, minute 5: " 1:05p".
    int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
    // Has to be taken before the hour is reduced to twelve, which loses the half of the day. Hour
    // 0 then shows as 12 with "a", hour 12 as 12 with "p".
    const char half = hour >= kNoonHour ? 'p' : 'a';
    hour %= kNoonHour;
    if (hour == 0) hour = kNoonHour;
    char buf[kEntryLineBytes];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d  %2d:%02d%c", month, day, year, hour, minute,
                  half);
    return buf;
}

// Free bytes of the host file system under a DOS directory, 0 when unknown.
unsigned long long free_bytes(const std::string& dir) {
    char host[pc::kHostPathBytes];
    struct statvfs vfs {};
    // In DOS a bare "C:" means the current directory of the drive, not its root, so the root needs
    // its "\".
    const std::string d = dir.size() == 2 ? dir + "\\" : dir;
    if (pc::dos_host_path(d.c_str(), host, sizeof host) != 0 || statvfs(host, &vfs) != 0) return 0;
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize. The cast
    // comes before the product, so that it is worked out in the wide type.
    return static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
}

// Every match of a pattern (mask as find first takes it): false when none.
bool matches(const std::string& pattern, uint8_t mask, std::vector<pc::DosFind>* found) {
    // Matches are appended and the vector is not cleared, so callers pass an empty one. The whole
    // search is finished before the caller acts on it, so deleting, renaming or creating files
    // cannot disturb a search still in progress.
    pc::DosFind f{};
    if (pc::dos_findfirst(pattern.c_str(), mask, &f) != 0) return false;
    do found->push_back(f);
    while (pc::dos_findnext(&f) == 0);
    return true;
}

// True when a DOS name is an existing file.
bool file_exists_dos(const std::string& name) {
    pc::DosFind f{};
    return pc::dos_findfirst(name.c_str(), 0, &f) == 0;
}

// The last name of a path, for a file a device is copied into ("copy con dir\").
std::string device_stem_name(const std::string& name) {
    std::string s(trim(name));
    while (!s.empty() && s.back() == ':') s.pop_back();
    // The trailing colons have to be gone by now: with "CON:" the search would stop at the final
    // ":" and return an empty name.
    const size_t sep = s.find_last_of("\\/:");
    return sep == std::string::npos ? s : s.substr(sep + 1);
}

void copied(int count) {
    char buf[kEntryLineBytes];
    std::snprintf(buf, sizeof buf, "%9d file(s) copied", count);
    out_line(buf);
}

} // namespace

bool is_directory(const std::string& path) {
    // A pattern is no directory even if the host has a folder of that literal name, so widen
    // leaves it as a pattern.
    if (has_wildcards(path)) return false;
    char host[pc::kHostPathBytes];
    struct stat st {};
    // stat follows links, so a link to a host folder counts as a directory too.
    return pc::dos_host_path(path.c_str(), host, sizeof host) == 0 && stat(host, &st) == 0 &&
           S_ISDIR(st.st_mode);
}

// Builds the new name for ren and for copy with wildcards in its destination. Base and extension
// are matched apart, position by position: "ABCD.TXT" with "X?Z*.BAK" takes X, then B, then Z,
// then the rest "D", giving "XBZD.BAK".
std::string apply_template(std::string_view name, std::string_view templ) {
    auto split = [](std::string_view s, std::string_view* base, std::string_view* ext) {
        // The first dot divides the two parts. A template without one has an empty extension, so
        // "A.TXT" with "NEW" gives "NEW" and the old extension is dropped.
        const size_t dot = s.find('.');
        *base = s.substr(0, dot);
        *ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    };
    auto part = [](std::string_view src, std::string_view t, size_t limit) {
        std::string out;
        for (size_t i = 0; i < t.size() && out.size() < limit; ++i) {
            if (t[i] == '*') {
                // "*" takes what is left of the source from this position on and ends the part;
                // template characters behind it have no effect.
                if (i < src.size()) out += src.substr(i);
                break;
            }
            if (t[i] == '?') {
                if (i < src.size()) out += src[i];
            } else {
                out += t[i];
            }
        }
        // The loop checks the limit before each step, but one "*" can add many characters at once,
        // so the part is cut here.
        if (out.size() > limit) out.resize(limit);
        return out;
    };
    std::string_view nb, ne, tb, te;
    split(name, &nb, &ne);
    split(templ, &tb, &te);
    std::string result = part(nb, tb, kBaseChars);
    const std::string ext = part(ne, te, kExtChars);
    if (!ext.empty()) result += "." + ext;
    return result;
}

// Reads each switch text letter by letter, so "/bs" is the same as "/b/s" and a later switch
// overrides an earlier one. At the first unknown letter it stops with false; the options read up
// to then are already in *o.
bool parse_dir_switches(const std::vector<std::string>& switches, DirOptions* o, char* bad) {
    for (const std::string& sw : switches) {
        size_t i = 0;
        while (i < sw.size()) {
            bool off = false;
            // The minus holds for the one letter after it: off is set afresh on each turn. A minus
            // at the end of the text is ignored.
            if (sw[i] == '-') { // "/-p" turns a switch off
                off = true;
                if (++i >= sw.size()) break;
            }
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(sw[i++])));
            if (c == 'o' || c == 'a') { // "/o:-s", "/ogn", "/a:d", "/a-h"
                // The letters are taken as long as they belong to the set, and what follows is
                // read as further switches: in "/ogw" the order is "gn"-style "g" and w still
                // means wide. In "/os" the s is the size key, not /S.
                if (i < sw.size() && sw[i] == ':') ++i;
                const char* set = c == 'o' ? "nsedg-" : "dhsra-";
                std::string letters;
                while (i < sw.size() &&
                       std::strchr(set, std::tolower(static_cast<unsigned char>(sw[i]))))
                    letters += static_cast<char>(std::tolower(static_cast<unsigned char>(sw[i++])));
                if (c == 'o') {
                    // A bare /O means directories first, then by name; "/-o" goes back to the
                    // order in which the search finds the entries.
                    o->order = off ? std::string() : letters.empty() ? "gn" : letters;
                    continue;
                }
                o->attr_given = !off;
                // Both masks start again, so a second /A replaces the first instead of adding to
                // it.
                o->attr_on = o->attr_off = 0;
                // The minus counts for the next attribute only: "/a-hd" puts hidden into attr_off
                // and directory into attr_on.
                bool neg = false;
                for (char a : letters) {
                    if (a == '-') {
                        neg = true;
                        continue;
                    }
                    const uint8_t bit = a == 'd'   ? pc::kAttrDirectory
                                        : a == 'h' ? pc::kAttrHidden
                                        : a == 's' ? pc::kAttrSystem
                                        : a == 'r' ? pc::kAttrReadOnly
                                                   : pc::kAttrArchive;
                    (neg ? o->attr_off : o->attr_on) |= bit;
                    neg = false;
                }
                continue;
            }
            switch (c) {
            case 'w': o->wide = !off; break;
            case 'p': o->paged = !off; break;
            case 'b': o->bare = !off; break;
            case 's': o->subdirs = !off; break;
            case 'l': o->lower = !off; break;
            // i has already moved past the letter, so i - 1 is the one that was refused, in the
            // case it was typed.
            default: *bad = sw[i - 1]; return false;
            }
        }
    }
    return true;
}

namespace {

// The order /O asks for: true when a comes before b.
bool dir_before(const pc::DosFind& a, const pc::DosFind& b, const std::string& order) {
    // The keys are tried in turn and the first that tells the two entries apart decides. With
    // "-sn" sizes 100 and 200 compare as -1, turned to 1, so the larger comes first; equal sizes
    // go on to the name.
    bool reverse = false;
    for (char c : order) {
        if (c == '-') {
            reverse = true;
            continue;
        }
        int cmp = 0;
        const bool da = (a.attrib & pc::kAttrDirectory) != 0,
                   db = (b.attrib & pc::kAttrDirectory) != 0;
        const char* ea = std::strchr(a.name, '.');
        const char* eb = std::strchr(b.name, '.');
        switch (c) {
        case 'g': cmp = da == db ? 0 : da ? -1 : 1; break;
        case 'n': {
            // The base name without its extension is compared, cut into a string because it has no
            // terminator of its own. A dot at the start, as in "." and "..", does not cut the
            // name.
            const std::string na(a.name, ea && ea != a.name ? ea : a.name + std::strlen(a.name));
            const std::string nb(b.name, eb && eb != b.name ? eb : b.name + std::strlen(b.name));
            cmp = std::strcmp(na.c_str(), nb.c_str());
            break;
        }
        // The text compared starts with the dot; an entry without an extension compares as empty
        // and so comes before those that have one.
        case 'e': cmp = std::strcmp(ea ? ea : "", eb ? eb : ""); break;
        case 's': cmp = a.size < b.size ? -1 : a.size > b.size ? 1 : 0; break;
        case 'd': {
            // With the date in the high 16 bits and the time in the low 16, one integer comparison
            // orders by date first and by time within a day.
            const uint32_t ta = (uint32_t{a.date} << 16) | a.time,
                           tb = (uint32_t{b.date} << 16) | b.time;
            cmp = ta < tb ? -1 : ta > tb ? 1 : 0;
            break;
        }
        default: break;
        }
        if (reverse) cmp = -cmp;
        reverse = false;
        if (cmp != 0) return cmp < 0;
    }
    // Equal entries have to give false both ways round, as the sort demands of its comparison;
    // being stable, it then leaves them in the order found.
    return false;
}

// The entries of one directory that dir shows, in the order asked for.
std::vector<pc::DosFind> dir_entries(const std::string& pattern, const DirOptions& o) {
    std::vector<pc::DosFind> found, kept;
    // A DOS search returns directories, hidden and system files beside the ordinary ones only if
    // the mask asks for them. With /A the search takes them all in and the loop below picks;
    // without it hidden and system entries stay out.
    const uint8_t mask =
        o.attr_given ? static_cast<uint8_t>(pc::kAttrDirectory | pc::kAttrHidden | pc::kAttrSystem)
                     : pc::kAttrDirectory;
    if (!matches(pattern, mask, &found)) return kept;
    for (const pc::DosFind& f : found) {
        // Each attribute in attr_on has to be present and none of those in attr_off. With both
        // masks zero nothing is dropped here.
        if ((f.attrib & o.attr_on) != o.attr_on || (f.attrib & o.attr_off) != 0) continue;
        if (o.bare && (std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0)) continue;
        kept.push_back(f);
    }
    if (!o.order.empty())
        std::stable_sort(kept.begin(), kept.end(), [&](const pc::DosFind& a, const pc::DosFind& b) {
            return dir_before(a, b, o.order);
        });
    return kept;
}

std::string lowered(std::string s, bool lower) {
    if (lower)
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A listing in progress: the lines written since the last page, the totals of /S.
struct DirRun {
    DirOptions o;
    int lines = 0;
    std::string where; // the directory being listed, for "(continuing ...)"
    // Counts the entries listed, directories included, while bytes adds up the sizes of files
    // only.
    long long files = 0;
    unsigned long long bytes = 0;
    int dirs = 0; // directories listed (/S)
    // Set by Ctrl-C or by the end of input at a page prompt. From then on dir_line writes nothing,
    // dir_walk goes no deeper and cmd_dir leaves out the totals.
    bool stopped = false;
};

// Writes one line of a listing; after a page of them waits for a key (/P).
void dir_line(DirRun& r, std::string_view text) {
    // Lets callers go on writing after a stop without testing for it after each line.
    if (r.stopped) return;
    out_line(text);
    // Looked at after each line, so a break also ends a listing that is not paged.
    if (g_break) {
        r.stopped = true;
        return;
    }
    // The count goes up only with /P, since the first test ends the expression otherwise. The
    // pause comes right after the 23rd line, even if no line follows it.
    if (!r.o.paged || ++r.lines < kPageLines) return;
    r.lines = 0;
    out("Press any key to continue . . .");
    const int key = read_key();
    // An extended key arrives as 0 and then a scan code; left unread, that code would answer the
    // next prompt.
    if (key == 0) read_key();
    if (key == kKeyCtrlC || key < 0) {
        if (key == kKeyCtrlC)
            break_key();
        else
            out(kNewline);
        r.stopped = true;
        return;
    }
    out(kNewline);
    out(kNewline);
    out_line("(continuing " + r.where + ")");
    // The lines just written above the next entries count as part of the new page.
    r.lines = 2;
}

// Writes the entries of one directory and its count (not with /B).
void list_entries(DirRun& r, const std::string& dir, const std::vector<pc::DosFind>& found) {
    char buf[kEntryLineBytes];
    unsigned long long total = 0;
    int column = 0;
    std::string row;
    for (const pc::DosFind& f : found) {
        const bool is_dir = (f.attrib & pc::kAttrDirectory) != 0;
        // Directories are left out of the byte total, though the count at the end includes them.
        if (!is_dir) total += f.size;
        if (r.o.bare) {
            // With /B no header names the directory, so under /S each line carries its whole path.
            dir_line(r, lowered(r.o.subdirs ? join(dir, f.name) : std::string(f.name), r.o.lower));
            continue;
        }
        if (r.o.wide) {
            const std::string cell =
                lowered(is_dir ? std::string("[") + f.name + "]" : f.name, r.o.lower);
            std::snprintf(buf, sizeof buf, "%-*s", kWideCellChars, cell.c_str());
            row += buf;
            // A row is written once it has five cells; a shorter last one waits for the end of the
            // loop.
            if (++column == kWideColumns) {
                column = 0;
                dir_line(r, row);
                row.clear();
            }
            continue;
        }
        std::string line = lowered(name_columns(f.name), r.o.lower);
        // Both forms are 9 wide between two blanks, so the date stands in the same column for
        // files and directories.
        if (is_dir)
            std::snprintf(buf, sizeof buf, " %-9s ", "<DIR>");
        else
            std::snprintf(buf, sizeof buf, " %9u ", static_cast<unsigned>(f.size));
        line += buf;
        line += stamp(f.date, f.time);
        dir_line(r, line);
    }
    if (!row.empty()) dir_line(r, row);
    if (!r.o.bare) {
        std::snprintf(buf, sizeof buf, "%9d file(s) %10llu bytes", static_cast<int>(found.size()),
                      total);
        dir_line(r, buf);
    }
    r.files += static_cast<long long>(found.size());
    r.bytes += total;
}

// /S: lists one directory's matches under its own header: false when there were none.
bool dir_one(DirRun& r, const std::string& dir, const std::string& name) {
    const std::vector<pc::DosFind> found = dir_entries(join(dir, name), r.o);
    if (found.empty()) return false;
    // Has to be set before the first line is written, since a page prompt inside this directory
    // shows it.
    r.where = dir.size() == 2 ? dir + "\\" : dir;
    if (!r.o.bare) {
        // The blank line separates this directory from the one before, so the first one listed
        // goes without it.
        if (r.dirs > 0) dir_line(r, "");
        dir_line(r, " Directory of " + r.where);
        dir_line(r, "");
    }
    ++r.dirs;
    list_entries(r, dir, found);
    return true;
}

// Lists a directory and, with /S, every directory under it (each host directory once).
bool dir_walk(DirRun& r, const std::string& dir, const std::string& name,
              std::vector<std::pair<dev_t, ino_t>>& seen) {
    // A directory's own matches come before those of its subdirectories. The result is true if any
    // level found something, which decides between the totals and "file not found" in cmd_dir.
    bool any = dir_one(r, dir, name);
    if (!r.o.subdirs || r.stopped) return any;
    char host[pc::kHostPathBytes];
    struct stat st {};
    const std::string d = dir.size() == 2 ? dir + "\\" : dir;
    if (pc::dos_host_path(d.c_str(), host, sizeof host) != 0 || stat(host, &st) != 0) return any;
    // Device and inode number identify a host directory whatever DOS path led to it. Without this
    // test a link to a parent would be followed again and again, under ever longer names.
    for (const auto& s : seen)
        if (s.first == st.st_dev && s.second == st.st_ino) return any; // a loop of links
    seen.emplace_back(st.st_dev, st.st_ino);
    std::vector<pc::DosFind> subs;
    // The subdirectories are searched for with "*.*" and not with the user's pattern; otherwise
    // "dir *.txt /s" would go down only into directories that themselves match *.txt.
    matches(join(dir, kAllFiles), pc::kAttrDirectory, &subs);
    for (const pc::DosFind& f : subs) {
        if (r.stopped) break;
        // "." and ".." lead back to this directory and its parent, so following them would not go
        // down the tree.
        if ((f.attrib & pc::kAttrDirectory) == 0 || std::strcmp(f.name, ".") == 0 ||
            std::strcmp(f.name, "..") == 0)
            continue;
        const std::string sub = join(dir, f.name);
        // The separator, the pattern and the terminator have to fit behind the path too.
        // Directories too deep for that are passed over without a message.
        if (sub.size() + name.size() + 2 >= static_cast<size_t>(pc::kDosPathBytes)) continue;
        // The call stands before the "||", so it is made even when an earlier directory already
        // had matches.
        any = dir_walk(r, sub, name, seen) || any;
    }
    return any;
}

} // namespace

void cmd_dir(Shell&, std::string_view args) {
    std::vector<std::string> switches;
    const std::vector<std::string> words = switch_args(args, &switches);
    DirOptions o;
    char bad = 0;
    if (!parse_dir_switches(switches, &o, &bad)) {
        err_line(std::string(kMsgInvalidSwitch) +
                 static_cast<char>(std::toupper(static_cast<unsigned char>(bad))));
        return;
    }
    // Only the first argument is listed; without one it is "*.*" in the current directory. The
    // true flag makes "dir foo" look for "foo.*".
    const std::string pattern = widen(words.empty() ? std::string() : words[0], true);
    std::string dir, name;
    if (device_of(pattern) != Device::None || !canonical_parts(pattern, &dir, &name)) {
        err_line(device_of(pattern) != Device::None
                     ? kMsgFileNotFound
                     : error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    DirRun r;
    r.o = o;
    r.where = dir.size() == 2 ? dir + "\\" : dir;
    if (!o.bare) {
        std::string head = " Volume in drive ";
        head += dir[0];
        head += " has no label";
        dir_line(r, head);
        // Without /S the header is written before the search, so it appears even when nothing
        // matches. With /S dir_one writes one for each directory that has matches.
        if (!o.subdirs) {
            dir_line(r, " Directory of " + r.where);
            dir_line(r, "");
        }
    }
    std::vector<std::pair<dev_t, ino_t>> seen;
    bool any = false;
    if (o.subdirs) {
        any = dir_walk(r, dir, name, seen);
    } else {
        const std::vector<pc::DosFind> found = dir_entries(pattern, o);
        any = !found.empty();
        if (any) list_entries(r, dir, found);
    }
    // A stopped listing ends without totals, and without an error even if nothing had been found
    // yet.
    if (r.stopped) return;
    if (!any) {
        err_line(kMsgFileNotFound);
        return;
    }
    if (o.bare) return;
    char buf[kEntryLineBytes];
    if (o.subdirs) {
        dir_line(r, "");
        dir_line(r, "Total files listed:");
        std::snprintf(buf, sizeof buf, "%9lld file(s) %10llu bytes", r.files, r.bytes);
        dir_line(r, buf);
    }
    // The width of 28 is that of "%9d file(s) %10llu" (9 + 1 + 7 + 1 + 10), so the free bytes end
    // in the same column as the byte totals.
    std::snprintf(buf, sizeof buf, "%28llu bytes free", free_bytes(dir));
    dir_line(r, buf);
}

namespace {

// A source or destination of copy and type: a file through a DOS handle, or a device.
struct Stream {
    // Decides which other fields count: with None the DOS handle is used, with Prn the host
    // descriptor, and with Con as a source the pending text.
    Device dev = Device::None;
    int handle = -1; // a DOS handle for a file
    int fd = -1;     // the printer file's host descriptor
    bool eof = false;
    std::string pending; // keyboard text read and not yet taken (CON)
};

// Reads one line from the keyboard for CON, echoed on the screen (standard error, so that
// "type con > F" still shows what is typed): Ctrl-Z or the end of input ends the text.
void con_fill(Stream& s) {
    std::string line;
    for (;;) {
        const int key = read_key();
        // What was typed on the line before Ctrl-Z is kept: the loop ends and the text still goes
        // to pending.
        if (key < 0 || key == kCtrlZ) {
            if (key == kCtrlZ) err_line("^Z");
            s.eof = true;
            break;
        }
        if (key == 0) {
            read_key(); // an extended key's scan code: no text
            continue;
        }
        // The unfinished line is thrown away, unlike with Ctrl-Z. g_break stops the copy or type
        // that is reading, and kBreakShown keeps a running batch from writing "^C" a second time.
        if (key == kKeyCtrlC) {
            err_line("^C");
            g_break = 1;
            g_break_shown = kBreakShown;
            s.eof = true;
            line.clear();
            break;
        }
        // Only the line being typed can be corrected, since earlier ones have already been handed
        // on. The echo steps back, blanks the character and steps back again.
        if (key == '\b') {
            if (!line.empty()) {
                line.pop_back();
                pc::console_write(STDERR_FILENO, "\b \b", 3);
            }
            continue;
        }
        if (key == '\r' || key == '\n') {
            // Either key code is stored as the full line end. The echo after it passes a length of
            // 2, so kNewline has to stay two bytes long.
            line += kNewline;
            pc::console_write(STDERR_FILENO, kNewline, 2);
            break;
        }
        const char c = static_cast<char>(key);
        line += c;
        pc::console_write(STDERR_FILENO, &c, 1);
    }
    s.pending += line;
}

// Opens a source: false after the message.
bool stream_read_open(const std::string& name, Stream* s) {
    *s = Stream{};
    s->dev = device_of(name);
    if (s->dev != Device::None) {
        s->eof = s->dev != Device::Con; // NUL, AUX and the printer have nothing to read
        return true;
    }
    s->handle = pc::dos_open(name.c_str(), pc::OpenMode::Read);
    if (s->handle < 0) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return false;
    }
    return true;
}

// Reads from a source: bytes, 0 at its end, -1 on an error.
int32_t stream_read(Stream& s, char* buf, uint32_t size) {
    if (s.dev == Device::None) return pc::dos_read(s.handle, buf, size);
    // Devices other than the console are at their end at once, so copying from NUL gives an empty
    // destination.
    if (s.dev != Device::Con) return 0;
    // The keyboard is asked only when the last line is used up, one line for each call. Once eof
    // is set and pending is empty the result is 0, which ends the caller's loop.
    if (s.pending.empty() && !s.eof) con_fill(s);
    // A line longer than the buffer is given out in pieces; the rest stays in pending for the next
    // call.
    const size_t n = std::min<size_t>(size, s.pending.size());
    s.pending.copy(buf, n);
    s.pending.erase(0, n);
    return static_cast<int32_t>(n);
}

// Opens a destination (appending when asked): false after the message.
bool stream_write_open(const std::string& name, bool append, Stream* s) {
    *s = Stream{};
    s->dev = device_of(name);
    if (s->dev == Device::Prn) {
        s->fd = printer_open();
        if (s->fd < 0) {
            err_line(kMsgCreateError);
            return false;
        }
        return true;
    }
    // The console, NUL and AUX need no opening; stream_write goes by dev alone for them.
    if (s->dev != Device::None) return true;
    // Appending opens the file that is there and moves to its end. It does not create one, so
    // copy_join asks for it only when the target exists.
    if (append) {
        s->handle = pc::dos_open(name.c_str(), pc::OpenMode::Write);
        if (s->handle >= 0) pc::dos_seek(s->handle, 0, pc::SeekFrom::End);
    } else {
        s->handle = pc::dos_create(name.c_str());
    }
    if (s->handle < 0) {
        err_line(error_text(pc::dos_error(), kMsgCreateError));
        return false;
    }
    return true;
}

// Writes to a destination: false after the message.
bool stream_write(Stream& s, const char* buf, uint32_t n) {
    switch (s.dev) {
    // What goes to NUL or AUX is discarded and counts as written.
    case Device::Nul:
    case Device::Aux: return true;
    case Device::Con: pc::console_write(STDOUT_FILENO, buf, n); return true;
    case Device::Prn: return write(s.fd, buf, n) == static_cast<ssize_t>(n);
    case Device::None: break;
    }
    // Fewer bytes written than asked, as on a full disk, is a failure just like an error code.
    if (pc::dos_write(s.handle, buf, n) != static_cast<int32_t>(n)) {
        err_line(error_text(pc::dos_error(), kMsgAccessDenied));
        return false;
    }
    return true;
}

void stream_close(Stream& s) {
    if (s.handle >= 0) pc::dos_close(s.handle);
    if (s.fd >= 0) close(s.fd);
    // Both descriptors go back to -1, so closing the stream again does nothing.
    s = Stream{};
}

// Copies a source into an open destination; text mode stops at the source's first Ctrl-Z.
bool copy_into(const std::string& from, Stream& to, bool text) {
    // The source is opened and closed here, while the destination stays open and remains the
    // caller's to close; that lets copy_join send several sources into it.
    Stream in;
    if (!stream_read_open(from, &in)) return false;
    char buf[kCopyBufferBytes];
    bool ok = true;
    int32_t n;
    while (!g_break && (n = stream_read(in, buf, sizeof buf)) > 0) {
        const char* z =
            text ? static_cast<const char*>(std::memchr(buf, kCtrlZ, static_cast<size_t>(n)))
                 : nullptr;
        // The Ctrl-Z itself is not written. If the destination is to end with one, the caller adds
        // it after the last source.
        const uint32_t len = z ? static_cast<uint32_t>(z - buf) : static_cast<uint32_t>(n);
        if (!stream_write(to, buf, len)) {
            ok = false;
            break;
        }
        if (z) break;
    }
    if (n < 0) ok = false;
    stream_close(in);
    return ok;
}

// One name of a copy command line and the mode in force for it.
enum class CopyMode : uint8_t { Default, Text, Binary };
struct CopyName {
    std::string name;
    // Default is settled by the kind of copy: text when sources are joined or a device is read,
    // plain bytes when a file is copied.
    CopyMode mode = CopyMode::Default;
    bool joined = false; // a "+" came before it
};

// Splits copy's arguments into names ("+" separating sources, as in "a+b", "a + b"); /A and
// /B apply to the name before them and the ones after, as in DOS; /V and /Y mean nothing.
std::vector<CopyName> copy_names(std::string_view args) {
    std::vector<CopyName> names;
    CopyMode mode = CopyMode::Default;
    bool plus = false;
    std::string word;
    auto flush = [&]() {
        // Separators next to each other change nothing. As plus is cleared only when a name is
        // stored, "a + b" and "a+b" both mark b as joined.
        if (word.empty()) return;
        names.push_back({word, mode, plus});
        plus = false;
        word.clear();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const char c = args[i];
        if (c == ' ' || c == '\t') {
            flush();
        } else if (c == '+') {
            flush();
            plus = true;
        } else if (c == '/') {
            flush();
            const char sw =
                i + 1 < args.size()
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(args[i + 1])))
                    : 0;
            if (sw == 'A' || sw == 'B') {
                mode = sw == 'A' ? CopyMode::Text : CopyMode::Binary;
                // A switch right behind a "+" belongs to the source still to come, so the name
                // before it keeps its mode. In "a/b c" both names become binary.
                if (!names.empty() && !plus) names.back().mode = mode;
            }
            // Steps over the switch letter and whatever is attached to it, up to a blank, "/" or
            // "+", so that none of it ends up in a name.
            ++i;
            while (i + 1 < args.size() && args[i + 1] != ' ' && args[i + 1] != '/' &&
                   args[i + 1] != '+')
                ++i;
        } else {
            word += c;
        }
    }
    flush();
    return names;
}

// "copy a+b+c [dest]" and "copy *.txt one.txt": the sources joined into one file. Text
// mode (the default here) reads each source to its first Ctrl-Z and ends the result with one.
void copy_join(const std::vector<CopyName>& sources, const CopyName* dest) {
    const std::string target = dest ? dest->name : sources[0].name;
    char target_canon[pc::kDosPathBytes] = "";
    const bool target_dev = device_of(target) != Device::None;
    // The canonical form is what each source is compared with later, so a target spelled in
    // another way is still recognised.
    if (!target_dev && pc::dos_truename(target.c_str(), target_canon, sizeof target_canon) != 0) {
        err_line(error_text(pc::dos_error(), kMsgPathNotFound));
        copied(0);
        return;
    }
    // "copy a+b" adds b to a: a stays as it is and is not read.
    bool in_place = false;
    if (!dest && !target_dev) {
        char first[pc::kDosPathBytes];
        // The target has to exist to be added to; otherwise it is created like any other
        // destination.
        in_place = pc::dos_truename(sources[0].name.c_str(), first, sizeof first) == 0 &&
                   same_text(first, target_canon) && file_exists_dos(target);
    }
    Stream to;
    bool opened = false, any = false;
    bool ok = true;
    CopyMode last = CopyMode::Text;
    for (size_t i = 0; i < sources.size() && ok && !g_break; ++i) {
        const CopyName& s = sources[i];
        const bool text = s.mode != CopyMode::Binary;
        // Keeps the mode of the latest source, which decides about the closing Ctrl-Z when the
        // destination has no switch of its own.
        last = s.mode == CopyMode::Default ? CopyMode::Text : s.mode;
        std::vector<std::string> files;
        if (device_of(s.name) != Device::None) {
            files.push_back(s.name);
        } else {
            std::string dir, name;
            std::vector<pc::DosFind> found;
            if (canonical_parts(widen(s.name, false), &dir, &name) &&
                matches(widen(s.name, false), 0, &found))
                for (const pc::DosFind& f : found) files.push_back(join(dir, f.name));
        }
        for (const std::string& from : files) {
            // A file cannot be read as a source while it is the one being written. For an in-place
            // join the first source is merely shown, since its content is already where it should
            // be.
            if (!target_dev && same_text(from, target_canon)) {
                if (i == 0 && in_place) {
                    out_line(from);
                    any = true;
                    continue;
                }
                err_line("Content of destination lost before copy");
                continue;
            }
            // Opened only once there is a source to read, so a command whose sources match nothing
            // neither creates nor empties the target.
            if (!opened) {
                if (!stream_write_open(target, in_place, &to)) {
                    copied(0);
                    return;
                }
                opened = true;
            }
            out_line(device_of(from) != Device::None ? std::string(trim(from)) : from);
            if (!copy_into(from, to, text)) ok = false;
            any = true;
        }
    }
    if (!any) {
        err_line(kMsgFileNotFound);
        copied(0);
        return;
    }
    // Reached unopened when the first file was the only source found in an in-place join; it is
    // then opened for appending just to get its closing mark.
    if (!opened && stream_write_open(target, in_place, &to)) opened = true;
    // A switch on the destination wins: "copy a+b c/b" still reads a and b as text but writes no
    // Ctrl-Z at the end of c.
    const CopyMode out_mode = dest && dest->mode != CopyMode::Default ? dest->mode : last;
    if (opened && out_mode == CopyMode::Text && ok) {
        const char z = kCtrlZ;
        stream_write(to, &z, 1);
    }
    if (opened) stream_close(to);
    // The joined result counts as one file, however many sources went into it.
    copied(ok ? 1 : 0);
}

} // namespace

void cmd_type(Shell&, std::string_view args) {
    // Only the first name is shown, and switches are ignored. The name goes through the same
    // streams as in copy, so "type con" repeats what is typed.
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    Stream in;
    if (!stream_read_open(words[0], &in)) return;
    char buf[kCopyBufferBytes];
    int32_t n;
    while (!g_break && (n = stream_read(in, buf, sizeof buf)) > 0) {
        // Ctrl-Z ends the text here as in a text copy: it is not shown, nor is anything after it.
        const char* z = static_cast<const char*>(std::memchr(buf, kCtrlZ, static_cast<size_t>(n)));
        const size_t len = z ? static_cast<size_t>(z - buf) : static_cast<size_t>(n);
        pc::console_write(1, buf, len);
        if (z) break;
    }
    stream_close(in);
}

// Sorts the command into three kinds: sources joined by "+" or several files onto one name go to
// copy_join, a device at either end is one stream into another, and the rest is copied file by
// file.
void cmd_copy(Shell&, std::string_view args) {
    const std::vector<CopyName> names = copy_names(args);
    if (names.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    // The sources: the first name and every name joined to it by "+"; then the destination.
    std::vector<CopyName> sources{names[0]};
    size_t i = 1;
    while (i < names.size() && names[i].joined) sources.push_back(names[i++]);
    // For "copy a+b c" the sources are a and b, i is 2 and dest points to c. The pointer stays
    // good because names is not changed again.
    const CopyName* dest = i < names.size() ? &names[i] : nullptr;
    if (i + 1 < names.size()) {
        err_line("Too many parameters");
        return;
    }
    if (sources.size() > 1) {
        copy_join(sources, dest);
        return;
    }
    const CopyName& src = sources[0];
    const Device src_dev = device_of(src.name);
    // Without a destination the files go to the current directory under their own names.
    const std::string target = dest ? dest->name : std::string(".");
    const Device dst_dev = device_of(target);
    if (src_dev != Device::None || dst_dev != Device::None) {
        // A device at either end: one stream into another ("copy con f", "copy f prn").
        if (src_dev == Device::None && has_wildcards(src.name) && dst_dev == Device::None) {
            err_line(kMsgFileNotFound);
            copied(0);
            return;
        }
        std::string from = src.name;
        if (src_dev == Device::None) {
            std::string dir, name;
            std::vector<pc::DosFind> found;
            if (!canonical_parts(src.name, &dir, &name) || !matches(src.name, 0, &found)) {
                err_line(error_text(pc::dos_error(), kMsgFileNotFound));
                copied(0);
                return;
            }
            from = join(dir, found[0].name);
        }
        std::string to_name = target;
        if (dst_dev == Device::None &&
            (is_directory(target) || target.back() == '\\' || target.back() == ':'))
            to_name = join(target, std::string(device_stem_name(src.name)));
        Stream to;
        if (!stream_write_open(to_name, false, &to)) {
            copied(0);
            return;
        }
        // From a device copy reads text, as DOS does; from a file, bytes unless /A.
        const bool text = src.mode == CopyMode::Text ||
                          (src.mode == CopyMode::Default && src_dev != Device::None);
        const bool ok = copy_into(from, to, text);
        // Only an explicit /A on the destination asks for the closing mark here; a Default mode
        // adds none.
        if (ok && dest && dest->mode == CopyMode::Text) {
            const char z = kCtrlZ;
            stream_write(to, &z, 1);
        }
        stream_close(to);
        // After a break the destination keeps what was written so far, but the copy is not
        // counted.
        copied(ok && !g_break ? 1 : 0);
        return;
    }
    const std::string source = widen(src.name, false);
    std::string src_dir, src_name;
    std::vector<pc::DosFind> found;
    if (!canonical_parts(source, &src_dir, &src_name) || !matches(source, 0, &found)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        copied(0);
        return;
    }
    const bool into_dir =
        is_directory(target) || target.empty() || target.back() == '\\' || target.back() == ':';
    std::string dst_dir, dst_name;
    // "X" only stands in for a file name, so that the split gives the directory; dst_name is not
    // used when into_dir is true.
    if (!canonical_parts(into_dir ? join(target, "X") : target, &dst_dir, &dst_name)) {
        err_line(error_text(pc::dos_error(), kMsgPathNotFound));
        copied(0);
        return;
    }
    // Several files onto one name without wildcards are joined into it, as DOS does.
    if (!into_dir && !has_wildcards(dst_name) && found.size() > 1) {
        copy_join(sources, dest);
        return;
    }
    // Tested on the widened pattern, so naming a directory as the source shows the names as well.
    const bool show_names = has_wildcards(src_name);
    const bool text = src.mode == CopyMode::Text;
    int count = 0;
    for (const pc::DosFind& f : found) {
        if (g_break) break;
        const std::string from = join(src_dir, f.name);
        // With "copy *.txt *.bak" the file A.TXT gets the name A.BAK.
        const std::string to_name = into_dir                  ? std::string(f.name)
                                    : has_wildcards(dst_name) ? apply_template(f.name, dst_name)
                                                              : dst_name;
        const std::string to = join(dst_dir, to_name);
        if (show_names) out_line(from);
        // Has to come before the destination is opened: creating it would empty the very file
        // about to be read.
        if (same_text(from, to)) {
            err_line(kMsgCopySelf);
            continue;
        }
        Stream s;
        // The message has been shown by then; the remaining files are still tried, and only those
        // copied in full are counted.
        if (!stream_write_open(to, false, &s)) continue;
        bool ok = copy_into(from, s, text);
        if (ok && dest && dest->mode == CopyMode::Text) {
            const char z = kCtrlZ;
            ok = stream_write(s, &z, 1);
        }
        stream_close(s);
        if (ok) ++count;
    }
    copied(count);
}

namespace {

// del's question: Y or N and Enter (Backspace takes the letter back; Enter alone asks
// again). Ctrl-C breaks off ("^C"); the end of input answers no.
bool ask_sure() {
    for (;;) {
        out("Are you sure (Y/N)?");
        char answer = 0;
        for (;;) {
            const int key = read_key();
            if (key < 0) {
                out(kNewline);
                return false;
            }
            if (key == 0) {
                read_key();
                continue;
            }
            if (key == kKeyCtrlC) {
                break_key();
                return false;
            }
            if (key == '\r' || key == '\n') break;
            if (key == '\b') {
                if (answer) out("\b \b");
                answer = 0;
                continue;
            }
            const char c = static_cast<char>(std::toupper(key & 0xFF));
            // Keys other than Y and N are ignored without an echo, so there is at most one letter
            // on the screen.
            if (c != 'Y' && c != 'N') continue;
            // A second letter replaces the first: the cursor steps back and the new one is written
            // over it.
            if (answer) out("\b");
            answer = static_cast<char>(key);
            out(std::string_view(&answer, 1));
        }
        out(kNewline);
        if (answer) return answer == 'y' || answer == 'Y';
    }
}

} // namespace

void cmd_del(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    if (device_of(words[0]) != Device::None) { // a device is no file to delete
        err_line(kMsgAccessDenied);
        return;
    }
    const std::string pattern = widen(words[0], false);
    std::string dir, name;
    if (!canonical_parts(pattern, &dir, &name)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    // Looks at the canonical name after widening, so "del DOS" with a directory DOS brings up the
    // question just like "del *.*". The second form is the one in which "*" is spelled out as
    // question marks.
    if (name == "*.*" || name == "????????.???") {
        out_line("All files in directory will be deleted!");
        // The key mode is changed for the question alone and put back before the answer is looked
        // at, so refusing restores it too.
        const pc::KeyMode keys = pc::key_mode_begin(true);
        const bool sure = ask_sure();
        pc::key_mode_end(keys);
        if (!sure) return;
    }
    std::vector<pc::DosFind> found;
    if (!matches(pattern, 0, &found)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    // A file that cannot be deleted gets its message and the loop goes on with the others.
    for (const pc::DosFind& f : found)
        if (pc::dos_delete(join(dir, f.name).c_str()) != 0)
            err_line(error_text(pc::dos_error(), kMsgAccessDenied));
}

void cmd_ren(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.size() < 2) {
        err_line(kMsgRequiredParam);
        return;
    }
    // The new name is always placed in the directory of the old one, so a path or a drive in it is
    // refused.
    if (words[1].find_first_of("\\/:") != std::string::npos) {
        err_line(kMsgInvalidParam);
        return;
    }
    std::string dir, name;
    std::vector<pc::DosFind> found;
    if (!canonical_parts(words[0], &dir, &name) || !matches(words[0], 0, &found)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    if (device_of(words[1]) != Device::None) {
        err_line(kMsgRenameFailed);
        return;
    }
    for (const pc::DosFind& f : found) {
        // Each match gets its own name from the template: "ren *.txt *.bak" turns A.TXT into A.BAK
        // and B.TXT into B.BAK. A name that fails does not stop the rest.
        const std::string to = join(dir, apply_template(f.name, words[1]));
        if (pc::dos_rename(join(dir, f.name).c_str(), to.c_str()) != 0) err_line(kMsgRenameFailed);
    }
}

void cmd_md(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    // The device test comes first, so no directory is made under a name like PRN. Only the first
    // argument is used.
    if (device_of(words[0]) != Device::None || pc::dos_mkdir(words[0].c_str()) != 0)
        err_line(kMsgMkdirFailed);
}

void cmd_rd(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    if (device_of(words[0]) != Device::None || pc::dos_rmdir(words[0].c_str()) != 0)
        err_line(pc::dos_error() == pc::kErrRemoveCurrentDir ? kMsgRmdirCurrent : kMsgRmdirFailed);
}

} // namespace command
