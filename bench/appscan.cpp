// Speed of the application search's walk (the module's own walk_drive) over a generated tree
// of 2,010 directories and 20,100 files mapped as C:, set against, in the same run, a plain
// recursive readdir walk of the same tree that matches the same names (counters readdir_ns and
// vs_readdir), the same walk with a stat of every entry (readdir_stat_ns, vs_readdir_stat) and
// find(1) asked for the same names (find_ns and vs_find).
#include "modules/appscan/walk.h"
#include "pc/board.h"
#include "pc/drives.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;
// The tree: kTop folders at the root, kMid in each, kLeaf in each of those; kFilesPerDir files
// in every folder, one in kProgramEvery of them a program the search knows.
constexpr int kTop = 10, kMid = 10, kLeaf = 19;
constexpr int kFilesPerDir = 10;
constexpr int kProgramEvery = 97;
constexpr const char* kPrograms[] = {"VIM", "NANO", "LESS", "MC", "HTOP", "BC"};

int g_files = 0;

void touch(const fs::path& p) {
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (f) std::fclose(f);
}

void fill(const fs::path& dir) {
    for (int i = 0; i < kFilesPerDir; ++i) {
        char name[24];
        ++g_files;
        if (g_files % kProgramEvery == 0)
            std::snprintf(name, sizeof name, "%s", kPrograms[g_files % std::size(kPrograms)]);
        else
            std::snprintf(name, sizeof name, "F%07d.TXT", g_files);
        touch(dir / name);
    }
}

// The tree in a temporary directory; its path.
fs::path make_tree() {
    char tmpl[] = "/tmp/volpane-bench-appscan-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const fs::path root = tmpl;
    g_files = 0;
    for (int t = 0; t < kTop; ++t) {
        const fs::path top = root / ("T" + std::to_string(t));
        fs::create_directory(top);
        fill(top);
        for (int m = 0; m < kMid; ++m) {
            const fs::path mid = top / ("M" + std::to_string(m));
            fs::create_directory(mid);
            fill(mid);
            for (int l = 0; l < kLeaf; ++l) {
                const fs::path leaf = mid / ("L" + std::to_string(l));
                fs::create_directory(leaf);
                fill(leaf);
            }
        }
    }
    return root;
}

// What any walk has to do at least: read every directory once, go into the subdirectories
// (readdir's d_type), and look each file name up.
void readdir_walk(const std::string& dir, const std::unordered_set<std::string>& names,
                  int& found) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) {
            readdir_walk(dir + "/" + e->d_name, names, found);
        } else if (e->d_type == DT_REG) {
            std::string u = e->d_name;
            for (char& c : u)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            found += names.count(u) ? 1 : 0;
        }
    }
    closedir(d);
}

// The same walk with a stat of every entry, as a DOS listing has to look at each entry it
// answers (its attributes, size and time).
void readdir_stat_walk(const std::string& dir, const std::unordered_set<std::string>& names,
                       int& found) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            readdir_stat_walk(path, names, found);
        } else if (S_ISREG(st.st_mode)) {
            std::string u = e->d_name;
            for (char& c : u)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            found += names.count(u) ? 1 : 0;
        }
    }
    closedir(d);
}

// find(1) over the tree for the same names: the number of lines it printed.
int find_walk(const fs::path& root) {
    std::string cmd = "find '" + root.string() + "' -type f \\(";
    bool first = true;
    for (const char* p : kPrograms) {
        cmd += std::string(first ? "" : " -o") + " -iname " + p;
        first = false;
    }
    cmd += " \\) -print";
    std::FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n' ? 1 : 0;
    pclose(f);
    return lines;
}

void BM_AppscanWalk(benchmark::State& state) {
    pc::board_create({});
    const fs::path root = make_tree();
    pc::drive_map(kDriveC, root.c_str(), pc::DriveType::Fixed);
    appscan::NameSet names;
    std::unordered_set<std::string> plain;
    for (const char* p : kPrograms) {
        appscan::names_add(names, p);
        plain.insert(p);
    }
    double walk_ns = 0, readdir_ns = 0, find_ns = 0, stat_ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        appscan::WalkResult r;
        appscan::walk_drive("C:\\", names, r);
        const auto t1 = std::chrono::steady_clock::now();
        int found = 0;
        readdir_walk(root.string(), plain, found);
        const auto t2 = std::chrono::steady_clock::now();
        const int by_find = find_walk(root);
        const auto t3 = std::chrono::steady_clock::now();
        int with_stat = 0;
        readdir_stat_walk(root.string(), plain, with_stat);
        const auto t4 = std::chrono::steady_clock::now();
        if (r.found.size() != static_cast<size_t>(found) || by_find != found || with_stat != found)
            state.SkipWithError("the walks found different programs");
        state.counters["dirs"] = r.dirs;
        state.counters["found"] = found;
        walk_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        readdir_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
        find_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
        stat_ns += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["readdir_ns"] = readdir_ns / n;
    state.counters["find_ns"] = find_ns / n;
    state.counters["vs_readdir"] = walk_ns / readdir_ns;
    state.counters["vs_find"] = walk_ns / find_ns;
    state.counters["readdir_stat_ns"] = stat_ns / n;
    state.counters["vs_readdir_stat"] = walk_ns / stat_ns;
    pc::board_close();
    fs::remove_all(root);
}
BENCHMARK(BM_AppscanWalk)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
