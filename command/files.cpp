// The file commands: dir, type, copy, del, ren, md and rd, over the board's DOS file
// services, with DOS's listings and DOS's words for what goes wrong.
#include "command/internal.h"

#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace command {

namespace {

constexpr int kCopyBufferBytes = 4096;
constexpr int kPageLines = 23;     // dir /p: lines before it waits for a key
constexpr int kWideColumns = 5;    // dir /w: names on a line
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
    dir->assign(canon, static_cast<size_t>(sep - canon));
    name->assign(sep + 1);
    return true;
}

// A directory argument means everything in it; a bare name without extension means NAME.*
// for dir; a trailing "\" or ":" means everything there.
std::string widen(std::string pattern, bool name_means_all_ext) {
    if (pattern.empty()) return kAllFiles;
    if (pattern.back() == '\\' || pattern.back() == '/' || pattern.back() == ':')
        return pattern + kAllFiles;
    if (is_directory(pattern)) return join(pattern, kAllFiles);
    const size_t sep = pattern.find_last_of("\\/:");
    const std::string last = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    if (name_means_all_ext && last.find('.') == std::string::npos) pattern += ".*";
    return pattern;
}

// The arguments of a file command, its switches ("/W") taken out.
std::vector<std::string> plain_args(std::string_view rest, std::string* switches) {
    std::vector<std::string> words;
    for (std::string& w : split_args(rest)) {
        size_t at = 0;
        while (at < w.size()) { // "dir *.bat/w" and "/w/p" too
            const size_t slash = w.find('/', at);
            if (slash > at) words.push_back(w.substr(at, slash - at));
            if (slash == std::string::npos) break;
            if (slash + 1 < w.size() && switches) *switches += static_cast<char>(w[slash + 1]);
            at = slash + 2;
        }
    }
    return words;
}

bool has_switch(const std::string& switches, char c) {
    for (char s : switches)
        if (s == c || s == c - 'A' + 'a') return true;
    return false;
}

// "NAME     EXT" of a DOS name; "." and ".." stay whole.
std::string name_columns(const char* name) {
    std::string base = name, ext;
    const size_t dot = base.find('.');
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
    const int day = date & 0x1F, month = (date >> 5) & 0x0F;
    const int year = (kDosEpochYear + (date >> 9)) % kCenturyYears;
    int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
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
    const std::string d = dir.size() == 2 ? dir + "\\" : dir;
    if (pc::dos_host_path(d.c_str(), host, sizeof host) != 0 || statvfs(host, &vfs) != 0) return 0;
    return static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
}

// dir /p: one more line; after a page, waits for a key. False when the user broke off.
bool page_line(bool paged, int* lines) {
    if (g_break) return false;
    if (!paged || ++*lines < kPageLines) return true;
    *lines = 0;
    out("Press any key to continue . . .");
    const int key = read_key();
    if (key == 0) read_key();
    out(kNewline);
    if (key == kKeyCtrlC) g_break = 1;
    return key != kKeyCtrlC && key >= 0;
}

// Every match of a pattern (mask as find first takes it): false when none.
bool matches(const std::string& pattern, uint8_t mask, std::vector<pc::DosFind>* found) {
    pc::DosFind f{};
    if (pc::dos_findfirst(pattern.c_str(), mask, &f) != 0) return false;
    do found->push_back(f);
    while (pc::dos_findnext(&f) == 0);
    return true;
}

// Copies one file to another (appending when asked): true when it is done.
bool copy_file(const std::string& from, const std::string& to, bool append) {
    const int in = pc::dos_open(from.c_str(), pc::OpenMode::Read);
    if (in < 0) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return false;
    }
    int outh = -1;
    if (append) {
        outh = pc::dos_open(to.c_str(), pc::OpenMode::Write);
        if (outh >= 0) pc::dos_seek(outh, 0, pc::SeekFrom::End);
    } else {
        outh = pc::dos_create(to.c_str());
    }
    if (outh < 0) {
        err_line(error_text(pc::dos_error(), kMsgCreateError));
        pc::dos_close(in);
        return false;
    }
    char buf[kCopyBufferBytes];
    bool ok = true;
    int32_t n;
    while ((n = pc::dos_read(in, buf, sizeof buf)) > 0)
        if (pc::dos_write(outh, buf, static_cast<uint32_t>(n)) != n) {
            err_line(error_text(pc::dos_error(), kMsgAccessDenied));
            ok = false;
            break;
        }
    if (n < 0) ok = false;
    pc::dos_close(outh);
    pc::dos_close(in);
    return ok;
}

void copied(int count) {
    char buf[kEntryLineBytes];
    std::snprintf(buf, sizeof buf, "%9d file(s) copied", count);
    out_line(buf);
}

} // namespace

bool is_directory(const std::string& path) {
    if (has_wildcards(path)) return false;
    char host[pc::kHostPathBytes];
    struct stat st {};
    return pc::dos_host_path(path.c_str(), host, sizeof host) == 0 && stat(host, &st) == 0 &&
           S_ISDIR(st.st_mode);
}

