// What the tests of a module started by the shell in the test's process share: the small font
// on the drive, the shell's routine table built, and presses, menu choices and keys queued on
// the board's clock one after the other from a start point.
#pragma once

#include "shell/taula.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/launch_fixture.h"

#include <cstdint>
#include <utility>

namespace shelltest {

// When the first press comes, and how far apart presses, menu choices and keys are.
constexpr uint64_t kStartMs = 500;
constexpr uint64_t kClickStepMs = 600;
constexpr uint64_t kChooseStepMs = 800;
constexpr uint64_t kKeyStepMs = 20;

class ModulePressTest : public LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        write_host_file("tiny.fnt", tiny_, sizeof tiny_);
        acfnt = bold;
        forchildren();
        restart();
    }
    void TearDown() override {
        taula_free();
        LaunchDeskTest::TearDown();
    }
    // The presses that follow start again at kStartMs from now.
    void restart() {
        start_clock();
        at_ = kStartMs;
    }
    void click(int x, int y, int button = 0) {
        queue_click(at_, x, y, button);
        at_ += kClickStepMs;
    }
    // A menu entry chosen once the menu looks at the pointer.
    void choose(std::pair<int, int> p) {
        queue_move(at_, p.first, p.second);
        queue_button(at_ + 400, 0, true);
        queue_button(at_ + 450, 0, false);
        at_ += kChooseStepMs;
    }
    // Entry i of a menu at (x00, y00).
    void choose(int x00, int y00, int i) { choose(menu_entry(x00, y00, i)); }
    void key(uint16_t code) {
        queue_key(at_, code);
        at_ += kKeyStepMs;
    }
    void type(const char* s) {
        for (; *s; ++s) key(static_cast<unsigned char>(*s));
    }

    uint64_t at_ = 0;
};

} // namespace shelltest
