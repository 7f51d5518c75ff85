// The bytes a terminal sends for the PC's extended keys (arrows, Home, Delete, F1-F10...),
// both ways: to type a key into the console, and to read one back from a console's input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Longest sequence a terminal sends for one of the keys below.
constexpr size_t kTermKeyMaxBytes = 8;

// The sequence for the extended key with this scan code, or null when a terminal has none.
const char* termkey_bytes(uint8_t scan);

// What the bytes after an Esc are: a whole sequence (its scan code in scan), the start of one
// (more bytes may follow), or none of ours.
enum class TermKeyMatch : uint8_t { Whole, Partial, None };
TermKeyMatch termkey_match(const char* bytes, size_t n, uint8_t& scan);

} // namespace pc
