// Console output: placeholder until the code page conversion is written.
#include "pc/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pc {

uint32_t cp437_to_unicode(uint8_t byte) {
    return byte;
}

uint8_t unicode_to_cp437(uint32_t code_point) {
    return code_point < 0x80 ? static_cast<uint8_t>(code_point) : '?';
}

long console_write(int handle, const char* text, size_t n) {
    std::fflush(nullptr);
    return write(handle, text, n);
}

void console_print(const char* text) {
    console_write(1, text, std::strlen(text));
}

void console_printf(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    console_print(buf);
}

} // namespace pc
