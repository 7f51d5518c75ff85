// The window's picture without a window: whole-number scaling and centring, window points
// back to the mouse driver's coordinates, the driver's pointer over the picture, the palette;
// and a monitor that cannot open a window says so.
#include "machine/monitor.h"
#include "machine/sdl_frame.h"

#include "pc/board.h"
#include "pc/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The literal cases below rely on the screen being 640 by 480, so a change of either constant
// moves the expected scales, offsets and corner points.
constexpr int kW = pc::kScreenWidthPx, kH = pc::kScreenHeightPx;
// A text picture has 400 lines while the driver's text screen in these cases has 200, so a picture
// line is halved to get the driver's y.
constexpr int kTextH = 400;
// The ground must differ from 0 and 15, the colours a pointer draws, and from its own inverse, 1 ^
// 15 = 14. Otherwise a drawn pixel could not be told from an untouched one.
constexpr uint8_t kGround = 1;

TEST(WindowFrame, FitsTheLargestWholeScaleCentred) {
    // The scale is the smaller of the two whole quotients, never below 1, and half of what is left
    // over becomes the offset. For 1920x1080 the quotients are 3 and 2, so the scale is 2 and the
    // offsets are (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. An odd remainder rounds down:
    // 1279 - 640 = 639 gives 319.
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
        // No case expects -1, so a result that was never written fails the comparison.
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
    // There is no range check: x and y must lie inside the picture, or the index reaches another
    // row or leaves the vector.
    return pic.pixels[size_t(y) * size_t(pic.width_px) + size_t(x)];
}

// Pixels that are no longer the ground colour, outside the square of side 16 at (x, y).
int changed_outside(const pc::Picture& pic, int x, int y) {
    // A square placed wholly off the picture, as with (-100, -100), excludes nothing, so the count
    // then covers every changed pixel.
    int n = 0;
    for (int py = 0; py < pic.height_px; ++py)
        for (int px = 0; px < pic.width_px; ++px)
            if (at(pic, px, py) != kGround && !(px >= x && px < x + machine::kPointerSidePx &&
                                                py >= y && py < y + machine::kPointerSidePx))
                ++n;
    return n;
}

pc::MouseDriver shown_mouse(int x, int y) {
    // Value initialisation zeroes the remaining fields, so custom_shape is 0 and the built-in
    // arrow is drawn unless a test sets a shape. A hide of 0 means shown; the tests use -1 for
    // hidden.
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
    // The comma joins both sums into the single loop body. The bounds are loose on purpose of
    // form: they need a filled arrow with an outline, not an exact pixel count.
    for (uint8_t p : pic.pixels) white += p == 15, black += p == 0;
    EXPECT_GT(white, 30);
    EXPECT_GT(black, 30);
}

TEST(WindowFrame, ACustomShapeIsAndedThenXoredAtItsHotSpot) {
    pc::MouseDriver m = shown_mouse(300, 200);
    m.custom_shape = 1;
    m.hot_x = 8;
    m.hot_y = 4;
    // The first 16 words are the AND mask and the next 16 the XOR mask, one word per row, with the
    // high bit at the left. Row 9 has AND 0xFFFF and XOR 0xFF00, so its left eight pixels become 1
    // ^ 15 = 14 and its right eight stay 1.
    for (int row = 0; row < 16; ++row) {
        m.shape[row] = row < 8 ? 0x0000 : 0xFFFF;      // top half: AND clears to black
        m.shape[16 + row] = row % 2 ? 0xFF00 : 0x0000; // odd rows: XOR the left half
    }
    pc::Picture pic = ground_picture();
    machine::pointer_draw_driver(pic, pc::kModeGraphics, m);
    // The hot spot, not the corner, sits on the pointer position, so the square starts at (292,
    // 196).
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
    // This driver keeps hide at 0, so the installed flag alone has to stop the drawing.
    pc::MouseDriver absent = shown_mouse(100, 100);
    absent.installed = 0;
    pc::Picture pic = ground_picture();
    machine::pointer_draw_driver(pic, pc::kModeGraphics, hidden);
    machine::pointer_draw_driver(pic, pc::kModeGraphics, absent);
    EXPECT_EQ(changed_outside(pic, -100, -100), 0);
    pc::Picture text = ground_picture(kTextH);
    // The mouse is installed and shown here, which leaves the text mode as the only reason to draw
    // nothing.
    machine::pointer_draw_driver(text, pc::kModeText, shown_mouse(100, 100));
    EXPECT_EQ(changed_outside(text, -100, -100), 0);
}

