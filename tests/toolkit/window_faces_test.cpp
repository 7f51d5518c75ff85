// Windows drawn over a busy screen against the same window built from the primitives, face
// by face as the frame, the sunken groove and the raised panel each fill their own: the plane,
// the rows marked as changed, the adapter's state and the pointer's counter come out the same
// for ordinary windows, windows cut by every edge of the screen, and windows too small for a
// client area.
#include "toolkit/window.h"

#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "tests/toolkit/plane_expect.h"
#include "tests/toolkit/widget_expect.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kFace = 7;

// Everything a drawing leaves behind that can be seen from outside.
struct Outcome {
    std::vector<uint8_t> plane;
    std::array<uint32_t, pc::kDirtyRowWords> rows{};
    uint8_t write_mode = 0, bit_mask = 0;
    int hide = 0;
};

// An irregular screen of every colour, no rows marked, the adapter in a known state.
void busy_screen() {
    uint8_t* p = pc::video_plane();
    for (int i = 0; i < pc::kScreenWidthPx * pc::kScreenHeightPx; ++i)
        p[i] = static_cast<uint8_t>((i * 5 + i / 643) % 16);
    uint32_t rows[pc::kDirtyRowWords];
    pc::video_take_dirty(rows);
    pc::video_gc(0, 0x5A);
}

Outcome outcome() {
    Outcome o;
    const uint8_t* p = pc::video_plane();
    o.plane.assign(p, p + pc::kScreenWidthPx * pc::kScreenHeightPx);
    uint32_t rows[pc::kDirtyRowWords];
    pc::video_take_dirty(rows);
    std::memcpy(o.rows.data(), rows, sizeof rows);
    o.write_mode = pc::board().video.gc_write_mode;
    o.bit_mask = pc::board().video.gc_bit_mask;
    o.hide = pc::mouse_hide_count();
    return o;
}

// The client area with both of its faces filled.
void client_by_primitives(const WINDOW& w, int fill) {
    const int x1 = w.x1 + 4, y1 = w.y1 + 27, x2 = w.x2 - 4, y2 = w.y2 - 4;
    bony(x1, y1, x2, y2, fill, 1, 1);
    bony(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill, 0, 1);
}

// A whole window, every face filled.
void window_by_primitives(const WINDOW& w) {
    mouse_off();
    bony(w.x1, w.y1, w.x2, w.y2, kFace, 0, 2);
    rectagle(w.x1, w.y1, w.x2, w.y2, 0);
    bony(w.x1 + 4, w.y1 + 5, w.x2 - 4, w.y1 + 22, (w.clr >> 4) & 0x0F, 1, 1);
    client_by_primitives(w, kFace);
    acfnt = bold;
    text(w.x1 + 30, w.y1 + 10, w.clr & 0x0F, w.txt);
    mouse_on();
}

void expect_same(const Outcome& got, const Outcome& want) {
    EXPECT_TRUE(got.plane == want.plane) << "the plane differs";
    EXPECT_EQ(got.rows, want.rows);
    EXPECT_EQ(got.write_mode, want.write_mode);
    EXPECT_EQ(got.bit_mask, want.bit_mask);
    EXPECT_EQ(got.hide, want.hide);
}

class WindowFacesTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        widgettest::make_dot_font(bold);
        acfnt = bold;
        mouse_beg();
        mouse_on();
    }
};

struct Shape {
    const char* name;
    int x1, y1, x2, y2;
    const char* title;
};
const Shape kShapes[] = {
    {"ordinary", 100, 60, 400, 300, "Carpeta"},
    {"no title", 100, 60, 400, 300, ""},
    {"cut on the left and at the top", -50, -40, 300, 200, "Carpeta"},
    {"cut on the right and at the bottom", 400, 300, 700, 560, "Carpeta"},
    {"wider and taller than the screen", -10, -10, 660, 500, "Carpeta"},
    {"left of the screen but its last column", -300, 50, 4, 200, "Carpeta"},
    {"too short for a client area", 50, 50, 300, 80, "Carpeta"},
    {"a client area of one row", 50, 50, 300, 83, "Carpeta"},
    {"too narrow for a client area", 50, 50, 58, 200, "Carpeta"},
    {"a client area of one column", 50, 50, 60, 200, "Carpeta"},
    {"upside down", 300, 300, 50, 50, "Carpeta"},
};

TEST_F(WindowFacesTest, WindrwLeavesWhatFillingEveryFaceLeaves) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        WINDOW w{};
        winset(&w, s.x1, s.y1, s.x2, s.y2, 0x1F, s.title);
        busy_screen();
        window_by_primitives(w);
        const Outcome want = outcome();
        busy_screen();
        windrw(&w);
        expect_same(outcome(), want);
    }
}

TEST_F(WindowFacesTest, WinclrLeavesWhatFillingBothClientFacesLeaves) {
    for (const Shape& s : kShapes) {
        for (int fill : {3, kFace}) {
            SCOPED_TRACE(s.name);
            SCOPED_TRACE(fill);
            WINDOW w{};
            winset(&w, s.x1, s.y1, s.x2, s.y2, 0x1F, s.title);
            busy_screen();
            mouse_off(); // winclr is called inside the caller's hide
            client_by_primitives(w, fill);
            mouse_on();
            const Outcome want = outcome();
            busy_screen();
            mouse_off();
            winclr(&w, fill);
            mouse_on();
            expect_same(outcome(), want);
        }
    }
}

} // namespace
