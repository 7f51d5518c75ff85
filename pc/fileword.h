// 16-bit words as the system's files hold them (folder files, icon libraries, pointer
// shapes): least significant byte first, whatever the host's byte order.
#pragma once

#include <cstdint>

namespace pc {

// The signed word at p.
inline int16_t word_at(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Writes v at p.
inline void put_word(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

} // namespace pc
