// The DOS window's start: the configuration, the parameter file and the banner.
//
// Both files may be short, missing or hostile: every text taken from them is ended within its
// field, and a value longer than its buffer refuses the run rather than running a program the
// file does not name.
#include "modules/boxterm/start.h"

#include "pc/dosfile.h"
#include "shell/records.h"
#include "toolkit/param.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace boxterm {

namespace {

constexpr const char* kKeyFile = "FILE";
constexpr const char* kKeyArg = "ARG";
constexpr int kBannerInner = 42; // the frame's width inside its two asterisks
constexpr const char* kBannerTitle = "Volpane - finestra DOS";

// Copies src into dst (size bytes) whole: false, with dst empty, when it does not fit.
bool put(char* dst, size_t size, const char* src) {
    const size_t n = std::strlen(src);
    if (n >= size) {
        dst[0] = 0;
        return false;
    }
    std::memcpy(dst, src, n + 1);
    return true;
}

void read_config(Start& s) {
    s.txcol = kDefaultText;
    s.bkcol = kDefaultBack;
    put(s.dos, sizeof s.dos, kDefaultInterpreter);
    const int fd = pc::dos_open(kConfigFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return;
    CONFIG cfg{};
    pc::dos_read_full(fd, &cfg, sizeof cfg); // a short file leaves the rest zero
    pc::dos_close(fd);
    s.bkcol = cfg.col[kColDosBack] & 0x0F;
    s.txcol = cfg.col[kColDosText] & 0x0F;
    char dir[kCfgDirBytes + 1];
    std::memcpy(dir, cfg.dos, kCfgDirBytes);
    dir[kCfgDirBytes] = 0;
    const size_t n = std::strlen(dir);
    std::snprintf(s.dos, sizeof s.dos, "%s%s%s", dir, n > 0 && dir[n - 1] == '\\' ? "" : "\\",
                  kInterpreter);
}

// Reads one key's value whole: false when the file's value is longer than the field.
bool read_value(int16_t fp, const char* key, char* out, size_t size) {
    char big[kProgBytes + kArgBytes];
    const int16_t found = asktpar(fp, key, big, sizeof big);
    if (found == 0) {
        out[0] = 0;
        return true;
    }
    return put(out, size, big);
}

} // namespace

void start_read(Start& s) {
    std::memset(&s, 0, sizeof s);
    read_config(s);
    const int16_t fp = openpar(kParamFile, kParRead);
    if (fp < 0) return;
    s.prgflag = 1;
    char file[kProgBytes];
    const bool file_ok = read_value(fp, kKeyFile, file, sizeof file);
    const bool arg_ok = read_value(fp, kKeyArg, s.arg, sizeof s.arg);
    pc::dos_close(fp);
    if (!file_ok || !arg_ok) s.cut = 1;
    put(s.dos, sizeof s.dos, file[0] ? file : kInterpreter);
}

bool start_dir_of(const char* path, int& drive, char* dir, size_t size) {
    drive = -1;
    dir[0] = 0;
    const char* p = path;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        drive = (p[0] & ~0x20) - 'A';
        p += 2;
    }
    const char* last = std::strrchr(p, '\\');
    if (!last) return true;
    const size_t n = last == p ? 1 : static_cast<size_t>(last - p); // "\X.EXE": the root
    if (n + 1 + 2 > size) return false;
    size_t at = 0;
    if (drive >= 0) {
        dir[at++] = static_cast<char>('A' + drive);
        dir[at++] = ':';
    }
    std::memcpy(dir + at, p, n);
    dir[at + n] = 0;
    return true;
}

size_t start_banner(const char* dos, char* out, size_t size) {
    const std::string_view title = kBannerTitle;
    const int left = (kBannerInner - static_cast<int>(title.size())) / 2;
    const int right = kBannerInner - left - static_cast<int>(title.size());
    const std::string stars(kBannerInner + 2, '*');
    const int n = std::snprintf(out, size,
                                "%s\r\n"
                                "*%*s*\r\n"
                                "*%*s%s%*s*\r\n"
                                "*   Executant... %-23s   *\r\n"
                                "*%*s*\r\n"
                                "%s\r\n",
                                stars.c_str(), kBannerInner, "", left, "", kBannerTitle, right, "",
                                dos, kBannerInner, "", stars.c_str());
    if (n < 0) return 0;
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

} // namespace boxterm
