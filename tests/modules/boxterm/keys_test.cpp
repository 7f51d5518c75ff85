// The keys typed into the DOS window as a terminal's bytes.
#include "modules/boxterm/keys.h"

#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace boxterm;

// One key code and the bytes expected for it. The length stands beside the bytes because Ctrl+@
// sends a zero byte, which a plain C string would show as empty.
struct KeyCase {
    uint16_t code;
    // The cursor key mode handed to key_bytes. It turns Up from Esc [ A into Esc O A, while PgDn
    // and Ctrl+Up keep the same bytes under it.
    bool app;
    const char* bytes;
    size_t n;
};

TEST(BoxtermKeys, AsATerminalSendsThem) {
    const KeyCase cases[] = {
        {0x1E61, false, "a", 1},
        {0x1E41, false, "A", 1},
        {pc::kKeyEnter, false, "\r", 1},
        {pc::kKeyBackspace, false, "\x7f", 1},
        {0x2308, false, "\b", 1},
        {pc::kKeyTab, false, "\t", 1},
        {pc::kKeyEsc, false, "\x1b", 1},
        {0x2E03, false, "\x03", 1}, // Ctrl+C
        {pc::kKeyUp, false, "\x1b[A", 3},
        {pc::kKeyUp, true, "\x1bOA", 3},
        {pc::kKeyLeft, false, "\x1b[D", 3},
        {pc::kKeyRight, true, "\x1bOC", 3},
        {pc::kKeyHome, false, "\x1b[H", 3},
        {pc::kKeyEnd, true, "\x1bOF", 3},
        {pc::kKeyDelete, false, "\x1b[3~", 4},
        {pc::kKeyPgDn, true, "\x1b[6~", 4},
        {0x3B00, false, "\x1bOP", 3},
        {0x3F00, false, "\x1b[15~", 5}, // F1, F5
        {0x4400, false, "\x1b[21~", 5},
        {0x8600, false, "\x1b[24~", 5}, // F10, F12
        {0x8D00, false, "\x1b[1;5A", 6},
        {0x8D00, true, "\x1b[1;5A", 6}, // Ctrl+Up
        {0x2D00, false, "\x1bx", 2},
        {0x0300, false, "\0", 1}, // Alt+x, Ctrl+@
        {0x0082, false, "\xc3\xa9", 2},
        {0x48E0, false, "\x1b[A", 3}, // e-acute, grey Up
    };
    for (const KeyCase& c : cases) {
        char out[kKeyBytesMax];
        const size_t n = key_bytes(c.code, c.app, out);
        // Both strings are built from a pointer and a length, so a zero byte counts in the
        // comparison and out needs no terminator.
        EXPECT_EQ(std::string(out, n), std::string(c.bytes, c.n)) << std::hex << c.code;
    }
}

} // namespace
