// The window's keyboard tables: SDL's keys and modifiers to the PC's key codes, scan codes and
// shift flags, and the UTF-8 of text events. SDL's own constants are used, so a wrong number in
// the tables shows here.
#include "machine/sdl_keys.h"

#include "pc/keyboard.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

// One row of the key table. An expected code of 0 means that the key gives no code of its own: it
// comes as text, is a modifier alone, belongs to the window or has no code in that combination.
struct KeyCase {
    const char* what;
    int32_t keycode;
    uint16_t mod;
    // The scan code is in the high byte and the character in the low one. Ctrl+C is 0x2E03: scan
    // code 0x2E and character 3, C being the third letter. Keys without a character have 0 in the
    // low byte, as F1 does in 0x3B00.
    uint16_t code;
};

// Right Alt is the delicate modifier: with F5 it counts as Alt, but with q, or with Ctrl and the
// backslash, the expected code is 0 because AltGr types characters there. The keypad rows turn on
// Num Lock in the same way: without it 4 is Left, with it the digit is left to the text event.
const KeyCase kKeyCases[] = {
    {"Esc", SDLK_ESCAPE, KMOD_NONE, pc::kKeyEsc},
    {"Enter", SDLK_RETURN, KMOD_NONE, pc::kKeyEnter},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, pc::kKeyEnter},
    {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, 0x1C0A},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, pc::kKeyBackspace},
    {"Tab", SDLK_TAB, KMOD_NONE, pc::kKeyTab},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, 0x0F00},
    {"Up", SDLK_UP, KMOD_NONE, pc::kKeyUp},
    {"Down", SDLK_DOWN, KMOD_NONE, pc::kKeyDown},
    {"Left", SDLK_LEFT, KMOD_NONE, pc::kKeyLeft},
    {"Right", SDLK_RIGHT, KMOD_NONE, pc::kKeyRight},
    {"Home", SDLK_HOME, KMOD_NONE, pc::kKeyHome},
    {"End", SDLK_END, KMOD_NONE, pc::kKeyEnd},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, pc::kKeyPgUp},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, pc::kKeyPgDn},
    {"Insert", SDLK_INSERT, KMOD_NONE, pc::kKeyInsert},
    {"Delete", SDLK_DELETE, KMOD_NONE, pc::kKeyDelete},
    {"Shift+Delete is still Delete", SDLK_DELETE, KMOD_RSHIFT, pc::kKeyDelete},
    {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, 0x7300},
    {"keypad 4 without Num Lock", SDLK_KP_4, KMOD_NONE, pc::kKeyLeft},
    {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, pc::kKeyDelete},
    {"keypad 4 with Num Lock types", SDLK_KP_4, KMOD_NUM, 0},
    {"F1", SDLK_F1, KMOD_NONE, 0x3B00},
    {"F10", SDLK_F10, KMOD_NONE, 0x4400},
    {"F12", SDLK_F12, KMOD_NONE, 0x8600},
    {"Shift+F1", SDLK_F1, KMOD_LSHIFT, 0x5400},
    {"Ctrl+F1", SDLK_F1, KMOD_RCTRL, 0x5E00},
    {"Alt+F5", SDLK_F5, KMOD_LALT, pc::kKeyAltF5},
    {"right Alt+F5", SDLK_F5, KMOD_RALT, pc::kKeyAltF5},
    {"Alt beats Shift on F5", SDLK_F5, KMOD_LALT | KMOD_LSHIFT, pc::kKeyAltF5},
    {"F11 is the window's", SDLK_F11, KMOD_NONE, 0},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, 0x1E01},
    {"Ctrl+C", SDLK_c, KMOD_LCTRL, 0x2E03},
    {"right Ctrl+C", SDLK_c, KMOD_RCTRL, 0x2E03},
    {"Ctrl+Shift+C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 0x2E03},
    {"Ctrl+Z", SDLK_z, KMOD_LCTRL, 0x2C1A},
    {"Alt+X", SDLK_x, KMOD_LALT, 0x2D00},
    {"Alt+1", SDLK_1, KMOD_LALT, 0x7800},
    {"Alt+0", SDLK_0, KMOD_LALT, 0x8100},
    {"Ctrl+Space", SDLK_SPACE, KMOD_LCTRL, 0x3920},
    {"Ctrl+\\", SDLK_BACKSLASH, KMOD_LCTRL, 0x2B1C},
    {"Ctrl+]", SDLK_RIGHTBRACKET, KMOD_RCTRL, 0x1B1D},
    {"Ctrl+@ (Ctrl+Shift+2)", SDLK_2, KMOD_LCTRL | KMOD_LSHIFT, 0x0300},
    {"Ctrl+2", SDLK_2, KMOD_LCTRL, 0x0300},
    {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, 0x1A1B},
    {"Ctrl+^ (Ctrl+6)", SDLK_6, KMOD_LCTRL, 0x071E},
    {"Ctrl+_ (Ctrl+-)", SDLK_MINUS, KMOD_LCTRL, 0x0C1F},
    {"Ctrl+/ (as xterm, the unit separator)", SDLK_SLASH, KMOD_LCTRL, 0x351F},
    {"AltGr+Ctrl+\\ types", SDLK_BACKSLASH, KMOD_LCTRL | KMOD_RALT, 0},
    {"backslash comes as text", SDLK_BACKSLASH, KMOD_NONE, 0},
    {"Ctrl+3 has no code", SDLK_3, KMOD_LCTRL, 0},
    {"a comes as text", SDLK_a, KMOD_NONE, 0},
    {"A comes as text", SDLK_a, KMOD_LSHIFT, 0},
    {"AltGr+q comes as text", SDLK_q, KMOD_RALT, 0},
    {"space comes as text", SDLK_SPACE, KMOD_NONE, 0},
    {"digit comes as text", SDLK_7, KMOD_LSHIFT, 0},
    {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 0},
    {"Ctrl alone", SDLK_LCTRL, KMOD_LCTRL, 0},
};

