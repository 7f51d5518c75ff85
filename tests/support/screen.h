// Screen comparisons for tests: the board's screen, or a snapshot, against a reference picture.
//
// The reference pictures live in tests/golden/<name>.png (indexed PNGs, as snapshots are).
// A mismatch writes what the screen shows beside it as tests/golden/<name>.actual.png; to
// accept a new or changed picture, copy that file over the reference, or run the test with
// VOLPANE_UPDATE_GOLDEN=1 in the environment, which writes the reference and passes.
#pragma once

#include "pc/snapshot.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// Environment variable that turns comparisons into (re)writing the reference pictures.
constexpr const char* kUpdateGoldenEnv = "VOLPANE_UPDATE_GOLDEN";

// tests/golden/<name>.png in the source tree.
std::string golden_path(const char* golden_name);
// tests/golden/<name>.actual.png, where a mismatching screen is written.
std::string golden_actual_path(const char* golden_name);
// Compares two pictures pixel by pixel; a failure tells how many differ and which is first.
::testing::AssertionResult pictures_match(const pc::Picture& expected, const pc::Picture& actual);
// Compares a picture with the reference picture golden/<name>.png: on a mismatch (or with no
// reference) the picture is written beside it as <name>.actual.png; with VOLPANE_UPDATE_GOLDEN
// set it becomes the reference.
::testing::AssertionResult picture_matches_golden(const pc::Picture& actual,
                                                  const char* golden_name);
// Compares the current screen (pc::snapshot_picture) with the reference picture.
::testing::AssertionResult screen_matches(const char* golden_name);

} // namespace testsupport
