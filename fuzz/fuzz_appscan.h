// What the application search's targets share: the module's shell routines pointed straight at
// the shell's (its boxes at an answerer that never waits), the parameter files it opens kept so
// that they can be closed after the input (the module never closes them: they end with it),
// its end turned into an exception the target catches, and its two tables made and given back.
#pragma once

#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_params.h"

#include "modules/appscan/files.h"
#include "modules/lib/vlm.h"
#include "pc/arena.h"
#include "pc/dosfile.h"
#include "shell/records.h"
#include "toolkit/icon.h"
#include "toolkit/param.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzapps {

// The module's end (vlm::leave), thrown instead of ending the process.
struct Left {
    int code;
};

// The boxes of one input: how each is answered and what was asked.
struct Boxes {
    uint32_t answers = 0; // bit k answers the k-th offer (1 = " Install it ")
    int offers = 0;       // offers of a program made
    int installs = 0;     // offers answered " Install it "
};
inline Boxes g_boxes;

// A box answered at once: an offer by the input's bits, every other box by its first button.
inline int16_t answer(const char* t1, const char*, const char*, const char*) {
    if (t1 && std::strncmp(t1, "I've found ", 11) == 0 &&
        std::strcmp(t1, "I've found some applications") != 0) {
        const bool install = (g_boxes.answers >> (g_boxes.offers % 32)) & 1;
        ++g_boxes.offers;
        g_boxes.installs += install;
        return install ? 1 : 0;
    }
    return 1;
}

// Points the entries the module's files use at the shell's routines (the box at answer).
inline void bind() {
    fuzzparams::bind();
    vlm::nextpar = static_cast<herencia::NextparFn>(&::nextpar);
    vlm::loadicn = &::loadicn;
    vlm::missatge = &answer;
}

// Starts an input: the boxes' answers, both tables made empty.
inline void begin(uint32_t answers) {
    g_boxes = Boxes{};
    g_boxes.answers = answers;
    vlm::apps::Apps& a = vlm::apps::g_apps;
    a.names = static_cast<char*>(pc::farmalloc(vlm::apps::kNameTableBytes));
    a.descs = static_cast<char*>(pc::farmalloc(vlm::apps::kDescTableBytes));
    fuzzdrive::check(a.names && a.descs, "no far memory for the tables");
    a.count = 0;
    a.set.times.clear();
    a.first.clear();
}

// Ends an input: the module's parameter files closed, the tables given back (adeu may have).
inline void end() {
    fuzzparams::close_left();
    vlm::apps::Apps& a = vlm::apps::g_apps;
    pc::farfree(a.names);
    pc::farfree(a.descs);
    a.names = a.descs = nullptr;
    a.count = 0;
    a.set.times.clear();
    a.first.clear();
}

// True when the text field of N bytes ends within itself.
template <size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

// The bits an object's st may hold.
constexpr uint16_t kKnownSt =
    kStDynamicArgs | kStPauseAtExit | kStDragDrop | kStWindowed | kStMsWindows | kStFolder;

} // namespace fuzzapps

// The module's end: thrown to the target, which catches it around the module's routine.
void vlm::leave(int code) {
    throw fuzzapps::Left{code};
}
