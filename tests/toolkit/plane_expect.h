// What the toolkit's tests share: a board in graphics mode with the toolkit's globals as at
// start-up, pictures of what the graphics plane should hold, and a comparison that names the
// first pixels that differ.
#pragma once

#include "pc/board.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <vector>

namespace planetest {

constexpr int kWidthPx = pc::kScreenWidthPx;
constexpr int kHeightPx = pc::kScreenHeightPx;
constexpr int kPlaneBytes = kWidthPx * kHeightPx;
// Colour the plane holds before a test draws: none of the routines' own colours.
constexpr uint8_t kBackground = 6;
constexpr int kReportedDifferences = 12;

using Picture = std::vector<uint8_t>;

// An inclusive rectangle of one colour; a single pixel is {x, y, x, y, c}.
struct Rect {
    int x1, y1, x2, y2, c;
};

inline Picture picture(uint8_t colour = kBackground) {
    return Picture(kPlaneBytes, colour);
}

// Paints rectangles in order, later ones over earlier ones.
inline void paint(Picture& pic, std::initializer_list<Rect> rects) {
    for (const Rect& r : rects)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) pic[y * kWidthPx + x] = static_cast<uint8_t>(r.c);
}
inline void paint(Picture& pic, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) paint(pic, {r});
}

inline void fill_plane(uint8_t colour) {
    std::memset(pc::video_plane(), colour, kPlaneBytes);
}

// Success when the plane holds exactly want; otherwise the count and the first differences.
inline ::testing::AssertionResult plane_is(const Picture& want) {
    const uint8_t* got = pc::video_plane();
    int differ = 0;
    std::ostringstream out;
    for (int i = 0; i < kPlaneBytes; ++i) {
        if (got[i] == want[i]) continue;
        if (differ++ < kReportedDifferences)
            out << " (" << i % kWidthPx << "," << i / kWidthPx << "): " << int(got[i]) << " not "
                << int(want[i]) << ";";
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ:" << out.str();
}

// A fresh board in mode 0x12 with the plane in kBackground, the toolkit's globals as before
// any call (mb -1, no active font), and the mouse driver not yet reset.
class ToolkitTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        testsupport::BoardTest::SetUp();
        mx = my = 0;
        mb = -1;
        acfnt = nullptr;
        pc::video_set_mode(pc::kModeGraphics);
        fill_plane(kBackground);
    }
};

// A run of rows of the plane, first to last; -1 for none.
struct RowSpan {
    int first = -1, last = -1;
    bool operator==(const RowSpan&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const RowSpan& r) {
    return o << "rows " << r.first << ".." << r.last;
}

// Takes the rows the board recorded as changed: their first and last, and in contiguous
// whether every row between is marked too.
inline RowSpan take_marked_rows(bool& contiguous) {
    uint32_t rows[pc::kDirtyRowWords] = {};
    pc::video_take_dirty(rows);
    RowSpan r;
    int count = 0;
    for (int y = 0; y < kHeightPx; ++y) {
        if (!(rows[y / 32] >> (y % 32) & 1u)) continue;
        if (r.first < 0) r.first = y;
        r.last = y;
        ++count;
    }
    contiguous = count == (r.first < 0 ? 0 : r.last - r.first + 1);
    return r;
}

// The first and last rows where the plane differs from before.
inline RowSpan changed_rows(const Picture& before) {
    const uint8_t* now = pc::video_plane();
    RowSpan r;
    for (int i = 0; i < kPlaneBytes; ++i) {
        if (now[i] == before[i]) continue;
        if (r.first < 0) r.first = i / kWidthPx;
        r.last = i / kWidthPx;
    }
    return r;
}

} // namespace planetest
