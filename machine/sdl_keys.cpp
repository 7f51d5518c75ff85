// The window's keyboard tables: SDL keys to PC key codes and scan codes, SDL modifiers to BIOS
// shift flags, and the UTF-8 of SDL's text events.
#include "machine/sdl_keys.h"

#include "pc/keyboard.h"

#include <SDL.h>

namespace machine {

namespace {

constexpr uint16_t kCtrlMods = KMOD_LCTRL | KMOD_RCTRL;
constexpr uint16_t kShiftMods = KMOD_LSHIFT | KMOD_RSHIFT;
constexpr uint16_t kAnyAltMods = KMOD_LALT | KMOD_RALT;

constexpr int kLetters = 26;
// Scan codes of the letters a..z on a PC keyboard.
constexpr uint8_t kLetterScan[kLetters] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Function keys: the scan code plain, with Shift, with Ctrl and with Alt.
struct FnKey {
    int32_t keycode;
    uint8_t plain, shift, ctrl, alt;
};
constexpr FnKey kFnKeys[] = {
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},  {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},  {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},  {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},  {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},  {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_F12, 0x86, 0x88, 0x8A, 0x8C},
};

// The grey keys and the keypad without Num Lock: 0 and the scan code, another with Ctrl.
struct NavKey {
    int32_t keycode;
    uint8_t plain, ctrl;
    bool keypad; // a keypad key: navigation only while Num Lock is off
};
constexpr NavKey kNavKeys[] = {
    {SDLK_UP, 0x48, 0x8D, false},     {SDLK_DOWN, 0x50, 0x91, false},
    {SDLK_LEFT, 0x4B, 0x73, false},   {SDLK_RIGHT, 0x4D, 0x74, false},
    {SDLK_HOME, 0x47, 0x77, false},   {SDLK_END, 0x4F, 0x75, false},
    {SDLK_PAGEUP, 0x49, 0x84, false}, {SDLK_PAGEDOWN, 0x51, 0x76, false},
    {SDLK_INSERT, 0x52, 0x92, false}, {SDLK_DELETE, 0x53, 0x93, false},
    {SDLK_KP_8, 0x48, 0x8D, true},    {SDLK_KP_2, 0x50, 0x91, true},
    {SDLK_KP_4, 0x4B, 0x73, true},    {SDLK_KP_6, 0x4D, 0x74, true},
    {SDLK_KP_7, 0x47, 0x77, true},    {SDLK_KP_1, 0x4F, 0x75, true},
    {SDLK_KP_9, 0x49, 0x84, true},    {SDLK_KP_3, 0x51, 0x76, true},
    {SDLK_KP_0, 0x52, 0x92, true},    {SDLK_KP_PERIOD, 0x53, 0x93, true},
};

// Physical keys (SDL scancodes) and their PC scan codes.
struct ScanPair {
    int32_t sdl;
    uint8_t pc;
};
constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
};

constexpr uint16_t code_of(uint8_t scan, uint8_t ascii) {
    return static_cast<uint16_t>(scan << 8 | ascii);
}

// Alt with the digits 1..9, 0: 0 and scan codes 0x78..0x81.
constexpr uint8_t kAltDigitFirstScan = 0x78;
constexpr uint8_t kCtrlSpaceScan = 0x39;
constexpr uint8_t kScanEnter = 0x1C, kScanBackspace = 0x0E, kScanTab = 0x0F;
constexpr uint8_t kCtrlEnterAscii = 0x0A;
constexpr uint8_t kCtrlBackspaceAscii = 0x7F;

// Ctrl with punctuation (the key's unshifted symbol, a US keyboard): the BIOS codes of the
// control characters 0x1B-0x1F and of Ctrl+@ (Ctrl+2, ascii 0 with the 2 key's scan code).
struct CtrlPunct {
    int32_t keycode;
    uint16_t code;
};
constexpr CtrlPunct kCtrlPuncts[] = {
    {SDLK_2, 0x0300},         {SDLK_AT, 0x0300},           {SDLK_LEFTBRACKET, 0x1A1B},
    {SDLK_BACKSLASH, 0x2B1C}, {SDLK_RIGHTBRACKET, 0x1B1D}, {SDLK_6, 0x071E},
    {SDLK_MINUS, 0x0C1F},     {SDLK_SLASH, 0x351F},
};

constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint8_t kGreyKeyMark = 0xE0;

} // namespace

