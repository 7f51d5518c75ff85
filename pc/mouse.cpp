// The mouse driver: the program's calls (reset, show, hide, state, move, press counts, shape)
// and the hardware side fed by the machine and the event queue.
#include "pc/mouse.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/internal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

constexpr int16_t kTextModeMaxY = 199; // the driver's virtual screen in 80x25 text mode

int16_t clamp16(int v, int lo, int hi) {
    return static_cast<int16_t>(std::clamp(v, lo, hi));
}

bool valid_button(int button) {
    return button >= 0 && button < kMouseButtons;
}

// The show/hide counter, read and written as one atomic word. A hide or show that leaves the
// pointer hidden changes nothing the machine shows, so it needs neither the board's lock nor
// a change mark: a drawing routine nested inside another's hide costs no lock.
std::atomic_ref<int16_t> hide_counter(MouseDriver& m) {
    return std::atomic_ref<int16_t>(m.hide);
}
static_assert(std::atomic_ref<int16_t>::is_always_lock_free);

// One hide taken while the pointer is already hidden (none at the counter's floor); false when
// the counter is 0 and the hide, which puts the pointer out of sight, must be taken under the
// lock.
bool hide_while_hidden(std::atomic_ref<int16_t> hide) {
    int16_t h = hide.load(std::memory_order_relaxed);
    while (h < 0) {
        if (h == INT16_MIN) return true;
        if (hide.compare_exchange_weak(h, static_cast<int16_t>(h - 1), std::memory_order_relaxed))
            return true;
    }
    return false;
}

// One hide undone when the pointer stays hidden after it (the counter below -1); false when
// the show may bring the pointer into sight and must be taken under the lock.
bool show_while_hidden(std::atomic_ref<int16_t> hide) {
    int16_t h = hide.load(std::memory_order_relaxed);
    while (h < -1) {
        if (hide.compare_exchange_weak(h, static_cast<int16_t>(h + 1), std::memory_order_relaxed))
            return true;
    }
    return false;
}

// Records the pointer as it is now for the console's program (a move, a button's change or
// a wheel step): in text mode only (in graphics the shell reads the driver). A move right after
// a move replaces it (moves run together); a full ring drops its oldest change.
void console_mouse_push_locked(Board& b, bool moved, int8_t wheel) {
    if (b.video.mode != kModeText) return;
    ConsoleMouse& m = b.con_mouse;
    detail::ring_mend(m.ev, m.head, m.count);
    const ConsoleMouseEvent ev{b.mouse.x,      b.mouse.y, b.mouse.buttons, wheel, b.kbd.shift,
                               uint8_t{moved}, 0};
    if (m.count > 0 && moved) {
        ConsoleMouseEvent& last = m.ev[(m.head + m.count - 1) % kConsoleMouseEvents];
        if (last.moved && last.buttons == ev.buttons) {
            last = ev;
            return;
        }
    }
    if (m.count == kConsoleMouseEvents) {
        m.head = static_cast<uint16_t>((m.head + 1) % kConsoleMouseEvents);
        --m.count;
    }
    m.ev[(m.head + m.count++) % kConsoleMouseEvents] = ev;
}

} // namespace

namespace detail {

void mouse_fit_range(Board& b) {
    MouseDriver& m = b.mouse;
    m.min_x = 0;
    m.min_y = 0;
    m.max_x = kScreenWidthPx - 1;
    m.max_y = b.video.mode == kModeGraphics ? kScreenHeightPx - 1 : kTextModeMaxY;
    m.x = clamp16(m.x, m.min_x, m.max_x);
    m.y = clamp16(m.y, m.min_y, m.max_y);
}

} // namespace detail

uint16_t mouse_reset() {
    Board& b = board();
    // The reset ends this thread's bracket: what it held goes out, its hides are void.
    detail::bracket_publish();
    detail::bracket_reset();
    detail::BoardLock lock(b);
    MouseDriver& m = b.mouse;
    if (!m.installed) return 0;
    detail::mouse_fit_range(b);
    m.x = static_cast<int16_t>((m.min_x + m.max_x + 1) / 2);
    m.y = static_cast<int16_t>((m.min_y + m.max_y + 1) / 2);
    hide_counter(m).store(-1, std::memory_order_relaxed);
    std::memset(m.presses, 0, sizeof m.presses);
    m.latched = 0;
    m.custom_shape = 0;
    m.hot_x = m.hot_y = 0;
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
    return 0xFFFF;
}

void mouse_show() {
    Board& b = board();
    if (!b.mouse.installed) return;
    detail::Bracket& br = detail::t_bracket;
    if (br.local_hides > 0) { // a nested show: the board's counter never saw its hide
        --br.local_hides;
        --br.depth;
        return;
    }
    if (br.depth > 0 && --br.depth == 0) detail::bracket_publish(); // the bracket closes
    std::atomic_ref<int16_t> hide = hide_counter(b.mouse);
    if (show_while_hidden(hide)) return;
    detail::BoardLock lock(b);
    int16_t h = hide.load(std::memory_order_relaxed);
    while (h < 0 && !hide.compare_exchange_weak(h, static_cast<int16_t>(h + 1))) {
    }
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
}