// The row's text goes into the failure message, and EXPECT lets the loop go on, so one run names
// every wrong row.
TEST(WindowKeys, KeysGiveThePcCodes) {
    for (const KeyCase& c : kKeyCases)
        EXPECT_EQ(machine::key_code_for(c.keycode, c.mod), c.code) << c.what;
}

// These are key positions, not key codes, and neither table can be derived from the other: F10 is
// 0x44 in both, but F12 has scan code 0x58 here and key code 0x8600 above. A key without a PC scan
// code must give 0, as the application key does.
TEST(WindowKeys, PhysicalKeysGiveTheirScanCodes) {
    struct {
        int32_t scancode;
        uint8_t scan;
    } const cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},     {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_SLASH, 0x35},  {SDL_SCANCODE_KP_5, 0x4C},  {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_APPLICATION, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine::pc_scan_for(c.scancode), c.scan) << "scancode " << c.scancode;
}

// The two Shift keys have a flag each, while left and right Ctrl share one, and so do left and
// right Alt.
TEST(WindowKeys, ModifiersGiveTheShiftFlags) {
    EXPECT_EQ(machine::shift_flags_for(KMOD_NONE), 0);
    EXPECT_EQ(machine::shift_flags_for(KMOD_LSHIFT), pc::kShiftLeft);
    EXPECT_EQ(machine::shift_flags_for(KMOD_RSHIFT), pc::kShiftRight);
    EXPECT_EQ(machine::shift_flags_for(KMOD_LCTRL), pc::kShiftCtrl);
    EXPECT_EQ(machine::shift_flags_for(KMOD_RCTRL), pc::kShiftCtrl);
    EXPECT_EQ(machine::shift_flags_for(KMOD_LALT), pc::kShiftAlt);
    EXPECT_EQ(machine::shift_flags_for(KMOD_RALT), pc::kShiftAlt);
    EXPECT_EQ(machine::shift_flags_for(KMOD_NUM | KMOD_CAPS),
              machine::kShiftNumLock | machine::kShiftCapsLock);
    // Modifiers the PC flags have no place for must add no bit at all.
    EXPECT_EQ(machine::shift_flags_for(KMOD_LGUI | KMOD_MODE), 0);
    EXPECT_EQ(machine::shift_flags_for(KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT),
              pc::kShiftLeft | pc::kShiftCtrl | pc::kShiftAlt);
}

// A key press with Ctrl or left Alt has already given its code, so a text event that follows it
// must be dropped or the program would get the key twice.
TEST(WindowKeys, TextIsDroppedOnlyWhenTheKeyWasDeliveredAlready) {
    EXPECT_TRUE(machine::text_already_keyed(KMOD_LCTRL));
    EXPECT_TRUE(machine::text_already_keyed(KMOD_RCTRL));
    EXPECT_TRUE(machine::text_already_keyed(KMOD_LALT));
    EXPECT_FALSE(machine::text_already_keyed(KMOD_RALT)); // AltGr types characters
    // Shift and the locks only change which character is typed; the key itself gave no code, so
    // its text must be kept.
    EXPECT_FALSE(machine::text_already_keyed(KMOD_LSHIFT | KMOD_CAPS | KMOD_NUM));
    // The scan code goes above the character: 0x1E and 'a' (0x61) make 0x1E61.
    EXPECT_EQ(machine::text_key_code('a', 0x1E), 0x1E61);
    EXPECT_EQ(machine::text_key_code(0x85, 0x28), 0x2885);
    // Character 0xE0 is the exception: its scan code is replaced by 0, so that a program does not
    // take the low byte for the mark of a grey key.
    EXPECT_EQ(machine::text_key_code(0xE0, 0x1E), 0x00E0); // not a grey key's mark
    // F11 is the key that has code 0 in the table above; F12 must stay an ordinary key.
    EXPECT_TRUE(machine::is_full_screen_key(SDLK_F11));
    EXPECT_FALSE(machine::is_full_screen_key(SDLK_F12));
}

// Bytes that don't form a character give U+FFFD and decoding goes on at the next byte, so damaged
// text can neither stop the loop nor swallow the good character after it.
TEST(WindowKeys, Utf8TextDecodesOneCharacterAtATime) {
    struct {
        const char* text;
        std::vector<uint32_t> code_points;
    } const cases[] = {
        {"", {}},
        {"ab", {'a', 'b'}},
        {"\xC3\xA0", {0xE0}},             // a-grave
        {"\xE2\x82\xAC!", {0x20AC, '!'}}, // the euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
        {"\xC3", {0xFFFD}},               // cut short by the end
        {"\xC3x", {0xFFFD, 'x'}},         // cut short by a plain byte
        {"\x80\xFF", {0xFFFD, 0xFFFD}},   // bytes that start nothing
        {"\xE2\x82", {0xFFFD, 0xFFFD}},   // the rest skipped byte by byte
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        // The decoder moves this position forward itself. It returns 0 at the end of the text,
        // which ends the loop.
        int pos = 0;
        while (uint32_t cp = machine::utf8_next(c.text, pos)) got.push_back(cp);
        // For the a-grave, 0xC3 gives the bits 3 and 0xA0 the bits 0x20: 3 * 64 + 0x20 = 0xE0.
        EXPECT_EQ(got, c.code_points) << c.text;
        // The position must rest on the terminator, not beyond it, even when the text ends in the
        // middle of a character.
        EXPECT_EQ(c.text[pos], '\0') << c.text;
    }
}

} // namespace