std::string apply_template(std::string_view name, std::string_view templ) {
    auto split = [](std::string_view s, std::string_view* base, std::string_view* ext) {
        const size_t dot = s.find('.');
        *base = s.substr(0, dot);
        *ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    };
    auto part = [](std::string_view src, std::string_view t, size_t limit) {
        std::string out;
        for (size_t i = 0; i < t.size() && out.size() < limit; ++i) {
            if (t[i] == '*') {
                if (i < src.size()) out += src.substr(i);
                break;
            }
            if (t[i] == '?') {
                if (i < src.size()) out += src[i];
            } else {
                out += t[i];
            }
        }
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

void cmd_dir(Shell&, std::string_view args) {
    std::string switches;
    const std::vector<std::string> words = plain_args(args, &switches);
    const bool wide = has_switch(switches, 'W'), paged = has_switch(switches, 'P');
    const std::string pattern = widen(words.empty() ? std::string() : words[0], true);
    std::string dir, name;
    if (!canonical_parts(pattern, &dir, &name)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    int lines = 0;
    std::string head = " Volume in drive ";
    head += dir[0];
    head += " has no label";
    out_line(head);
    out_line(std::string(" Directory of ") + (dir.size() == 2 ? dir + "\\" : dir));
    out(kNewline);
    std::vector<pc::DosFind> found;
    if (!matches(pattern, pc::kAttrDirectory, &found)) {
        err_line(kMsgFileNotFound);
        return;
    }
    unsigned long long total = 0;
    int column = 0;
    char buf[kEntryLineBytes];
    for (const pc::DosFind& f : found) {
        const bool is_dir = (f.attrib & pc::kAttrDirectory) != 0;
        if (!is_dir) total += f.size;
        if (wide) {
            const std::string cell = is_dir ? std::string("[") + f.name + "]" : f.name;
            std::snprintf(buf, sizeof buf, "%-*s", kWideCellChars, cell.c_str());
            out(buf);
            if (++column == kWideColumns) {
                column = 0;
                out(kNewline);
                if (!page_line(paged, &lines)) return;
            }
            continue;
        }
        std::string line = name_columns(f.name);
        if (is_dir)
            std::snprintf(buf, sizeof buf, " %-9s ", "<DIR>");
        else
            std::snprintf(buf, sizeof buf, " %9u ", static_cast<unsigned>(f.size));
        line += buf;
        line += stamp(f.date, f.time);
        out_line(line);
        if (!page_line(paged, &lines)) return;
    }
    if (wide && column != 0) out(kNewline);
    std::snprintf(buf, sizeof buf, "%9d file(s) %10llu bytes", static_cast<int>(found.size()),
                  total);
    out_line(buf);
    std::snprintf(buf, sizeof buf, "%28llu bytes free", free_bytes(dir));
    out_line(buf);
}

void cmd_type(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    const int h = pc::dos_open(words[0].c_str(), pc::OpenMode::Read);
    if (h < 0) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    char buf[kCopyBufferBytes];
    int32_t n;
    while (!g_break && (n = pc::dos_read(h, buf, sizeof buf)) > 0) {
        const char* z = static_cast<const char*>(std::memchr(buf, kCtrlZ, static_cast<size_t>(n)));
        const size_t len = z ? static_cast<size_t>(z - buf) : static_cast<size_t>(n);
        pc::console_write(1, buf, len);
        if (z) break;
    }
    pc::dos_close(h);
}

void cmd_copy(Shell&, std::string_view args) {
    std::string switches;
    const std::vector<std::string> words = plain_args(args, &switches);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    const std::string source = widen(words[0], false);
    const std::string target = words.size() > 1 ? words[1] : std::string(".");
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
    if (!canonical_parts(into_dir ? join(target, "X") : target, &dst_dir, &dst_name)) {
        err_line(error_text(pc::dos_error(), kMsgPathNotFound));
        copied(0);
        return;
    }
    // Several files onto one name without wildcards are joined into it, as DOS does.
    const bool concatenate = !into_dir && !has_wildcards(dst_name) && found.size() > 1;
    const bool show_names = has_wildcards(src_name);
    int count = 0;
    bool first = true;
    for (const pc::DosFind& f : found) {
        const std::string from = join(src_dir, f.name);
        std::string to_name = into_dir                  ? std::string(f.name)
                              : has_wildcards(dst_name) ? apply_template(f.name, dst_name)
                                                        : dst_name;
        const std::string to = join(dst_dir, to_name);
        if (show_names) out_line(from);
        if (same_text(from, to)) {
            err_line(kMsgCopySelf);
            continue;
        }
        if (copy_file(from, to, concatenate && !first)) {
            if (!concatenate || first) ++count;
            first = false;
        }
    }
    copied(count);
}

void cmd_del(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    const std::string pattern = widen(words[0], false);
    std::string dir, name;
    if (!canonical_parts(pattern, &dir, &name)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
    if (name == "*.*" || name == "????????.???") {
        out_line("All files in directory will be deleted!");
        out("Are you sure (Y/N)?");
        const int key = read_key();
        if (key > 0) {
            const char c = static_cast<char>(key);
            out(std::string_view(&c, 1));
        }
        out(kNewline);
        if (key != 'y' && key != 'Y') return;
    }
    std::vector<pc::DosFind> found;
    if (!matches(pattern, 0, &found)) {
        err_line(error_text(pc::dos_error(), kMsgFileNotFound));
        return;
    }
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
    for (const pc::DosFind& f : found) {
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
    if (pc::dos_mkdir(words[0].c_str()) != 0) err_line(kMsgMkdirFailed);
}

void cmd_rd(Shell&, std::string_view args) {
    const std::vector<std::string> words = plain_args(args, nullptr);
    if (words.empty()) {
        err_line(kMsgRequiredParam);
        return;
    }
    if (pc::dos_rmdir(words[0].c_str()) != 0)
        err_line(pc::dos_error() == pc::kErrRemoveCurrentDir ? kMsgRmdirCurrent : kMsgRmdirFailed);
}

} // namespace command
