// Screen comparisons for tests (see screen.h).
#include "tests/support/screen.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace testsupport {

namespace {

// True for whatever stat can reach, a directory included; a path that cannot be examined counts as
// absent.
bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Unset, empty and exactly "0" mean a normal comparison. Other values turn updating on, so "00" or
// "no" rewrites the references as well.
bool update_requested() {
    const char* v = std::getenv(kUpdateGoldenEnv);
    return v && *v && std::strcmp(v, "0") != 0;
}

// Writes the picture as the .actual.png beside the reference; the message's tail.
std::string write_actual(const pc::Picture& actual, const char* golden_name) {
    std::string path = golden_actual_path(golden_name);
    if (!pc::picture_write_png(actual, path.c_str()))
        return "could not write the actual picture to " + path + ": " + std::strerror(errno);
    return "the picture was written to " + path;
}

std::string how_to_accept(const char* golden_name) {
    return "to accept it, copy " + golden_actual_path(golden_name) + " to " +
           golden_path(golden_name) + ", or run the test with " + kUpdateGoldenEnv + "=1";
}

} // namespace

// The name comes without its extension: "menu" gives tests/golden/menu.png under the source
// directory macro, whatever the current directory of the test run.
std::string golden_path(const char* golden_name) {
    return std::string(VOLPANE_SOURCE_DIR) + "/tests/golden/" + golden_name + ".png";
}

std::string golden_actual_path(const char* golden_name) {
    return std::string(VOLPANE_SOURCE_DIR) + "/tests/golden/" + golden_name + ".actual.png";
}

::testing::AssertionResult pictures_match(const pc::Picture& expected, const pc::Picture& actual) {
    // The sizes must agree before the pixels are looked at, because the loop below uses one index
    // for both pictures and the position is worked out from one width.
    if (expected.width_px != actual.width_px || expected.height_px != actual.height_px)
        return ::testing::AssertionFailure()
               << "the pictures differ in size: expected " << expected.width_px << "x"
               << expected.height_px << ", actual " << actual.width_px << "x" << actual.height_px;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        if (expected.pixels[i] == actual.pixels[i]) continue;
        // The count is tested before it is raised, so first is set at the first difference and
        // later ones leave it alone.
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    // Pixels are stored row by row: in a picture 640 wide, index 1290 is x = 10, y = 2.
    int x = int(first % size_t(actual.width_px)), y = int(first / size_t(actual.width_px));
    return ::testing::AssertionFailure()
           << differing << " pixel(s) differ; the first is (" << x << ", " << y
           << "): expected colour " << int(expected.pixels[first]) << ", actual "
           << int(actual.pixels[first]);
}

::testing::AssertionResult picture_matches_golden(const pc::Picture& actual,
                                                  const char* golden_name) {
    std::string golden = golden_path(golden_name);
    std::string stale = golden_actual_path(golden_name);

    // Updating comes before the reference is looked at, so a missing, unreadable or different
    // reference does not stop it from being written.
    if (update_requested()) {
        if (!pc::picture_write_png(actual, golden.c_str()))
            return ::testing::AssertionFailure() << "could not write the reference picture "
                                                 << golden << ": " << std::strerror(errno);
        // The result is ignored, since there is often no such file to remove.
        std::remove(stale.c_str());
        return ::testing::AssertionSuccess();
    }

    // Absence is told apart from a failed read so that a new test gets instructions for accepting
    // its first picture. Building the message also writes the actual picture.
    if (!file_exists(golden))
        return ::testing::AssertionFailure()
               << "there is no reference picture " << golden << "; "
               << write_actual(actual, golden_name) << "; " << how_to_accept(golden_name);

    pc::Picture expected;
    if (!pc::picture_read_png(golden.c_str(), expected))
        return ::testing::AssertionFailure()
               << "the reference picture " << golden << " cannot be read; "
               << write_actual(actual, golden_name);

    ::testing::AssertionResult same = pictures_match(expected, actual);
    if (same) {
        std::remove(stale.c_str()); // a leftover from an earlier failure would mislead
        return same;
    }
    // The size or pixel details found by pictures_match are carried into this message, and
    // write_actual runs while it is built.
    return ::testing::AssertionFailure()
           << "the picture differs from " << golden << ": " << same.message() << "; "
           << write_actual(actual, golden_name) << "; " << how_to_accept(golden_name);
}

::testing::AssertionResult screen_matches(const char* golden_name) {
    // The screen is captured at the moment of the call, so drawing has to be finished before it.
    return picture_matches_golden(pc::snapshot_picture(), golden_name);
}

} // namespace testsupport
