// EXITCODE.EXE N of the demo drive: ends with exit code N (0-255), for trying batch files'
// "if errorlevel". No argument ends with 0; a word that is not a number ends with 1.
#include <cstdio>
#include <cstdlib>

namespace {
constexpr long kMaxExitCode = 255;
}

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    char* end = nullptr;
    long code = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != 0 || code < 0 || code > kMaxExitCode) {
        std::fprintf(stderr, "EXITCODE: %s is not a number from 0 to 255\n", argv[1]);
        return 1;
    }
    return static_cast<int>(code);
}
