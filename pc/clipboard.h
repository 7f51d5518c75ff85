// The host's clipboard, through the board: a program of the session hands text in, and the
// machine, which owns the host's window, publishes it there (headless, it keeps the last text
// in a file of its snapshot folder).
#pragma once

#include "pc/board.h"

#include <cstddef>
#include <cstdint>

namespace pc {

// Hands UTF-8 text to the host's clipboard: at most kClipboardBytes - 1 bytes are kept (cut at
// a character's start). Answers the bytes kept.
size_t clipboard_put(const char* text, size_t n);
// The machine's side: when text was handed in since seen, copies it (zero-ended, within size)
// into out, moves seen on and answers true.
bool clipboard_take(uint32_t& seen, char* out, size_t size);

} // namespace pc
