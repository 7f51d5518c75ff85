// The two options every program of Volpane answers as its first argument: --help (the usage
// on standard output) and --version (the release: a tool's output does not depend on the commit).
#pragma once

#include "volpane_release.h"

#include <cstdio>
#include <cstring>

namespace cli {

// Answers "--help" or "--version" in argv[1]: true, with the exit status in exit_code, when it
// was one of them.
inline bool standard_option(int argc, char** argv, const char* name, const char* usage,
                            int& exit_code) {
    if (argc < 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Volpane) %s\n", name, volpane::kRelease);
    } else {
        return false;
    }
    exit_code = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

} // namespace cli
