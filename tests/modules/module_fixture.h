// What the tests of the modules share: the plane's pixels read and counted, a module built by the
// build copied into the shell's directory under its DOS name with the small font beside it, the
// routine table made, presses, menu choices and keys queued one after the other on the board's
// clock, and the module run by the shell's exec_vlm in the test's own process on a plane of
// kBackground.
#pragma once

#include "pc/video.h"
#include "shell/module.h"
#include "shell/taula.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace shelltest {

// When the first press comes after restart(), and how far apart presses, menu choices and keys
// are.
constexpr uint64_t kModuleStartMs = 500;
constexpr uint64_t kModuleClickStepMs = 600;
constexpr uint64_t kModuleChooseStepMs = 800;
constexpr uint64_t kModuleKeyStepMs = 20;
// How long after the module's end the events still due are delivered (the release of the
// press that ended it).
constexpr uint32_t kModuleSettleMs = 50;

// The plane's pixel at (x, y).
inline uint8_t at(int x, int y) {
    return pc::video_plane()[y * pc::kScreenWidthPx + x];
}

// Pixels of colour c in x1..x2 x y1..y2.
inline int count(int x1, int y1, int x2, int y2, uint8_t c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += at(x, y) == c;
    return n;
}

class ModuleTest : public LaunchDeskTest {
  protected:
    // Puts the module file built at dos_name, the small font and the desktop objs in place and
    // makes the table.
    void set_up_module(const char* built, const char* dos_name, const std::vector<OBJECTE>& objs) {
        module_ = dos_name;
        std::filesystem::copy_file(built, dos_name);
        write_host_file("tiny.fnt", tiny_, sizeof tiny_);
        put_objects(objs);
        acfnt = bold;
        forchildren();
        restart();
    }
    void TearDown() override {
        taula_free();
        LaunchDeskTest::TearDown();
    }
    // The presses that follow start again at kModuleStartMs from now.
    void restart() {
        start_clock();
        at_ = kModuleStartMs;
    }
    // button: 0 left, 1 right, 2 middle.
    void click(int x, int y, int button = 0) {
        queue_click(at_, x, y, button);
        at_ += kModuleClickStepMs;
    }
    // A menu entry chosen once the menu looks at the pointer.
    void choose(std::pair<int, int> p) {
        queue_move(at_, p.first, p.second);
        queue_button(at_ + 400, 0, true);
        queue_button(at_ + 450, 0, false);
        at_ += kModuleChooseStepMs;
    }
    // Entry i of a pop-up menu whose corner is (x00, y00).
    void choose(int x00, int y00, int i) { choose(menu_entry(x00, y00, i)); }
    void key(uint16_t code) {
        queue_key(at_, code);
        at_ += kModuleKeyStepMs;
    }
    void type(const char* s) {
        for (; *s; ++s) key(static_cast<unsigned char>(*s));
    }
    // Runs the module as the shell does on a plane of kBackground: its exit code.
    int16_t run() {
        planetest::fill_plane(planetest::kBackground);
        const int16_t r = exec_vlm(module_);
        pc::delay(kModuleSettleMs);
        EXPECT_EQ(pc::events_pending(), 0u) << "every press was taken";
        return r;
    }

    uint64_t at_ = 0;
    const char* module_ = nullptr;
};

} // namespace shelltest
