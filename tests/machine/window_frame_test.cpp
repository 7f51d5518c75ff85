// The window's picture without a window: whole-number scaling and centring, window points
// back to the mouse driver's coordinates, the driver's pointer over the picture, the palette;
// and a monitor that cannot open a window says so.
#include "machine/monitor.h"
#include "machine/sdl_frame.h"

#include "pc/board.h"
#include "pc/snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kW = pc::kScreenWidthPx, kH = pc::kScreenHeightPx;
constexpr int kTextH = 400;
constexpr uint8_t kGround = 1;

TEST(WindowFrame, FitsTheLargestWholeScaleCentred) {
    struct {
        int out_w, out_h, pic_w, pic_h;
        int scale, x, y;
    } const cases[] = {
        {640, 480, kW, kH, 1, 0, 0},      {1279, 959, kW, kH, 1, 319, 239},
        {1280, 960, kW, kH, 2, 0, 0},     {1920, 1080, kW, kH, 2, 320, 60},
        {1920, 1440, kW, kH, 3, 0, 0},    {3840, 2160, kW, kH, 4, 640, 120},
        {640, 480, kW, kTextH, 1, 0, 40}, {1280, 960, kW, kTextH, 2, 0, 80},
        {600, 400, kW, kH, 1, -20, -40}, // smaller than the picture: scale 1, cut at the edges
    };
    for (const auto& c : cases) {
        machine::View v = machine::view_fit(c.out_w, c.out_h, c.pic_w, c.pic_h);
        SCOPED_TRACE(::testing::Message()
                     << c.out_w << "x" << c.out_h << " for " << c.pic_w << "x" << c.pic_h);
        EXPECT_EQ(v.scale, c.scale);
        EXPECT_EQ(v.x_px, c.x);
        EXPECT_EQ(v.y_px, c.y);
        EXPECT_EQ(v.w_px, c.pic_w * c.scale);
        EXPECT_EQ(v.h_px, c.pic_h * c.scale);
    }
}

TEST(WindowFrame, WindowPointsMapBackToTheDriverAtScalesOneToThree) {
    struct {
        int out_w, out_h, pic_h, board_h; // pictures are 640 wide, the driver's screen too
        int win_x, win_y, x, y;
    } const cases[] = {
        // scale 1, graphics
        {640, 480, kH, kH, 0, 0, 0, 0},
        {640, 480, kH, kH, 639, 479, 639, 479},
        {640, 480, kH, kH, 321, 17, 321, 17},
        {640, 480, kH, kH, 700, -5, 639, 0}, // outside the window: kept on the screen
        // scale 2, graphics, exact and with black bands (60 left, 20 above)
        {1280, 960, kH, kH, 1, 1, 0, 0},
        {1280, 960, kH, kH, 3, 2, 1, 1},
        {1280, 960, kH, kH, 1279, 959, 639, 479},
        {1400, 1000, kH, kH, 59, 19, 0, 0},
        {1400, 1000, kH, kH, 261, 121, 100, 50},
        {1400, 1000, kH, kH, 1399, 999, 639, 479},
        // scale 3 (40 left, 30 above)
        {2000, 1500, kH, kH, 40 + 3 * 320 + 2, 30 + 3 * 240 + 2, 320, 240},
        {2000, 1500, kH, kH, 40 + 3 * 320 + 3, 30 + 3 * 240, 321, 240},
        // text mode: a 640x400 picture over the driver's 640x200 screen
        {640, 480, kTextH, 200, 0, 40, 0, 0},
        {640, 480, kTextH, 200, 0, 20, 0, 0},
        {640, 480, kTextH, 200, 100, 240, 100, 100},
        {640, 480, kTextH, 200, 639, 439, 639, 199},
        {1280, 960, kTextH, 200, 200, 80 + 2 * 200, 100, 100},
        {1920, 1440, kTextH, 200, 3 * 8 * 10, 120 + 3 * 16 * 5, 80, 40},
    };
    for (const auto& c : cases) {
        machine::View v = machine::view_fit(c.out_w, c.out_h, kW, c.pic_h);
        int x = -1, y = -1;
        machine::view_to_board(v, kW, c.pic_h, kW, c.board_h, c.win_x, c.win_y, x, y);
        EXPECT_EQ(x, c.x) << c.out_w << "x" << c.out_h << " at " << c.win_x << "," << c.win_y;
        EXPECT_EQ(y, c.y) << c.out_w << "x" << c.out_h << " at " << c.win_x << "," << c.win_y;
    }
}

pc::Picture ground_picture(int h = kH) {
    pc::Picture pic;
    pic.width_px = kW;
    pic.height_px = h;
    pic.pixels.assign(size_t(kW) * size_t(h), kGround);
    return pic;
}

uint8_t at(const pc::Picture& pic, int x, int y) {
    return pic.pixels[size_t(y) * size_t(pic.width_px) + size_t(x)];
}

// Pixels that are no longer the ground colour, outside the square of side 16 at (x, y).
int changed_outside(const pc::Picture& pic, int x, int y) {
    int n = 0;
    for (int py = 0; py < pic.height_px; ++py)
        for (int px = 0; px < pic.width_px; ++px)
            if (at(pic, px, py) != kGround && !(px >= x && px < x + machine::kPointerSidePx &&
                                                py >= y && py < y + machine::kPointerSidePx))
                ++n;
    return n;
}

pc::MouseDriver shown_mouse(int x, int y) {
    pc::MouseDriver m{};
    m.installed = 1;
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
    m.hide = 0;
    return m;
}

