// Console output and the code page: code page 437 bytes <-> Unicode, and writing the system's
// texts to a terminal in UTF-8 (or unchanged to a file or a pipe).
#include "pc/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace pc {

namespace {

// What each byte of code page 437 shows as. 0x01-0x1F and 0x7F are the glyphs the PC draws for
// them on its text screen; 0x00 stays U+0000.
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // 0xF8
};

// Characters the code page has not, shown as the nearest one it has: the box drawing a
// terminal program uses (heavy, rounded and dashed lines as the light ones, the DEC special
// graphics of line-drawing mode), typographic punctuation, and Latin letters as their base.
struct Fallback {
    uint32_t code_point;
    uint8_t byte;
};
constexpr Fallback kFallbacks[] = {
    {0x00C0, 'A'},
    {0x00C1, 'A'},
    {0x00C2, 'A'},
    {0x00C3, 'A'},
    {0x00C8, 'E'},
    {0x00CA, 'E'},
    {0x00CB, 'E'},
    {0x00CC, 'I'},
    {0x00CD, 'I'},
    {0x00CE, 'I'},
    {0x00CF, 'I'},
    {0x00D0, 'D'},
    {0x00D2, 'O'},
    {0x00D3, 'O'},
    {0x00D4, 'O'},
    {0x00D5, 'O'},
    {0x00D7, 'x'},
    {0x00D8, 'O'},
    {0x00D9, 'U'},
    {0x00DA, 'U'},
    {0x00DB, 'U'},
    {0x00DD, 'Y'},
    {0x00E3, 'a'},
    {0x00F0, 'd'},
    {0x00F5, 'o'},
    {0x00F8, 'o'},
    {0x00FD, 'y'},
    {0x0152, 'O'},
    {0x0153, 'o'},
    {0x0160, 'S'},
    {0x0161, 's'},
    {0x0178, 'Y'},
    {0x017D, 'Z'},
    {0x017E, 'z'},
    {0x03BC, 0xE6},
    {0x2010, '-'},
    {0x2011, '-'},
    {0x2012, '-'},
    {0x2013, '-'},
    {0x2014, '-'},
    {0x2015, 0xC4},
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201A, ','},
    {0x201C, '"'},
    {0x201D, '"'},
    {0x201E, '"'},
    {0x2026, 0xFA},
    {0x2039, '<'},
    {0x203A, '>'},
    {0x20AC, 'E'},
    {0x2122, 'T'},
    {0x2212, '-'},
    {0x2215, '/'},
    {0x2501, 0xC4},
    {0x2503, 0xB3},
    {0x2504, 0xC4},
    {0x2505, 0xC4},
    {0x2506, 0xB3},
    {0x2507, 0xB3},
    {0x2508, 0xC4},
    {0x2509, 0xC4},
    {0x250A, 0xB3},
    {0x250B, 0xB3},
    {0x250D, 0xDA},
    {0x250E, 0xDA},
    {0x250F, 0xDA},
    {0x2511, 0xBF},
    {0x2512, 0xBF},
    {0x2513, 0xBF},
    {0x2515, 0xC0},
    {0x2516, 0xC0},
    {0x2517, 0xC0},
    {0x2519, 0xD9},
    {0x251A, 0xD9},
    {0x251B, 0xD9},
    {0x251D, 0xC3},
    {0x2520, 0xC3},
    {0x2523, 0xC3},
    {0x2525, 0xB4},
    {0x2528, 0xB4},
    {0x252B, 0xB4},
    {0x252F, 0xC2},
    {0x2530, 0xC2},
    {0x2533, 0xC2},
    {0x2537, 0xC1},
    {0x2538, 0xC1},
    {0x253B, 0xC1},
    {0x253F, 0xC5},
    {0x2542, 0xC5},
    {0x254B, 0xC5},
    {0x254C, 0xC4},
    {0x254D, 0xC4},
    {0x254E, 0xB3},
    {0x254F, 0xB3},
    {0x256D, 0xDA},
    {0x256E, 0xBF},
    {0x256F, 0xD9},
    {0x2570, 0xC0},
    {0x2574, 0xC4},
    {0x2575, 0xB3},
    {0x2576, 0xC4},
    {0x2577, 0xB3},
    {0x2578, 0xC4},
    {0x2579, 0xB3},
    {0x257A, 0xC4},
    {0x257B, 0xB3},
    {0x2581, 0xDC},
    {0x2586, 0xDC},
    {0x2587, 0xDB},
    {0x2589, 0xDB},
    {0x258A, 0xDB},
    {0x258B, 0xDD},
    {0x2594, 0xDF},
    {0x25AA, 0xFE},
    {0x25AB, 0xFE},
    {0x25B6, 0x10},
    {0x25B8, 0x10},
    {0x25BE, 0x1F},
    {0x25C0, 0x11},
    {0x25C2, 0x11},
    {0x25B4, 0x1E},
    {0x25C6, 0x04},
    {0x25CF, 0x07},
    {0x23BA, '-'},
    {0x23BB, '-'},
    {0x23BC, '-'},
    {0x23BD, '_'},
    {0x2714, 0xFB},
    {0xFFFD, '?'},
    // Signs and symbols a terminal program prints, as the glyph of the code page nearest in
    // shape: comparisons, check marks, hollow and small triangles, double arrows, the other
    // forms of the Greek capitals the code page has.
    {0x2260, 0xD8},
    {0x2266, 0xF3},
    {0x2267, 0xF2},
    {0x2A7D, 0xF3},
    {0x2A7E, 0xF2},
    {0x226A, 0xAE},
    {0x226B, 0xAF},
    {0x2713, 0xFB},
    {0x2611, 0xFB},
    {0x2717, 'x'},
    {0x2718, 'x'},
    {0x2715, 'x'},
    {0x2716, 'x'},
    {0x2612, 'X'},
    {0x2610, 0xFE},
    {0x25A1, 0xFE},
    {0x25B3, 0x1E},
    {0x25B5, 0x1E},
    {0x25BD, 0x1F},
    {0x25BF, 0x1F},
    {0x25B7, 0x10},
    {0x25B9, 0x10},
    {0x25C1, 0x11},
    {0x25C3, 0x11},
    {0x25C7, 0x04},
    {0x21D0, 0x1B},
    {0x21D1, 0x18},
    {0x21D2, 0x1A},
    {0x21D3, 0x19},
    {0x21D4, 0x1D},
    {0x21B5, 0x11},
    {0x23CE, 0x11},
    {0x2605, '*'},
    {0x2606, '*'},
    {0x2211, 0xE4},
    {0x220F, 0xE3},
    {0x2126, 0xEA},
    {0x2206, 0x1E},
    {0x0394, 0x1E},
    {0x2208, 0xEE},
    {0x2205, 0xED},
    {0x2227, '^'},
    {0x2228, 'v'},
    {0x22C5, 0xFA},
};

