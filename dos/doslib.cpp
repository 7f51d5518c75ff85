// The shared routines of the commands of C:\DOS.
#include "dos/doslib.h"

#include "pc/board.h"
#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"
#include "pc/drives.h"
#include "pc/keyboard.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

namespace dos {

namespace {

// Gives the DOS commands their argument parsing, console text, file reading, directory searches
// and questions, built on the pc services and, for standard input, on the host's read. parse_args
// fills the Args that has_switch, switch_value and unknown_switch search; it stores switches in
// upper case, so those three convert only the names they are given. Output passes through put, and
// the questions use it for their prompts and echo. Nothing here keeps state of its own between
// calls.
constexpr size_t kChunkBytes = 16 * 1024;
constexpr char kCtrlZ = 0x1A;
constexpr int kDriveLetters = 26;

} // namespace

Args parse_args(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string_view w = argv[i];
        if (w.empty()) {
            // An empty argument stays as an empty word, so the words after it keep their
            // positions.
            a.words.emplace_back();
            continue;
        }
        // A word may carry switches after it ("A.TXT/S"); a host path starts with "/" too.
        if (w[0] == '/' && dos_path_of(std::string(w)) != w) {
            a.words.push_back(dos_path_of(std::string(w)));
            continue;
        }
        const size_t slash = w.find('/');
        // "A.TXT/S/V" gives the word "A.TXT" and the switches "S" and "V"; without a slash the
        // substr takes the whole argument, and with a leading one there is no word.
        if (slash != 0) a.words.emplace_back(w.substr(0, slash));
        if (slash == std::string_view::npos) continue;
        w.remove_prefix(slash);
        while (!w.empty()) {
            w.remove_prefix(1);
            const size_t next = w.find('/');
            // A trailing or doubled slash stores an empty switch, which unknown_switch reports as
            // unknown unless an empty name or prefix is allowed.
            a.switches.push_back(upper(w.substr(0, next)));
            if (next == std::string_view::npos) break;
            w.remove_prefix(next);
        }
    }
    return a;
}

bool has_switch(const Args& a, std::string_view name) {
    for (const std::string& s : a.switches)
        if (s == upper(name)) return true;
    return false;
}

// The first match wins, and a switch that equals the prefix gives an empty value but still true.
// Without a match, value is left untouched.
bool switch_value(const Args& a, std::string_view prefix, std::string& value) {
    const std::string p = upper(prefix);
    for (const std::string& s : a.switches)
        if (s.compare(0, p.size(), p) == 0) {
            value = s.substr(p.size());
            return true;
        }
    return false;
}

// The result points into a.switches, so it is valid only while a lives and its switches are
// unchanged.
const std::string* unknown_switch(const Args& a, std::initializer_list<std::string_view> known,
                                  std::initializer_list<std::string_view> prefixes) {
    for (const std::string& s : a.switches) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || s == upper(k);
        for (std::string_view p : prefixes) ok = ok || s.compare(0, p.size(), upper(p)) == 0;
        if (!ok) return &s;
    }
    return nullptr;
}

