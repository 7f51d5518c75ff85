// Launchers on the host's desktop: the desktop entry's text and quoting, the host's folders,
// the icon's PNG, and serving the shell's request.
#include "machine/launcher.h"

#include "machine/internal.h"

#include "pc/console.h"
#include "pc/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

// Takes a pending request from the PC's shell and turns it into two host files: a PNG of the
// object's icon and a desktop entry that starts vpc again with the same drives and memory.
// launcher_serve fetches the request, launcher_write does the work, and its result code and text
// go back to the shell. Object text arrives in code page 437 and is converted to UTF-8 first, then
// checked, quoted for Exec and escaped as a value, in that order. Both files are built under a
// scratch name and renamed into place. Nothing is kept between requests.
constexpr uint8_t kTransparent = 16; // the icon image's transparent byte
constexpr int kIconSidePx = 32;      // the icon image is 32 by 32
constexpr int kPaletteColours = 16;  // the PC's colours; a 17th is the transparent one
constexpr size_t kSlugMaxChars = 40; // the readable part of a launcher's file name
constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr mode_t kEntryMode = 0755; // desktops run only entries marked executable
constexpr size_t kExePathBytes = 4096;

// The characters an Exec argument may not hold unquoted.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";
// The characters escaped with a backslash inside a quoted argument.
constexpr const char* kEscapedInQuotes = "\"`$\\";

// An empty HOME counts as unset, so callers need to test only for "".
std::string home_dir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

// $NAME when it is set and absolute, else HOME/fallback ("" without HOME).
std::string xdg_dir(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A relative value is ignored, as the XDG base directory rules ask, and the fallback under
    // HOME is used.
    if (v && v[0] == '/') return v;
    const std::string home = home_dir();
    return home.empty() ? "" : home + "/" + fallback;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool is_dir(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when text is whole UTF-8 with no control character.
bool clean_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t n = pc::utf8_sequence_bytes(lead);
        uint32_t cp = 0;
        // The length test comes before the decode, so a sequence cut off by the end of the text is
        // refused without reading past it.
        if (n == 0 || i + n > text.size() || !pc::utf8_decode(text.data() + i, n, cp)) return false;
        // Refuses the C0 controls, DEL and the C1 range 0x80-0x9F. Tab and newline are refused
        // too, although desktop_value could escape them.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
        i += n;
    }
    return true;
}

// Writes text to path through a scratch file beside it, with the mode given.
bool write_whole(const std::string& path, const std::string& text, mode_t mode) {
    // The scratch file sits in the same folder so that rename stays on one file system and
    // replaces an old file in a single step.
    const std::string scratch = path + ".tmp";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // ok stands last so that the flush is tried even after a short write; the same order in the
    // next step makes fclose run whatever failed before.
    ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The mode is set before the rename, so the entry is already executable when it appears under
    // its final name. chmod also sets it exactly, whatever the umask.
    ok = ok && chmod(scratch.c_str(), mode) == 0 && std::rename(scratch.c_str(), path.c_str()) == 0;
    if (!ok) {
        // remove may change errno, and the caller builds its message from it.
        const int saved = errno;
        std::remove(scratch.c_str());
        errno = saved;
    }
    return ok;
}

