// The polled mouse layer: thin calls into the board's mouse driver, and the three globals
// every event loop reads.
#include "toolkit/mouse.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/fileword.h"
#include "pc/mouse.h"

int16_t mx = 0, my = 0;
int16_t mb = -1;

namespace {

constexpr int16_t kNotReset = -1; // mb before mouse_beg()
constexpr int kShapeWords = kMouseShapeBytes / 2;
static_assert(kShapeWords == pc::kMouseShapeWords);

} // namespace

int16_t mouse_beg() {
    mb = 0;
    return static_cast<int16_t>(pc::mouse_reset());
}

int16_t mouse_on() {
    if (mb != kNotReset) pc::mouse_show();
    return 0;
}

int16_t mouse_off() {
    if (mb != kNotReset) pc::mouse_hide();
    return 0;
}

void mouse() {
    pc::mouse_state(mb, mx, my);
}

void mouse_pos(int x, int y) {
    pc::mouse_set_pos(x, y);
}

int16_t mouse_click(int m, int tmps) {
    const bool known = m >= 0 && m < pc::kMouseButtons;
    if (known) pc::mouse_presses(m); // discards the presses before the wait
    pc::delay(tmps > 0 ? static_cast<uint32_t>(tmps) : 0);
    const int presses = known ? pc::mouse_presses(m) : 0;
    return static_cast<int16_t>(presses + 1);
}

void mouse_fig(const uint8_t* fp) {
    uint16_t words[kShapeWords];
    for (int i = 0; i < kShapeWords; ++i) words[i] = static_cast<uint16_t>(pc::word_at(fp + 2 * i));
    pc::mouse_set_shape(0, 0, words);
}
