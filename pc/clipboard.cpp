// The host's clipboard through the board.
#include "pc/clipboard.h"

#include "pc/internal.h"

#include <cstring>

namespace pc {

size_t clipboard_put(const char* text, size_t n) {
    Board& b = board();
    if (n > kClipboardBytes - 1) {
        // text[n] is the first byte left out; while it continues a character, n steps back to that
        // character's lead byte.
        n = kClipboardBytes - 1;
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n; // a whole character
    }
    {
        detail::BoardLock lock(b);
        std::memcpy(b.clipboard.text, text, n);
        b.clipboard.text[n] = 0;
        b.clipboard.bytes = static_cast<uint32_t>(n);
        b.clipboard.seq.fetch_add(1, std::memory_order_release);
    }
    return n;
}

bool clipboard_take(uint32_t& seen, char* out, size_t size) {
    Board& b = board();
    // A zero size leaves seen alone, so the text stays pending, and size - 1 below cannot wrap.
    if (b.clipboard.seq.load(std::memory_order_acquire) == seen || size == 0) return false;
    detail::BoardLock lock(b);
    // Read again under the lock: a put since the check above would otherwise be reported twice.
    seen = b.clipboard.seq.load(std::memory_order_relaxed);
    const size_t n = b.clipboard.bytes < size - 1 ? b.clipboard.bytes : size - 1;
    std::memcpy(out, b.clipboard.text, n);
    out[n] = 0;
    return true;
}

} // namespace pc
