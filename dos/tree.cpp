// TREE: the directories under a path (the current directory by default) as a tree drawn with
// the code page's lines, /F with the files of each, /A with plain ASCII.
#include "dos/doslib.h"

#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <string>

namespace {

constexpr uint8_t kAllMask = pc::kAttrDirectory | pc::kAttrHidden | pc::kAttrSystem;
constexpr int kMaxDepth = 32; // deeper trees do not fit a DOS path anyway

struct TreeStyle {
    const char *tee, *last, *bar, *space;
};
constexpr TreeStyle kBoxes{"\xC3\xC4\xC4\xC4", "\xC0\xC4\xC4\xC4", "\xB3   ", "    "};
constexpr TreeStyle kAscii{"+---", "\\---", "|   ", "    "};

// Draws the contents of a directory under the prefix; whether it had subdirectories.
bool draw(const std::string& dir, const std::string& prefix, const TreeStyle& s, bool files,
          int depth) {
    std::vector<dos::Entry> subs, plain;
    for (dos::Entry& e : dos::list_dir(dos::join(dir, "*.*"), kAllMask))
        ((e.attrib & pc::kAttrDirectory) ? subs : plain).push_back(e);
    if (files && !plain.empty()) {
        const std::string lead = prefix + (subs.empty() ? s.space : s.bar);
        for (const dos::Entry& e : plain) dos::line(lead + e.name);
        dos::line(lead);
    }
    if (depth >= kMaxDepth) return !subs.empty();
    for (size_t i = 0; i < subs.size(); ++i) {
        const bool last = i + 1 == subs.size();
        dos::line(prefix + (last ? s.last : s.tee) + subs[i].name);
        draw(dos::join(dir, subs[i].name), prefix + (last ? s.space : s.bar), s, files, depth + 1);
    }
    return !subs.empty();
}

} // namespace

// Runs TREE.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (const std::string* bad = dos::unknown_switch(a, {"F", "A"})) {
        dos::line("Invalid switch - /" + *bad, 2);
        return dos::kExitError;
    }
    if (a.words.size() > 1) {
        dos::line("Too many parameters - " + a.words[1], 2);
        return dos::kExitError;
    }
    const std::string given = a.words.empty() ? "." : a.words[0];
    char canon[pc::kDosPathBytes];
    if (pc::dos_truename(given.c_str(), canon, sizeof canon) != 0 || !dos::is_dir(canon)) {
        dos::line("Invalid path - " + dos::upper(given), 2);
        return dos::kExitError;
    }
    dos::line("Directory PATH listing");
    dos::line(a.words.empty() ? std::string(canon, 2) + "." : std::string(canon));
    if (!draw(canon, "", dos::has_switch(a, "A") ? kAscii : kBoxes, dos::has_switch(a, "F"), 0))
        dos::line("No subdirectories exist");
    dos::line("");
    return dos::kExitOk;
}
