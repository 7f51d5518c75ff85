// The last program run, noted on the board under its lock so that a reader never sees half a
// note.
#include "pc/lastrun.h"

#include "pc/internal.h"

#include <cstdio>
#include <cstring>

namespace pc {

void lastrun_note(const char* path, int16_t code, uint64_t start_ms, uint64_t end_ms) {
    if (code < 0) return;
    Board& b = board();
    detail::BoardLock lock(b);
    Board::LastRun& r = b.last_run;
    ++r.seq;
    r.code = code;
    r.start_ms = start_ms;
    r.end_ms = end_ms < start_ms ? start_ms : end_ms;
    std::snprintf(r.path, sizeof r.path, "%s", path ? path : "");
}

LastRunInfo lastrun_get() {
    Board& b = board();
    detail::BoardLock lock(b);
    const Board::LastRun& r = b.last_run;
    LastRunInfo out{};
    out.seq = r.seq;
    out.code = r.code;
    out.start_ms = r.start_ms;
    out.end_ms = r.end_ms;
    std::memcpy(out.path, r.path, sizeof out.path);
    out.path[sizeof out.path - 1] = 0;
    return out;
}

uint64_t lastrun_boot() {
    return board().clock.boot_wall_ns;
}

} // namespace pc
