// A fresh private board for every test (all in the header; this keeps the library non-empty).
#include "tests/support/board_fixture.h"
