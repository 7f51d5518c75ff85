// The parameter files a module's readers open through the routine table (openpar, closepar),
// kept while they are open: a target can check that a reader closed what it opened, and close
// what a run ended by a thrown exit or a box left open before the next input.
#pragma once

#include "modules/lib/vlm.h"
#include "pc/dosfile.h"
#include "toolkit/param.h"

#include <cstdint>
#include <vector>

namespace fuzzparams {

// The handles open now.
inline std::vector<int16_t> g_open;

// The shell's openpar, the handle kept.
inline int16_t openpar_kept(const char* file, int16_t st) {
    const int16_t h = ::openpar(file, st);
    if (h >= 0) g_open.push_back(h);
    return h;
}

// The shell's closepar, the handle forgotten.
inline int16_t closepar_kept(int16_t fp) {
    std::erase(g_open, fp);
    return ::closepar(fp);
}

// Points the module's openpar and closepar at the two above.
inline void bind() {
    vlm::openpar = &openpar_kept;
    vlm::closepar = &closepar_kept;
}

// Closes whatever is still open.
inline void close_left() {
    for (int16_t h : g_open) pc::dos_close(h);
    g_open.clear();
}

} // namespace fuzzparams
