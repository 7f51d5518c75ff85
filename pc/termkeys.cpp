// The table of terminal sequences for the PC's extended keys.
#include "pc/termkeys.h"

#include <cstring>

namespace pc {

namespace {

struct TermKey {
    uint8_t scan;
    const char* bytes;
};

// What a VT-style terminal (and libvterm) sends; the SS3 forms of the arrows and Home/End are
// read too, as terminals in application-cursor mode send them.
constexpr TermKey kTermKeys[] = {
    {0x48, "\x1b[A"},   {0x50, "\x1b[B"},   {0x4D, "\x1b[C"},   {0x4B, "\x1b[D"},
    {0x47, "\x1b[H"},   {0x4F, "\x1b[F"},   {0x49, "\x1b[5~"},  {0x51, "\x1b[6~"},
    {0x52, "\x1b[2~"},  {0x53, "\x1b[3~"},  {0x3B, "\x1bOP"},   {0x3C, "\x1bOQ"},
    {0x3D, "\x1bOR"},   {0x3E, "\x1bOS"},   {0x3F, "\x1b[15~"}, {0x40, "\x1b[17~"},
    {0x41, "\x1b[18~"}, {0x42, "\x1b[19~"}, {0x43, "\x1b[20~"}, {0x44, "\x1b[21~"},
    {0x48, "\x1bOA"},   {0x50, "\x1bOB"},   {0x4D, "\x1bOC"},   {0x4B, "\x1bOD"},
    {0x47, "\x1bOH"},   {0x4F, "\x1bOF"},   {0x47, "\x1b[1~"},  {0x4F, "\x1b[4~"},
};

} // namespace

const char* termkey_bytes(uint8_t scan) {
    for (const TermKey& k : kTermKeys)
        if (k.scan == scan) return k.bytes;
    return nullptr;
}

TermKeyMatch termkey_match(const char* bytes, size_t n, uint8_t& scan) {
    bool partial = false;
    for (const TermKey& k : kTermKeys) {
        size_t len = std::strlen(k.bytes);
        if (n == len && std::memcmp(bytes, k.bytes, n) == 0) {
            scan = k.scan;
            return TermKeyMatch::Whole;
        }
        if (n < len && std::memcmp(bytes, k.bytes, n) == 0) partial = true;
    }
    return partial ? TermKeyMatch::Partial : TermKeyMatch::None;
}

} // namespace pc
