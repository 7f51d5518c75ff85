// SORT: the lines of standard input (or of a file named after it) in order, without regard to
// case as DOS compares them; /R in reverse, /+N from column N.
#include "dos/doslib.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The key of a line from a column (1 = the first); lines too short have an empty key.
std::string key_of(const std::string& l, size_t column) {
    return column - 1 < l.size() ? dos::upper(l.substr(column - 1)) : std::string();
}

} // namespace

// Runs SORT.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    std::string col;
    size_t column = 1;
    if (dos::switch_value(a, "+", col)) {
        char* end = nullptr;
        const long n = std::strtol(col.c_str(), &end, 10);
        if (col.empty() || *end != '\0' || n < 1) {
            dos::line("Invalid parameter", 2);
            return dos::kExitError;
        }
        column = static_cast<size_t>(n);
    }
    if (dos::unknown_switch(a, {"R"}, {"+"}) || a.words.size() > 1) {
        dos::line("Invalid parameter", 2);
        return dos::kExitError;
    }
    std::string data;
    if (a.words.empty()) {
        data = dos::read_stdin();
    } else if (!dos::read_file(a.words[0], data)) {
        dos::line("File not found", 2);
        return dos::kExitError;
    }
    std::vector<std::string> lines = dos::text_lines(data);
    const bool reverse = dos::has_switch(a, "R");
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& x, const std::string& y) {
        const std::string kx = key_of(x, column), ky = key_of(y, column);
        return reverse ? ky < kx : kx < ky;
    });
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    dos::put(out);
    return dos::kExitOk;
}
