// Video modes, the plane and the text screen.
#include "pc/board.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

namespace {

using testsupport::BoardTest;

// A text cell is two bytes, the character and then its attribute, so index 1 is the attribute of
// the top left cell.
TEST_F(BoardTest, BootsInTextModeWithABlankScreen) {
    EXPECT_EQ(pc::kModeText, pc::video_mode());
    EXPECT_EQ(' ', pc::video_text()[0]);
    EXPECT_EQ(0x07, pc::video_text()[1]);
}

TEST_F(BoardTest, SettingAModeClearsItsScreenAskingDoesNot) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    // The plane holds one byte per pixel in rows of 640, so index 100 is pixel (100, 0), the one
    // read back below.
    pc::video_plane()[100] = 4;
    EXPECT_EQ(pc::kModeGraphics, pc::video_mode());
    EXPECT_EQ(4, pc::video_read_pixel(100, 0));
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    pc::video_text()[0] = 'X';
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    EXPECT_EQ(0, pc::video_read_pixel(100, 0));
    ASSERT_TRUE(pc::video_set_mode(pc::kModeText));
    EXPECT_EQ(' ', pc::video_text()[0]);
}

TEST_F(BoardTest, OnlyTheTwoModesExist) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    // This pixel is a marker: a refused mode must leave both the current mode and the picture as
    // they were, so it still reads 3 after each attempt.
    pc::video_plane()[0] = 3;
    for (uint8_t mode : {0x00, 0x04, 0x13, 0x6A, 0xFF}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(pc::video_set_mode(mode));
        EXPECT_EQ(pc::kModeGraphics, pc::video_mode());
        EXPECT_EQ(3, pc::video_read_pixel(0, 0));
    }
}

TEST_F(BoardTest, ReadingAPixelGivesItsColourAndZeroOutsideTheScreen) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    pc::video_plane()[479 * 640 + 639] = 0xF7; // only the low 4 bits are a colour
    EXPECT_EQ(7, pc::video_read_pixel(639, 479));
    struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-32768, 32767}};
    for (auto p : outside) EXPECT_EQ(0, pc::video_read_pixel(p.x, p.y));
}

TEST_F(BoardTest, WritersBumpTheChangeCounter) {
    // Only the difference is checked, because earlier video calls may already have moved the
    // counter. The touch and the cursor move each add one.
    uint32_t before = pc::board().video.changes.load();
    pc::video_touch();
    pc::video_set_cursor(3, 4);
    EXPECT_EQ(before + 2, pc::board().video.changes.load());
    EXPECT_EQ(3, pc::board().video.cursor_row);
    // Row 25 is one past the last text row, 24; setting the cursor there hides it.
    pc::video_set_cursor(25, 0);
    EXPECT_EQ(0, pc::board().video.cursor_shown);
}

} // namespace
