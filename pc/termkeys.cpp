// The PC's extended keys and a terminal's: the scan codes of each key with its modifiers, the
// Alt+character keys, and the sequences a VT-style terminal (xterm, libvterm) sends for them.
#include "pc/termkeys.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pc {

namespace {

// A named key: its scan code alone, with Shift, with Ctrl and with Alt (0: the PC has none),
// and how a terminal sends it: the final byte of "Esc [ 1 ; m X" (or Esc O X for F1-F4), or
// the number of "Esc [ n ; m ~".
struct NamedKey {
    TermKey key;
    uint8_t plain, shift, ctrl, alt;
    char final_byte; // 0: the key is sent as "Esc [ number ~"
    uint8_t number;
    bool ss3; // unmodified, it is sent as Esc O X (F1-F4)
};
constexpr NamedKey kNamedKeys[] = {
    {TermKey::Up, 0x48, 0, 0x8D, 0x98, 'A', 0, false},
    {TermKey::Down, 0x50, 0, 0x91, 0xA0, 'B', 0, false},
    {TermKey::Right, 0x4D, 0, 0x74, 0x9D, 'C', 0, false},
    {TermKey::Left, 0x4B, 0, 0x73, 0x9B, 'D', 0, false},
    {TermKey::Home, 0x47, 0, 0x77, 0x97, 'H', 0, false},
    {TermKey::End, 0x4F, 0, 0x75, 0x9F, 'F', 0, false},
    {TermKey::PgUp, 0x49, 0, 0x84, 0x99, 0, 5, false},
    {TermKey::PgDn, 0x51, 0, 0x76, 0xA1, 0, 6, false},
    {TermKey::Insert, 0x52, 0, 0x92, 0xA2, 0, 2, false},
    {TermKey::Delete, 0x53, 0, 0x93, 0xA3, 0, 3, false},
    {TermKey::F1, 0x3B, 0x54, 0x5E, 0x68, 'P', 0, true},
    {static_cast<TermKey>(int(TermKey::F1) + 1), 0x3C, 0x55, 0x5F, 0x69, 'Q', 0, true},
    {static_cast<TermKey>(int(TermKey::F1) + 2), 0x3D, 0x56, 0x60, 0x6A, 'R', 0, true},
    {static_cast<TermKey>(int(TermKey::F1) + 3), 0x3E, 0x57, 0x61, 0x6B, 'S', 0, true},
    {static_cast<TermKey>(int(TermKey::F1) + 4), 0x3F, 0x58, 0x62, 0x6C, 0, 15, false},
    {static_cast<TermKey>(int(TermKey::F1) + 5), 0x40, 0x59, 0x63, 0x6D, 0, 17, false},
    {static_cast<TermKey>(int(TermKey::F1) + 6), 0x41, 0x5A, 0x64, 0x6E, 0, 18, false},
    {static_cast<TermKey>(int(TermKey::F1) + 7), 0x42, 0x5B, 0x65, 0x6F, 0, 19, false},
    {static_cast<TermKey>(int(TermKey::F1) + 8), 0x43, 0x5C, 0x66, 0x70, 0, 20, false},
    {static_cast<TermKey>(int(TermKey::F1) + 9), 0x44, 0x5D, 0x67, 0x71, 0, 21, false},
    {static_cast<TermKey>(int(TermKey::F1) + 10), 0x85, 0x87, 0x89, 0x8B, 0, 23, false},
    {TermKey::F12, 0x86, 0x88, 0x8A, 0x8C, 0, 24, false},
};

constexpr uint8_t kScanBackTab = 0x0F; // Shift+Tab: ascii 0 beside Tab's scan code
constexpr uint8_t kScanCtrlAt = 0x03;  // Ctrl+2: ascii 0, the NUL a terminal sends for Ctrl+@

// Alt with a character key: ascii 0 beside the key's scan code; each run gives the characters
// of consecutive scan codes.
struct AltRun {
    uint8_t first_scan;
    const char* chars;
};
constexpr AltRun kAltRuns[] = {
    {0x10, "qwertyuiop"},   {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"},
    {0x78, "1234567890-="}, {0x0E, "\x7f"}, // Alt+Backspace
    {0x1C, "\r"},                           // Alt+Enter
};

// The numeric keypad keys that type a character with Num Lock.
constexpr uint8_t kKeypadScans[] = {0x47, 0x48, 0x49, 0x4B, 0x4C, 0x4D, 0x4F,
                                    0x50, 0x51, 0x52, 0x53, 0x37, 0x4A, 0x4E};

// The xterm modifier parameter (1 + modifier bits) of the Shift, Ctrl and Alt columns.
constexpr int kShiftParam = 2, kAltParam = 3, kCtrlParam = 5;

// A sequence read back and its scan code.
struct ReadKey {
    uint8_t scan;
    std::string bytes;
};

// Every sequence read back: each key unmodified (both cursor-key modes), then with each
// modifier the PC has a scan code for, and Shift+Tab.
const std::vector<ReadKey>& read_keys() {
    static const std::vector<ReadKey> keys = [] {
        std::vector<ReadKey> out;
        char buf[kTermKeyMaxBytes + 1];
        for (const NamedKey& k : kNamedKeys) {
            if (k.final_byte) {
                std::snprintf(buf, sizeof buf, "\x1b%c%c", k.ss3 ? 'O' : '[', k.final_byte);
                out.push_back({k.plain, buf});
                if (!k.ss3) { // application cursor mode's form
                    std::snprintf(buf, sizeof buf, "\x1bO%c", k.final_byte);
                    out.push_back({k.plain, buf});
                }
            } else {
                std::snprintf(buf, sizeof buf, "\x1b[%d~", k.number);
                out.push_back({k.plain, buf});
            }
            const struct {
                uint8_t scan;
                int param;
            } mods[] = {{k.shift, kShiftParam}, {k.alt, kAltParam}, {k.ctrl, kCtrlParam}};
            for (const auto& m : mods) {
                if (m.scan == 0) continue;
                if (k.final_byte)
                    std::snprintf(buf, sizeof buf, "\x1b[1;%d%c", m.param, k.final_byte);
                else
                    std::snprintf(buf, sizeof buf, "\x1b[%d;%d~", k.number, m.param);
                out.push_back({m.scan, buf});
            }
        }
        // Home and End as the VT220 keypad and some terminals send them.
        out.push_back({0x47, "\x1b[1~"});
        out.push_back({0x4F, "\x1b[4~"});
        out.push_back({kScanBackTab, "\x1b[Z"});
        return out;
    }();
    return keys;
}

} // namespace

TermKeyOf termkey_of_scan(uint8_t scan) {
    TermKeyOf out;
    if (scan == 0) return out;
    if (scan == kScanBackTab) {
        out.key = TermKey::BackTab;
        return out;
    }
    if (scan == kScanCtrlAt) {
        out.key = TermKey::Nul;
        return out;
    }
    for (const NamedKey& k : kNamedKeys) {
        const struct {
            uint8_t scan, mods;
        } cols[] = {
            {k.plain, 0}, {k.shift, kTermModShift}, {k.ctrl, kTermModCtrl}, {k.alt, kTermModAlt}};
        for (const auto& c : cols) {
            if (c.scan != scan) continue;
            out.key = k.key;
            out.mods = c.mods;
            return out;
        }
    }
    for (const AltRun& r : kAltRuns) {
        size_t n = std::strlen(r.chars);
        if (scan >= r.first_scan && scan < r.first_scan + n) {
            out.key = TermKey::Char;
            out.mods = kTermModAlt;
            out.ch = r.chars[scan - r.first_scan];
            return out;
        }
    }
    return out;
}

uint8_t termkey_scan_of(TermKey key, uint8_t mods) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.key != key) continue;
        switch (mods) {
        case 0: return k.plain;
        case kTermModShift: return k.shift;
        case kTermModCtrl: return k.ctrl;
        case kTermModAlt: return k.alt;
        default: return 0;
        }
    }
    return 0;
}

