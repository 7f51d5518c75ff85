// forchildren: the routine table of this run, in memory below 4 GiB, and "HERENCIA.PTR", the
// 4 bytes that tell a module where it is. The table is filled from the one list of entries in
// taula.h, so that what the shell stores and what a module expects never differ.
#include "shell/taula.h"

#include "pc/dosfile.h"
#include "shell/elog.h"
#include "shell/message.h"
#include "shell/shutdown.h"

#include <cstring>
#include <sys/mman.h>

uint64_t* taula = nullptr;

namespace {

// The table gets a page of its own, mapped where its address fits 32 bits.
constexpr size_t kTablePageBytes = 4096;
static_assert(herencia::kBytes <= kTablePageBytes);

uint64_t* table_map() {
    void* p = mmap(nullptr, kTablePageBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint64_t*>(p);
}

template <typename T>
uint64_t address_of(T p) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

void table_fill(uint64_t* t) {
    std::memset(t, 0, herencia::kBytes);
    const auto self = static_cast<uint32_t>(address_of(t));
    uint8_t mark[herencia::kEntryBytes];
    std::memcpy(mark, herencia::kMark, sizeof herencia::kMark);
    for (int i = 0; i < 4; ++i) mark[4 + i] = static_cast<uint8_t>(self >> (8 * i));
    std::memcpy(&t[0], mark, sizeof mark);
#define VLM_TAULA_FILL(n, name, expr) t[n] = address_of(expr);
    VLM_TAULA_ENTRIES(VLM_TAULA_FILL)
#undef VLM_TAULA_FILL
}

// "HERENCIA.PTR": the offset word, then the segment word, of the table's address.
void pointer_file_write(const uint64_t* t) {
    const auto a = static_cast<uint32_t>(address_of(t));
    const uint8_t b[herencia::kPointerFileBytes] = {
        static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a >> 16),
        static_cast<uint8_t>(a >> 24)};
    const int fd = pc::dos_create(herencia::kPointerFile, pc::FileMode::Binary);
    if (fd < 0) return; // a module then ends with its code for a missing file
    pc::dos_write_full(fd, b, sizeof b);
    pc::dos_close(fd);
}

} // namespace

int16_t forchildren() {
    elog(">Creating FunctionPointerTable");
    if (!taula) taula = table_map();
    if (!taula) {
        missatge("I can't create pointers table", "Not enough memory", kOk, nullptr);
        adeuvl(kByeNoMemory);
        return 0;
    }
    pointer_file_write(taula);
    table_fill(taula);
    return 0;
}

void taula_free() {
    if (taula) munmap(taula, kTablePageBytes);
    taula = nullptr;
}
