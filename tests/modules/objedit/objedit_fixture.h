// What the properties module's tests share: OBJEDIT.VLM and the stand-in choosers installed in
// the shell's directory, the shell's routine table, the hand-off written as the shell writes
// it, presses and keys queued on the board's clock, and what the module left: its exit code,
// "OBJEDIT.DAT", the log and the plane.
#pragma once

#include "modules/objedit/rules.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/elog.h"
#include "shell/module.h"
#include "shell/records.h"
#include "shell/taula.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#ifndef OBJEDIT_MODULE
#error "OBJEDIT_MODULE names the module"
#endif
#ifndef STUB_MODULE
#error "STUB_MODULE names the stand-in chooser"
#endif

namespace shelltest {

namespace fs = std::filesystem;
using objedit::kTypeDos;
using objedit::kTypeMsWindows;
using objedit::kTypeWindowed;

// The module's exit codes: a change made, nothing changed.
constexpr int16_t kModDone = 0;
constexpr int16_t kModClosed = 4;

constexpr const char* kObjedit = "OBJEDIT.VLM";
constexpr const char* kHandOff = "OBJEDIT.DAT";

// When the first press comes, and how far apart presses and menu choices are.
constexpr uint64_t kStartMs = 500;
constexpr uint64_t kClickStepMs = 600;
constexpr uint64_t kChooseStepMs = 800;
constexpr uint64_t kKeyStepMs = 20;
constexpr uint32_t kReleaseMs = 50;

// The menu's entries.
constexpr int kIcon = 0, kDescription = 1, kFile = 2, kArguments = 3, kOptions = 4;

inline std::string bytes_of(const OBJECTE& o) {
    return std::string(reinterpret_cast<const char*>(&o), kObjecteBytes);
}

// OBJEDIT.DAT as the shell writes it: the record, then x and y, least significant byte first.
inline std::string hand_off(const OBJECTE& o, int16_t x, int16_t y) {
    std::string s = bytes_of(o);
    for (int16_t v : {x, y}) {
        s += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
        s += static_cast<char>(static_cast<uint16_t>(v) >> 8);
    }
    return s;
}

inline OBJECTE record_of(const std::string& b) {
    OBJECTE o{};
    std::memcpy(&o, b.data(), std::min(b.size(), sizeof o));
    return o;
}

inline uint8_t at(int x, int y) {
    return pc::video_plane()[y * pc::kScreenWidthPx + x];
}

class ObjeditTest : public LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        std::filesystem::copy_file(OBJEDIT_MODULE, kObjedit);
        for (const char* chooser : {"PICTSEL.VLM", "BROWSE.VLM"})
            std::filesystem::copy_file(STUB_MODULE, chooser);
        write_host_file("tiny.fnt", tiny_, sizeof tiny_);
        put_objects({program("C:\\A.EXE"), program("C:\\GAMES\\PLAY.EXE", "-x", 0, 40, 60)});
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
    // Entry i of a menu at (x00, y00), chosen once the menu looks at the pointer.
    void choose(int x00, int y00, int i) {
        const auto [x, y] = menu_entry(x00, y00, i);
        queue_move(at_, x, y);
        queue_button(at_ + 400, 0, true);
        queue_button(at_ + 450, 0, false);
        at_ += kChooseStepMs;
    }
    void key(uint16_t code) {
        queue_key(at_, code);
        at_ += kKeyStepMs;
    }
    void type(const char* s) {
        for (; *s; ++s) key(static_cast<unsigned char>(*s));
    }
    // Answers the box t1 / t2 with its " Ok ".
    void ok(const char* t1, const char* t2) {
        answer({{t1, t2, kOk, nullptr, 1}}, at_);
        at_ += kAnswerStepMs;
    }
    // Writes the hand-off and runs the module as the shell does on a plane of kBackground: its
    // exit code, every queued event taken.
    int16_t run(const OBJECTE& o, int16_t x, int16_t y) {
        write_host_file(kHandOff, hand_off(o, x, y));
        return run_as_is();
    }
    int16_t run_as_is() {
        pc::dos_delete(kErrorLogFile);
        planetest::fill_plane(planetest::kBackground);
        const int16_t r = exec_vlm(kObjedit);
        pc::delay(kReleaseMs); // the release of a press that ended the module
        EXPECT_EQ(pc::events_pending(), 0u) << "every press was taken ";
        return r;
    }
    // The module's own log lines (the shell's start and end around them left out).
    static std::string module_log() {
        const std::string all = dos_file(kErrorLogFile);
        const std::string head = ">Spawning (exec_vlm)...\r\nOBJEDIT.VLM\r\n";
        const std::string tail = ">End of spawning\r\n";
        if (all.rfind(head, 0) != 0 || all.size() < head.size() + tail.size() ||
            all.compare(all.size() - tail.size(), tail.size(), tail) != 0)
            return "unexpected: " + all;
        return all.substr(head.size(), all.size() - head.size() - tail.size());
    }
    static std::string hand_off_file() { return dos_file(kHandOff); }

    uint64_t at_ = 0;
};

} // namespace shelltest
