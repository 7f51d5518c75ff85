// Video services: modes, the graphics plane, the text screen and its cursor.
#include "pc/video.h"
#include "pc/board.h"
#include "pc/internal.h"

#include <cstring>

namespace pc {

namespace {

void clear_text(Video& v) {
    for (int i = 0; i < kTextScreenBytes; i += 2) {
        v.text[i] = ' ';
        v.text[i + 1] = 0x07;
    }
}

} // namespace

uint8_t video_mode() {
    return board().video.mode;
}

bool video_set_mode(uint8_t mode) {
    if (mode != kModeGraphics && mode != kModeText) return false;
    Board& b = board();
    detail::BoardLock lock(b);
    Video& v = b.video;
    v.mode = mode;
    std::memset(v.plane, 0, sizeof v.plane);
    clear_text(v);
    v.cursor_row = 0;
    v.cursor_col = 0;
    v.cursor_shown = mode == kModeText ? 1 : 0;
    v.gc_write_mode = 0;
    v.gc_bit_mask = 0xFF;
    detail::mouse_fit_range(b);
    if (mode == kModeText) v.text_resets.fetch_add(1, std::memory_order_relaxed);
    v.changes.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint8_t* video_plane() {
    return board().video.plane;
}

uint8_t video_read_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenWidthPx || y >= kScreenHeightPx) return 0;
    return board().video.plane[y * kScreenWidthPx + x] & 0x0F;
}

void video_touch() {
    board().video.changes.fetch_add(1, std::memory_order_relaxed);
}

void video_gc(uint8_t write_mode, uint8_t bit_mask) {
    Video& v = board().video;
    v.gc_write_mode = write_mode;
    v.gc_bit_mask = bit_mask;
}

uint8_t* video_text() {
    return board().video.text;
}

void video_set_cursor(int row, int col) {
    Video& v = board().video;
    bool inside = row >= 0 && row < kTextRows && col >= 0 && col < kTextCols;
    v.cursor_shown = inside ? 1 : 0;
    if (inside) {
        v.cursor_row = static_cast<uint8_t>(row);
        v.cursor_col = static_cast<uint8_t>(col);
    }
    video_touch();
}

} // namespace pc
