// The launcher request of the board: the asker's side (fill, wait, read the answer) and the
// machine's (take, answer). Every step that touches the block holds the board's lock.
#include "pc/hostlink.h"

#include "pc/field.h"

#include "pc/board.h"
#include "pc/internal.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace pc {

namespace {

constexpr long kPollNs = 2000000; // the asker looks at the block every 2 ms of wall time
constexpr uint64_t kNsPerMs = 1000000;

uint64_t wall_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void say(char* answer, size_t size, const char* text) {
    if (answer && size > 0) std::snprintf(answer, size, "%s", text);
}

} // namespace

int16_t host_launcher(const HostLauncher& l, char* answer, size_t size) {
    Board& b = board();
    {
        detail::BoardLock lock(b);
        if (!b.machine) {
            say(answer, size, "No machine serves this PC");
            return -1;
        }
        HostAsk& a = b.host_ask;
        a.launcher.place = l.place;
        field_set(a.launcher.pth, sizeof a.launcher.pth, l.pth);
        field_set(a.launcher.des1, sizeof a.launcher.des1, l.des1);
        field_set(a.launcher.des2, sizeof a.launcher.des2, l.des2);
        std::memcpy(a.launcher.icon, l.icon, sizeof a.launcher.icon);
        a.result = -1;
        a.answer[0] = 0;
        a.state = kHostAskWaiting;
    }
    const uint64_t until = wall_ns() + uint64_t{kLauncherWaitMs} * kNsPerMs;
    for (;;) {
        {
            detail::BoardLock lock(b);
            HostAsk& a = b.host_ask;
            if (a.state == kHostAskAnswered) {
                a.state = kHostAskNone;
                a.answer[sizeof a.answer - 1] = 0;
                say(answer, size, a.answer);
                return a.result == 0 ? 0 : -1;
            }
            if (wall_ns() >= until) {
                a.state = kHostAskNone; // a late answer is dropped
                say(answer, size, "The machine did not answer");
                return -1;
            }
        }
        timespec pause{0, kPollNs};
        nanosleep(&pause, nullptr);
    }
}

bool host_request(HostLauncher& l) {
    Board& b = board();
    // Looked at on every pass of the machine's loop: the lock only when something waits.
    if (b.host_ask.state.load(std::memory_order_acquire) != kHostAskWaiting) return false;
    detail::BoardLock lock(b);
    HostAsk& a = b.host_ask;
    if (a.state != kHostAskWaiting) return false;
    l = a.launcher;
    l.pth[sizeof l.pth - 1] = 0;
    l.des1[sizeof l.des1 - 1] = 0;
    l.des2[sizeof l.des2 - 1] = 0;
    a.state = kHostAskServing;
    return true;
}

void host_answer(int16_t result, const char* answer) {
    Board& b = board();
    detail::BoardLock lock(b);
    HostAsk& a = b.host_ask;
    if (a.state != kHostAskServing) return; // the asker gave up
    a.result = result;
    field_set(a.answer, sizeof a.answer, answer);
    a.state = kHostAskAnswered;
}

} // namespace pc