TEST(WindowFrame, APointerAtTheEdgesIsCutNotOverrun) {
    const uint16_t solid[pc::kMouseShapeWords] = {}; // AND 0, XOR 0: a black square
    // The expected count is the area of the 16x16 square left on the screen. At (635, 470) columns
    // 635 to 639 and rows 470 to 479 remain, 5 * 10. At x = -5 the square spans -5 to 10, leaving
    // 11 columns. The hot spot of -32768 puts the left edge at 100 + 32768 = 32868, past the range
    // of int16_t, so the corner has to be worked out in a wider type.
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
    // The pitch counts pixels, not bytes, and is wider than the picture: the second row starts at
    // index 6, and the two pixels after each row must keep their old value.
    const int pitch = 6;
    std::vector<uint32_t> out(size_t(pitch) * 2, 0xDEADBEEF);
    machine::picture_to_xrgb(pic, out.data(), pitch);
    // Red is in bits 16 to 23 and blue in the lowest byte, with the top byte zero. The last pixel,
    // 0x1C, is looked up by its low nibble as colour 12, giving 0xFF5555.
    const std::vector<uint32_t> want = {0x000000,   0xAA0000,   0xFFFF55,   0xFFFFFF,
                                        0xDEADBEEF, 0xDEADBEEF, 0x0000AA,   0xAAAAAA,
                                        0x555555,   0xFF5555,   0xDEADBEEF, 0xDEADBEEF};
    EXPECT_EQ(out, want);
}

// Its top byte is not zero, unlike that of the palette's pixels, so an untouched pixel cannot pass
// for a drawn one.
constexpr uint32_t kUnwritten = 0xDEADBEEF;

// A picture of every colour in an irregular pattern, some pixels with a stray high nibble.
pc::Picture busy_picture(int w, int h) {
    pc::Picture pic;
    pic.width_px = w;
    pic.height_px = h;
    pic.pixels.resize(size_t(w) * size_t(h));
    // The i / 13 term shifts the sequence as it goes, so misplaced rows or columns are likely to
    // show. For i = 15, (105 + 1) % 16 = 10, and the multiple of 5 adds 0x30: the byte is 0x3A but
    // the colour must be 10.
    for (size_t i = 0; i < pic.pixels.size(); ++i)
        pic.pixels[i] = uint8_t((i * 7 + i / 13) % 16 | (i % 5 == 0 ? 0x30 : 0));
    return pic;
}

// What a window of out_w x out_h shows of the picture at the view, pixel by pixel.
std::vector<uint32_t> expected_window(const pc::Picture& pic, const machine::View& v, int out_w,
                                      int out_h) {
    const machine::PixelTable table = machine::pixel_table_xrgb();
    // This works from each window pixel back to the picture, giving a result to compare against
    // that does not depend on how rectangles are converted.
    std::vector<uint32_t> out(size_t(out_w) * size_t(out_h), kUnwritten);
    for (int wy = 0; wy < out_h; ++wy)
        for (int wx = 0; wx < out_w; ++wx) {
            const int dx = wx - v.x_px, dy = wy - v.y_px;
            // Negative distances have to be rejected before the division, which truncates towards
            // zero: -1 / 2 is 0 and would smear the first column into the band.
            if (dx < 0 || dy < 0 || dx >= v.w_px || dy >= v.h_px) continue;
            const int px = dx / v.scale, py = dy / v.scale;
            // a picture pixel that the window cuts is not drawn
            if (v.x_px + px * v.scale < 0 || v.x_px + (px + 1) * v.scale > out_w) continue;
            if (v.y_px + py * v.scale < 0 || v.y_px + (py + 1) * v.scale > out_h) continue;
            out[size_t(wy) * size_t(out_w) + size_t(wx)] =
                table[pic.pixels[size_t(py) * size_t(pic.width_px) + size_t(px)] & 0x0F];
        }
    return out;
}

