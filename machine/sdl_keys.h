// The window's keyboard: SDL's keys and modifier bits, taken as plain integers, turned into the
// PC's 16-bit key codes (ascii in the low byte, scan code in the high) and BIOS shift flags.
// Nothing here needs a window, so the tables are tested on their own; only sdl_keys.cpp sees
// SDL's headers.
#pragma once

#include "pc/keyboard.h"

#include <cstdint>

namespace machine {

// The code a key gives by itself (keycode and modifier bits as SDL reports them), or 0 when it
// gives none here: a printable key without Ctrl or left Alt (its character comes as text),
// F11 (the window's full-screen toggle), a modifier, or a key the PC has no code for.
uint16_t key_code_for(int32_t sdl_keycode, uint16_t sdl_mod);

// The PC (set 1) scan code of a physical key (an SDL scancode), 0 for one it has none for.
uint8_t pc_scan_for(int32_t sdl_scancode);

// BIOS shift flags beyond those of pc/keyboard.h.
constexpr uint8_t kShiftNumLock = 0x20;
constexpr uint8_t kShiftCapsLock = 0x40;
// The shift flags the host's modifiers decide; the others (Scroll Lock, Insert) stay as set.
constexpr uint8_t kHostShiftFlags = pc::kShiftRight | pc::kShiftLeft | pc::kShiftCtrl |
                                    pc::kShiftAlt | kShiftNumLock | kShiftCapsLock;

// The BIOS shift flags (right and left Shift, Ctrl, Alt, Num Lock, Caps Lock) of SDL's
// modifier bits.
uint8_t shift_flags_for(uint16_t sdl_mod);

// Whether the text a key types is dropped because the key's code was already delivered
// (Ctrl, or the left Alt: right Alt is AltGr on many layouts and types characters).
bool text_already_keyed(uint16_t sdl_mod);

// The key code of one character typed as text: its code page 437 byte with the scan code of
// the key that typed it (0 when unknown, and for 0xE0, which a scan code would make a grey key).
uint16_t text_key_code(uint8_t cp437, uint8_t scan);

// Whether a key is the window's full-screen toggle rather than a key of the PC.
bool is_full_screen_key(int32_t sdl_keycode);

// Decodes one UTF-8 character at text[*pos] and moves *pos past it; a broken sequence gives
// U+FFFD and skips one byte. Stops at the zero byte (answers 0 and leaves *pos there).
uint32_t utf8_next(const char* text, int& pos);

} // namespace machine
