// What the properties module's tests share: OBJEDIT.VLM and the stand-in choosers installed in
// the shell's directory (the routine table and the presses as tests/modules/module_fixture.h
// makes them), the hand-off written as the shell writes it, and what the module left: its exit
// code, "OBJEDIT.DAT", the log and the plane.
#pragma once

#include "modules/objedit/rules.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "shell/elog.h"
#include "shell/message.h"
#include "shell/module.h"
#include "shell/records.h"
#include "shell/taula.h"
#include "tests/modules/module_fixture.h"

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

// An object whose every text field is full to its last byte, without a zero byte: I for the
// icon file, O the icon, D and E the description, P the path, R the arguments.
inline OBJECTE full_texts(OBJECTE o) {
    std::memset(o.icn, 'I', sizeof o.icn);
    std::memset(o.ico, 'O', sizeof o.ico);
    std::memset(o.des1, 'D', sizeof o.des1);
    std::memset(o.des2, 'E', sizeof o.des2);
    std::memset(o.pth, 'P', sizeof o.pth);
    std::memset(o.par, 'R', sizeof o.par);
    return o;
}

// The help line's panel as a picture of the screen (null: the plane) holds it.
inline std::string help_panel(const pc::Picture* p = nullptr) {
    std::string px;
    for (int y = kHelpY1Px; y <= kHelpY2Px; ++y)
        for (int x = kHelpX1Px; x <= kHelpX2Px; ++x)
            px += static_cast<char>(p ? p->pixels[static_cast<size_t>(y) * p->width_px + x]
                                      : at(x, y));
    return px;
}

// True when the help line of the plane (or of picture p) shows txt: its panel is as
// helpmsg(txt) draws it on the plane (which it then is).
inline bool help_shows(const char* txt, const pc::Picture* p = nullptr) {
    const std::string before = help_panel(p);
    helpmsg(txt);
    return help_panel() == before;
}

class ObjeditTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        for (const char* chooser : {"PICTSEL.VLM", "BROWSE.VLM"})
            std::filesystem::copy_file(STUB_MODULE, chooser);
        set_up_module(OBJEDIT_MODULE, kObjedit,
                      {program("C:\\A.EXE"), program("C:\\GAMES\\PLAY.EXE", "-x", 0, 40, 60)});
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
        return ModuleTest::run();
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
};

} // namespace shelltest
