// The command line of vpc.
#include "machine/options.h"

#include "machine/internal.h"

#include "volpane_version.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace machine {

namespace {

// "fixed", "floppy" or "cdrom".
bool parse_type(const std::string& word, pc::DriveType& type) {
    // The match is exact and in lower case, so "Fixed" or an empty word returns false. The type is
    // written only when a word matches, and a failed call leaves it as it was.
    if (word == "fixed")
        type = pc::DriveType::Fixed;
    else if (word == "floppy")
        type = pc::DriveType::Floppy;
    else if (word == "cdrom")
        type = pc::DriveType::Cdrom;
    else
        return false;
    return true;
}

// L=DIR[,TYPE]. A floppy may have no directory (no disk in it).
bool parse_drive(const char* text, DriveOption& d, std::string& error) {
    // An empty text fails on its first character, the terminator, so text[1] is never read past
    // the end. The "=" must come right after the single letter: "CD=/x" is refused.
    if (!std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != '=') {
        error = std::string("a drive is LETTER=DIR[,fixed|floppy|cdrom], not ") + text;
        return false;
    }
    // Either case gives the same number: "c=" and "C=" are both 2, the value options_finish looks
    // for as C:.
    d.drive = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
    std::string rest = text + 2;
    // The last comma is the one that counts, so a directory with a comma in its name needs the
    // type spelled out: "D=/a,b,fixed" gives "/a,b", while "D=/a,b" fails with the unknown type
    // "b".
    size_t comma = rest.rfind(',');
    if (comma != std::string::npos) {
        if (!parse_type(rest.substr(comma + 1), d.type)) {
            error = "unknown drive type " + rest.substr(comma + 1);
            return false;
        }
        rest.resize(comma);
    }
    // This test has to follow the type, since only a floppy may be empty: "A=,floppy" passes, but
    // "A=" keeps the default type Fixed and is refused.
    if (rest.empty() && d.type != pc::DriveType::Floppy) {
        error = std::string("drive ") + static_cast<char>('A' + d.drive) + ": needs a directory";
        return false;
    }
    d.host_dir = rest;
    return true;
}

bool parse_kib(const char* text, uint32_t& kib, std::string& error) {
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    // Four checks work together: no digits at all, text left after the number ("600K"), overflow
    // reported through errno, and the range with both ends allowed. errno is cleared beforehand
    // because strtoul sets it on overflow but does not reset it on success.
    if (end == text || *end != 0 || errno != 0 || v < kMinMemKib || v > kMaxMemKib) {
        error = std::string("--mem takes KiB from ") + std::to_string(kMinMemKib) + " to " +
                std::to_string(kMaxMemKib) + ", not " + text;
        return false;
    }
    // The cast loses nothing, as the value is at most 640 here. On a failure kib keeps its old
    // value, so the default of 600 is not disturbed.
    kib = static_cast<uint32_t>(v);
    return true;
}

} // namespace

const char* options_usage() {
    // The figures 64, 640 and 600 are written out by hand here, while the error text of parse_kib
    // is built from the constants. A change of kMinMemKib, kMaxMemKib or kDefaultMemKib needs the
    // same change in this text.
    return "usage: vpc [--drive L=DIR[,fixed|floppy|cdrom]]... [--fresh] [--mem KIB]\n"
           "           [--headless] [--script FILE] [--snap-dir DIR] [--full-screen]\n"
           "           [--launch 'C:\\PATH\\OBJ']\n"
           "       vpc --help | --version\n"
           "Runs the Volpane PC: a 640x480 16-colour DOS PC with the Volpane desktop.\n"
           "  --drive L=DIR   map drive L: to a host directory (default C: is\n"
           "                  $XDG_DATA_HOME/volpane/c, default D: the folder of the\n"
           "                  demo programs); a floppy without DIR has no disk\n"
           "  --fresh         lay out the demo drive on C: again\n"
           "  --mem KIB       conventional memory, 64 to 640 KiB (default 600)\n"
           "  --headless      no window, virtual clock; needs --script\n"
           "  --script FILE   replay a script of input and snapshots\n"
           "  --snap-dir DIR  where the script's snapshots go (default .)\n"
           "  --full-screen   start the window in full screen (F11 toggles)\n"
           "  --launch PATH   open or launch the desktop's object of that path (its\n"
           "                  program, or a folder's file) as a double click does\n"
           "  --help          print this text and exit\n"
           "  --version       print the version and exit\n"
           "Exit status: 0 when the PC is switched off, 1 when it cannot start or a script\n"
           "fails, 2 for a bad command line.\n";
}

