// What the launch, module and execobj tests share: answering message boxes by their texts
// (where a box's buttons lie follows from its texts), the plane that missatge alone would
// leave for the same boxes, program objects, and a desktop whose objects are both in obj and
// in MAIN.GRP, so that every reload finds them.
#pragma once

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace shelltest {

// The first box's press comes this long after start_clock(), each further one this much later.
constexpr uint64_t kFirstAnswerMs = 50;
constexpr uint64_t kAnswerStepMs = 600;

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
            queue_click(at, x, y);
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
