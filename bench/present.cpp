// Cost of showing the board in a window, against what the X server itself needs, in one run:
// a full frame presented by the SDL monitor at scale 2 and 1 beside XShmPutImage of an image
// of the same size on a plain X window (vs_shm), a pointer move presented (its share of a
// core at 200 moves a second, core_pct_at_200), and the plane taken as a picture
// (snapshot_picture, and snapshot_picture_into as the monitor calls it) beside a memcpy of
// the plane's 307,200 bytes (vs_memcpy). With DISPLAY unset it starts a private Xvfb.
#include "machine/monitor.h"
#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"

#include "bench/xvfb.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTrials = 200;       // frames per measure, interleaved with the limit's
constexpr int kPointerMoves = 400; // moves per pointer measure
constexpr double kMovesPerSecond = 200;
constexpr double kNsPerMs = 1e6;

pid_t g_xvfb = -1;

double now_ns() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A private Xvfb of two screens when there is no display.
bool ensure_display() {
    return benchx::ensure_display(2, &g_xvfb);
}

void stop_display() {
    benchx::stop_display(&g_xvfb);
}

// A plain X window of w x h with an XShm image of the same size.
struct ShmWindow {
    Display* dpy = nullptr;
    Window win = 0;
    GC gc = nullptr;
    XImage* img = nullptr;
    XShmSegmentInfo shm{};
};

bool shm_open_window(ShmWindow& s, int w, int h) {
    s.dpy = XOpenDisplay(nullptr);
    if (!s.dpy || !XShmQueryExtension(s.dpy)) return false;
    // A second screen when the server has one: the SDL window is on the first.
    int scr = ScreenCount(s.dpy) > 1 ? 1 : DefaultScreen(s.dpy);
    s.win =
        XCreateSimpleWindow(s.dpy, RootWindow(s.dpy, scr), 0, 0, unsigned(w), unsigned(h), 0, 0, 0);
    XMapWindow(s.dpy, s.win);
    s.gc = XCreateGC(s.dpy, s.win, 0, nullptr);
    s.img = XShmCreateImage(s.dpy, DefaultVisual(s.dpy, scr), unsigned(DefaultDepth(s.dpy, scr)),
                            ZPixmap, nullptr, &s.shm, unsigned(w), unsigned(h));
    if (!s.img) return false;
    s.shm.shmid = shmget(IPC_PRIVATE, size_t(s.img->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    s.shm.shmaddr = s.img->data = static_cast<char*>(shmat(s.shm.shmid, nullptr, 0));
    s.shm.readOnly = False;
    XShmAttach(s.dpy, &s.shm);
    XSync(s.dpy, False);
    shmctl(s.shm.shmid, IPC_RMID, nullptr);
    std::memset(s.img->data, 0x55, size_t(s.img->bytes_per_line) * size_t(h));
    return true;
}

// New pixels in the image (as a client's next frame), then the put and its round trip timed.
double shm_put_ns(ShmWindow& s, int frame) {
    std::memset(s.img->data, frame & 0xFF, size_t(s.img->bytes_per_line) * size_t(s.img->height));
    double t = now_ns();
    XShmPutImage(s.dpy, s.win, s.gc, s.img, 0, 0, 0, 0, unsigned(s.img->width),
                 unsigned(s.img->height), False);
    XSync(s.dpy, False);
    return now_ns() - t;
}

void shm_close(ShmWindow& s) {
    if (!s.dpy) return;
    if (s.img) {
        XShmDetach(s.dpy, &s.shm);
        XDestroyImage(s.img);
        shmdt(s.shm.shmaddr);
    }
    XCloseDisplay(s.dpy);
}

// Changes every pixel of the plane and tells the monitor so.
void scribble(int frame) {
    uint8_t* p = pc::video_plane();
    for (int i = 0; i < pc::kScreenWidthPx * pc::kScreenHeightPx; ++i)
        p[i] = uint8_t((i / 8 + frame) & 0x0F);
    pc::video_touch();
}

// A full frame presented at the given scale beside XShmPutImage of its size.
void BM_FullFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    setenv("VPC_WINDOW_SCALE", std::to_string(scale).c_str(), 1);
    pc::video_set_mode(pc::kModeGraphics);
    machine::Monitor m = machine::monitor_sdl();
    ShmWindow shm;
    if (!m.ops->open(m) ||
        !shm_open_window(shm, pc::kScreenWidthPx * scale, pc::kScreenHeightPx * scale)) {
        state.SkipWithError("no window");
        shm_close(shm);
        return;
    }
    m.ops->pump(m, 0);
    std::vector<double> frame_ns, shm_ns;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            scribble(++n);
            double t = now_ns();
            m.ops->present(m);
            frame_ns.push_back(now_ns() - t);
            shm_ns.push_back(shm_put_ns(shm, n));
        }
    }
    double f = median(frame_ns), s = median(shm_ns);
    state.counters["frame_ms"] = f / kNsPerMs;
    state.counters["shm_ms"] = s / kNsPerMs;
    state.counters["vs_shm"] = f / s;
    state.counters["limit"] = 1.5;
    m.ops->close(m);
    shm_close(shm);
}

