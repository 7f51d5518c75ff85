// The BIOS keyboard buffer, getch's extended keys, shift flags and flush.
#include "pc/board.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "tests/pc/console_fixture.h"
#include "tests/support/board_fixture.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// getch and kbhit read the BIOS buffer in graphics mode.
class KeyboardTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    }
};

TEST_F(KeyboardTest, KeysComeOutInOrderAndTheBufferHoldsSixteen) {
    EXPECT_FALSE(pc::key_waiting());
    for (int i = 0; i < pc::kKeyBufferSize; ++i)
        EXPECT_TRUE(pc::key_push(static_cast<uint16_t>(0x1E61 + i)));
    EXPECT_FALSE(pc::key_push(0x1F73)) << "a full buffer loses the key";
    EXPECT_TRUE(pc::key_waiting());
    for (int i = 0; i < pc::kKeyBufferSize; ++i) EXPECT_EQ(0x1E61 + i, pc::key_read());
    EXPECT_FALSE(pc::key_waiting());
}

TEST_F(KeyboardTest, GetchGivesExtendedKeysAsZeroThenTheScanCode) {
    struct Case {
        uint16_t code;
        std::vector<int> bytes;
    } cases[] = {
        {pc::kKeyEsc, {0x1B}},      {pc::kKeyEnter, {13}},
        {pc::kKeyBackspace, {8}},   {0x1E61, {'a'}},
        {pc::kKeyUp, {0, 0x48}},    {pc::kKeyDelete, {0, 0x53}},
        {pc::kKeyAltF5, {0, 0x6C}}, {0x48E0, {0, 0x48}}, // grey arrow of an enhanced keyboard
        {0x00E0, {0xE0}}, // alpha typed with Alt and the keypad: no grey key's mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(pc::key_push(c.code));
        for (int byte : c.bytes) {
            EXPECT_TRUE(pc::kbhit());
            EXPECT_EQ(byte, pc::getch());
        }
        EXPECT_FALSE(pc::kbhit());
    }
}

TEST_F(KeyboardTest, FlushEmptiesTheBufferAndAHalfReadKey) {
    pc::key_push(pc::kKeyLeft);
    pc::key_push('x');
    EXPECT_EQ(0, pc::getch());
    pc::key_flush();
    EXPECT_FALSE(pc::kbhit());
    pc::key_push('y');
    EXPECT_EQ('y', pc::getch());
}

TEST_F(KeyboardTest, ShiftFlagsAreWhatTheKeyboardLastSet) {
    EXPECT_EQ(0, pc::key_shift());
    pc::key_set_shift(pc::kShiftCtrl);
    EXPECT_EQ(pc::kShiftCtrl, pc::key_shift() & pc::kShiftCtrl);
    pc::key_set_shift(0);
    EXPECT_EQ(0, pc::key_shift());
}

TEST_F(ConsoleKeysTest, TerminalBytesBecomeDosKeys) {
    struct Case {
        std::string typed;
        std::vector<int> keys;
    } cases[] = {
        {"a", {'a'}},
        {"\r", {13}},
        {"\n", {13}},
        {"\x7f", {8}},
        {"\x1b[A", {0, 0x48}},
        {"\x1bOB", {0, 0x50}},
        {"\x1b[3~", {0, 0x53}},
        {"\x1b[15~", {0, 0x3F}},
        {"\x1b", {0x1B}},             // a lone Esc, nothing after it
        {"\x1bx", {0x1B, 'x'}},       // Esc, then an ordinary key
        {"\x1b[Z", {0, 0x0F}},        // Shift+Tab
        {"\x1b[1;5A", {0, 0x8D}},     // Ctrl+Up
        {"\x1b[1;3D", {0, 0x9B}},     // Alt+Left
        {"\x1b[15;2~", {0, 0x58}},    // Shift+F5
        {"\x1b[24~", {0, 0x86}},      // F12
        {"\x1b[Y", {0x1B, '[', 'Y'}}, // a sequence we do not know
        {"\x1b[1", {0x1B, '[', '1'}}, // a sequence cut short
        {"\x85", {0x85}},             // code page 437 letters pass as they are
    };
    for (const Case& c : cases) expect_keys(c.typed, c.keys);
}

TEST_F(ConsoleKeysTest, TheEndOfInputIsMinusOne) {
    type("q");
    hang_up();
    EXPECT_EQ('q', pc::getch());
    EXPECT_EQ(-1, pc::getch());
}

TEST_F(ConsoleKeysTest, FlushDropsWhatWasReadAhead) {
    type("\x1b[Yq");
    EXPECT_EQ(0x1B, pc::getch()); // "[Y" now read ahead
    pc::key_flush();
    EXPECT_EQ('q', pc::getch());
}

} // namespace
