// golden_compare NAME PICTURE.png: compares a snapshot with the reference picture
// tests/golden/NAME.png, as the screen comparisons of the unit tests do. A mismatch (or a
// missing reference) writes the picture beside the reference as NAME.actual.png and ends
// with 1; VOLPANE_UPDATE_GOLDEN=1 writes the reference instead and ends with 0.
#include "pc/snapshot.h"
#include "tests/support/screen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: golden_compare NAME PICTURE.png\n");
        return 2;
    }
    const char* name = argv[1];
    pc::Picture actual;
    if (!pc::picture_read_png(argv[2], actual)) {
        std::fprintf(stderr, "golden_compare: cannot read the picture %s\n", argv[2]);
        return 1;
    }
    std::string golden = testsupport::golden_path(name);
    std::string actual_path = testsupport::golden_actual_path(name);
    const char* update = std::getenv(testsupport::kUpdateGoldenEnv);
    if (update && *update && *update != '0') {
        if (!pc::picture_write_png(actual, golden.c_str())) {
            std::perror(golden.c_str());
            return 1;
        }
        std::printf("golden_compare: wrote %s\n", golden.c_str());
        return 0;
    }
    pc::Picture expected;
    if (!pc::picture_read_png(golden.c_str(), expected)) {
        pc::picture_write_png(actual, actual_path.c_str());
        std::fprintf(stderr,
                     "golden_compare: no reference %s; the picture is in %s (copy it over, or "
                     "run with %s=1)\n",
                     golden.c_str(), actual_path.c_str(), testsupport::kUpdateGoldenEnv);
        return 1;
    }
    ::testing::AssertionResult same = testsupport::pictures_match(expected, actual);
    if (!same) {
        pc::picture_write_png(actual, actual_path.c_str());
        std::fprintf(stderr, "golden_compare: %s differs from %s: %s\nwhat vpc showed: %s\n",
                     argv[2], golden.c_str(), same.message(), actual_path.c_str());
        return 1;
    }
    std::filesystem::remove(actual_path);
    return 0;
}
