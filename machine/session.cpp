// The machine's main loop.
#include "machine/session.h"
#include "machine/internal.h"

#include "machine/boot.h"
#include "machine/launcher.h"
#include "machine/monitor.h"
#include "machine/script.h"
#include "machine/terminal.h"
#include "pc/board.h"
#include "pc/clipboard.h"
#include "pc/clock.h"
#include "pc/video.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace machine {

namespace {

constexpr const char* kClipboardFile = "clipboard.txt";

volatile sig_atomic_t g_stop = 0; // a signal asked the machine to power off

void on_stop_signal(int) {
    g_stop = 1;
}

// The machine's side of the clock: it keeps the pace while no program moves the time, and
// watches the console for `until idle`.
struct Pace {
    uint64_t last_tick_ns = 0;      // wall time the clock was last brought up to
    uint64_t console_bytes = 0;     // console output seen so far
    uint64_t console_active_ms = 0; // board time the console last wrote or read
};

// Whether no program of the system has moved the time (or read the input) for a while. In
// graphics mode a program of the system owns the screen and moves the virtual time itself: a
// pause of its own (drawing under a loaded host, a child starting) is not a host program on
// the console, and pacing then would deliver a script's next events before it had read the
// ones before them.
bool host_has_console() {
    if (pc::clock_is_virtual())
        return pc::video_mode() != pc::kModeGraphics &&
               wall_ns() - pc::clock_last_move_wall_ns() > kPaceAfterMs * kNsPerMs;
    return pc::clock_ms() - pc::board().clock.last_poll_ms > kPaceAfterMs;
}

// Moves the virtual clock at the wall clock's pace while no program of the system does; on
// the real clock delivers what is due.
void keep_pace(Pace& p) {
    uint64_t now = wall_ns();
    if (!pc::clock_is_virtual()) {
        pc::clock_tick(0);
        p.last_tick_ns = now;
        return;
    }
    if (!host_has_console()) {
        p.last_tick_ns = now;
        return;
    }
    uint64_t ms = (now - p.last_tick_ns) / kNsPerMs;
    if (ms == 0) return;
    pc::clock_tick(ms);
    p.last_tick_ns += ms * kNsPerMs;
}

// What the loop last saw, to tell a pass at rest from a busy one.
struct Rest {
    uint32_t input_seq = 0;
    uint32_t changes = 0;
    uint64_t console_bytes = 0;
    int quiet_passes = 0; // passes in a row that saw nothing new
};

// How long one pass waits on the console and on the window.
struct PassWaits {
    int console_ms = kConsoleWaitMs;
    int window_ms = kWindowWaitMs;
};

// Counts the passes that saw nothing new since the one before.
void note_pass(Rest& r, const Terminal& t) {
    pc::Board& b = pc::board();
    const uint32_t seq = b.input_seq.load();
    const uint32_t changes = b.video.changes.load(std::memory_order_relaxed);
    if (seq != r.input_seq || changes != r.changes || t.output_bytes != r.console_bytes ||
        b.con_in.count > 0) {
        r = Rest{seq, changes, t.output_bytes, 0};
        return;
    }
    if (r.quiet_passes < kRestAfterPasses) ++r.quiet_passes;
}

// The waits of the next pass. A script's run and the virtual clock keep the short waits (their
// timing must not change); on the real clock a machine at rest sleeps on the window's events,
// which input ends at once, or on the console's output without a window, never past the next
// event's due time.
PassWaits pass_waits(const Rest& r, bool scripted) {
    PassWaits w;
    if (scripted || pc::clock_is_virtual() || r.quiet_passes < kRestAfterPasses) return w;
    const uint64_t due = pc::clock_next_due_ms();
    const int wait_ms = static_cast<int>(due < uint64_t{kRestWaitMs} ? due : kRestWaitMs);
    if (pc::board().monitor_window) {
        w.console_ms = 0;
        w.window_ms = wait_ms;
    } else {
        w.console_ms = wait_ms;
        w.window_ms = 0;
    }
    return w;
}

void watch_console(Pace& p, const Terminal& t) {
    if (t.output_bytes != p.console_bytes || pc::board().con_in.count > 0) {
        p.console_bytes = t.output_bytes;
        p.console_active_ms = pc::clock_ms();
    }
}

// Whether the script has done all it asked once the interpreter ended: every event of its
// last batch delivered, and nothing after it but the end or `quit`.
bool script_done_at_power_off(const ScriptRun& run) {
    const auto& cmds = run.script.commands;
    if (!run.waiting) return run.next >= cmds.size();
    bool last = run.until >= cmds.size() || cmds[run.until].kind == CommandKind::Quit;
    return last && pc::board().clock.delivered >= run.delivered_goal &&
           script_missing_snapshot(run) == 0;
}

void report(const ScriptRun& run) {
    std::fprintf(stderr, "vpc: script %d: %s\n", run.failed_line, run.failure.c_str());
}

// Headless, text handed to the host's clipboard is kept in clipboard.txt of the snapshot
// folder (the window's monitor gives it to the host's clipboard).
void keep_clipboard(const Options& opt, uint32_t& seen) {
    static char clip[pc::kClipboardBytes];
    if (!pc::clipboard_take(seen, clip, sizeof clip)) return;
    const std::string path =
        (opt.snap_dir.empty() ? std::string(".") : opt.snap_dir) + "/" + kClipboardFile;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(clip, 1, std::strlen(clip), f);
        std::fclose(f);
    }
}

} // namespace

