// Speed of a whole directory search (find first, then find next to the end) over a host
// directory of many files, set against one pass of readdir and stat over the same directory
// timed in the same run (counters host_pass_ns and vs_host_pass). A search that read its
// directory again at every step would grow with the square of the entries.
#include "pc/dosfind.h"
#include "pc/board.h"
#include "pc/drives.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 2;
constexpr uint8_t kAllEntries = 0xFF;

// A fresh board whose C: is a temporary directory of n files with 8.3 names.
fs::path make_drive(int n) {
    pc::board_create({});
    char tmpl[] = "/tmp/volpane-bench-find-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%06d.TXT", i);
        std::FILE* f = std::fopen((fs::path(tmpl) / name).c_str(), "w");
        if (f) std::fclose(f);
    }
    pc::drive_map(kDriveC, tmpl, pc::DriveType::Fixed);
    return tmpl;
}

// One readdir and stat of every entry: what any listing has to do at least.
void host_pass(const fs::path& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    struct stat st {};
    while (dirent* e = readdir(d)) benchmark::DoNotOptimize(stat((dir / e->d_name).c_str(), &st));
    closedir(d);
}

void BM_WholeSearch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path dir = make_drive(n);
    double search_ns = 0, host_ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pc::DosFind f;
        int found = 0;
        for (int r = pc::dos_findfirst("*.*", kAllEntries, &f); r == 0; r = pc::dos_findnext(&f))
            ++found;
        const auto t1 = std::chrono::steady_clock::now();
        host_pass(dir);
        const auto t2 = std::chrono::steady_clock::now();
        if (found != n) state.SkipWithError("the search missed entries");
        search_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        host_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["host_pass_ns"] = host_ns / static_cast<double>(state.iterations());
    state.counters["vs_host_pass"] = search_ns / host_ns;
    pc::board_close();
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeSearch)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
