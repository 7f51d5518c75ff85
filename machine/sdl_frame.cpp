// The window's picture without the window: fitting, mapping back, the pointer, the palette.
#include "machine/sdl_frame.h"

#include <algorithm>
#include <array>

namespace machine {

namespace {

constexpr uint8_t kColourMask = 0x0F;     // a pixel's colour bits; a set mask bit is colour 15
constexpr uint16_t kLeftmostBit = 0x8000; // the pointer's leftmost pixel
constexpr int kPaletteColours = 16;

// The driver's arrow: 'X' black outline, '.' white inside, ' ' the screen shows through.
constexpr const char* kArrowArt[kPointerSidePx] = {
    "X          ", //
    "XX         ", //
    "X.X        ", //
    "X..X       ", //
    "X...X      ", //
    "X....X     ", //
    "X.....X    ", //
    "X......X   ", //
    "X.......X  ", //
    "X........X ", //
    "X.....XXXXX", //
    "X..X..X    ", //
    "X.X X..X   ", //
    "XX  X..X   ", //
    "     X..X  ", //
    "      XX   ", //
};

// AND words then XOR words of the art above.
constexpr std::array<uint16_t, pc::kMouseShapeWords> arrow_masks() {
    std::array<uint16_t, pc::kMouseShapeWords> m{};
    for (int row = 0; row < kPointerSidePx; ++row) {
        uint16_t and_bits = 0xFFFF, xor_bits = 0;
        for (int col = 0; col < kPointerSidePx && kArrowArt[row][col]; ++col) {
            uint16_t bit = static_cast<uint16_t>(kLeftmostBit >> col);
            char c = kArrowArt[row][col];
            if (c == 'X' || c == '.') and_bits = static_cast<uint16_t>(and_bits & ~bit);
            if (c == '.') xor_bits = static_cast<uint16_t>(xor_bits | bit);
        }
        m[row] = and_bits;
        m[kPointerSidePx + row] = xor_bits;
    }
    return m;
}

constexpr std::array<uint16_t, pc::kMouseShapeWords> kArrowMasks = arrow_masks();

} // namespace

View view_fit(int out_w_px, int out_h_px, int pic_w_px, int pic_h_px) {
    View v;
    if (pic_w_px > 0 && pic_h_px > 0)
        v.scale = std::max(1, std::min(out_w_px / pic_w_px, out_h_px / pic_h_px));
    v.w_px = pic_w_px * v.scale;
    v.h_px = pic_h_px * v.scale;
    v.x_px = (out_w_px - v.w_px) / 2; // negative when the window is smaller than the picture
    v.y_px = (out_h_px - v.h_px) / 2;
    return v;
}

void view_to_board(const View& v, int pic_w_px, int pic_h_px, int board_w, int board_h,
                   int win_x_px, int win_y_px, int& x, int& y) {
    int scale = std::max(1, v.scale);
    // The picture pixel under the point, kept on the picture (the bands around it count as
    // its nearest edge).
    int px = std::clamp(win_x_px - v.x_px, 0, std::max(0, pic_w_px * scale - 1)) / scale;
    int py = std::clamp(win_y_px - v.y_px, 0, std::max(0, pic_h_px * scale - 1)) / scale;
    x = pic_w_px > 0 ? std::clamp(px * board_w / pic_w_px, 0, std::max(0, board_w - 1)) : 0;
    y = pic_h_px > 0 ? std::clamp(py * board_h / pic_h_px, 0, std::max(0, board_h - 1)) : 0;
}

const uint16_t* pointer_arrow_masks() {
    return kArrowMasks.data();
}

void pointer_draw(pc::Picture& pic, int x, int y, int hot_x, int hot_y, const uint16_t* masks) {
    if (!masks) return;
    const int left = x - hot_x, top = y - hot_y;
    for (int row = 0; row < kPointerSidePx; ++row) {
        int py = top + row;
        if (py < 0 || py >= pic.height_px) continue;
        uint16_t and_bits = masks[row], xor_bits = masks[kPointerSidePx + row];
        for (int col = 0; col < kPointerSidePx; ++col) {
            int px = left + col;
            if (px < 0 || px >= pic.width_px) continue;
            uint16_t bit = static_cast<uint16_t>(kLeftmostBit >> col);
            uint8_t& p = pic.pixels[size_t(py) * size_t(pic.width_px) + size_t(px)];
            if (!(and_bits & bit)) p = 0;
            if (xor_bits & bit) p ^= kColourMask;
        }
    }
}

void pointer_draw_driver(pc::Picture& pic, uint8_t mode, const pc::MouseDriver& mouse) {
    if (mode != pc::kModeGraphics || !mouse.installed || mouse.hide != 0) return;
    if (mouse.custom_shape)
        pointer_draw(pic, mouse.x, mouse.y, mouse.hot_x, mouse.hot_y, mouse.shape);
    else
        pointer_draw(pic, mouse.x, mouse.y, 0, 0, pointer_arrow_masks());
}

void picture_to_xrgb(const pc::Picture& pic, uint32_t* out, int pitch_px) {
    uint32_t rgb[kPaletteColours];
    for (int i = 0; i < kPaletteColours; ++i)
        rgb[i] = uint32_t(pc::kPalette[i][0]) << 16 | uint32_t(pc::kPalette[i][1]) << 8 |
                 pc::kPalette[i][2];
    for (int y = 0; y < pic.height_px; ++y) {
        const uint8_t* src = &pic.pixels[size_t(y) * size_t(pic.width_px)];
        uint32_t* dst = out + size_t(y) * size_t(pitch_px);
        for (int x = 0; x < pic.width_px; ++x) dst[x] = rgb[src[x] & kColourMask];
    }
}

} // namespace machine
