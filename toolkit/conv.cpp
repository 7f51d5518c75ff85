// Decimal conversions: fixed-width digit writing then stripping, and reading the digits that
// end a string in 16-bit modular arithmetic.
#include "toolkit/conv.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kI2aDigits = kI2aBufBytes - 1;
constexpr int kL2aDigits = kL2aBufBytes - 1;
constexpr uint32_t kBase = 10;

// Writes all `digits` places of num, zero-padded, then shifts the leading zeros out; "0" when
// nothing is left.
void write_decimal(uint32_t num, char* buf, int digits) {
    uint32_t place = 1;
    for (int k = 1; k < digits; ++k) place *= kBase;
    for (int k = 0; k < digits; ++k, place /= kBase) {
        buf[k] = static_cast<char>('0' + num / place);
        num %= place;
    }
    buf[digits] = '\0';
    while (buf[0] == '0') std::memmove(buf, buf + 1, std::strlen(buf)); // moves the zero too
    if (buf[0] == '\0') std::strcpy(buf, "0");
}

} // namespace

void l2a(uint32_t num, char* buf) {
    write_decimal(num, buf, kL2aDigits);
}

void i2a(uint16_t num, char* buf) {
    write_decimal(num, buf, kI2aDigits);
}

int16_t a2i(const char* buf) {
    if (buf == nullptr) return 0;
    // Unsigned 16-bit steps wrap as the system's ints do, without signed overflow.
    uint16_t sum = 0, weight = 1;
    for (const char* p = buf + std::strlen(buf); p != buf && p[-1] >= '0' && p[-1] <= '9'; --p) {
        sum = static_cast<uint16_t>(sum + static_cast<uint32_t>(p[-1] - '0') * weight);
        weight = static_cast<uint16_t>(static_cast<uint32_t>(weight) * kBase);
    }
    return static_cast<int16_t>(sum);
}