void mouse_hide() {
    Board& b = board();
    if (!b.mouse.installed) return;
    detail::Bracket& br = detail::t_bracket;
    if (br.depth > 0) { // nested inside this thread's own hide: the pointer stays hidden
        // At the counter's floor a hide changes nothing, and no show has it to undo.
        if (hide_counter(b.mouse).load(std::memory_order_relaxed) - br.local_hides > INT16_MIN) {
            ++br.depth;
            ++br.local_hides;
        }
        return;
    }
    detail::bracket_hooks();
    br.depth = 1; // the outermost hide: a bracket opens
    std::atomic_ref<int16_t> hide = hide_counter(b.mouse);
    if (hide_while_hidden(hide)) return;
    detail::BoardLock lock(b);
    int16_t h = hide.load(std::memory_order_relaxed);
    while (h > INT16_MIN && !hide.compare_exchange_weak(h, static_cast<int16_t>(h - 1))) {
    }
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
}

void mouse_state(int16_t& buttons, int16_t& x, int16_t& y) {
    clock_poll();
    Board& b = board();
    if (!b.mouse.installed) {
        buttons = x = y = 0;
        return;
    }
    detail::BoardLock lock(b);
    // A press is reported down by the first read after it even when its release came before
    // that read, so a quick click is never missed by a loop that samples the buttons.
    buttons = static_cast<int16_t>(b.mouse.buttons | b.mouse.latched);
    b.mouse.latched = 0;
    x = b.mouse.x;
    y = b.mouse.y;
}

void mouse_set_pos(int x, int y) {
    Board& b = board();
    if (!b.mouse.installed) return;
    detail::BoardLock lock(b);
    b.mouse.x = clamp16(x, b.mouse.min_x, b.mouse.max_x);
    b.mouse.y = clamp16(y, b.mouse.min_y, b.mouse.max_y);
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
    // A program that moves the pointer itself (a glide, a warp) is at work, not waiting.
    detail::clock_busy_locked(b);
}

uint16_t mouse_presses(int button) {
    Board& b = board();
    if (!b.mouse.installed || !valid_button(button)) return 0;
    detail::BoardLock lock(b);
    uint16_t n = b.mouse.presses[button];
    b.mouse.presses[button] = 0;
    // The presses counted here have been seen: a later status read must not report them again.
    b.mouse.latched = static_cast<uint16_t>(b.mouse.latched & ~(1u << button));
    return n;
}

void mouse_set_shape(int hot_x, int hot_y, const uint16_t* masks) {
    Board& b = board();
    if (!b.mouse.installed || !masks) return;
    detail::BoardLock lock(b);
    b.mouse.hot_x = static_cast<int16_t>(hot_x);
    b.mouse.hot_y = static_cast<int16_t>(hot_y);
    std::memcpy(b.mouse.shape, masks, sizeof b.mouse.shape);
    b.mouse.custom_shape = 1;
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
}

int16_t mouse_hide_count() {
    const int h = hide_counter(board().mouse).load(std::memory_order_relaxed);
    return static_cast<int16_t>(std::max<int>(INT16_MIN, h - detail::t_bracket.local_hides));
}

bool mouse_visible() {
    MouseDriver& m = board().mouse;
    return m.installed && hide_counter(m).load(std::memory_order_relaxed) == 0;
}

void mouse_hw_move(int x, int y) {
    Board& b = board();
    detail::BoardLock lock(b);
    detail::mouse_hw_move_locked(b, x, y);
}

void mouse_hw_button(int button, bool down) {
    Board& b = board();
    detail::BoardLock lock(b);
    detail::mouse_hw_button_locked(b, button, down);
}

void mouse_hw_wheel(int steps) {
    Board& b = board();
    detail::BoardLock lock(b);
    const int dir = steps > 0 ? 1 : -1;
    for (int i = 0; i < std::min(std::abs(steps), kConsoleMouseEvents); ++i)
        console_mouse_push_locked(b, false, static_cast<int8_t>(dir));
    if (steps != 0) detail::input_signal(b);
}

size_t console_mouse_take(ConsoleMouseEvent* out, size_t max) {
    if (!out || max == 0) return 0;
    Board& b = board();
    detail::BoardLock lock(b);
    return detail::ring_take(b.con_mouse.ev, b.con_mouse.head, b.con_mouse.count, out, max);
}

namespace detail {

void mouse_hw_move_locked(Board& b, int x, int y) {
    b.mouse.x = clamp16(x, b.mouse.min_x, b.mouse.max_x);
    b.mouse.y = clamp16(y, b.mouse.min_y, b.mouse.max_y);
    b.video.changes.fetch_add(1, std::memory_order_relaxed);
    console_mouse_push_locked(b, true, 0);
    input_signal(b);
}

void mouse_hw_button_locked(Board& b, int button, bool down) {
    if (!valid_button(button)) return;
    uint16_t bit = static_cast<uint16_t>(1u << button);
    if (down && !(b.mouse.buttons & bit)) {
        if (b.mouse.presses[button] < UINT16_MAX) ++b.mouse.presses[button];
        b.mouse.latched = static_cast<uint16_t>(b.mouse.latched | bit);
    }
    b.mouse.buttons =
        static_cast<uint16_t>(down ? (b.mouse.buttons | bit) : (b.mouse.buttons & ~bit));
    console_mouse_push_locked(b, false, 0);
    input_signal(b);
}

} // namespace detail

} // namespace pc
