// What the launch, module and execobj tests share: answering message boxes by their texts
// (where a box's buttons lie follows from its texts), the plane that missatge alone would
// leave for the same boxes, files read and written as DOS and the host see them, and a
// desktop whose objects are both in obj and in MAIN.GRP, so that every reload finds them.
#pragma once

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/desk_fixture.h"
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// A message box and the button that answers it (1 the first, 2 the second).
struct BoxAnswer {
    const char* t1;
    const char* t2;
    const char* op1;
    const char* op2; // null: one button
    int which;
};

// The first box's press comes this long after start_clock(), each further one this much later.
constexpr uint64_t kFirstAnswerMs = 50;
constexpr uint64_t kAnswerStepMs = 600;

// A point on the button that answers box b: the box is centred on 320 and as wide as its wider
// line plus 70 on each side, each of two buttons about a third of the width in (one button at
// 320), its left edge (caption + 3) * 4 pixels before that; the buttons' row is 220.
inline std::pair<int, int> box_button(const BoxAnswer& b) {
    uint8_t* const saved = acfnt;
    acfnt = bold;
    const int lt = std::max(txtlen(b.t1), txtlen(b.t2));
    acfnt = saved;
    const int x1 = 320 - lt / 2 - 70, x2 = lt / 2 + 320 + 70;
    const int d = (x2 - x1) / 3;
    const char* op = b.which == 1 ? b.op1 : b.op2;
    const int anchor = b.op2 == nullptr ? 320 : b.which == 1 ? x1 + d : x2 - d;
    const int left = anchor - (static_cast<int>(std::strlen(op)) + 3) * 4;
    return {left + 4, 229};
}

// A file's bytes as DOS reads them (names without regard to case); "<none>" when it is not
// there.
inline std::string dos_file(const char* name) {
    const int h = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
    if (h < 0) return "<none>";
    std::string s;
    char buf[4096];
    for (int32_t n; (n = pc::dos_read(h, buf, sizeof buf)) > 0;) s.append(buf, n);
    pc::dos_close(h);
    return s;
}

// Writes a host file of the current directory.
inline void write_host_file(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// A host file's bytes; "<none>" when it cannot be read.
inline std::string host_file(const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return "<none>";
    std::string s;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

// A program object: its icon at (x, y) of its window, all of it blank but what is given.
inline OBJECTE program(const char* pth, const char* par = "", uint16_t st = 0, int x = 40,
                       int y = 60, const char* d1 = "Games", const char* d2 = "old") {
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    std::memset(o.dat, 2, sizeof o.dat);
    o.st = st;
    shell::field_set(o.pth, pth);
    shell::field_set(o.par, par);
    shell::field_set(o.des1, d1);
    shell::field_set(o.des2, d2);
    return o;
}

// The shell as start-up leaves it (far-heap memory, the desktop alone and active), the
// configuration's defaults but every question off unless a test turns it on.
class LaunchDeskTest : public HeapDeskTest {
  protected:
    void SetUp() override {
        HeapDeskTest::SetUp();
        set_up_heap_desk(700);
        std::strcpy(cfg.win, "C:\\WIN");
        std::strcpy(cfg.dos, "C:\\DOS");
        for (int16_t& c : cfg.chk) c = 1;
    }
    // Makes objs the desktop's objects, in obj and in MAIN.GRP.
    void put_objects(const std::vector<OBJECTE>& objs) {
        write_folder(kDeskFile, kDeskX1, kDeskY1, kDeskX2, kDeskY2, objs);
        std::memset(obj, 0, kObjArrayBytes);
        for (size_t i = 0; i < objs.size(); ++i) obj[i] = objs[i];
        nobj = static_cast<int16_t>(objs.size());
    }
    // Queues a left press and release on each box's button, in order, from first_ms.
    void answer(const std::vector<BoxAnswer>& boxes, uint64_t first_ms = kFirstAnswerMs) {
        uint64_t at = first_ms;
        for (const BoxAnswer& b : boxes) {
            const auto [x, y] = box_button(b);
            queue_move(at, x, y);
            queue_button(at + 10, 0, true);
            queue_button(at + 30, 0, false);
            at += kAnswerStepMs;
        }
    }
    // Runs act on a plane of kBackground with the answers to boxes queued from first_ms; fails
    // when a press was left over (a box that did not come).
    void run_answered(const std::vector<BoxAnswer>& boxes, const std::function<void()>& act,
                      uint64_t first_ms = kFirstAnswerMs) {
        planetest::fill_plane(planetest::kBackground);
        start_clock();
        answer(boxes, first_ms);
        act();
        EXPECT_EQ(pc::events_pending(), 0u) << "every box came and was answered";
    }
    // The plane that before(), missatge alone for boxes answered the same way, and after()
    // leave.
    planetest::Picture boxes_alone(const std::vector<BoxAnswer>& boxes,
                                   const std::function<void()>& before = {},
                                   const std::function<void()>& after = {}) {
        run_answered(boxes, [&] {
            if (before) before();
            for (const BoxAnswer& b : boxes) missatge(b.t1, b.t2, b.op1, b.op2);
            if (after) after();
        });
        const uint8_t* p = pc::video_plane();
        return planetest::Picture(p, p + planetest::kPlaneBytes);
    }
};

} // namespace shelltest
