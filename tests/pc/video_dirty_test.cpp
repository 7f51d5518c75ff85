// The board's record of the rows drawing changed since the monitor last took them: what a
// rectangle marks at the edges of the screen and of the record's words, what marks everything,
// and that a take empties the record.
#include "pc/board.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using testsupport::BoardTest;

// The rows a take reports, in order (and the record emptied).
std::vector<int> taken_rows() {
    uint32_t rows[pc::kDirtyRowWords] = {};
    const bool any = pc::video_take_dirty(rows);
    std::vector<int> out;
    for (int y = 0; y < pc::kScreenHeightPx; ++y)
        if (rows[y / 32] >> (y % 32) & 1u) out.push_back(y);
    EXPECT_EQ(any, !out.empty());
    return out;
}

std::vector<int> span(int from, int to) {
    std::vector<int> out;
    for (int y = from; y <= to; ++y) out.push_back(y);
    return out;
}

TEST_F(BoardTest, ARectangleMarksItsRowsCutToTheScreen) {
    struct Case {
        const char* name;
        int x, y, w, h;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"one pixel", 5, 7, 1, 1, {7}},
        {"across a word", 0, 30, 640, 4, span(30, 33)},
        {"a whole word", 100, 64, 3, 32, span(64, 95)},
        {"the last row", 639, 479, 1, 1, {479}},
        {"above the top", 10, -5, 20, 8, span(0, 2)},
        {"below the bottom", 10, 470, 20, 100, span(470, 479)},
        {"left of the screen, rows on it", -50, 100, 51, 2, span(100, 101)},
        {"wholly left", -50, 100, 50, 2, {}},
        {"wholly right", 640, 100, 5, 2, {}},
        {"wholly below", 0, 480, 5, 2, {}},
        {"empty width", 10, 10, 0, 5, {}},
        {"negative height", 10, 10, 5, -3, {}},
        {"beyond every int", -2147483647, -2147483647, 2147483647, 2147483647, {}},
        {"huge from the origin", 0, 0, 2147483647, 2147483647, span(0, 479)},
    };
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    taken_rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t changes = pc::board().video.changes.load();
        pc::video_touch_rect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(c.want, taken_rows());
        EXPECT_EQ(!c.want.empty(), pc::board().video.changes.load() != changes);
    }
}

TEST_F(BoardTest, TouchAndModeSetsMarkEveryRowAndATakeEmptiesTheRecord) {
    ASSERT_TRUE(pc::video_set_mode(pc::kModeGraphics));
    EXPECT_EQ(span(0, 479), taken_rows());
    EXPECT_EQ(std::vector<int>{}, taken_rows());
    pc::video_touch_rect(0, 3, 1, 1);
    pc::video_touch_rect(0, 200, 1, 2);
    EXPECT_EQ((std::vector<int>{3, 200, 201}), taken_rows()); // marks add up until taken
    pc::video_touch();
    EXPECT_EQ(span(0, 479), taken_rows());
}

} // namespace