uint16_t key_code_for(int32_t sdl_keycode, uint16_t sdl_mod) {
    const bool ctrl = sdl_mod & kCtrlMods;
    const bool shift = sdl_mod & kShiftMods;
    const bool any_alt = sdl_mod & kAnyAltMods;
    const bool left_alt = sdl_mod & KMOD_LALT; // right Alt may be AltGr: it types characters

    switch (sdl_keycode) {
    case SDLK_ESCAPE: return pc::kKeyEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? code_of(kScanEnter, kCtrlEnterAscii) : pc::kKeyEnter;
    case SDLK_BACKSPACE:
        return ctrl ? code_of(kScanBackspace, kCtrlBackspaceAscii) : pc::kKeyBackspace;
    case SDLK_TAB: return shift ? code_of(kScanTab, 0) : pc::kKeyTab;
    case SDLK_SPACE: return ctrl || left_alt ? code_of(kCtrlSpaceScan, ' ') : 0;
    default: break;
    }
    for (const FnKey& f : kFnKeys) {
        if (f.keycode != sdl_keycode) continue;
        uint8_t scan = any_alt ? f.alt : ctrl ? f.ctrl : shift ? f.shift : f.plain;
        return code_of(scan, 0);
    }
    for (const NavKey& n : kNavKeys) {
        if (n.keycode != sdl_keycode) continue;
        if (n.keypad && (sdl_mod & KMOD_NUM)) return 0; // Num Lock: the keypad types digits
        return code_of(ctrl ? n.ctrl : n.plain, 0);
    }
    if (sdl_keycode >= SDLK_a && sdl_keycode <= SDLK_z) {
        int i = sdl_keycode - SDLK_a;
        if (ctrl) return code_of(kLetterScan[i], static_cast<uint8_t>(i + 1));
        if (left_alt) return code_of(kLetterScan[i], 0);
        return 0;
    }
    if (ctrl && !any_alt) // right Alt with Ctrl is AltGr on some systems: it types
        for (const CtrlPunct& p : kCtrlPuncts)
            if (p.keycode == sdl_keycode) return p.code;
    if (sdl_keycode >= SDLK_0 && sdl_keycode <= SDLK_9 && left_alt && !ctrl) {
        int i = sdl_keycode == SDLK_0 ? 9 : sdl_keycode - SDLK_1; // 1..9 then 0
        return code_of(static_cast<uint8_t>(kAltDigitFirstScan + i), 0);
    }
    return 0;
}

uint8_t pc_scan_for(int32_t sdl_scancode) {
    for (const ScanPair& p : kScanPairs)
        if (p.sdl == sdl_scancode) return p.pc;
    return 0;
}

uint8_t shift_flags_for(uint16_t sdl_mod) {
    uint8_t flags = 0;
    if (sdl_mod & KMOD_RSHIFT) flags |= pc::kShiftRight;
    if (sdl_mod & KMOD_LSHIFT) flags |= pc::kShiftLeft;
    if (sdl_mod & kCtrlMods) flags |= pc::kShiftCtrl;
    if (sdl_mod & kAnyAltMods) flags |= pc::kShiftAlt;
    if (sdl_mod & KMOD_NUM) flags |= kShiftNumLock;
    if (sdl_mod & KMOD_CAPS) flags |= kShiftCapsLock;
    return flags;
}

bool text_already_keyed(uint16_t sdl_mod) {
    return (sdl_mod & kCtrlMods) || (sdl_mod & KMOD_LALT);
}

uint16_t text_key_code(uint8_t cp437, uint8_t scan) {
    // 0xE0 beside a scan code is how the keyboard marks its grey keys; the character 0xE0
    // comes with scan code 0, as from Alt and the keypad.
    return code_of(cp437 == kGreyKeyMark ? 0 : scan, cp437);
}

bool is_full_screen_key(int32_t sdl_keycode) {
    return sdl_keycode == SDLK_F11;
}

uint32_t utf8_next(const char* text, int& pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    unsigned char lead = s[pos];
    if (lead == 0) return 0;
    int more;
    uint32_t cp;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i <= more; ++i) {
        if ((s[pos + i] & 0xC0) != 0x80) { // also stops at the zero byte
            ++pos;
            return kReplacementChar;
        }
        cp = cp << 6 | (s[pos + i] & 0x3F);
    }
    pos += more + 1;
    return cp;
}

} // namespace machine
