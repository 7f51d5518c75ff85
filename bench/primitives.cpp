// Speed of the drawing primitives, each set against a memset of the same number of pixels
// timed in the same run (counters memset_ns and vs_memset).
#include "pc/board.h"
#include "pc/video.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxX = pc::kScreenWidthPx - 1;
constexpr int kMaxY = pc::kScreenHeightPx - 1;
constexpr int kFullScreenPx = pc::kScreenWidthPx * pc::kScreenHeightPx;
constexpr int kBonyWidthPx = 300, kBonyHeightPx = 200;
constexpr int kBonyPx = kBonyWidthPx * kBonyHeightPx;
constexpr int kBonyDepth = 2; // window frames and buttons
constexpr int kTextChars = 40;
constexpr int kGlyphWidthPx = 8;
constexpr int kTextPx = kTextChars * kGlyphWidthPx * kGlyphRows; // the character cells
constexpr int kLinePx = pc::kScreenWidthPx; // corner to corner is x-major: one pixel a column
constexpr uint8_t kBenchMetric = 0x08;      // advance 8, no drop

const char kTextLine[kTextChars + 1] = "Escriptori: Carpeta de programes 0123456";
static_assert(sizeof kTextLine == kTextChars + 1);

uint8_t g_font[kFontBytes];

// A font of alternating stripes, so every glyph row has pixels to draw.
void make_font() {
    for (int i = 0; i < kFontMetricsOffset; ++i) g_font[i] = (i & 1) ? 0xAA : 0x55;
    std::memset(g_font + kFontMetricsOffset, kBenchMetric, kFontBytes - kFontMetricsOffset);
    acfnt = g_font;
}

double elapsed_ns(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

// Nanoseconds a memset of bytes into the plane takes, over reps runs.
double memset_ns(int bytes, int64_t reps) {
    uint8_t* plane = pc::video_plane();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < reps; ++i) {
        std::memset(plane, static_cast<int>(i & 0x0F), static_cast<size_t>(bytes));
        benchmark::ClobberMemory();
    }
    return elapsed_ns(start) / static_cast<double>(reps);
}

// Times draw over the benchmark's iterations, then memset of pixels bytes as many times.
template <typename Draw>
void measure(benchmark::State& state, int pixels, Draw draw) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    const int64_t reps = static_cast<int64_t>(state.iterations());
    const double draw_ns = elapsed_ns(start) / static_cast<double>(reps);
    const double plain_ns = memset_ns(pixels, reps);
    state.counters["pixels"] = pixels;
    state.counters["memset_ns"] = plain_ns;
    state.counters["vs_memset"] = draw_ns / plain_ns;
    state.SetBytesProcessed(reps * pixels);
}

void BM_box_full_screen(benchmark::State& state) {
    measure(state, kFullScreenPx, [] { box(0, 0, kMaxX, kMaxY, 3); });
}

void BM_bony_300x200(benchmark::State& state) {
    measure(state, kBonyPx, [] {
        bony(100, 100, 100 + kBonyWidthPx - 1, 100 + kBonyHeightPx - 1, 7, 0, kBonyDepth);
    });
}

void BM_text_40_chars(benchmark::State& state) {
    measure(state, kTextPx, [] { text(3, 200, 0, kTextLine); });
}

void BM_xline_corner_to_corner(benchmark::State& state) {
    measure(state, kLinePx, [] { xline(0, 0, kMaxX, kMaxY, 14); });
}

BENCHMARK(BM_box_full_screen);
BENCHMARK(BM_bony_300x200);
BENCHMARK(BM_text_40_chars);
BENCHMARK(BM_xline_corner_to_corner);

} // namespace

int main(int argc, char** argv) {
    // A private board like the tests' (driver installed, virtual clock), in graphics mode with
    // the pointer shown, so every hide and show reaches the driver as on the desktop.
    if (!pc::board_create(pc::BoardOptions{})) {
        std::fprintf(stderr, "bench_primitives: cannot create a board\n");
        return 1;
    }
    igraph(pc::kModeGraphics);
    mouse_beg();
    mouse_on();
    make_font();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pc::board_close();
    return 0;
}