int session_run(const Options& opt) {
    bool scripted = !opt.script.empty();
    ScriptRun run;
    if (scripted) {
        Script script;
        int line = 0;
        std::string reason;
        if (!script_load(opt.script, script, line, reason)) {
            if (line > 0)
                std::fprintf(stderr, "vpc: script %d: %s\n", line, reason.c_str());
            else
                std::fprintf(stderr, "vpc: %s\n", reason.c_str());
            return kExitFailed;
        }
        if (!script_start(run, std::move(script), opt.snap_dir, reason)) {
            std::fprintf(stderr, "vpc: %s\n", reason.c_str());
            return kExitFailed;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGHUP, on_stop_signal);

    Monitor mon = opt.headless ? monitor_headless() : monitor_sdl();
    mon.full_screen = opt.full_screen;
    Terminal term;
    if (!power_on(opt, mon, term)) return kExitFailed;

    int status = 0;
    Pace pace;
    pace.last_tick_ns = wall_ns();
    Rest rest;
    uint32_t clip_seen = pc::board().clipboard.seq.load();
    for (;;) {
        const PassWaits waits = pass_waits(rest, scripted);
        bool alive = term_pump(term, waits.console_ms);
        mon.ops->present(mon);
        if (!mon.ops->pump(mon, waits.window_ms) || g_stop) break; // the window was closed
        if (uint8_t restart = pc::board().restart; restart != 0) {
            term_close(term);
            term = Terminal{};
            if (!boot(opt, restart == 1 ? BootKind::Warm : BootKind::Cold, term)) {
                status = kExitFailed;
                break;
            }
            continue;
        }
        if (!alive) { // the interpreter ended: power off
            if (scripted && !script_done_at_power_off(run)) {
                const auto& cmds = run.script.commands;
                size_t at = run.waiting ? run.until : run.next;
                run.failed_line = at < cmds.size() ? cmds[at].line
                                  : cmds.empty()   ? 0
                                                   : cmds.back().line;
                run.failure = "the machine powered off before the script ended";
                report(run);
                status = kExitFailed;
            }
            break;
        }
        launcher_serve(opt);
        if (opt.headless) keep_clipboard(opt, clip_seen);
        keep_pace(pace);
        watch_console(pace, term);
        note_pass(rest, term);
        if (scripted) {
            ConsoleView view;
            view.host_has_console = host_has_console();
            view.console_quiet_ms = pc::clock_ms() - pace.console_active_ms;
            StepResult r = script_step(run, view);
            if (r == StepResult::Finished) break;
            if (r == StepResult::Failed) {
                report(run);
                status = kExitFailed;
                break;
            }
        }
    }
    term_close(term);
    mon.ops->close(mon);
    pc::board_close();
    return status;
}

} // namespace machine
