// The pointer's hide bracket of a thread: how deep it is, the nested hides the board's counter
// has not been given, and the change marks held back until the bracket closes; handing them
// to the board when the program forks, ends or closes the board.
#include "pc/board.h"
#include "pc/internal.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <pthread.h>

namespace pc::detail {

namespace {

// A forked child starts outside any bracket and holds nothing: the parent has handed its own
// over just before the fork.
void fork_prepare() {
    if (board_present()) bracket_hand_over();
}

void fork_child() {
    bracket_reset();
}

void at_exit() {
    if (board_present()) bracket_hand_over();
}

} // namespace

void bracket_publish_held() {
    Video& v = board().video;
    for (int i = 0; i < kDirtyRowWords; ++i) {
        if (t_bracket.rows[i] != 0)
            v.dirty_rows[i].fetch_or(t_bracket.rows[i], std::memory_order_release);
        t_bracket.rows[i] = 0;
    }
    t_bracket.held = 0;
    v.changes.fetch_add(1, std::memory_order_release);
}

void bracket_hand_over() {
    bracket_publish();
    if (t_bracket.local_hides > 0) {
        std::atomic_ref<int16_t> hide(board().mouse.hide);
        int16_t h = hide.load(std::memory_order_relaxed);
        int16_t want;
        do {
            want = static_cast<int16_t>(std::max<int>(INT16_MIN, h - t_bracket.local_hides));
        } while (!hide.compare_exchange_weak(h, want, std::memory_order_relaxed));
        t_bracket.local_hides = 0; // the depth stays: its shows now go to the board
    }
}

void bracket_reset() {
    t_bracket = Bracket{};
}

void bracket_hooks() {
    [[maybe_unused]] static const bool registered =
        pthread_atfork(fork_prepare, nullptr, fork_child) == 0 && std::atexit(at_exit) == 0;
}

} // namespace pc::detail
