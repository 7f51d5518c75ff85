// Conventional memory: far allocations of every process of the session count against one
// budget kept on the board (default 600 KiB), so that "Not enough memory" can really happen.
#pragma once

#include <cstdint>

namespace pc {

// Allocates bytes of far memory; null when the budget has no room (or bytes is 0).
void* farmalloc(uint32_t bytes);
// Gives a far block back; null is ignored.
void farfree(void* block);
// Bytes of the budget still free.
uint32_t farcoreleft();
// Returns to the budget whatever a process (ended) still held.
void arena_release(int pid);

} // namespace pc
