// The last DOS error of this process, set by every DOS service of pc that fails.
#include "pc/doserror.h"
#include "pc/dos_internal.h"

namespace pc {

namespace {

int g_error = 0;

} // namespace

int dos_error() {
    return g_error;
}

void dos_set_error(int code) {
    g_error = code;
}

namespace detail {

int fail(int code) {
    g_error = code;
    return -1;
}

} // namespace detail

} // namespace pc
