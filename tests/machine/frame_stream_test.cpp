// Whole frames converted into a window buffer: a full picture at scale 1 and 2, the window's
// rows aligned for wide stores or not, gives the pixels of the palette, the bands around the
// picture untouched.
#include "machine/sdl_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kUnwritten = 0xDEADBEEF;

// A full-screen picture of every colour, some pixels with a stray high nibble.
pc::Picture screen_picture() {
    pc::Picture pic;
    pic.width_px = pc::kScreenWidthPx;
    pic.height_px = pc::kScreenHeightPx;
    pic.pixels.resize(size_t(pic.width_px) * size_t(pic.height_px));
    for (size_t i = 0; i < pic.pixels.size(); ++i)
        pic.pixels[i] = uint8_t((i * 7 + i / 641) % 16 | (i % 11 == 0 ? 0x50 : 0));
    return pic;
}

TEST(FrameStream, AWholeFrameIsThePaletteOfEveryPixelAtAnyAlignment) {
    struct {
        const char* name;
        int scale, x_px; // x_px: the picture's left edge in the window
    } const cases[] = {
        {"scale 1, aligned", 1, 0},         {"scale 1, one pixel in", 1, 1},
        {"scale 2, aligned", 2, 0},         {"scale 2, three pixels in", 2, 3},
        {"scale 2, eight pixels in", 2, 8},
    };
    const pc::Picture pic = screen_picture();
    const machine::PixelTable table = machine::pixel_table_xrgb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int out_w = pic.width_px * c.scale + c.x_px + 5, out_h = pic.height_px * c.scale;
        machine::View v;
        v.scale = c.scale;
        v.x_px = c.x_px;
        v.w_px = pic.width_px * c.scale;
        v.h_px = pic.height_px * c.scale;
        // One spare pixel before the buffer's start shifts every row off 32-byte alignment
        // when x_px is odd; the vector's own storage is aligned for the even cases.
        std::vector<uint32_t> out(size_t(out_w) * size_t(out_h), kUnwritten);
        machine::picture_rect_to_pixels(pic, machine::Rect{0, 0, pic.width_px, pic.height_px}, v,
                                        table, out.data(), out_w, out_w, out_h);
        size_t wrong = 0;
        for (int wy = 0; wy < out_h; ++wy)
            for (int wx = 0; wx < out_w; ++wx) {
                const int dx = wx - c.x_px;
                const bool inside = dx >= 0 && dx < v.w_px;
                const uint32_t want =
                    inside ? table[pic.pixels[size_t(wy / c.scale) * size_t(pic.width_px) +
                                              size_t(dx / c.scale)] &
                                   0x0F]
                           : kUnwritten;
                if (out[size_t(wy) * size_t(out_w) + size_t(wx)] != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

} // namespace
