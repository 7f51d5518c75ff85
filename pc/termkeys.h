// The PC's extended keys (arrows, Home, Delete, F1-F12, with Shift, Ctrl or Alt) as a
// terminal knows them, both ways: which terminal key a PC key code stands for, so that the
// machine can send it with the terminal's modes, and the bytes a terminal sends read back
// into the PC's key (a console's input).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Longest sequence a terminal sends for one of the keys read back.
constexpr size_t kTermKeyMaxBytes = 8;

// The keys of a terminal that a PC key code can stand for.
enum class TermKey : uint8_t {
    None,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Insert,
    Delete,
    BackTab, // Shift+Tab
    F1,      // F1 to F12 follow on
    F12 = F1 + 11,
    Char, // a character with Alt (Meta): Esc, then the character
    Nul,  // Ctrl+@ (Ctrl+2), the NUL byte
};

// Modifiers of a terminal key.
constexpr uint8_t kTermModShift = 0x01;
constexpr uint8_t kTermModAlt = 0x02;
constexpr uint8_t kTermModCtrl = 0x04;

// What an extended key (ascii 0, scan code given) is to a terminal: the key and the modifiers
// its scan code says (Ctrl+Up is 0x8D), and for Char the character. None for a scan code a
// terminal has no key for.
struct TermKeyOf {
    TermKey key = TermKey::None;
    uint8_t mods = 0;
    char ch = 0;
};
TermKeyOf termkey_of_scan(uint8_t scan);

// The PC scan code of a named key (Up to F12) with at most one of Shift, Ctrl and Alt, or 0
// when the PC has none for it (Shift with an arrow is the arrow's own code).
uint8_t termkey_scan_of(TermKey key, uint8_t mods);

// The sequence a terminal in its normal modes sends for the extended key with this scan code
// (Esc [ A for Up, Esc [ 1 ; 5 A for Ctrl+Up), or null when it has none: what a stand-in for
// the machine's terminal sends.
const char* termkey_normal_bytes(uint8_t scan);

// The terminal modifiers of the BIOS shift flags (either Shift, Ctrl, Alt).
uint8_t termkey_mods_of_shift(uint8_t shift_flags);

// Whether a scan code is a key of the numeric keypad that types a character with Num Lock
// (the digits, the point, *, - and +).
bool termkey_is_keypad(uint8_t scan);

// What the bytes after an Esc are: a whole sequence (its scan code in scan), the start of one
// (more bytes may follow), or none of ours.
enum class TermKeyMatch : uint8_t { Whole, Partial, None };
TermKeyMatch termkey_match(const char* bytes, size_t n, uint8_t& scan);

} // namespace pc
