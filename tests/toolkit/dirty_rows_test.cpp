// What each drawing primitive tells the board it changed: the rows the board records are
// exactly those from the first to the last row whose pixels changed, so that the window,
// which sends only those rows, shows what the plane holds; nothing changed marks nothing.
#include "toolkit/graph.h"

#include "pc/board.h"
#include "pc/video.h"
#include "tests/toolkit/plane_expect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using DirtyRowsTest = planetest::ToolkitTest;

using planetest::changed_rows;
using planetest::RowSpan;
using planetest::take_marked_rows;

TEST_F(DirtyRowsTest, EachPrimitiveMarksTheRowsItChanged) {
    static const uint8_t kImage[] = {3, 0, 3, //
                                     0, 0, 0, //
                                     3, 0, 5};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"a pixel", [] { ppixel(10, 20, 1); }},
        {"a pixel off the screen", [] { ppixel(-1, 20, 1); }},
        {"a pixel of the colour already there", [] { ppixel(10, 20, planetest::kBackground); }},
        {"a row", [] { hline(5, 33, 300, 2); }},
        {"a row off the screen", [] { hline(5, 480, 300, 2); }},
        {"a column across words", [] { vline(7, 20, 70, 3); }},
        {"a column cut at the top", [] { vline(7, -40, 10, 3); }},
        {"a line down", [] { xline(10, 10, 600, 300, 4); }},
        {"a line up", [] { xline(600, 400, 10, 41, 4); }},
        {"a line from off the screen", [] { xline(-100, -50, 320, 90, 4); }},
        {"a line beyond the screen", [] { xline(-100, 500, 900, 700, 4); }},
        {"a box", [] { box(30, 100, 200, 131, 9); }},
        {"a box of whole rows", [] { box(-5, 300, 700, 479, 9); }},
        {"a box cut at the bottom", [] { box(30, 470, 200, 900, 9); }},
        {"a rectangle", [] { rectagle(40, 60, 400, 250, 10); }},
        {"a raised button", [] { bony(100, 150, 300, 190, 7, 0, 2); }},
        {"a deep bevel at the top", [] { bony(100, -10, 300, 20, 7, 1, 40); }},
        {"an image with skipped rows", [] { pimage(50, 63, 3, 3, kImage, 0); }},
        {"an image that is all skipped", [] { pimage(50, 63, 3, 1, kImage + 3, 0); }},
        {"an image half off the screen", [] { pimage(638, 478, 3, 3, kImage, 0); }},
    };
    planetest::Picture before(planetest::kPlaneBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(planetest::kBackground);
        bool contiguous = false;
        take_marked_rows(contiguous);
        std::memcpy(before.data(), pc::video_plane(), before.size());
        c.draw();
        const RowSpan want = changed_rows(before);
        // A write of the colour already there changes nothing the window shows; it may mark
        // its row or not.
        const RowSpan got = take_marked_rows(contiguous);
        if (want.first < 0 && got.first >= 0) {
            EXPECT_STREQ("a pixel of the colour already there", c.name);
            continue;
        }
        EXPECT_EQ(want, got);
        EXPECT_TRUE(contiguous);
    }
}

} // namespace
