// The keys typed into the DOS window as a terminal's bytes.
#include "modules/boxterm/keys.h"

#include "pc/console.h"
#include "pc/termkeys.h"

#include <cstring>

namespace boxterm {

namespace {

constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kGreyKeyMark = 0xE0; // ascii byte of a grey key beside its scan code
constexpr char kEsc = '\x1b';
constexpr char kDel = '\x7f';

size_t put(char (&out)[kKeyBytesMax], const char* s, size_t n) {
    n = n < kKeyBytesMax ? n : kKeyBytesMax;
    std::memcpy(out, s, n);
    return n;
}

// An extended key (no character of its own) by its scan code.
size_t extended(uint8_t scan, bool app_cursor, char (&out)[kKeyBytesMax]) {
    const pc::TermKeyOf k = pc::termkey_of_scan(scan);
    if (k.key == pc::TermKey::Nul) return put(out, "", 1);
    if (k.key == pc::TermKey::Char) {
        const char s[2] = {kEsc, k.ch};
        return put(out, s, 2);
    }
    const char* seq = pc::termkey_normal_bytes(scan);
    if (!seq) return 0;
    const size_t n = std::strlen(seq);
    // In application cursor mode the plain arrows, Home and End are Esc O and their letter.
    if (app_cursor && n == 3 && seq[0] == kEsc && seq[1] == '[' && std::strchr("ABCDHF", seq[2])) {
        const char s[3] = {kEsc, 'O', seq[2]};
        return put(out, s, 3);
    }
    return put(out, seq, n);
}

} // namespace

size_t key_bytes(uint16_t code, bool app_cursor, char (&out)[kKeyBytesMax]) {
    const uint8_t ascii = code & 0xFF, scan = static_cast<uint8_t>(code >> 8);
    if (ascii == 0 || (ascii == kGreyKeyMark && scan != 0)) return extended(scan, app_cursor, out);
    if (ascii == '\b' && scan == kBackspaceScan) return put(out, &kDel, 1);
    if (ascii < 0x80) {
        const char c = static_cast<char>(ascii);
        return put(out, &c, 1);
    }
    char utf8[4];
    const size_t n = pc::utf8_encode(pc::cp437_to_unicode(ascii), utf8);
    return put(out, utf8, n);
}

} // namespace boxterm
