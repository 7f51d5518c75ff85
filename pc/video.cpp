// Video services: modes, the graphics plane, the text screen and its cursor.
#include "pc/video.h"
#include "pc/board.h"
#include "pc/console.h"
#include "pc/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace pc {

namespace {

constexpr size_t kProcStatBytes = 1024; // the start of /proc/self/stat, past the tty field

constexpr int kRowsPerWord = 32; // rows of the plane a word of the dirty record holds

// Marks rows from..to (both on the screen, from <= to) as drawn. Release: a monitor that takes
// the marks sees the pixels drawn before them.
void mark_rows(Video& v, int from, int to) {
    for (int word = from / kRowsPerWord; word <= to / kRowsPerWord; ++word)
        v.dirty_rows[word].fetch_or(detail::row_bits(word, from, to), std::memory_order_release);
}

// Rows from..to drawn by this thread: held back inside its hide bracket (published when the
// bracket closes or the thread waits), marked on the board at once outside it.
void touch_rows(int from, int to) {
    if (detail::t_bracket.depth > 0) {
        detail::bracket_hold(from, to);
        return;
    }
    Video& v = board().video;
    mark_rows(v, from, to);
    v.changes.fetch_add(1, std::memory_order_release);
}

void clear_text(Video& v) {
    for (int i = 0; i < kTextScreenBytes; i += 2) {
        v.text[i] = ' ';
        v.text[i + 1] = 0x07;
    }
}

// The device number of this process's controlling terminal (the tty_nr of /proc/self/stat),
// 0 when it has none. /dev/tty itself cannot tell it: its own number is that of /dev/tty.
uint64_t controlling_tty() {
    FILE* f = std::fopen("/proc/self/stat", "re");
    if (!f) return 0;
    char line[kProcStatBytes] = {};
    const size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = 0;
    const char* after_name = std::strrchr(line, ')'); // the name may hold blanks and brackets
    long tty_nr = 0;
    if (!after_name || std::sscanf(after_name + 1, " %*c %*d %*d %*d %ld", &tty_nr) != 1) return 0;
    const auto nr = static_cast<unsigned long>(tty_nr);
    return makedev((nr >> 8) & 0xFFF, (nr & 0xFF) | ((nr >> 12) & 0xFFF00));
}

// Tells the machine's terminal that text mode was set, in band: when this process's terminal
// is the machine's console, the reset mark goes to it after what stdio still holds, so that
// the terminal starts afresh after the output before the mode set and before the output after
// it. False when the process has no such terminal (the caller then bumps text_resets, which
// the machine looks at between reads).
bool mark_console_reset(uint64_t console_rdev) {
    if (console_rdev == 0 || controlling_tty() != console_rdev) return false;
    const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    size_t done = 0;
    while (done < kConsoleResetMarkBytes) {
        const ssize_t n = write(fd, kConsoleResetMark + done, kConsoleResetMarkBytes - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(fd);
    return done == kConsoleResetMarkBytes;
}

} // namespace

uint8_t video_mode() {
    return board().video.mode;
}

bool video_set_mode(uint8_t mode) {
    if (mode != kModeGraphics && mode != kModeText) return false;
    Board& b = board();
    {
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
        mark_rows(v, 0, kScreenHeightPx - 1);
        v.changes.fetch_add(1, std::memory_order_release);
    }
    if (mode == kModeText && !mark_console_reset(b.console_rdev))
        b.video.text_resets.fetch_add(1, std::memory_order_relaxed);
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
    touch_rows(0, kScreenHeightPx - 1);
}

void video_touch_rect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int64_t x2 = int64_t{x} + w - 1, y2 = int64_t{y} + h - 1;
    if (x2 < 0 || y2 < 0 || x >= kScreenWidthPx || y >= kScreenHeightPx) return;
    touch_rows(std::max(y, 0), static_cast<int>(std::min<int64_t>(y2, kScreenHeightPx - 1)));
}

bool video_take_dirty(uint32_t (&rows)[kDirtyRowWords]) {
    detail::bracket_publish(); // a taker in this thread sees its own drawing
    Video& v = board().video;
    uint32_t any = 0;
    for (int i = 0; i < kDirtyRowWords; ++i) {
        rows[i] = v.dirty_rows[i].exchange(0, std::memory_order_acquire);
        any |= rows[i];
    }
    return any != 0;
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
