// Fuzz target: "HERENCIA.PTR" as a module binds through it. The shell's routine table is
// built once; each input is the pointer file, either as it is or as the table's real address
// moved by a small amount (so that addresses near the table, in its page and across its
// edges, are met often). Binding must answer 0 exactly for the table's own address, with
// every entry bound to the shell's routine, and 5 or 6 otherwise, never a crash.
//
// Input: a byte whose low bit picks the form, then the file (as it is) or a signed 16-bit
// move of the address followed by bytes that lengthen the file.
#include "fuzz/fuzz_drive.h"

#include "modules/lib/vlm.h"
#include "shell/taula.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzdrive::check;

// Every entry, bound at once.
int bind_all() {
    return vlm::table_bind({
#define FUZZ_ENTRY(n, name, expr) herencia::Entry::name,
        VLM_TAULA_ENTRIES(FUZZ_ENTRY)
#undef FUZZ_ENTRY
    });
}

void unbind() {
#define FUZZ_UNBIND(n, name, expr) vlm::name = nullptr;
    VLM_TAULA_ENTRIES(FUZZ_UNBIND)
#undef FUZZ_UNBIND
}

// True when every module pointer holds the shell's own routine or variable.
bool bound_to_shell() {
    bool same = true;
#define FUZZ_SAME(n, name, expr) same = same && vlm::name == (expr);
    VLM_TAULA_ENTRIES(FUZZ_SAME)
#undef FUZZ_SAME
    return same;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    forchildren();
    check(taula != nullptr, "no routine table");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    const uint32_t real = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(taula));
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) && size >= 3) {
        const int16_t move = static_cast<int16_t>(data[1] | data[2] << 8);
        const uint32_t a = real + static_cast<uint32_t>(static_cast<int32_t>(move));
        file = std::string{static_cast<char>(a), static_cast<char>(a >> 8),
                           static_cast<char>(a >> 16), static_cast<char>(a >> 24)} +
               file.substr(2);
    }
    const bool missing = data[0] & 2 && file.empty();
    if (!missing) fuzzdrive::spill(d.c / herencia::kPointerFile, file);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    unbind();
    const int got = bind_all();
    uint32_t named = 0;
    for (size_t i = 0; i < 4 && i < file.size(); ++i)
        named |= static_cast<uint32_t>(static_cast<uint8_t>(file[i])) << (8 * i);
    if (missing) {
        check(got == vlm::kExitNoPointerFile, "a missing HERENCIA.PTR did not give 6");
    } else if (file.size() >= 4 && named == real) {
        check(got == 0, "the table's own address did not bind");
        check(bound_to_shell(), "an entry bound to another address");
    } else {
        check(got == vlm::kExitNoTable, "a foreign HERENCIA.PTR did not give 5");
    }
    unbind();
    fuzzdrive::watch_end(d, w);
    return 0;
}
