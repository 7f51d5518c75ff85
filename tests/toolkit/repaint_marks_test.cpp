// A repaint inside the pointer's hide: the monitor is told nothing until the outermost show,
// and then exactly the rows the repaint drew, row by row, whatever primitives drew them.
#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using RepaintMarksTest = planetest::ToolkitTest;

// A byte no drawing writes (colours are 0-15): every row holding another byte was drawn.
constexpr uint8_t kUntouched = 0xF0;

std::vector<int> drawn_rows() {
    std::vector<int> out;
    const uint8_t* p = pc::video_plane();
    for (int y = 0; y < planetest::kHeightPx; ++y)
        for (int x = 0; x < planetest::kWidthPx; ++x)
            if (p[y * planetest::kWidthPx + x] != kUntouched) {
                out.push_back(y);
                break;
            }
    return out;
}

// The rows marked on the board, read without taking them.
std::vector<int> marked_rows() {
    std::vector<int> out;
    for (int y = 0; y < planetest::kHeightPx; ++y)
        if (pc::board().video.dirty_rows[y / 32].load() >> (y % 32) & 1u) out.push_back(y);
    return out;
}

TEST_F(RepaintMarksTest, TheShowAfterARepaintMarksExactlyTheRowsItDrew) {
    // A font whose every glyph row is set, so that a text line draws each row of its band.
    static uint8_t font[kFontBytes];
    std::memset(font, 0xFF, kFontMetricsOffset);
    std::memset(font + kFontMetricsOffset, 6, kFontBytes - kFontMetricsOffset);
    acfnt = font;
    // An icon with holes, but something drawn on each of its rows.
    uint8_t icon[kIconBytes];
    for (int i = 0; i < kIconBytes; ++i)
        icon[i] = (i % 3 == 0) ? kIconTransparent : static_cast<uint8_t>(i % 16);
    WINDOW w{};
    winset(&w, 300, 250, 620, 420, 0x1F, "Title");

    mouse_beg();
    mouse_on();
    std::memset(pc::video_plane(), kUntouched, planetest::kPlaneBytes);
    uint32_t rows[pc::kDirtyRowWords];
    pc::video_take_dirty(rows);

    mouse_off(); // the repaint's own hide
    box(10, 5, 100, 20, 1);
    bony(200, 40, 400, 90, 7, 0, 2);
    text(20, 150, 4, "Abc");
    icodrw(600, 100, icon);
    xline(0, 200, 639, 230, 9);
    mouse_off(); // a routine that hides again inside it
    hline(5, 470, 30, 2);
    vline(630, 440, 460, 3);
    mouse_on();
    windrw(&w);
    EXPECT_EQ(marked_rows(), std::vector<int>{}) << "nothing out while the pointer is hidden";
    EXPECT_FALSE(pc::mouse_visible());
    mouse_on();

    EXPECT_TRUE(pc::mouse_visible());
    const std::vector<int> drawn = drawn_rows();
    EXPECT_GT(drawn.size(), 300u);
    EXPECT_EQ(marked_rows(), drawn);
}

} // namespace
