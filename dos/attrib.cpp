// ATTRIB: shows the attributes of files (A archive, S system, H hidden, R read-only) or
// changes them, /S in the subdirectories too. The drive decides what can change: read-only is
// the host file's owner write bit (not on a CD-ROM); every file carries archive, none system,
// and hidden is a name that starts with a dot, so those three cannot be changed here and are
// refused with a message rather than passed over as done.
#include "dos/doslib.h"

#include "pc/dosfind.h"
#include "pc/dospath.h"
#include "pc/drives.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

constexpr uint8_t kFileMask = pc::kAttrHidden | pc::kAttrSystem;
constexpr int kBadChange = 1;

struct Change {
    int readonly = 0, archive = 0, hidden = 0, system = 0; // +1 set, -1 clear, 0 leave
    bool any() const { return readonly || archive || hidden || system; }
};

// Sets or clears the read-only bit of one file: 0, or a message why not.
const char* set_readonly(const std::string& path, bool on) {
    if (pc::drive_type(path[0] - 'A') == pc::DriveType::Cdrom) return "Access denied";
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_host_path(path.c_str(), host, sizeof host) != 0 || stat(host, &st) != 0)
        return "File not found";
    const mode_t mode =
        on ? st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    return chmod(host, mode & 07777) == 0 ? nullptr : "Access denied";
}

// Shows or changes the files of dir matching pattern, then of its subdirectories when asked:
// how many files matched; bad is set when a change could not be made.
long visit(const std::string& dir, const std::string& pattern, const Change& c, bool subdirs,
           bool& bad) {
    long n = 0;
    for (const dos::Entry& e : dos::list_dir(dos::join(dir, pattern), kFileMask)) {
        ++n;
        const std::string p = dos::join(dir, e.name);
        if (!c.any()) {
            char buf[pc::kDosPathBytes + 16];
            std::snprintf(
                buf, sizeof buf, "%c    %c%c%c     %s", (e.attrib & pc::kAttrArchive) ? 'A' : ' ',
                (e.attrib & pc::kAttrSystem) ? 'S' : ' ', (e.attrib & pc::kAttrHidden) ? 'H' : ' ',
                (e.attrib & pc::kAttrReadOnly) ? 'R' : ' ', p.c_str());
            dos::line(buf);
            continue;
        }
        auto refuse = [&](const char* what) {
            dos::line(std::string(what) + " - " + p, 2);
            bad = true;
        };
        if (c.readonly)
            if (const char* why = set_readonly(p, c.readonly > 0)) refuse(why);
        if (c.archive < 0) refuse("Cannot clear the archive attribute on this drive");
        if (c.system > 0) refuse("Cannot set the system attribute on this drive");
        if (c.hidden > 0 && !(e.attrib & pc::kAttrHidden))
            refuse("Cannot set the hidden attribute on this drive");
        if (c.hidden < 0 && (e.attrib & pc::kAttrHidden))
            refuse("Cannot clear the hidden attribute on this drive");
    }
    if (subdirs)
        for (const dos::Entry& e : dos::list_dir(dos::join(dir, "*.*"), pc::kAttrDirectory))
            if (e.attrib & pc::kAttrDirectory)
                n += visit(dos::join(dir, e.name), pattern, c, subdirs, bad);
    return n;
}

} // namespace

// Runs ATTRIB.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (const std::string* badsw = dos::unknown_switch(a, {"S"})) {
        dos::line("Invalid switch - /" + *badsw, 2);
        return dos::kExitError;
    }
    Change c;
    std::vector<std::string> names;
    for (const std::string& w : a.words) {
        if (w.size() == 2 && (w[0] == '+' || w[0] == '-')) {
            const int v = w[0] == '+' ? 1 : -1;
            switch (dos::upper(w)[1]) {
            case 'R': c.readonly = v; continue;
            case 'A': c.archive = v; continue;
            case 'H': c.hidden = v; continue;
            case 'S': c.system = v; continue;
            default: dos::line("Invalid switch - " + w, 2); return dos::kExitError;
            }
        }
        names.push_back(w);
    }
    if (names.empty()) names.emplace_back("*.*");
    bool bad = false;
    for (const std::string& name : names) {
        char canon[pc::kDosPathBytes];
        std::string dir, pattern;
        if (pc::dos_truename(name.c_str(), canon, sizeof canon, true) == 0) {
            std::string s = canon;
            if (!dos::has_wild(s) && dos::is_dir(s)) s = dos::join(s, "*.*");
            const size_t cut = s.find_last_of('\\');
            dir = s.substr(0, cut == 2 ? 3 : cut);
            pattern = s.substr(cut + 1);
        }
        if (dir.empty() || visit(dir, pattern, c, dos::has_switch(a, "S"), bad) == 0) {
            dos::line("File not found - " + dos::upper(name), 2);
            bad = true;
        }
    }
    return bad ? kBadChange : dos::kExitOk;
}