TEST(WindowFrame, RectanglesConvertedPieceByPieceGiveTheWholePicture) {
    // The centred case leaves odd remainders, 231 - 200 = 31 and 131 - 120 = 11, so its bands are
    // uneven. The smaller window has a negative offset, so the picture is cut on opposite sides.
    struct {
        const char* name;
        int out_w, out_h, pic_w, pic_h;
    } const cases[] = {
        {"scale 1", 100, 60, 100, 60},
        {"scale 2 centred", 231, 131, 100, 60},
        {"scale 3", 300, 180, 100, 60},
        {"bands above and below", 200, 120, 100, 50},
        {"a window smaller than the picture", 91, 55, 100, 60},
    };
    const machine::PixelTable table = machine::pixel_table_xrgb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pc::Picture pic = busy_picture(c.pic_w, c.pic_h);
        const machine::View v = machine::view_fit(c.out_w, c.out_h, c.pic_w, c.pic_h);
        const std::vector<uint32_t> want = expected_window(pic, v, c.out_w, c.out_h);
        std::vector<uint32_t> whole(want.size(), kUnwritten);
        // The first out_w is the pitch of the buffer; the last two arguments are the window's
        // limits.
        machine::picture_rect_to_pixels(pic, machine::Rect{0, 0, c.pic_w, c.pic_h}, v, table,
                                        whole.data(), c.out_w, c.out_w, c.out_h);
        EXPECT_EQ(whole, want);
        // Tiles of odd sizes, some reaching past the picture, cover it as bands and squares do.
        const int xs[] = {-20, 0, 13, 29, 50, 67, c.pic_w + 50};
        // Neighbouring edges bound a tile, so the tiles meet without overlap. The first row and
        // column lie wholly outside the picture, the row from 30 to 31 is one line high, and the
        // last ones run past the far edges.
        const int ys[] = {-5, 0, 7, 30, 31, 45, c.pic_h + 9};
        std::vector<uint32_t> tiled(want.size(), kUnwritten);
        for (size_t i = 0; i + 1 < std::size(xs); ++i)
            for (size_t j = 0; j + 1 < std::size(ys); ++j) {
                const machine::Rect r{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // A fresh buffer for each tile shows what that tile alone wrote; the tiled buffer
                // gathers them all and could hide a stray write under a later tile.
                std::vector<uint32_t> one(want.size(), kUnwritten);
                machine::picture_rect_to_pixels(pic, r, v, table, one.data(), c.out_w, c.out_w,
                                                c.out_h);
                machine::picture_rect_to_pixels(pic, r, v, table, tiled.data(), c.out_w, c.out_w,
                                                c.out_h);
                // A tile writes only inside the window rectangle said to be sent for it.
                const machine::Rect sent =
                    machine::view_rect(v, r, c.pic_w, c.pic_h, c.out_w, c.out_h);
                for (int wy = 0; wy < c.out_h; ++wy)
                    for (int wx = 0; wx < c.out_w; ++wx) {
                        const bool inside = wx >= sent.x && wx < sent.x + sent.w && wy >= sent.y &&
                                            wy < sent.y + sent.h;
                        const size_t at = size_t(wy) * size_t(c.out_w) + size_t(wx);
                        // This holds in both directions: inside the sent rectangle nothing may be
                        // missing, outside it nothing may be touched. A failed ASSERT leaves the
                        // test at once, so a bad tile does not report thousands of pixels.
                        ASSERT_EQ(one[at], inside ? want[at] : kUnwritten) << wx << "," << wy;
                    }
            }
        EXPECT_EQ(tiled, want);
    }
}

