// Private to machine/: what its files share.
#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>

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

// mkdir -p: every missing folder of path made; true when path is a directory afterwards.
inline bool make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace machine
