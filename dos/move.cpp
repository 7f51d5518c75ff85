// MOVE: moves files (a list split by commas, wildcards) into a directory or one file to a new
// name, and renames directories; across drives a file is copied and then deleted. /-Y asks
// before writing over a file, /Y does not. Each move is reported as "FROM => TO [ok]". Exit
// code 0, or 1 when anything was not moved.
#include "dos/doslib.h"

#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <string>

namespace {

struct MoveJob {
    bool ask;
    bool all = false;
    bool failed = false;
};

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Whether a file exists at a DOS path (not a directory).
bool file_there(const std::string& p) {
    return dos::list_dir(p, pc::kAttrHidden | pc::kAttrSystem).size() == 1 && !dos::is_dir(p);
}

// Moves one file or directory; reports it.
void move_one(MoveJob& j, const std::string& from, const std::string& to, bool is_dir) {
    const std::string shown = lower(from) + " => " + lower(to);
    if (from == to) {
        dos::line(shown + " [Unable to move a file onto itself]");
        j.failed = true;
        return;
    }
    const bool there = !is_dir && file_there(to);
    if (there && j.ask && !j.all) {
        const char k = dos::ask_key("Overwrite " + to + " (Yes/No/All)?", "YNA");
        if (k != 'Y' && k != 'A') return;
        if (k == 'A') j.all = true;
    }
    int r;
    if (from[0] != to[0]) {
        if (is_dir) {
            dos::line(shown + " [Unable to move a directory to another drive]");
            j.failed = true;
            return;
        }
        // The copy is whole before the source goes: a failed copy leaves the source alone.
        r = dos::copy_file(from, to) == 0 && pc::dos_delete(from.c_str()) == 0 ? 0 : -1;
    } else {
        r = there ? pc::dos_replace(from.c_str(), to.c_str())
                  : pc::dos_rename(from.c_str(), to.c_str());
    }
    if (r != 0) {
        dos::line(shown + " [Access denied]");
        j.failed = true;
        return;
    }
    dos::line(shown + " [ok]");
}

} // namespace

// Runs MOVE.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (const std::string* bad = dos::unknown_switch(a, {"Y", "-Y"})) {
        dos::line("Invalid switch - /" + *bad, 2);
        return dos::kExitError;
    }
    std::vector<std::string> words;
    for (const std::string& w : a.words) {
        size_t p = 0;
        while (p <= w.size()) {
            const size_t comma = w.find(',', p);
            const std::string part = w.substr(p, comma == std::string::npos ? comma : comma - p);
            if (!part.empty()) words.push_back(part);
            if (comma == std::string::npos) break;
            p = comma + 1;
        }
    }
    if (words.size() < 2) {
        dos::line("Required parameter missing", 2);
        return dos::kExitError;
    }
    MoveJob j{dos::has_switch(a, "-Y") && !dos::has_switch(a, "Y")};
    char dst[pc::kDosPathBytes];
    if (pc::dos_truename(words.back().c_str(), dst, sizeof dst) != 0) {
        dos::line("Invalid destination - " + dos::upper(words.back()), 2);
        return dos::kExitError;
    }
    const bool into_dir = dos::is_dir(dst);
    // Every source, found first, so that a move cannot find a file it just moved.
    struct Source {
        std::string path;
        bool is_dir;
    };
    std::vector<Source> sources;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        char src[pc::kDosPathBytes];
        if (pc::dos_truename(words[i].c_str(), src, sizeof src, true) != 0) {
            dos::line("File not found - " + dos::upper(words[i]), 2);
            j.failed = true;
            continue;
        }
        const std::string s = src;
        const size_t cut = s.find_last_of('\\');
        const std::string dir = s.substr(0, cut == 2 ? 3 : cut);
        const std::vector<dos::Entry> found = dos::list_dir(s, pc::kAttrDirectory);
        if (found.empty()) {
            dos::line("File not found - " + dos::upper(words[i]), 2);
            j.failed = true;
        }
        for (const dos::Entry& e : found)
            sources.push_back({dos::join(dir, e.name), (e.attrib & pc::kAttrDirectory) != 0});
    }
    if (!into_dir && sources.size() > 1) {
        dos::line("Cannot move multiple files to a single file", 2);
        return dos::kExitError;
    }
    for (const Source& s : sources) {
        const std::string name = s.path.substr(s.path.find_last_of('\\') + 1);
        move_one(j, s.path, into_dir ? dos::join(dst, name) : std::string(dst), s.is_dir);
    }
    return j.failed ? dos::kExitError : dos::kExitOk;
}
