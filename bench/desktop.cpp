// Speed of a full repaint of the desktop (drwdesktop on desk) with 1, 4 and 8 folder windows
// of 25 objects each on a desktop of 25 objects, every folder file read again as a repaint
// does, against reading those same files alone (open, read header and records, close) in the
// same run (counters read_ns and vs_read); and the same repaint drawing every folder whole.
#include "shell/desktop.h"
#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/video.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kMaxWindows = 8;
constexpr int kWindowStepPx = 20;
constexpr int kWindowWidthPx = 420, kWindowHeightPx = 300;
constexpr int kGridStepXPx = 80, kGridStepYPx = 60;
constexpr uint8_t kFontMetric = 0x05; // advance 5, no drop

uint8_t g_tiny[kFontBytes];
OBJECTE g_objects[kMaxObjects];
FOLDER g_nodes[kMaxWindows];
std::filesystem::path g_dir;

double elapsed_ns(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

// Writes a folder file of kMaxObjects objects laid out on a grid, each with an icon and text.
void write_folder(const char* name, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::vector<uint8_t> bytes(kFolderHeaderBytes + kObjArrayBytes);
    bytes[0] = kFolderMagic;
    bytes[1] = kMaxObjects;
    const int16_t rect[4] = {x1, y1, x2, y2};
    std::memcpy(&bytes[2], rect, sizeof rect);
    for (int i = 0; i < kMaxObjects; ++i) {
        OBJECTE o{};
        o.x = static_cast<int16_t>(10 + (i % 5) * kGridStepXPx);
        o.y = static_cast<int16_t>(10 + (i / 5) * kGridStepYPx);
        for (int p = 0; p < kObjImageBytes; ++p) o.dat[p] = static_cast<uint8_t>((p + i) % 17);
        shell::field_set(o.des1, "Program");
        shell::field_set(o.des2, "Object 12");
        shell::field_set(o.pth, "C:\\DEMO\\HELLO.EXE");
        std::memcpy(&bytes[kFolderHeaderBytes + i * kObjecteBytes], &o, sizeof o);
    }
    FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

// A board, fonts, the objects array and the folder files of the desktop and kMaxWindows windows.
void setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/bench-desktop-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_dir = tmpl;
    std::filesystem::current_path(g_dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    if (!pc::board_create({})) std::abort();
    pc::video_set_mode(pc::kModeGraphics);
    mouse_beg();
    mouse_on();
    for (int i = 0; i < kFontBytes; ++i) {
        g_tiny[i] = i < kFontMetricsOffset ? static_cast<uint8_t>(0xA5 ^ i) : kFontMetric;
        bold[i] = g_tiny[i];
    }
    tiny = g_tiny;
    acfnt = bold;
    obj = g_objects;
    cfg.col[kColBackground] = 3;
    cfg.col[kColIconText] = 8;
    cfg.col[kColWindowBar] = 0x1F;
    write_folder("MAIN.GRP", 0, 0, 639, 459);
    for (int w = 0; w < kMaxWindows; ++w) {
        char name[kFolderFileBytes];
        std::snprintf(name, sizeof name, "GF%d.GRP", w + 100);
        const int16_t x = static_cast<int16_t>(10 + w * kWindowStepPx);
        const int16_t y = static_cast<int16_t>(10 + w * kWindowStepPx);
        write_folder(name, x, y, static_cast<int16_t>(x + kWindowWidthPx),
                     static_cast<int16_t>(y + kWindowHeightPx));
    }
}

// The list desk -> windows nodes, the top one active.
FOLDER g_desk;
void make_list(int windows) {
    g_desk = FOLDER{};
    g_desk.x2 = 639;
    g_desk.y2 = 459;
    shell::field_set(g_desk.txt, "DeskTop");
    shell::field_set(g_desk.file, "MAIN.GRP");
    desk = grp = active = &g_desk;
    for (int w = 0; w < windows; ++w) {
        FOLDER& n = g_nodes[w];
        n = FOLDER{};
        std::snprintf(n.file, sizeof n.file, "GF%d.GRP", w + 100);
        shell::field_set(n.txt, "Folder");
        n.bef = grp;
        grp->next = &n;
        grp = &n;
    }
    active = grp;
}

// What a repaint reads, done alone: every folder file opened, read whole, closed.
void read_files(int windows) {
    static uint8_t buf[kFolderHeaderBytes + kObjArrayBytes];
    for (const FOLDER* f = desk; f; f = f->next) {
        int h = pc::dos_open(f->file, pc::OpenMode::Read);
        if (h < 0) std::abort();
        pc::dos_read(h, buf, kFolderHeaderBytes);
        pc::dos_read(h, buf + kFolderHeaderBytes, buf[1] * kObjecteBytes);
        pc::dos_close(h);
    }
    benchmark::DoNotOptimize(buf);
    (void)windows;
}

void BM_Repaint(benchmark::State& state) {
    setup_once();
    const int windows = static_cast<int>(state.range(0));
    make_list(windows);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drwdesktop(desk);
        benchmark::ClobberMemory();
    }
    const int64_t reps = static_cast<int64_t>(state.iterations());
    const double repaint_ns = elapsed_ns(start) / static_cast<double>(reps);
    start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < reps; ++i) read_files(windows);
    const double read_ns = elapsed_ns(start) / static_cast<double>(reps);
    state.counters["windows"] = windows;
    state.counters["read_ns"] = read_ns;
    state.counters["vs_read"] = repaint_ns / read_ns;
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The same repaint drawing every folder whole as soon as it is read (desktop_cull false), as
// the repaint did before it left out what later windows cover.
void BM_RepaintWhole(benchmark::State& state) {
    desktop_cull = false;
    BM_Repaint(state);
    desktop_cull = true;
}
BENCHMARK(BM_RepaintWhole)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
