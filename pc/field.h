// Fixed-size text fields: the one bounded copy every layer uses to put a text into a field of
// a record or a file (cut to the field, zero-ended, zero-filled after it), so that no copy
// into a fixed field can overrun it.
#pragma once

#include <cstddef>
#include <cstring>

namespace pc {

// Copies the first n bytes of src (null: none) into a field of bytes bytes (at least 1), cut
// to bytes - 1 and filled with zero bytes after them; src may lie inside the field.
inline void field_set_n(char* field, size_t bytes, const char* src, size_t n) {
    if (!src) n = 0;
    if (n > bytes - 1) n = bytes - 1;
    if (n > 0) std::memmove(field, src, n);
    std::memset(field + n, 0, bytes - n);
}

// Copies the zero-ended text src (null: empty) into a field of bytes bytes.
inline void field_set(char* field, size_t bytes, const char* src) {
    field_set_n(field, bytes, src, src ? strnlen(src, bytes - 1) : 0);
}

// field_set for an array field.
template <size_t N>
void field_set(char (&field)[N], const char* src) {
    field_set(field, N, src);
}

} // namespace pc
