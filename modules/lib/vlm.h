// The module library: what every module links. A module's code lives in namespace vlm, where
// each routine and variable of the shell it uses is a pointer named like the shell's own
// (vlm::winset, vlm::mb...), bound from the shell's routine table by init_sys. Pointers to
// the shell's variables are used through them: *vlm::mb, *vlm::acfnt = vlm::bold.
#pragma once

#include "shell/taula.h"

#include <cstdint>
#include <initializer_list>

namespace vlm {

#define VLM_TAULA_POINTER(n, name, expr) inline decltype(expr) name = nullptr;
VLM_TAULA_ENTRIES(VLM_TAULA_POINTER)
#undef VLM_TAULA_POINTER

// The exit codes that binding ends a module with.
constexpr int kExitNoTable = 5;       // "HERENCIA.PTR" names no table of a running shell
constexpr int kExitNoPointerFile = 6; // "HERENCIA.PTR" cannot be opened

// How reading the table went: 0 bound, or the exit code above.
int table_bind(std::initializer_list<herencia::Entry> entries);
// Binds exactly the entries listed from the table "HERENCIA.PTR" names; ends the module at
// once (before anything is drawn) with 6 when the file cannot be opened and with 5 when it
// names no table. Returns 0.
int16_t init_sys(std::initializer_list<herencia::Entry> entries);

// Ends the module with the code given, its own output flushed.
[[noreturn]] void leave(int code);

} // namespace vlm

// A module's entry, the one symbol it exports: VLM_ENTRY { ... } defines vlm_main.
#define VLM_ENTRY extern "C" __attribute__((visibility("default"))) int vlm_main(int, char**)