TEST(WindowFrame, ThePointerSquareHoldsEveryPixelThePointerChanges) {
    uint16_t shape[pc::kMouseShapeWords] = {};
    // With AND 0 and XOR 1 each pixel of the custom shape turns white, so it changes its whole
    // square and any pixel left out of the rectangle is noticed.
    for (int i = 0; i < machine::kPointerSidePx; ++i) shape[machine::kPointerSidePx + i] = 0xFFFF;
    // The wanted rectangle is already cut to the picture. At (630, 475) only 640 - 630 = 10
    // columns and 480 - 475 = 5 rows remain. At (3, 2) with hot spot (8, 8) the corner is (-5,
    // -6), leaving 11 by 10 from the origin. A shape wholly outside gives all zeros, position
    // included.
    struct {
        const char* name;
        int x, y, hot_x, hot_y;
        bool custom;
        machine::Rect want;
    } const cases[] = {
        {"the arrow", 200, 100, 0, 0, false, {200, 100, 16, 16}},
        {"the arrow at the corner", 630, 475, 0, 0, false, {630, 475, 10, 5}},
        {"a shape with a hot spot", 8, 8, 8, 8, true, {0, 0, 16, 16}},
        {"a shape cut at the top left", 3, 2, 8, 8, true, {0, 0, 11, 10}},
        {"a shape wholly off the screen", 100, 100, -32768, 32767, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc::MouseDriver m = shown_mouse(c.x, c.y);
        if (c.custom) {
            m.custom_shape = 1;
            m.hot_x = int16_t(c.hot_x);
            m.hot_y = int16_t(c.hot_y);
            std::copy(std::begin(shape), std::end(shape), m.shape);
        }
        pc::Picture pic = ground_picture();
        const machine::Rect sq = machine::pointer_square(pic, pc::kModeGraphics, m);
        EXPECT_EQ(sq.x, c.want.x);
        EXPECT_EQ(sq.y, c.want.y);
        EXPECT_EQ(sq.w, c.want.w);
        EXPECT_EQ(sq.h, c.want.h);
        machine::pointer_draw_driver(pic, pc::kModeGraphics, m);
        // Only containment is checked: the arrow leaves some pixels of its square unchanged, so
        // the reverse would not hold.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pic.pixels[size_t(y) * kW + size_t(x)] != kGround) {
                    ASSERT_TRUE(x >= sq.x && x < sq.x + sq.w && y >= sq.y && y < sq.y + sq.h)
                        << x << "," << y;
                }
    }
    pc::MouseDriver hidden = shown_mouse(200, 100);
    hidden.hide = -1;
    pc::Picture pic = ground_picture();
    // A width of 0 is how the square says that no pointer is drawn, for a hidden one and for text
    // mode alike.
    EXPECT_EQ(machine::pointer_square(pic, pc::kModeGraphics, hidden).w, 0);
    EXPECT_EQ(machine::pointer_square(pic, pc::kModeText, shown_mouse(200, 100)).w, 0);
}

TEST(WindowMonitor, NoDisplayIsAClearRefusal) {
    // The environment is set before the monitor is opened, so that SDL is held to X11 with no
    // display named. The changes last for the rest of the process, so tests run after this one
    // inherit them.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    machine::Monitor m = machine::monitor_sdl();
    ::testing::internal::CaptureStderr();
    bool opened = m.ops->open(m);
    // The capture ends here, before the expectations, so their own output is not swallowed.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(err.rfind("vpc: cannot open a window: ", 0), 0u) << err;
    // The message must be longer than the prefix and its newline, so an empty reason fails.
    EXPECT_GT(err.size(), std::string("vpc: cannot open a window: \n").size()) << err;
    EXPECT_FALSE(m.ops->pump(m, 0)); // a monitor that never opened has nothing to pump
    // Neither call gives a result to check; both must simply return after the failed open.
    m.ops->present(m);
    m.ops->close(m);
}

} // namespace
