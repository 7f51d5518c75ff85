// Decimal conversions: the texts written, the room they take, and the digits read back.
#include "toolkit/conv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Neither a digit nor a null, so a byte written past the promised room shows up.
constexpr char kGuard = '#';
constexpr int kGuardBytes = 4;

// The largest value, 65535, has five digits, which with the null fills the six bytes exactly. The
// other cases cover each shorter length and zeros inside a number.
TEST(Conv, I2aWritesPlainDecimalInSixBytes) {
    struct Case {
        uint16_t num;
        const char* text;
    };
    const Case cases[] = {{0, "0"},       {7, "7"},         {10, "10"},       {100, "100"},
                          {1000, "1000"}, {10000, "10000"}, {40960, "40960"}, {65535, "65535"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        char buf[kI2aBufBytes + kGuardBytes];
        // Filling the whole buffer first also means that a missing terminator would leave '#'
        // characters in the compared text.
        std::memset(buf, kGuard, sizeof buf);
        i2a(c.num, buf);
        EXPECT_STREQ(buf, c.text);
        for (int i = kI2aBufBytes; i < kI2aBufBytes + kGuardBytes; ++i) EXPECT_EQ(buf[i], kGuard);
    }
}

// 4294967295 has ten digits, so with its null it needs all eleven bytes.
TEST(Conv, L2aWritesPlainDecimalInElevenBytes) {
    struct Case {
        uint32_t num;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {9, "9"},
                          {65536, "65536"},
                          {1000000000, "1000000000"},
                          {4294967295u, "4294967295"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        char buf[kL2aBufBytes + kGuardBytes];
        std::memset(buf, kGuard, sizeof buf);
        l2a(c.num, buf);
        EXPECT_STREQ(buf, c.text);
        for (int i = kL2aBufBytes; i < kL2aBufBytes + kGuardBytes; ++i) EXPECT_EQ(buf[i], kGuard);
    }
}

TEST(Conv, A2iReadsTheDigitsThatEndTheText) {
    struct Case {
        const char* text;
        int16_t value;
    };
    // Only the digits at the very end count, so a minus sign is ignored and a trailing space gives
    // 0. Values wrap to 16 bits: 70000 - 65536 = 4464, and 65535 reads as -1. Bytes above 127 are
    // not digits, even 0xB9, which is '9' with its top bit set.
    const Case cases[] = {
        {"123", 123},
        {"-5", 5},
        {"12a3", 3},
        {"42 ", 0},
        {"", 0},
        {"0", 0},
        {"65535", -1},
        {"70000", 4464},
        {"32767", 32767},
        {"32768", -32768},
        {"x=0042", 42},
        {"99999999999", -6145},
        {"000", 0},
        {"\xFF"
         "7",
         7},
        {"9\xB9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(a2i(c.text), c.value);
    }
}

TEST(Conv, A2iReadsBackEveryI2aText) {
    char buf[kI2aBufBytes];
    // The counter is wider than 16 bits because a uint16_t could never exceed UINT16_MAX and the
    // loop would not end. Values above 32767 come back negative: 40000 reads as -25536.
    for (uint32_t n = 0; n <= UINT16_MAX; ++n) {
        i2a(static_cast<uint16_t>(n), buf);
        ASSERT_EQ(a2i(buf), static_cast<int16_t>(n)) << buf;
    }
}

} // namespace
