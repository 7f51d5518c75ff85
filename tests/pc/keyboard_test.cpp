// The BIOS keyboard buffer, getch's extended keys, shift flags and flush.
#include "pc/board.h"
#include "pc/keyboard.h"
#include "tests/support/board_fixture.h"

#include <vector>

namespace {

using testsupport::BoardTest;

TEST_F(BoardTest, KeysComeOutInOrderAndTheBufferHoldsSixteen) {
    EXPECT_FALSE(pc::key_waiting());
    for (int i = 0; i < pc::kKeyBufferSize; ++i)
        EXPECT_TRUE(pc::key_push(static_cast<uint16_t>(0x1E61 + i)));
    EXPECT_FALSE(pc::key_push(0x1F73)) << "a full buffer loses the key";
    EXPECT_TRUE(pc::key_waiting());
    for (int i = 0; i < pc::kKeyBufferSize; ++i) EXPECT_EQ(0x1E61 + i, pc::key_read());
    EXPECT_FALSE(pc::key_waiting());
}

TEST_F(BoardTest, GetchGivesExtendedKeysAsZeroThenTheScanCode) {
    struct Case {
        uint16_t code;
        std::vector<int> bytes;
    } cases[] = {
        {pc::kKeyEsc, {0x1B}},      {pc::kKeyEnter, {13}},
        {pc::kKeyBackspace, {8}},   {0x1E61, {'a'}},
        {pc::kKeyUp, {0, 0x48}},    {pc::kKeyDelete, {0, 0x53}},
        {pc::kKeyAltF5, {0, 0x6C}}, {0x48E0, {0, 0x48}}, // grey arrow of an enhanced keyboard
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

TEST_F(BoardTest, FlushEmptiesTheBufferAndAHalfReadKey) {
    pc::key_push(pc::kKeyLeft);
    pc::key_push('x');
    EXPECT_EQ(0, pc::getch());
    pc::key_flush();
    EXPECT_FALSE(pc::kbhit());
    pc::key_push('y');
    EXPECT_EQ('y', pc::getch());
}

TEST_F(BoardTest, ShiftFlagsAreWhatTheKeyboardLastSet) {
    EXPECT_EQ(0, pc::key_shift());
    pc::key_set_shift(pc::kShiftCtrl);
    EXPECT_EQ(pc::kShiftCtrl, pc::key_shift() & pc::kShiftCtrl);
    pc::key_set_shift(0);
    EXPECT_EQ(0, pc::key_shift());
}

} // namespace