// The PNG of icon_write_png into an open file. Plain data only in this frame (setjmp).
bool png_icon_rows(FILE* f, int size_px, png_bytepp rows) {
    png_color palette[kPaletteColours + 1]{};
    for (int i = 0; i < kPaletteColours; ++i)
        palette[i] = png_color{pc::kPalette[i][0], pc::kPalette[i][1], pc::kPalette[i][2]};
    // One alpha value per palette entry: all start opaque (0xFF), then entry 16 alone becomes 0.
    png_byte alpha[kPaletteColours + 1];
    std::memset(alpha, 0xFF, sizeof alpha);
    alpha[kTransparent] = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports a later error by jumping back here with a nonzero value, so this branch
    // cleans up for every call below it. A longjmp runs no destructors, which is why the pixel and
    // row vectors belong to the caller. png and info must not be reassigned after this point, or
    // their values would be indeterminate after a jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(size_px), png_uint_32(size_px), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kPaletteColours + 1);
    png_set_tRNS(png, info, alpha, kPaletteColours + 1, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// vpc's own executable, for the launcher to run.
std::string own_path() {
    char buf[kExePathBytes];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "vpc";
    // readlink does not terminate what it writes; the byte held back from its size leaves room for
    // this zero.
    buf[n] = 0;
    return buf;
}

// An absolute form of a host directory given on the command line.
std::string absolute(const std::string& dir) {
    // The desktop may start the launcher from another working directory, so "games" given in
    // /home/u has to be stored as /home/u/games. An empty name stays empty, and a failed getcwd
    // leaves the name as given.
    if (dir.empty() || dir[0] == '/') return dir;
    char cwd[kExePathBytes];
    if (!getcwd(cwd, sizeof cwd)) return dir;
    return std::string(cwd) + "/" + dir;
}

const char* type_word(pc::DriveType t) {
    switch (t) {
    case pc::DriveType::Floppy: return ",floppy";
    case pc::DriveType::Cdrom: return ",cdrom";
    default: return "";
    }
}

// The two description lines as a name: each without its outer blanks, one blank between; the
// path's file part when both are empty.
std::string entry_name(const pc::HostLauncher& l) {
    auto trim = [](std::string s) {
        const size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return std::string();
        // A character other than a blank is known to exist here, so find_last_not_of cannot fail.
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    };
    std::string a = trim(l.des1), b = trim(l.des2);
    std::string name = a.empty() ? b : b.empty() ? a : a + " " + b;
    if (name.empty()) {
        // For C:\WIN\CALC.EXE this leaves CALC.EXE; a path without a backslash is used whole.
        const char* slash = std::strrchr(l.pth, '\\');
        name = slash ? slash + 1 : l.pth;
    }
    return cp437_to_utf8(name);
}

} // namespace

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Four bytes hold the longest UTF-8 sequence. seq is not terminated, so exactly n bytes
        // are appended.
        char seq[4];
        const size_t n = pc::utf8_encode(pc::cp437_to_unicode(static_cast<uint8_t>(c)), seq);
        out.append(seq, n);
    }
    return out;
}

std::string utf8_to_cp437(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = pc::utf8_sequence_bytes(static_cast<uint8_t>(text[i]));
        uint32_t cp = 0;
        if (n == 0 || i + n > text.size() || !pc::utf8_decode(text.data() + i, n, cp)) {
            out += '?';
            // Skips a single byte only, so decoding can pick up again at the next valid lead byte.
            ++i;
            continue;
        }
        out += static_cast<char>(pc::unicode_to_cp437(cp));
        i += n;
    }
    return out;
}

std::string desktop_exec_arg(const std::string& arg) {
    // An empty argument needs the quotes as well, or it would vanish from the command line.
    const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string::npos;
    std::string out = quote ? "\"" : "";
    for (char c : arg) {
        // Exec lines use "%" to start field codes, so a literal one is doubled.
        if (c == '%')
            out += "%%";
        else if (quote && std::strchr(kEscapedInQuotes, c))
            out += std::string("\\") + c;
        else
            out += c;
    }
    if (quote) out += '"';
    return out;
}

