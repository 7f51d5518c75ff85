// golden_compare NAME PICTURE.png: compares a snapshot with the reference picture
// tests/golden/NAME.png, as the screen comparisons of the unit tests do. A mismatch (or a
// missing reference) writes the picture beside the reference as NAME.actual.png and ends
// with 1; VOLPANE_UPDATE_GOLDEN=1 writes the reference instead and ends with 0.
#include "pc/snapshot.h"
#include "tests/support/screen.h"

#include <cstdio>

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
    ::testing::AssertionResult same = testsupport::picture_matches_golden(actual, name);
    if (!same) {
        std::fprintf(stderr, "golden_compare: %s: %s\n", argv[2], same.message());
        return 1;
    }
    return 0;
}
