// Running programs: placeholder until the exec service is written.
#include "pc/exec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pc {

int16_t dos_exec(const char*, const char* const*) {
    errno = ENOENT;
    return -1;
}

int16_t host_exec(const char*, const char* const*) {
    errno = ENOENT;
    return -1;
}

const char* exec_message(int err) {
    return std::strerror(err);
}

void dos_exit(int code) {
    std::fflush(nullptr);
    _exit(code);
}

bool machine_restart(bool) {
    return false;
}

} // namespace pc