// A pointer move presented (the screen otherwise still) and its share of a core at 200 moves
// a second.
void BM_PointerMove(benchmark::State& state) {
    setenv("VPC_WINDOW_SCALE", std::to_string(state.range(0)).c_str(), 1);
    pc::video_set_mode(pc::kModeGraphics);
    pc::mouse_reset();
    pc::mouse_show();
    scribble(0);
    if (!pc::mouse_visible()) {
        state.SkipWithError("the pointer is not shown");
        return;
    }
    machine::Monitor m = machine::monitor_sdl();
    if (!m.ops->open(m)) {
        state.SkipWithError("no window");
        return;
    }
    m.ops->pump(m, 0);
    m.ops->present(m);
    std::vector<double> move_ns;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPointerMoves; ++i) {
            ++n;
            pc::mouse_hw_move(100 + (n * 7) % 400, 100 + (n * 3) % 300);
            double t = now_ns();
            m.ops->present(m);
            move_ns.push_back(now_ns() - t);
        }
    }
    double mv = median(move_ns);
    state.counters["move_us"] = mv / 1e3;
    state.counters["core_pct_at_200"] = mv * kMovesPerSecond / 1e9 * 100;
    state.counters["limit_pct"] = 5;
    m.ops->close(m);
}

// The plane taken as a picture beside a memcpy of the same bytes.
void BM_Snapshot(benchmark::State& state) {
    const bool into = state.range(0) != 0;
    pc::video_set_mode(pc::kModeGraphics);
    scribble(1);
    std::vector<uint8_t> dst(sizeof pc::board().video.plane);
    pc::Picture kept;
    std::vector<double> snap_ns, copy_ns;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            double t = now_ns();
            if (into) {
                pc::snapshot_picture_into(kept);
                benchmark::DoNotOptimize(kept.pixels.data());
            } else {
                pc::Picture pic = pc::snapshot_picture();
                benchmark::DoNotOptimize(pic.pixels.data());
            }
            snap_ns.push_back(now_ns() - t);
            t = now_ns();
            std::memcpy(dst.data(), pc::video_plane(), dst.size());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            copy_ns.push_back(now_ns() - t);
        }
    }
    double s = median(snap_ns), c = median(copy_ns);
    state.counters["snap_us"] = s / 1e3;
    state.counters["memcpy_us"] = c / 1e3;
    state.counters["vs_memcpy"] = s / c;
    state.counters["limit"] = 1.5;
}

BENCHMARK(BM_FullFrame)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMove)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!ensure_display()) {
        std::fprintf(stderr, "bench_present: no X display and no Xvfb\n");
        return 1;
    }
    pc::BoardOptions opt;
    opt.virtual_clock = false;
    if (!pc::board_create(opt)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pc::board_close();
    stop_display();
    return 0;
}