std::string options_version() {
    return std::string("vpc (Volpane) ") + volpane::kVersion;
}

// Options are applied to opt as they are read, so after a false return opt may hold the settings
// of the words before the bad one. Call options_finish afterwards to get the C: drive, which is
// not added here.
bool options_parse(int argc, const char* const* argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The options that take a value accept it as the next word or after "=".
        std::string value;
        bool has_value = false;
        for (const char* name : {"--drive", "--mem", "--script", "--snap-dir", "--launch"}) {
            size_t n = std::strlen(name);
            // A match of the beginning is not enough: "--memory" starts with "--mem", but its next
            // character is neither the end nor "=", so the loop moves on and the word ends up as
            // an unknown option.
            if (a.compare(0, n, name) != 0) continue;
            if (a.size() == n) {
                if (i + 1 >= argc) {
                    error = a + " needs a value";
                    return false;
                }
                // The next word is taken whatever it looks like, even with leading dashes, and
                // advancing i keeps it from being read as an option of its own.
                value = argv[++i];
            } else if (a[n] == '=') {
                value = a.substr(n + 1);
            } else {
                continue;
            }
            // Cutting the word down to the bare name lets the chain below compare "--mem=128" and
            // "--mem 128" alike. The has_value flag there goes with that name.
            a = name;
            has_value = true;
            break;
        }
        if (has_value && a == "--drive") {
            DriveOption d;
            if (!parse_drive(value.c_str(), d, error)) return false;
            // The replaced entry is only marked, not erased, because the vector is being walked;
            // the marked ones go after the loop. "--drive C=/a --drive C=/b" thus ends with one
            // C:, at /b.
            for (DriveOption& old : opt.drives)
                if (old.drive == d.drive) old.drive = -1; // the last one given counts
            opt.drives.push_back(d);
        } else if (has_value && a == "--mem") {
            if (!parse_kib(value.c_str(), opt.mem_kib, error)) return false;
        } else if (has_value && a == "--script") {
            opt.script = value;
        } else if (has_value && a == "--snap-dir") {
            opt.snap_dir = value;
        } else if (has_value && a == "--launch") {
            if (value.empty()) {
                error = "--launch needs the path of an object, such as 'C:\\DEMO\\HELLO.EXE'";
                return false;
            }
            opt.launch = value;
        } else if (a == "--fresh") {
            opt.fresh = true;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--full-screen") {
            opt.full_screen = true;
        } else if (a == "--help" || a == "--version") {
            // Answered before anything else the line asks for, whatever follows.
            (a == "--help" ? opt.help : opt.version) = true;
            // This return skips the removal of marked drives and the --headless check, so with
            // help or version set the rest of opt is not ready for use. A bad option earlier on
            // the line still fails first.
            return true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    std::erase_if(opt.drives, [](const DriveOption& d) { return d.drive < 0; });
    // Checked after the loop so that the two options may come in either order. An empty value, as
    // in "--script=", counts as no script.
    if (opt.headless && opt.script.empty()) {
        error = "--headless needs --script";
        return false;
    }
    return true;
}

std::string default_c_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty is treated like one that is not set; otherwise the path
    // would become "/volpane/c" at the host's root.
    if (xdg && *xdg) return std::string(xdg) + "/volpane/c";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/volpane/c";
    return "";
}

bool options_finish(Options& opt, std::string& error) {
    bool has_c = false;
    for (const DriveOption& d : opt.drives) has_c = has_c || d.drive == 2;
    if (!has_c) {
        DriveOption c;
        c.host_dir = default_c_dir();
        // The flag tells this C: apart from one named on the command line. The entry goes to the
        // front of the list, before the drives that were given.
        c.given = false;
        if (c.host_dir.empty()) {
            error = "no C: drive: set HOME or XDG_DATA_HOME, or give --drive C=DIR";
            return false;
        }
        opt.drives.insert(opt.drives.begin(), c);
    }
    for (const DriveOption& d : opt.drives) {
        if (d.drive != 2) continue;
        // The PC boots from C: and lays its files out there: a C: without a disk has nowhere
        // to put them (an empty directory would be read as the host's root).
        if (d.host_dir.empty()) {
            error = "C: needs a directory: the PC boots from it";
            return false;
        }
        // For a floppy C: the directory is taken as given and not created. Drives other than C:
        // are skipped above, so their directories are not created here either.
        if (d.type == pc::DriveType::Floppy) continue;
        if (!make_dirs(d.host_dir)) {
            error = "cannot make the C: directory " + d.host_dir + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace machine
