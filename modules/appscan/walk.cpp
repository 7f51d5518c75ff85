// The application search's walk: a stack of directories, each listed once when it is entered.
#include "modules/appscan/walk.h"

#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace appscan {
namespace {

// A listing takes every file and the plain subdirectories: ordinary files always come, and
// the directory bit alone asks for directories but no hidden or system entries.
constexpr uint8_t kListMask = pc::kAttrDirectory;
// A directory's path must leave room for the "\*.*" a search of it would add.
constexpr const char* kAllFiles = "*.*";

// A host directory, by device and inode.
struct HostDir {
    dev_t dev;
    ino_t ino;
    bool operator==(const HostDir& o) const { return dev == o.dev && ino == o.ino; }
};
struct HostDirHash {
    size_t operator()(const HostDir& d) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(d.ino) * 0x9E3779B97F4A7C15ull ^
                                     static_cast<uint64_t>(d.dev));
    }
};

// A directory on the stack: its listing, the indexes of its plain subdirectories in it, and
// the next one to enter.
struct Frame {
    pc::DosListing listing;
    std::vector<size_t> subdirs;
    size_t next = 0;
};

std::string upper(const char* s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Takes in a directory listed (r the listing's result): false when it is a directory met
// before (not walked again). Its matching files go into out, its plain subdirectories into f.
bool take_dir(int r, const NameSet& names, std::unordered_set<HostDir, HostDirHash>& seen, Frame& f,
              WalkResult& out) {
    ++out.dirs;
    if (r != 0) return true; // unreadable: walked as an empty directory
    const pc::DosListing& l = f.listing;
    if (!seen.insert(HostDir{static_cast<dev_t>(l.dev), static_cast<ino_t>(l.ino)}).second) {
        --out.dirs;
        return false;
    }
    for (size_t i = 0; i < l.entries.size(); ++i) {
        const pc::DosDirEntry& e = l.entries[i];
        if (e.attrib & pc::kAttrDirectory) {
            if (e.attrib == pc::kAttrDirectory && e.name[0] != '.') f.subdirs.push_back(i);
            continue;
        }
        for (uint16_t n = names_times(names, e.name); n > 0; --n)
            out.found.push_back(Match{l.dir, e.name});
    }
    return true;
}

} // namespace

void names_add(NameSet& names, const char* name) {
    ++names.times[upper(name)];
}

uint16_t names_times(const NameSet& names, const char* dos_name) {
    const auto it = names.times.find(upper(dos_name));
    return it == names.times.end() ? 0 : it->second;
}

void walk_drive(const char* root, const NameSet& names, WalkResult& out) {
    std::unordered_set<HostDir, HostDirHash> seen;
    std::vector<Frame> stack;
    stack.emplace_back();
    if (!take_dir(pc::dos_listdir(root, kListMask, &stack.back().listing), names, seen,
                  stack.back(), out))
        stack.pop_back();
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.subdirs.size()) {
            stack.pop_back();
            continue;
        }
        const size_t i = f.subdirs[f.next++];
        // Room for the "\*.*" a search of the subdirectory would add after its path.
        const size_t len = f.listing.dir.size() + 1 + std::strlen(f.listing.entries[i].name);
        if (len + 1 + std::strlen(kAllFiles) >= static_cast<size_t>(pc::kDosPathBytes)) {
            ++out.too_long;
            continue;
        }
        Frame child;
        const int r = pc::dos_listdir_at(f.listing, i, kListMask, &child.listing);
        if (r != 0) child.listing.dir = f.listing.dir; // matches none: the listing is empty
        if (take_dir(r, names, seen, child, out))
            stack.push_back(std::move(child));
        else
            ++out.repeats;
    }
}

} // namespace appscan
