// The DOS environment block on the board: "NAME=value" strings one after another, each ended
// by a zero byte, the block ended by one more. Setting a name removes its old string and
// appends the new one at the end, as COMMAND.COM's SET does.
#include "pc/dosenv.h"
#include "pc/board.h"
#include "pc/dos_internal.h"
#include "pc/doserror.h"
#include "pc/internal.h"

#include <cstring>
#include <string>

namespace pc {

namespace {

using detail::fail;

// One string of the block: its offset and its length without the zero byte.
struct EnvString {
    size_t at, len;
};

// The string at offset at, or false at the end of the block (an empty string, or bytes that
// run past the block without a zero).
bool env_string(const DosEnvBlock& env, size_t at, EnvString* s) {
    if (at >= sizeof env.bytes || env.bytes[at] == '\0') return false;
    const size_t len = strnlen(env.bytes + at, sizeof env.bytes - at);
    if (at + len >= sizeof env.bytes) return false;
    *s = {at, len};
    return true;
}

// True when the string names name (upper case, without "=").
bool env_names(const DosEnvBlock& env, const EnvString& s, const std::string& name) {
    return s.len > name.size() && env.bytes[s.at + name.size()] == '=' &&
           std::memcmp(env.bytes + s.at, name.data(), name.size()) == 0;
}

// The bytes the block's strings take (the final zero byte not counted).
size_t env_used(const DosEnvBlock& env) {
    size_t at = 0;
    EnvString s;
    while (env_string(env, at, &s)) at += s.len + 1;
    return at;
}

// Finds a name: true with its string in *found.
bool env_find(const DosEnvBlock& env, const std::string& name, EnvString* found) {
    size_t at = 0;
    EnvString s;
    while (env_string(env, at, &s)) {
        if (env_names(env, s, name)) {
            *found = s;
            return true;
        }
        at += s.len + 1;
    }
    return false;
}

std::string upper_name(const char* name) {
    std::string up = name;
    for (char& c : up) c = detail::dos_upper(c);
    return up;
}

// Copies text of length n into buf of size bytes, cut to fit.
void copy_cut(char* buf, size_t size, const char* text, size_t n) {
    if (!buf || size == 0) return;
    if (n > size - 1) n = size - 1;
    std::memcpy(buf, text, n);
    buf[n] = '\0';
}

} // namespace

int dos_getenv(const char* name, char* buf, size_t size) {
    if (!name || !*name) return fail(kErrInvalidFunction);
    const std::string up = upper_name(name);
    Board& b = board();
    detail::BoardLock lock(b);
    EnvString s;
    if (!env_find(b.env, up, &s)) return fail(kErrFileNotFound);
    const size_t skip = up.size() + 1;
    copy_cut(buf, size, b.env.bytes + s.at + skip, s.len - skip);
    return 0;
}

int dos_setenv(const char* name, const char* value) {
    if (!name || !*name || std::strchr(name, '=')) return fail(kErrInvalidFunction);
    const std::string up = upper_name(name);
    const size_t value_len = value ? std::strlen(value) : 0;
    Board& b = board();
    detail::BoardLock lock(b);
    DosEnvBlock& env = b.env;
    size_t used = env_used(env);
    EnvString old{};
    const bool had = env_find(env, up, &old);
    const size_t freed = had ? old.len + 1 : 0;
    const size_t needed = value_len > 0 ? up.size() + 1 + value_len + 1 : 0;
    // The strings and the block's final zero byte must fit.
    if (used - freed + needed + 1 > sizeof env.bytes) return fail(kErrNotEnoughMemory);
    if (had) {
        std::memmove(env.bytes + old.at, env.bytes + old.at + freed, used - old.at - freed);
        used -= freed;
    }
    if (needed > 0) {
        char* p = env.bytes + used;
        std::memcpy(p, up.data(), up.size());
        p[up.size()] = '=';
        std::memcpy(p + up.size() + 1, value, value_len);
        p[up.size() + 1 + value_len] = '\0';
        used += needed;
    }
    std::memset(env.bytes + used, 0, sizeof env.bytes - used);
    return 0;
}

int dos_env_entry(int index, char* buf, size_t size) {
    if (index < 0) return fail(kErrInvalidFunction);
    Board& b = board();
    detail::BoardLock lock(b);
    size_t at = 0;
    EnvString s;
    for (int i = 0; env_string(b.env, at, &s); ++i) {
        if (i == index) {
            copy_cut(buf, size, b.env.bytes + s.at, s.len);
            return 0;
        }
        at += s.len + 1;
    }
    return fail(kErrFileNotFound);
}

} // namespace pc
