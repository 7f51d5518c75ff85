// dos_long_name: the host name behind a DOS name, turned into code page 437.
#include "pc/doslong.h"

#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dospath.h"

#include <cstring>
#include <string>

namespace pc {

// Canonicalises the path first, so a root shows up as three characters or fewer, then lets
// dos_host_path resolve any alias and converts the text after the last slash from UTF-8, one
// output byte per character.
int dos_long_name(const char* path, char* out, size_t size) {
    if (size > 0) out[0] = 0;
    char canon[kDosPathBytes];
    if (dos_truename(path, canon, sizeof canon) != 0) return -1;
    if (std::strlen(canon) <= 3) { // "C:\" has no name
        dos_set_error(kErrFileNotFound);
        return -1;
    }
    std::string host(kHostPathBytes, '\0');
    if (dos_host_path(canon, host.data(), host.size()) != 0) return -1;
    // Drops the unused zero bytes, which would otherwise count as part of the name.
    host.resize(std::strlen(host.c_str()));
    const size_t slash = host.rfind('/');
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    // With size 0 the call only tests existence; out is never written.
    if (size == 0) return 0;
    size_t n = 0;
    for (size_t i = 0; i < name.size() && n + 1 < size;) {
        const auto lead = static_cast<uint8_t>(name[i]);
        size_t step = utf8_sequence_bytes(lead);
        uint32_t cp = 0;
        // The length test comes before decoding, so a sequence cut off at the end is not read past
        // the name; a bad byte gives one "?" and decoding resumes at the next.
        if (step == 0 || i + step > name.size() || !utf8_decode(name.data() + i, step, cp)) {
            step = 1;
            cp = '?';
        }
        out[n++] = static_cast<char>(cp < 0x80 ? cp : unicode_to_cp437(cp));
        i += step;
    }
    out[n] = 0;
    return 0;
}

} // namespace pc
