// Parameter files over the DOS handles of pc: text mode does the CR LF and Ctrl-Z work.
#include "toolkit/param.h"

#include "pc/dosfile.h"
#include "toolkit/conv.h"
#include "toolkit/internal.h"

#include <cstring>

namespace {

constexpr char kSeparator = '=';
constexpr char kLineEnd = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 0x1A;

// How a read up to a delimiter ended.
enum class Stop { Delimiter, End, Error };

// Reads one byte at a time up to cc, storing what fits of it in buf (when buf is not null) and
// dropping the rest. *cut tells whether bytes had to be dropped.
Stop read_to(int16_t fp, char* buf, size_t size, char cc, bool* cut) {
    size_t n = 0;
    bool dropped = false;
    Stop stop = Stop::End;
    for (;;) {
        char c;
        const int32_t got = pc::dos_read(fp, &c, 1);
        if (got < 0) {
            stop = Stop::Error;
            break;
        }
        if (got == 0) break;
        if (c == cc) {
            stop = Stop::Delimiter;
            break;
        }
        if (buf && n + 1 < size) {
            buf[n++] = c;
        } else {
            dropped = true;
        }
    }
    if (buf && size > 0) buf[n] = '\0';
    if (cut) *cut = dropped;
    return stop;
}

// The length of text up to its first byte that ends it in a written entry.
size_t written_length(const char* text, bool key) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n] && text[n] != kLineEnd && text[n] != kCarriageReturn && text[n] != kCtrlZ &&
           !(key && text[n] == kSeparator))
        ++n;
    return n;
}

bool same_key(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = toolkit_detail::ascii_upper(static_cast<unsigned char>(*a));
        const unsigned char y = toolkit_detail::ascii_upper(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (x == 0) return true;
    }
}

} // namespace

int16_t openpar(const char* file, int16_t st) {
    const int h = st == kParWrite ? pc::dos_create(file, pc::FileMode::Text)
                                  : pc::dos_open(file, pc::OpenMode::Read, pc::FileMode::Text);
    return static_cast<int16_t>(h < 0 ? -1 : h);
}

int16_t closepar(int16_t fp) {
    return static_cast<int16_t>(pc::dos_close(fp) == 0 ? 0 : -1);
}

int16_t settpar(int16_t fp, const char* par, const char* str) {
    bool ok = pc::dos_seek(fp, 0, pc::SeekFrom::End) >= 0;
    ok = pc::dos_write_full(fp, par, static_cast<uint32_t>(written_length(par, true))) && ok;
    ok = pc::dos_write_full(fp, &kSeparator, 1) && ok;
    ok = pc::dos_write_full(fp, str, static_cast<uint32_t>(written_length(str, false))) && ok;
    ok = pc::dos_write_full(fp, &kLineEnd, 1) && ok;
    return ok ? 0 : -1;
}

void setipar(int16_t fp, const char* par, int16_t num) {
    char buf[kI2aBufBytes];
    i2a(static_cast<uint16_t>(num), buf);
    settpar(fp, par, buf);
}

// A read error ends the reading as the end of the file does, so that no loop of the callers
// (they read on while the answer is 0) can spin on a handle that keeps failing.
int16_t rdto(int16_t fp, char* buf, size_t size, char cc) {
    return read_to(fp, buf, size, cc, nullptr) == Stop::Delimiter ? 0 : -1;
}

int16_t srchto(int16_t fp, char cc) {
    return read_to(fp, nullptr, 0, cc, nullptr) == Stop::Delimiter ? 0 : -1;
}

int16_t nextpar(int16_t fp, char* par, size_t par_size, char* str, size_t str_size) {
    const int16_t a = rdto(fp, par, par_size, kSeparator);
    const int16_t b = rdto(fp, str, str_size, kLineEnd);
    return static_cast<int16_t>(a + b);
}

int16_t asktpar(int16_t fp, const char* par, char* str, size_t size) {
    if (str && size > 0) str[0] = '\0';
    if (pc::dos_seek(fp, 0, pc::SeekFrom::Start) < 0) return 0;
    char key[kParKeyBytes];
    for (;;) {
        bool cut = false;
        if (read_to(fp, key, sizeof key, kSeparator, &cut) != Stop::Delimiter) {
            if (str && size > 0) str[0] = '\0';
            return 0;
        }
        if (!cut && par && same_key(key, par)) {
            read_to(fp, str, size, kLineEnd, nullptr);
            return -1;
        }
        if (srchto(fp, kLineEnd) < 0) {
            if (str && size > 0) str[0] = '\0';
            return 0;
        }
    }
}

int16_t askipar(int16_t fp, const char* par) {
    char buf[kParIntBytes];
    if (asktpar(fp, par, buf) == 0) return -1;
    return a2i(buf);
}
