// Private to machine/: what its files share.
#pragma once

#include <cstdint>
#include <ctime>

namespace machine {

constexpr uint64_t kNsPerMs = 1000000ull;
constexpr uint64_t kNsPerS = 1000000000ull;

// CLOCK_MONOTONIC in nanoseconds: the wall time the machine paces the clock and its
// waits by.
inline uint64_t wall_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kNsPerS + static_cast<uint64_t>(ts.tv_nsec);
}

} // namespace machine
