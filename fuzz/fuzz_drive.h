// What the fuzz targets share: one private board (virtual clock, mouse driver) whose C: drive
// is a fresh temporary directory, emptied before every input, with a sentinel directory beside
// it that no input may touch; and the checks made after every input: no file outside the
// drive, no descriptor and no far memory left behind.
#pragma once

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "pc/video.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sanitizer/common_interface_defs.h>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzzdrive {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;
constexpr const char* kSentinelName = "SENTINEL.TXT";
constexpr const char* kSentinelText = "outside the drive";

// Ends the run with a message when an invariant does not hold (libFuzzer keeps the input).
// The message goes where the sanitizers report, which stays open when a run closes stderr.
[[noreturn]] inline void broken(const char* what, std::string_view detail = {}) {
    std::string msg = std::string("fuzz invariant broken: ") + what + " ";
    for (unsigned char ch : detail) {
        char esc[8];
        std::snprintf(esc, sizeof esc, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
        msg += esc;
    }
    __sanitizer_report_error_summary(msg.c_str());
    __sanitizer_print_stack_trace();
    std::abort();
}

// Checks cond, else ends the run through broken().
inline void check(bool cond, const char* what, std::string_view detail = {}) {
    if (!cond) broken(what, detail);
}

// The descriptors this process has open.
inline int open_fds() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// The names a host directory holds (no "." or "..").
inline std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

// A host file's bytes, or "" when it cannot be read.
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A DOS file's bytes, read through a handle ("" when it cannot be opened).
inline std::string dos_slurp(const char* path) {
    const int h = pc::dos_open(path, pc::OpenMode::Read, pc::FileMode::Binary);
    if (h < 0) return "";
    std::string out;
    char buf[4096];
    for (int32_t n; (n = pc::dos_read(h, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    pc::dos_close(h);
    return out;
}

// Writes a host file whole.
inline void spill(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An input of several files cut into them: a head of head_bytes holds, from lengths_at, n
// little-endian 16-bit lengths; the n parts follow the head in that order (each cut to what is
// left), and the rest of the input is part n. An input shorter than its head is part n alone.
inline std::vector<std::string> cut_parts(const uint8_t* data, size_t size, size_t head_bytes,
                                          size_t lengths_at, int n) {
    std::vector<std::string> parts(static_cast<size_t>(n) + 1);
    if (size < head_bytes) {
        parts.back().assign(reinterpret_cast<const char*>(data), size);
        return parts;
    }
    size_t at = head_bytes;
    for (int i = 0; i < n; ++i) {
        const uint8_t* l = data + lengths_at + 2 * static_cast<size_t>(i);
        size_t len = l[0] | size_t{l[1]} << 8;
        if (len > size - at) len = size - at;
        parts[static_cast<size_t>(i)].assign(reinterpret_cast<const char*>(data + at), len);
        at += len;
    }
    parts.back().assign(reinterpret_cast<const char*>(data + at), size - at);
    return parts;
}

// The drive: top/c is C: (and the process's current directory), top/outside holds a sentinel.
struct Drive {
    fs::path top, c, outside;
};

// Makes the board and the drive once per process; graphics mode when graphics is true.
inline Drive& drive(bool graphics = true) {
    static Drive d = [graphics] {
        Drive n;
        std::string tmpl = (fs::temp_directory_path() / "vpc-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) broken("cannot make the drive's directory");
        n.top = tmpl;
        n.c = n.top / "c";
        n.outside = n.top / "outside";
        fs::create_directory(n.c);
        fs::create_directory(n.outside);
        spill(n.outside / kSentinelName, kSentinelText);
        fs::current_path(n.c);
        if (!pc::board_create({})) broken("cannot make the board");
        if (!pc::drive_map(kDriveC, n.c.c_str(), pc::DriveType::Fixed)) broken("drive_map");
        pc::dos_setdrive(kDriveC);
        if (graphics) pc::video_set_mode(pc::kModeGraphics);
        // The temporary directory goes with the process however the run ends.
        static fs::path gone = n.top;
        std::atexit([] {
            std::error_code ec;
            fs::permissions(gone, fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(gone, ec);
        });
        return n;
    }();
    return d;
}

// Empties C: (giving write permission back first) and sets its current directory to the root.
inline void clear_drive(const Drive& d) {
    std::error_code ec;
    fs::current_path(d.c, ec);
    for (auto it = fs::recursive_directory_iterator(d.c, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::directory_iterator(d.c, ec)) fs::remove_all(e.path(), ec);
    pc::dos_setdrive(kDriveC);
    pc::dos_chdir("C:\\");
}

// The state an input must leave as it found it.
struct Watch {
    int fds = 0;
    uint32_t far_free = 0;
};

inline Watch watch_begin() {
    return {open_fds(), pc::farcoreleft()};
}

// After an input: nothing outside the drive changed, no descriptor or far block is left.
inline void watch_end(const Drive& d, const Watch& w) {
    check(names_in(d.top) == std::set<std::string>{"c", "outside"}, "a file beside the drive");
    check(names_in(d.outside) == std::set<std::string>{kSentinelName}, "a file outside the drive");
    check(slurp(d.outside / kSentinelName) == kSentinelText, "the sentinel changed");
    check(open_fds() == w.fds, "a descriptor left open");
    check(pc::farcoreleft() == w.far_free, "far memory left allocated");
    char cwd[4096];
    check(getcwd(cwd, sizeof cwd) && fs::path(cwd) == d.c, "the host directory changed");
}

} // namespace fuzzdrive
