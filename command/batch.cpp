// Batch files: one line at a time, the file opened afresh at the offset of its next line (so
// a batch rewritten while it runs, as the shell rewrites "execprog.bat", is read as it is
// now), labels and goto, call and chaining, shift, and breaking off with Ctrl-C.
#include "command/internal.h"

#include "pc/dosfile.h"

#include <cstdio>

namespace command {

namespace {

constexpr char kCtrlZ = 0x1A; // ends a text file
constexpr int kKeyCtrlC = 3;

// Ends the innermost batch file; the echo state it started with comes back.
void end_frame(Shell& sh) {
    if (sh.batch.empty()) return;
    sh.echo_on = sh.batch.back().echo_before;
    sh.batch.pop_back();
}

// Ctrl-C between two lines: "Terminate batch job (Y/N)?" and the answer. "^C" is shown once:
// not again when a question already wrote it, only the line end when the terminal echoed it.
bool ask_terminate() {
    if (g_break_shown == kBreakUnseen)
        out_line("^C");
    else if (g_break_shown == kBreakEchoed)
        out(kNewline);
    g_break_shown = kBreakUnseen;
    for (;;) {
        out("Terminate batch job (Y/N)? ");
        const int key = read_key();
        if (key < 0 || key == kKeyCtrlC) {
            out(kNewline);
            return true;
        }
        if (key == 0) {
            read_key(); // the scan code of an extended key: no answer
            continue;
        }
        const char c = static_cast<char>(key);
        if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
            out(std::string_view(&c, 1));
            out(kNewline);
            return c == 'y' || c == 'Y';
        }
        out(kNewline);
    }
}

} // namespace

int16_t batch_read_line(BatchFrame& f, std::string* line) {
    line->clear();
    const int h = pc::dos_open(f.path, pc::OpenMode::Read, pc::FileMode::Binary);
    if (h < 0) return -1;
    if (pc::dos_seek(h, f.offset_bytes, pc::SeekFrom::Start) != f.offset_bytes) {
        pc::dos_close(h);
        return 0;
    }
    char buf[kBatchReadBytes];
    f.too_long = false;
    bool any = false, done = false;
    int32_t pos = f.offset_bytes;
    while (!done) {
        const int32_t n = pc::dos_read(h, buf, sizeof buf);
        if (n <= 0) break;
        for (int32_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == kCtrlZ) { // the file ends here: stay on it, so the next read ends too
                done = true;
                break;
            }
            ++pos;
            any = true;
            if (c == '\n') {
                done = true;
                break;
            }
            if (c == '\r') continue;
            if (line->size() < static_cast<size_t>(kLineMax))
                *line += c;
            else
                f.too_long = true; // the rest is cut, and the line is not run
        }
    }
    pc::dos_close(h);
    f.offset_bytes = pos;
    return any || !line->empty() ? 1 : 0;
}

int32_t batch_find_label(const char* path, std::string_view label) {
    BatchFrame f{};
    std::snprintf(f.path, sizeof f.path, "%s", path);
    std::string line;
    while (batch_read_line(f, &line) == 1)
        if (label_matches(line, label)) return f.offset_bytes;
    return -1;
}

void batch_start(Shell& sh, const char* path, std::vector<std::string> args, bool call) {
    BatchFrame f{};
    std::snprintf(f.path, sizeof f.path, "%s", path);
    f.args = std::move(args);
    f.echo_before = sh.echo_on;
    ++sh.batch_starts;
    if (call) {
        if (sh.batch.size() >= static_cast<size_t>(kCallDepthMax)) {
            err_line(kMsgNestedTooDeep);
            return;
        }
        f.called = true;
        sh.batch.push_back(std::move(f));
        return;
    }
    if (sh.batch.empty()) {
        sh.batch.push_back(std::move(f));
        return;
    }
    // Chaining: the new file takes the place of the running one, and returns where it would.
    BatchFrame& top = sh.batch.back();
    f.called = top.called;
    f.echo_before = top.echo_before;
    top = std::move(f);
}

bool batch_line_unmark(std::string_view& v) {
    bool hidden = false;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '@')) {
        if (v.front() == '@') hidden = true;
        v.remove_prefix(1);
    }
    return hidden;
}

void batch_line_echo(std::string_view v) {
    out(kNewline);
    out(current_prompt());
    out_line(v);
}

void batch_run(Shell& sh, size_t floor) {
    while (sh.batch.size() > floor && !sh.exit_requested) {
        if (g_break) {
            g_break = 0;
            if (ask_terminate()) {
                batch_end_all(sh);
                break;
            }
        }
        BatchFrame& f = sh.batch.back();
        std::string raw;
        const int16_t got = batch_read_line(f, &raw);
        if (got <= 0) {
            if (got < 0) err_line(kMsgBatchMissing);
            end_frame(sh);
            continue;
        }
        bool expanded_too_long = false;
        const std::string line = expand_batch_line(raw, &f, &expanded_too_long);
        std::string_view v = line;
        const bool hidden = batch_line_unmark(v);
        if (trim(v).empty() || v.front() == ':') continue;
        if (f.too_long || expanded_too_long) { // a cut line would run another command
            err_line(kMsgLineTooLong);
            continue;
        }
        if (sh.echo_on && !hidden) batch_line_echo(v);
        run_line(sh, v);
    }
    if (sh.exit_requested) sh.batch.clear();
}

void batch_end_all(Shell& sh) {
    while (!sh.batch.empty()) end_frame(sh);
}

void batch_goto(Shell& sh, std::string_view args) {
    if (sh.batch.empty()) return; // goto at the prompt does nothing
    const std::string label = goto_label(args);
    const int32_t at = batch_find_label(sh.batch.back().path, label);
    if (at < 0) {
        err_line(kMsgLabelNotFound);
        end_frame(sh);
        return;
    }
    sh.batch.back().offset_bytes = at;
}

void batch_shift(Shell& sh) {
    if (sh.batch.empty()) return;
    BatchFrame& f = sh.batch.back();
    if (static_cast<size_t>(f.shift) < f.args.size()) ++f.shift;
}

} // namespace command
