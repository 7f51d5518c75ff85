// Conventional memory: far blocks come from the host heap, but every block counts against the
// board's budget, per process, so the whole session shares one DOS-sized memory.
#include "pc/arena.h"
#include "pc/board.h"
#include "pc/internal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace pc {

namespace {

constexpr uint32_t kParagraphBytes = 16;     // DOS hands out memory in paragraphs
constexpr uint32_t kBlockMagic = 0x4B4C4246; // "FBLK"

// Lies before every far block; its size keeps the block aligned for any type.
struct alignas(16) BlockHeader {
    uint32_t magic;
    uint32_t charged; // bytes counted against the budget
    int32_t pid;      // the process that allocated it
};

uint32_t paragraphs_of(uint32_t bytes) {
    return (bytes + kParagraphBytes - 1) / kParagraphBytes * kParagraphBytes;
}

ArenaProcess* find_process(Arena& a, int pid) {
    for (ArenaProcess& p : a.procs)
        if (p.pid == pid) return &p;
    return nullptr;
}

void release_locked(Arena& a, ArenaProcess& p) {
    a.used -= p.bytes <= a.used ? p.bytes : a.used;
    p = ArenaProcess{};
}

// Gives back what processes that no longer exist still held.
void reclaim_dead(Arena& a) {
    for (ArenaProcess& p : a.procs)
        if (p.pid != 0 && kill(p.pid, 0) != 0 && errno == ESRCH) release_locked(a, p);
}

// Counts bytes against the budget for this process; false when there is no room.
bool charge(Arena& a, int pid, uint32_t bytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        ArenaProcess* p = find_process(a, pid);
        if (!p) p = find_process(a, 0);
        if (p && bytes <= a.budget - a.used) {
            p->pid = pid;
            p->bytes += bytes;
            a.used += bytes;
            return true;
        }
        reclaim_dead(a);
    }
    return false;
}

void uncharge(Arena& a, int pid, uint32_t bytes) {
    ArenaProcess* p = find_process(a, pid);
    if (!p) return;
    uint32_t n = bytes <= p->bytes ? bytes : p->bytes;
    p->bytes -= n;
    a.used -= n <= a.used ? n : a.used;
    if (p->bytes == 0) *p = ArenaProcess{};
}

} // namespace

void* farmalloc(uint32_t bytes) {
    if (bytes == 0 || bytes > UINT32_MAX - kParagraphBytes) return nullptr;
    uint32_t charged = paragraphs_of(bytes);
    Board& b = board();
    int pid = getpid();
    {
        detail::BoardLock lock(b);
        if (!charge(b.arena, pid, charged)) return nullptr;
    }
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!h) {
        detail::BoardLock lock(b);
        uncharge(b.arena, pid, charged);
        return nullptr;
    }
    *h = BlockHeader{kBlockMagic, charged, pid};
    return h + 1;
}

void farfree(void* block) {
    if (!block) return;
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    if (h->magic != kBlockMagic) return; // not a far block: leave it alone
    h->magic = 0;
    // A forked child holds copies of its parent's blocks; freeing a copy frees no DOS memory.
    if (h->pid == getpid()) {
        Board& b = board();
        detail::BoardLock lock(b);
        uncharge(b.arena, h->pid, h->charged);
    }
    std::free(h);
}

uint32_t farcoreleft() {
    Board& b = board();
    detail::BoardLock lock(b);
    reclaim_dead(b.arena);
    return b.arena.budget - b.arena.used;
}

void arena_release(int pid) {
    Board& b = board();
    detail::BoardLock lock(b);
    if (ArenaProcess* p = find_process(b.arena, pid); p && pid != 0) release_locked(b.arena, *p);
}

} // namespace pc
