// Diagnostics and hex codes for the data tools' art readers.
#include "art.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace art {

bool open_art(const std::string& path, std::ifstream& in) {
    in.open(path);
    if (in) return true;
    std::fprintf(stderr, "%s: error: cannot open: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool next_line(std::istream& in, std::string& text) {
    if (!std::getline(in, text)) return false;
    // getline removes only the LF, so a CRLF file would leave a CR that counts as one more
    // character in a glyph row.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
}

bool fail(const std::string& path, int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: error: %s\n", path.c_str(), line, msg.c_str());
    return false;
}

std::string hex_code(int code) {
    char buf[16];
    // Two digits are the minimum, not a limit: 5 gives "0x05" and 0x123 gives "0x123".
    std::snprintf(buf, sizeof buf, "0x%02X", code);
    return buf;
}

bool parse_hex(const std::string& word, int& value, size_t max_digits) {
    // The length test also turns away a bare "0x", so at least one digit follows.
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
    const std::string digits = word.substr(2);
    // Leading zeros count towards the limit, which also bounds v: up to 7 digits fit a 32-bit int.
    if (digits.size() > max_digits) return false;
    int v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // For "0x41", v goes from 0 to 4, then to 4 * 16 + 1 = 65.
        v = v * 16 + d;
    }
    // Stored only on success; a rejected word leaves the caller's value untouched.
    value = v;
    return true;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

} // namespace art