constexpr uint32_t kAsciiEnd = 0x80;
constexpr size_t kWriteChunkBytes = 1024; // converted output gathered before one write
constexpr size_t kUtf8MaxBytes = 4;
constexpr int kWriteRetryMs = 10; // wait for a full terminal to take more

// Whether a byte goes to a terminal as it is: the controls programs rely on (bell, backspace,
// tab, line feed, vertical tab, form feed, carriage return), Esc for escape sequences, and
// printable ASCII.
bool passes_as_is(uint8_t byte) {
    return (byte >= 0x07 && byte <= 0x0D) || byte == 0x1B || (byte >= 0x20 && byte < 0x7F);
}

// Writes all of n bytes to fd; false on an error other than an interruption.
bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pf{fd, POLLOUT, 0};
            poll(&pf, 1, kWriteRetryMs);
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

size_t utf8_encode(uint32_t code_point, char out[4]) {
    if (code_point > 0x10FFFF) code_point = 0xFFFD;
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code_point >> 12));
        out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code_point >> 18));
    out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

size_t utf8_sequence_bytes(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool utf8_decode(const char* bytes, size_t n, uint32_t& code_point) {
    if (n == 0) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    size_t need = utf8_sequence_bytes(b[0]);
    if (need == 0 || need != n) return false;
    if (need == 1) {
        code_point = b[0];
        return true;
    }
    uint32_t cp = b[0] & (0x7F >> need);
    for (size_t i = 1; i < n; ++i) {
        if ((b[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not characters.
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    code_point = cp;
    return true;
}

uint32_t cp437_to_unicode(uint8_t byte) {
    return kCp437[byte];
}

uint8_t unicode_to_cp437(uint32_t code_point) {
    if (code_point < kAsciiEnd) return static_cast<uint8_t>(code_point);
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (kCp437[byte] == code_point) return static_cast<uint8_t>(byte);
    for (int byte = 0x01; byte < 0x20; ++byte)
        if (kCp437[byte] == code_point) return static_cast<uint8_t>(byte);
    if (code_point == kCp437[0x7F]) return 0x7F;
    for (const Fallback& f : kFallbacks)
        if (f.code_point == code_point) return f.byte;
    return '?';
}

long console_write(int handle, const char* text, size_t n) {
    if (handle != 1 && handle != 2) {
        errno = EBADF;
        return -1;
    }
    std::fflush(nullptr);
    if (n == 0) return 0;
    if (!text) {
        errno = EFAULT;
        return -1;
    }
    if (!isatty(handle)) return write_all(handle, text, n) ? static_cast<long>(n) : -1;

    char out[kWriteChunkBytes + kUtf8MaxBytes];
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        if (passes_as_is(byte))
            out[used++] = static_cast<char>(byte);
        else if (byte == 0x00)
            out[used++] = ' '; // the PC shows a blank cell for it
        else
            used += utf8_encode(cp437_to_unicode(byte), out + used);
        if (used >= kWriteChunkBytes) {
            if (!write_all(handle, out, used)) return -1;
            used = 0;
        }
    }
    if (used > 0 && !write_all(handle, out, used)) return -1;
    return static_cast<long>(n);
}

void console_print(const char* text) {
    if (text) console_write(1, text, std::strlen(text));
}

void console_printf(const char* fmt, ...) {
    constexpr size_t kShortBytes = 1024;
    char buf[kShortBytes];
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int len = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (len < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(len) < sizeof buf) {
        va_end(again);
        console_write(1, buf, static_cast<size_t>(len));
        return;
    }
    // A long line is printed whole, not cut at the short buffer.
    std::string big(static_cast<size_t>(len) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    console_write(1, big.data(), static_cast<size_t>(len));
}

} // namespace pc
