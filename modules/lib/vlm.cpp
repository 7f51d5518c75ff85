// Binding a module to the shell's routine table. "HERENCIA.PTR" holds 4 bytes, the table's
// address; before a single entry is taken, the address must be mapped in this process (a
// module is a fork of the shell, so a table of the shell that started it is) and must carry
// the mark and its own address in entry 0. A stale file from another run, a foreign file or
// a short one gives exit code 5, a missing one 6; none of them can crash the module.
#include "modules/lib/vlm.h"

#include "pc/dosfile.h"
#include "pc/exec.h"

#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace vlm {
namespace {

// Reads the table at address a into t without touching memory that is not there: false when
// it is not mapped whole.
bool table_copy(uint32_t a, uint64_t* t) {
    if (a == 0) return false;
    iovec local{t, herencia::kBytes};
    iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(a)), herencia::kBytes};
    const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    return n == static_cast<ssize_t>(herencia::kBytes);
}

bool table_marked(const uint64_t* t, uint32_t a) {
    uint8_t head[herencia::kEntryBytes];
    std::memcpy(head, &t[0], sizeof head);
    if (std::memcmp(head, herencia::kMark, sizeof herencia::kMark) != 0) return false;
    uint32_t self = 0;
    for (int i = 0; i < 4; ++i) self |= static_cast<uint32_t>(head[4 + i]) << (8 * i);
    return self == a;
}

template <typename T>
void bind(T& slot, uint64_t value) {
    slot = reinterpret_cast<T>(static_cast<uintptr_t>(value));
}

} // namespace

int table_bind(std::initializer_list<herencia::Entry> entries) {
    const int fd = pc::dos_open(herencia::kPointerFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return kExitNoPointerFile;
    uint8_t b[herencia::kPointerFileBytes];
    const uint32_t n = pc::dos_read_full(fd, b, sizeof b);
    pc::dos_close(fd);
    if (n != sizeof b) return kExitNoTable;
    const uint32_t a = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                       static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    uint64_t t[herencia::kEntries];
    if (!table_copy(a, t) || !table_marked(t, a)) return kExitNoTable;
    for (herencia::Entry e : entries) {
        switch (e) {
#define VLM_TAULA_BIND(n, name, expr)                                                              \
    case herencia::Entry::name: bind(vlm::name, t[n]); break;
            VLM_TAULA_ENTRIES(VLM_TAULA_BIND)
#undef VLM_TAULA_BIND
        }
    }
    return 0;
}

int16_t init_sys(std::initializer_list<herencia::Entry> entries) {
    const int r = table_bind(entries);
    if (r != 0) leave(r);
    return 0;
}

void leave(int code) {
    pc::dos_exit(code);
}

} // namespace vlm
