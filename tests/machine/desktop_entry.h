// Reading desktop entries back as a desktop reads them, for the launcher tests: the keys of the
// [Desktop Entry] group, a string value's escapes undone, an Exec value split into its
// arguments by the quoting rules, and desktop-file-validate when it is installed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace desktopentry {

// The keys of the file's one group, in a map; nullopt when a line is neither a comment, the
// group's header, nor KEY=VALUE, when a key comes twice or there is another group.
inline std::optional<std::map<std::string, std::string>> keys(const std::string& text) {
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    std::string line;
    bool group = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            if (group || line != "[Desktop Entry]") return std::nullopt;
            group = true;
            continue;
        }
        const size_t eq = line.find('=');
        if (!group || eq == std::string::npos || eq == 0) return std::nullopt;
        if (!m.emplace(line.substr(0, eq), line.substr(eq + 1)).second) return std::nullopt;
    }
    if (!group) return std::nullopt;
    return m;
}

// A string value with its escapes (\s \n \t \r \\) undone; nullopt for another escape.
inline std::optional<std::string> unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        if (++i >= v.size()) return std::nullopt;
        switch (v[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// An Exec value (as it stands in the file) split into its arguments: escapes undone first,
// then blanks between arguments, double quotes around one with " ` $ \ escaped inside, "%%"
// for "%". nullopt when a reserved character stands unquoted, a quote is not closed, an
// escape inside quotes is not one of the four, or a field code (%f, %u, ...) is used.
inline std::optional<std::vector<std::string>> exec_args(const std::string& value) {
    const std::optional<std::string> un = unescape(value);
    if (!un) return std::nullopt;
    const std::string& s = *un;
    std::vector<std::string> args;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        std::string a;
        if (s[i] == '"') {
            ++i;
            for (;;) {
                if (i >= s.size()) return std::nullopt;
                const char c = s[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i >= s.size() || !std::strchr("\"`$\\", s[i])) return std::nullopt;
                    a += s[i++];
                } else if (c == '%') {
                    if (i >= s.size() || s[i] != '%') return std::nullopt;
                    a += '%';
                    ++i;
                } else {
                    a += c;
                }
            }
            if (i < s.size() && s[i] != ' ') return std::nullopt;
        } else {
            while (i < s.size() && s[i] != ' ') {
                const char c = s[i++];
                if (std::strchr("\t\n\"'\\><~|&;$*?#()`", c)) return std::nullopt;
                if (c == '%') {
                    if (i >= s.size() || s[i] != '%') return std::nullopt;
                    ++i;
                }
                a += c;
            }
        }
        args.push_back(a);
    }
    return args;
}

// True when desktop-file-validate is on the PATH.
inline bool have_validator() {
    return std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
}

// desktop-file-validate's verdict on a file: "" when it passes, else what it said.
inline std::string validate(const std::string& path) {
    const std::string cmd = "desktop-file-validate '" + path + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot run desktop-file-validate";
    std::string said;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    const int status = pclose(p);
    if (status != 0 && said.empty()) said = "desktop-file-validate failed";
    return status == 0 ? "" : said;
}

} // namespace desktopentry
