// Conversions between numbers and decimal text, for parameter files, names made from the
// clock and counts on the status bar. They never allocate.
#pragma once

#include <cstdint>

// Room the writers need, terminator included: they fill every digit place before stripping.
constexpr int kL2aBufBytes = 11;
constexpr int kI2aBufBytes = 6;

// Writes num in unsigned decimal without leading zeros into buf (kL2aBufBytes at least).
void l2a(uint32_t num, char* buf);
// Writes num in unsigned decimal without leading zeros into buf (kI2aBufBytes at least).
void i2a(uint16_t num, char* buf);
// Value of the run of digits that ends buf, modulo 65536, as a signed 16-bit number
// (0 when buf ends in a non-digit or is empty): "70000" gives 4464, "65535" gives -1.
int16_t a2i(const char* buf);