std::string dos_path_of(const std::string& arg) {
    if (arg.empty() || arg[0] != '/') return arg;
    const pc::Board& b = pc::board();
    for (int d = 0; d < kDriveLetters; ++d) {
        const pc::Drive& dr = b.drives.drive[d];
        if (dr.type == 0 || dr.host[0] == '\0') continue;
        const size_t n = std::strlen(dr.host);
        // The prefix must end at a path boundary: with a drive at "/srv/c", "/srv/c/sub/a.txt"
        // becomes "C:\SUB\A.TXT", but "/srv/cd" does not match. Drives are tried from A on, and
        // the first match wins.
        if (arg.compare(0, n, dr.host) != 0 || (arg.size() > n && arg[n] != '/')) continue;
        std::string out(1, static_cast<char>('A' + d));
        out += ":\\";
        for (size_t i = n + (arg.size() > n ? 1 : 0); i < arg.size(); ++i)
            out += arg[i] == '/' ? '\\' : static_cast<char>(std::toupper(arg[i]));
        return out;
    }
    return arg;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void put(std::string_view text, int handle) {
    if (!text.empty()) pc::console_write(handle, text.data(), text.size());
}

void line(std::string_view text, int handle) {
    std::string s(text);
    s += "\r\n";
    put(s, handle);
}

bool read_file(const std::string& path, std::string& out) {
    const int h = pc::dos_open(path.c_str(), pc::OpenMode::Read);
    if (h < 0) return false;
    // The old content of out survives a failed open, but not a failed read.
    out.clear();
    char buf[kChunkBytes];
    int32_t n;
    while ((n = pc::dos_read(h, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    pc::dos_close(h);
    // A negative count is a read error: the result is false even though out holds what was read
    // before it.
    return n == 0;
}

// A read error ends the loop just as the end of input does, and the text gathered so far is
// returned.
std::string read_stdin() {
    std::string out;
    char buf[kChunkBytes];
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

std::vector<std::string> text_lines(std::string_view text) {
    const size_t z = text.find(kCtrlZ);
    if (z != std::string_view::npos) text = text.substr(0, z);
    std::vector<std::string> lines;
    // A final LF adds no extra empty line: "a\r\nb" and "a\r\nb\r\n" both give "a" and "b", while
    // "\n\n" gives two empty lines.
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view l = text.substr(0, lf);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.emplace_back(l);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// The search runs to its end before anything is returned, so callers can delete or move entries
// while walking the list. A search that fails looks the same as one that finds nothing.
std::vector<Entry> list_dir(const std::string& pattern, uint8_t mask) {
    std::vector<Entry> out;
    pc::DosFind f{};
    for (int r = pc::dos_findfirst(pattern.c_str(), mask, &f); r == 0; r = pc::dos_findnext(&f)) {
        if (std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0) continue;
        out.push_back({f.name, f.attrib, f.size});
    }
    return out;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // "C:" gets no backslash, so the result "C:NAME" stays relative to the drive's current
    // directory.
    if (dir.back() == '\\' || dir.back() == ':') return dir + name;
    return dir + "\\" + name;
}

bool is_dir(const std::string& path) {
    char canon[pc::kDosPathBytes];
    if (pc::dos_truename(path.c_str(), canon, sizeof canon) != 0) return false;
    // A root has no directory entry of its own to search for, so it counts as existing when it
    // maps to a host path.
    if (std::strlen(canon) == 3) { // "C:\"
        char host[pc::kHostPathBytes];
        return pc::dos_host_path(canon, host, sizeof host) == 0;
    }
    pc::DosFind f{};
    return pc::dos_findfirst(canon, pc::kAttrDirectory | pc::kAttrHidden | pc::kAttrSystem, &f) ==
               0 &&
           (f.attrib & pc::kAttrDirectory) != 0;
}

bool has_wild(std::string_view path) {
    return path.find_first_of("*?") != std::string_view::npos;
}

namespace {

// Reads one line of standard input: false when it has ended.
bool read_line(std::string& out) {
    out.clear();
    char c;
    ssize_t n;
    while ((n = read(0, &c, 1)) == 1 && c != '\n')
        if (c != '\r') out += c;
    return n == 1 || !out.empty();
}

} // namespace

void ask_value(std::string_view prompt, std::string_view invalid,
               const std::function<bool(const std::string&)>& take) {
    for (;;) {
        put(prompt);
        std::string l;
        if (!read_line(l)) {
            line("");
            return;
        }
        // A line of nothing but spaces counts as empty and returns before take is called, so the
        // old value stays.
        if (l.find_first_not_of(' ') == std::string::npos || take(l)) return;
        line(invalid);
    }
}

// Keys are compared after conversion to upper case, so a lower-case letter in keys would never
// match. Other keys are ignored without an echo, and the wait goes on.
char ask_key(std::string_view question, std::string_view keys) {
    put(question);
    for (;;) {
        const int c = pc::getch();
        if (c < 0) {
            line("");
            return 0;
        }
        if (c == 0) {
            // Left unread, this second code would be taken for the next key and might match an
            // answer.
            pc::getch(); // the scan code of an extended key
            continue;
        }
        const char k = static_cast<char>(std::toupper(c));
        if (keys.find(k) == std::string_view::npos) continue;
        put(std::string_view(&k, 1));
        line("");
        return k;
    }
}

int copy_file(const std::string& from, const std::string& to) {
    const int in = pc::dos_open(from.c_str(), pc::OpenMode::Read);
    if (in < 0) return pc::dos_error();
    const int out = pc::dos_create(to.c_str());
    if (out < 0) {
        // The error is saved before the close, since a later DOS call could replace it.
        const int err = pc::dos_error();
        pc::dos_close(in);
        return err;
    }
    char buf[kChunkBytes];
    int err = 0;
    for (;;) {
        const int32_t n = pc::dos_read(in, buf, sizeof buf);
        if (n < 0) err = pc::dos_error();
        if (n <= 0) break;
        if (!pc::dos_write_full(out, buf, static_cast<uint32_t>(n))) {
            // A failed write is reported as access denied, whatever its cause.
            err = pc::kErrAccessDenied;
            break;
        }
    }
    pc::dos_close(in);
    // A failed close also makes the copy fail, but it does not replace an earlier error. This must
    // come before the deletion below, which relies on the final err and on the file being closed.
    if (pc::dos_close(out) != 0 && err == 0) err = pc::dos_error();
    if (err != 0) pc::dos_delete(to.c_str()); // no half-copied file left behind as if whole
    return err;
}

} // namespace dos
