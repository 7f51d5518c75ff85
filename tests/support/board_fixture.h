// A fresh private board for every test: mouse driver installed, virtual clock.
#pragma once

#include "pc/board.h"

#include <gtest/gtest.h>

namespace testsupport {

class BoardTest : public ::testing::Test {
  protected:
    // Override to change the board a test gets.
    virtual pc::BoardOptions options() const { return {}; }
    void SetUp() override { ASSERT_TRUE(pc::board_create(options())); }
    void TearDown() override { pc::board_close(); }
};

} // namespace testsupport