std::string desktop_value(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// C:\WIN\CALC.EXE gives the slug c-win-calc-exe: ":" and "\" together leave one "-", since a
// second is not added after the first. The slug stops at 40 characters while the hash runs on over
// the whole path, so long paths with the same start still get different input to the hash.
std::string launcher_base(const std::string& pth) {
    std::string slug;
    uint32_t hash = kFnvBasis;
    for (char c : pth) {
        const auto u = static_cast<unsigned char>(c);
        const unsigned char up = (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
        // Hashes the upper-case form, making c:\win and C:\WIN equal. Only a-z is folded; the
        // 32-bit product wraps, as FNV-1a expects.
        hash = (hash ^ up) * kFnvPrime;
        const bool keep =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (keep && slug.size() < kSlugMaxChars)
            slug += static_cast<char>(up >= 'A' && up <= 'Z' ? up + 32 : up);
        else if (!keep && !slug.empty() && slug.back() != '-' && slug.size() < kSlugMaxChars)
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    char tail[16];
    std::snprintf(tail, sizeof tail, "%08x", hash);
    return std::string(kLauncherPrefix) + (slug.empty() ? "" : slug + "-") + tail;
}

std::string host_desktop_dir() {
    const std::string home = home_dir();
    if (home.empty()) return "";
    // If the file cannot be opened, the loop below finds no line and ~/Desktop is the answer.
    std::ifstream in(xdg_dir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so commented-out settings do not match.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        std::string dir;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '\\' && i + 1 < v.size()) ++i; // the file's escapes: \" and \\ //
            dir += v[i];
        }
        if (dir.compare(0, 5, "$HOME") == 0)
            dir = home + dir.substr(5);
        else if (dir.empty() || dir[0] != '/')
            continue; // the file allows only $HOME/... and absolute paths
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    return home + "/Desktop";
}

std::string host_menu_dir() {
    const std::string data = xdg_dir("XDG_DATA_HOME", ".local/share");
    // An empty result is passed on as it is; appending to it would name /applications at the root.
    return data.empty() ? "" : data + "/applications";
}

std::string host_icon_dir() {
    const std::string data = xdg_dir("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/volpane/launchers";
}

bool launcher_text(const LauncherEntry& e, std::string& text, std::string& why) {
    std::string exec;
    for (const std::string& a : e.exec) {
        // The check sees the raw argument, before quoting adds characters. text is assigned only
        // once everything has passed.
        if (!clean_utf8(a)) {
            why = "An argument is not plain UTF-8";
            return false;
        }
        if (!exec.empty()) exec += ' ';
        // Quoting comes first and desktop_value is applied to the joined line later. The backslash
        // in C:\A becomes two here and four in the file, and a reader undoes the two layers in
        // reverse.
        exec += desktop_exec_arg(a);
    }
    for (const std::string* s : {&e.name, &e.comment, &e.icon}) {
        if (!clean_utf8(*s)) {
            why = "A text is not plain UTF-8";
            return false;
        }
    }
    text = "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           desktop_value(e.name) +
           "\n"
           "Comment=" +
           desktop_value(e.comment) +
           "\n"
           "Exec=" +
           desktop_value(exec) +
           "\n"
           "Icon=" +
           desktop_value(e.icon) +
           "\n"
           "Terminal=false\n"
           "Categories=System;Emulator;\n";
    return true;
}

std::vector<std::string> launcher_exec(const Options& opt, const std::string& pth_utf8) {
    std::vector<std::string> argv{own_path()};
    for (const DriveOption& d : opt.drives) {
        // Only drives set on the command line are repeated; the rest are left to the defaults of
        // the new run.
        if (!d.given) continue;
        argv.push_back("--drive");
        // Drive 2 with folder /srv/c becomes "C=/srv/c", followed by ",floppy" or ",cdrom" for
        // those types.
        argv.push_back(std::string(1, static_cast<char>('A' + d.drive)) + "=" +
                       absolute(d.host_dir) + type_word(d.type));
    }
    if (opt.mem_kib != kDefaultMemKib) {
        argv.push_back("--mem");
        argv.push_back(std::to_string(opt.mem_kib));
    }
    argv.push_back("--launch");
    argv.push_back(pth_utf8);
    return argv;
}

bool icon_write_png(const uint8_t* image, int size_px, const std::string& path) {
    // Only whole multiples of 32 are accepted, so every source pixel becomes a square block of the
    // same size.
    if (size_px < kIconSidePx || size_px % kIconSidePx != 0) {
        errno = EINVAL;
        return false;
    }
    const int scale = size_px / kIconSidePx;
    const auto side = static_cast<size_t>(size_px);
    std::vector<png_byte> pixels(side * side);
    std::vector<png_bytep> rows(side);
    for (int y = 0; y < size_px; ++y) {
        // pixels has its full size already and is never resized, so these row pointers stay valid.
        rows[size_t(y)] = &pixels[size_t(y) * side];
        for (int x = 0; x < size_px; ++x) {
            // At size 64 the scale is 2, so x = 5, y = 7 reads image[3 * 32 + 2], which is byte
            // 98.
            const uint8_t c = image[(y / scale) * kIconSidePx + x / scale];
            // Any value of 16 or more becomes the transparent index, which keeps every pixel
            // inside the 17-entry palette.
            rows[size_t(y)][x] = c < kPaletteColours ? c : kTransparent;
        }
    }
    const std::string scratch = path + ".tmp";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f) return false;
    // Cleared because a libpng failure need not set errno; if it is still 0 after a failure, EIO
    // is reported instead of a stale code.
    errno = 0;
    bool ok = png_icon_rows(f, size_px, rows.data());
    ok = std::fflush(f) == 0 && !std::ferror(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(scratch.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int saved = errno ? errno : EIO;
        std::remove(scratch.c_str());
        errno = saved;
    }
    return ok;
}

// Every return fills answer: the reason on -1, the file name on 0. The checks run before anything
// is created, and the icon is written before the entry that refers to it.
int16_t launcher_write(const Options& opt, const pc::HostLauncher& l, std::string& answer) {
    const std::string pth = l.pth;
    if (pth.empty()) {
        answer = "The object has no path";
        return -1;
    }
    const bool desktop = l.place == pc::HostPlace::Desktop;
    const std::string dir = desktop ? host_desktop_dir() : host_menu_dir();
    const std::string icons = host_icon_dir();
    if (dir.empty() || icons.empty()) {
        answer = "No home folder on the host (HOME)";
        return -1;
    }
    // A missing desktop folder is an error, while the applications folder is made when absent.
    if (desktop && !is_dir(dir)) {
        answer = "The host has no desktop folder";
        return -1;
    }
    if (!make_dirs(dir) || !make_dirs(icons)) {
        answer = std::string("Cannot make a folder: ") + std::strerror(errno);
        return -1;
    }
    // The same base names both the icon and the entry, so asking again for the same object
    // replaces its two files.
    const std::string base = launcher_base(pth);
    LauncherEntry e;
    e.name = entry_name(l);
    e.comment = "Runs " + cp437_to_utf8(pth) + " on the Volpane PC";
    e.exec = launcher_exec(opt, cp437_to_utf8(pth));
    e.icon = icons + "/" + base + ".png";
    std::string text;
    // launcher_text has already put its reason in answer.
    if (!launcher_text(e, text, answer)) return -1;
    if (!icon_write_png(l.icon, kLauncherIconPx, e.icon)) {
        answer = std::string("Cannot write the icon: ") + std::strerror(errno);
        return -1;
    }
    const std::string file = base + ".desktop";
    if (!write_whole(dir + "/" + file, text, kEntryMode)) {
        answer = std::string("Cannot write the launcher: ") + std::strerror(errno);
        return -1;
    }
    answer = file;
    return 0;
}

// Returns at once when no request waits. Once one is taken it is answered exactly once, whether
// the launcher was written or not.
void launcher_serve(const Options& opt) {
    pc::HostLauncher l{};
    if (!pc::host_request(l)) return;
    std::string answer;
    const int16_t r = launcher_write(opt, l, answer);
    pc::host_answer(r, answer.c_str());
}

} // namespace machine
