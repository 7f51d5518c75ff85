// What the shell's tests share: a fresh host directory made current before the board is
// created (so that its C: drive is that directory), a board in graphics mode with the mouse
// driver reset, small fonts made here in the bold table and behind tiny, input events queued
// on the board's clock relative to the moment the test calls start_clock(), and the child of
// a death test, which an alarm ends when it is stuck in a box nobody answers.
#pragma once

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "tests/support/board_fixture.h"
#include "tests/toolkit/plane_expect.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace shelltest {

// The test fonts: every glyph of bold kBoldAdvancePx wide, of tiny kTinyAdvancePx, no drop.
constexpr int kBoldAdvancePx = 5;
constexpr int kTinyAdvancePx = 4;

// A death test's child still running this long after it started is ended by its alarm.
constexpr unsigned kDeathAlarmS = 20;

// Runs act in a death test's child under an alarm of alarm_s; the child exits with back_code
// when act comes back.
[[noreturn]] inline void dying(const std::function<void()>& act, unsigned alarm_s = kDeathAlarmS,
                               int back_code = 99) {
    alarm(alarm_s);
    act();
    std::_Exit(back_code);
}

// Glyph rows that differ from glyph to glyph, within the advance of their font.
inline uint8_t bold_row(int glyph, int row) {
    return static_cast<uint8_t>(((glyph + row) * 37 + 11) & 0xF0);
}
inline uint8_t tiny_row(int glyph, int row) {
    return static_cast<uint8_t>(((glyph * 3 + row) * 29 + 5) & 0xE0);
}

class ShellTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        std::string dir = (std::filesystem::temp_directory_path() / "shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        std::filesystem::current_path(dir_);
        testsupport::BoardTest::SetUp();

        for (int g = 0; g < kFontGlyphs; ++g) {
            for (int r = 0; r < kGlyphRows; ++r) {
                bold[g * kGlyphRows + r] = bold_row(g, r);
                tiny_[g * kGlyphRows + r] = tiny_row(g, r);
            }
            bold[kFontMetricsOffset + g] = kBoldAdvancePx;
            tiny_[kFontMetricsOffset + g] = kTinyAdvancePx;
        }
        tiny = tiny_;
        acfnt = nullptr;
        mx = my = 0;
        pc::video_set_mode(pc::kModeGraphics);
        mouse_beg();
        planetest::fill_plane(planetest::kBackground);
    }
    void TearDown() override {
        tiny = nullptr;
        acfnt = nullptr;
        testsupport::BoardTest::TearDown();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }
    // Makes now the origin of the times given to the queue_ routines.
    void start_clock() { t0_ = pc::clock_ms(); }
    // Queues one input event due at_ms after start_clock().
    void queue(uint64_t at_ms, pc::EventKind kind, int a, int b = 0) {
        pc::Event ev{};
        ev.due_ms = t0_ + at_ms;
        ev.kind = kind;
        ev.a = a;
        ev.b = b;
        ASSERT_TRUE(pc::event_queue(ev));
    }
    void queue_move(uint64_t at_ms, int x, int y) { queue(at_ms, pc::EventKind::MouseMove, x, y); }
    // button: 0 left, 1 right, 2 middle.
    void queue_button(uint64_t at_ms, int button, bool down) {
        queue(at_ms, down ? pc::EventKind::ButtonDown : pc::EventKind::ButtonUp, button);
    }
    // Queues a click at (x, y): the pointer there at at_ms, the button (0 left, 1 right, 2
    // middle) pressed 10 ms later and released 20 ms after that.
    void queue_click(uint64_t at_ms, int x, int y, int button = 0) {
        queue_move(at_ms, x, y);
        queue_button(at_ms + 10, button, true);
        queue_button(at_ms + 30, button, false);
    }
    void queue_key(uint64_t at_ms, uint16_t code) { queue(at_ms, pc::EventKind::Key, code); }
    // A snapshot of the screen written to path when it falls due.
    void queue_snapshot(uint64_t at_ms, const std::string& path) {
        pc::Event ev{};
        ev.due_ms = t0_ + at_ms;
        ev.kind = pc::EventKind::Snapshot;
        std::strncpy(ev.path, path.c_str(), sizeof ev.path - 1);
        ASSERT_TRUE(pc::event_queue(ev));
    }

    std::filesystem::path home_, dir_;
    uint8_t tiny_[kTinyFontBytes];
    uint64_t t0_ = 0;
};

} // namespace shelltest
