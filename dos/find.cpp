// FIND: the lines of files or of standard input that hold a text (/V those that do not, /C
// their count, /N with line numbers, /I without regard to case). Exit code 0 when a line was
// found, 1 when none was, 2 on an error.
#include "dos/doslib.h"

#include <string>

namespace {

constexpr int kFound = 0, kNotFound = 1, kFindError = 2;

struct FindOptions {
    std::string text;
    bool invert, count, numbers, nocase;
};

// Searches one text; prints what it finds under a header when name is not empty. Whether a
// line was given.
bool search(const std::string& data, const std::string& name, const FindOptions& o) {
    const std::vector<std::string> lines = dos::text_lines(data);
    const std::string want = o.nocase ? dos::upper(o.text) : o.text;
    std::string out;
    long hits = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const bool has = (o.nocase ? dos::upper(l) : l).find(want) != std::string::npos;
        if (has == o.invert) continue;
        ++hits;
        if (o.count) continue;
        if (o.numbers) out += "[" + std::to_string(i + 1) + "]";
        out += l + "\r\n";
    }
    if (o.count) {
        const std::string n = std::to_string(hits);
        dos::line(name.empty() ? n : "\r\n---------- " + name + ": " + n);
    } else {
        if (!name.empty()) dos::line("\r\n---------- " + name);
        dos::put(out);
    }
    return hits > 0;
}

} // namespace

// Runs FIND.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (dos::unknown_switch(a, {"V", "C", "N", "I"}) || a.words.empty()) {
        dos::line("FIND: Parameter format not correct", 2);
        return kFindError;
    }
    const FindOptions o{a.words[0], dos::has_switch(a, "V"), dos::has_switch(a, "C"),
                        dos::has_switch(a, "N"), dos::has_switch(a, "I")};
    if (a.words.size() == 1) return search(dos::read_stdin(), "", o) ? kFound : kNotFound;
    bool found = false, failed = false;
    for (size_t i = 1; i < a.words.size(); ++i) {
        std::string data;
        const std::string name = dos::upper(a.words[i]);
        if (!dos::read_file(a.words[i], data)) {
            dos::line("File not found - " + name, 2);
            failed = true;
            continue;
        }
        found = search(data, name, o) || found;
    }
    if (failed) return kFindError;
    return found ? kFound : kNotFound;
}