const char* termkey_normal_bytes(uint8_t scan) {
    for (const ReadKey& k : read_keys()) // each key's normal form comes first
        if (k.scan == scan) return k.bytes.c_str();
    return nullptr;
}

uint8_t termkey_mods_of_shift(uint8_t shift_flags) {
    constexpr uint8_t kShiftEither = 0x03, kCtrl = 0x04, kAlt = 0x08; // BIOS shift flags
    uint8_t mods = 0;
    if (shift_flags & kShiftEither) mods |= kTermModShift;
    if (shift_flags & kCtrl) mods |= kTermModCtrl;
    if (shift_flags & kAlt) mods |= kTermModAlt;
    return mods;
}

bool termkey_is_keypad(uint8_t scan) {
    for (uint8_t s : kKeypadScans)
        if (s == scan) return true;
    return false;
}

TermKeyMatch termkey_match(const char* bytes, size_t n, uint8_t& scan) {
    bool partial = false;
    for (const ReadKey& k : read_keys()) {
        size_t len = k.bytes.size();
        if (n == len && std::memcmp(bytes, k.bytes.data(), n) == 0) {
            scan = k.scan;
            return TermKeyMatch::Whole;
        }
        if (n < len && std::memcmp(bytes, k.bytes.data(), n) == 0) partial = true;
    }
    return partial ? TermKeyMatch::Partial : TermKeyMatch::None;
}

} // namespace pc