TEST(WindowFrame, TheDriversArrowHasItsTipAtThePointer) {
    pc::Picture pic = ground_picture();
    machine::pointer_draw_driver(pic, pc::kModeGraphics, shown_mouse(200, 100));
    EXPECT_EQ(at(pic, 200, 100), 0);       // the tip is the outline's first pixel
    EXPECT_EQ(at(pic, 201, 102), 15);      // white inside
    EXPECT_EQ(at(pic, 200, 110), 0);       // the left edge runs straight down
    EXPECT_EQ(at(pic, 205, 100), kGround); // beside the tip the screen shows through
    EXPECT_EQ(at(pic, 199, 100), kGround);
    EXPECT_EQ(changed_outside(pic, 200, 100), 0);
    int white = 0, black = 0;
    for (uint8_t p : pic.pixels) white += p == 15, black += p == 0;
    EXPECT_GT(white, 30);
    EXPECT_GT(black, 30);
}

TEST(WindowFrame, ACustomShapeIsAndedThenXoredAtItsHotSpot) {
    pc::MouseDriver m = shown_mouse(300, 200);
    m.custom_shape = 1;
    m.hot_x = 8;
    m.hot_y = 4;
    for (int row = 0; row < 16; ++row) {
        m.shape[row] = row < 8 ? 0x0000 : 0xFFFF;      // top half: AND clears to black
        m.shape[16 + row] = row % 2 ? 0xFF00 : 0x0000; // odd rows: XOR the left half
    }
    pc::Picture pic = ground_picture();
    machine::pointer_draw_driver(pic, pc::kModeGraphics, m);
    const int left = 300 - 8, top = 200 - 4;
    EXPECT_EQ(at(pic, left, top), 0);                // AND 0, XOR 0: black
    EXPECT_EQ(at(pic, left, top + 1), 15);           // AND 0, XOR 1: white
    EXPECT_EQ(at(pic, left + 8, top + 1), 0);        // right half of that row: black
    EXPECT_EQ(at(pic, left, top + 9), kGround ^ 15); // AND 1, XOR 1: the screen inverted
    EXPECT_EQ(at(pic, left + 15, top + 9), kGround); // AND 1, XOR 0: the screen
    EXPECT_EQ(at(pic, left + 3, top + 8), kGround);
    EXPECT_EQ(at(pic, left - 1, top), kGround); // nothing beyond the 16x16 square
    EXPECT_EQ(at(pic, left, top - 1), kGround);
    EXPECT_EQ(at(pic, left + 16, top + 1), kGround);
    EXPECT_EQ(changed_outside(pic, left, top), 0);
}

TEST(WindowFrame, NoPointerWhenHiddenAbsentOrInTextMode) {
    pc::MouseDriver hidden = shown_mouse(100, 100);
    hidden.hide = -1;
    pc::MouseDriver absent = shown_mouse(100, 100);
    absent.installed = 0;
    pc::Picture pic = ground_picture();
    machine::pointer_draw_driver(pic, pc::kModeGraphics, hidden);
    machine::pointer_draw_driver(pic, pc::kModeGraphics, absent);
    EXPECT_EQ(changed_outside(pic, -100, -100), 0);
    pc::Picture text = ground_picture(kTextH);
    machine::pointer_draw_driver(text, pc::kModeText, shown_mouse(100, 100));
    EXPECT_EQ(changed_outside(text, -100, -100), 0);
}

TEST(WindowFrame, APointerAtTheEdgesIsCutNotOverrun) {
    const uint16_t solid[pc::kMouseShapeWords] = {}; // AND 0, XOR 0: a black square
    struct {
        int x, y, hot_x, hot_y, black;
    } const cases[] = {
        {639, 479, 0, 0, 1}, {635, 470, 0, 0, 5 * 10}, {0, 0, 15, 15, 1},
        {0, 0, 8, 8, 8 * 8}, {-5, 3, 0, 0, 11 * 16},   {100, 100, -32768, 32767, 0},
        {700, 500, 0, 0, 0}, {10, 10, 100, -100, 0},
    };
    for (const auto& c : cases) {
        pc::Picture pic = ground_picture();
        machine::pointer_draw(pic, c.x, c.y, c.hot_x, c.hot_y, solid);
        int black = 0;
        for (uint8_t p : pic.pixels) black += p == 0;
        EXPECT_EQ(black, c.black) << c.x << "," << c.y << " hot " << c.hot_x << "," << c.hot_y;
    }
}

TEST(WindowFrame, ThePaletteBecomesTheWindowsPixels) {
    pc::Picture pic;
    pic.width_px = 4;
    pic.height_px = 2;
    pic.pixels = {0, 4, 14, 15, 1, 7, 8, 0x1C}; // a stray high nibble is not a colour
    const int pitch = 6;
    std::vector<uint32_t> out(size_t(pitch) * 2, 0xDEADBEEF);
    machine::picture_to_xrgb(pic, out.data(), pitch);
    const std::vector<uint32_t> want = {0x000000,   0xAA0000,   0xFFFF55,   0xFFFFFF,
                                        0xDEADBEEF, 0xDEADBEEF, 0x0000AA,   0xAAAAAA,
                                        0x555555,   0xFF5555,   0xDEADBEEF, 0xDEADBEEF};
    EXPECT_EQ(out, want);
}

TEST(WindowMonitor, NoDisplayIsAClearRefusal) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    machine::Monitor m = machine::monitor_sdl();
    ::testing::internal::CaptureStderr();
    bool opened = m.ops->open(m);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.rfind("vpc: cannot open a window: ", 0), 0u) << err;
    EXPECT_GT(err.size(), std::string("vpc: cannot open a window: \n").size()) << err;
    EXPECT_FALSE(m.ops->pump(m, 0)); // a monitor that never opened has nothing to pump
    m.ops->present(m);
    m.ops->close(m);
}

} // namespace
