// The prompt: the $ codes of PROMPT, and the line editor that reads a command over
// pc::getch (insert, Backspace, Delete, Left/Right, Home/End, Up/Down history, F3, Esc,
// Ctrl-C), echoing what it does through the console and following a line that runs over
// several rows of the screen.
#include "command/internal.h"

#include "pc/clock.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "pc/keyboard.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace command {

namespace {

constexpr uint8_t kScanLeft = 0x4B, kScanRight = 0x4D, kScanHome = 0x47, kScanEnd = 0x4F;
constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanDelete = 0x53;
constexpr int kKeyEnter = 13, kKeyBackspace = 8, kKeyEsc = 27, kKeyCtrlC = 3;
constexpr int kKeyFirstPrintable = 0x20, kKeyDel = 0x7F, kKeyLast = 0xFF;
constexpr int kStampBytes = 32;
constexpr int kPromptEnvBytes = kLineMax + 1;
constexpr int kTmYearBase = 1900;
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kDaysInWeek = 7;

constexpr uint8_t kScanF3 = 0x3D;
constexpr int kTabCols = 8;
constexpr char kBell = '\a';
constexpr int kSeqBytes = 32; // "ESC [ n X" with any size_t n

// The screen position of a line index, counted in cells from the start of the prompt's row.
size_t cell_of(const LineEdit& e, size_t index) {
    return e.origin_cols + index;
}

size_t row_width(const LineEdit& e) {
    return e.width_cols > 0 ? e.width_cols : 1;
}

// Appends a cursor movement "ESC [ n X".
void cursor_seq(std::string& echo, size_t n, char command) {
    char seq[kSeqBytes];
    std::snprintf(seq, sizeof seq, "\x1b[%zu%c", n, command);
    echo += seq;
}

// Writes n characters of the line from index from, then pad blanks; the terminal's cursor
// then stands after them. When that is the start of a row, a CR LF takes it there: the
// terminal would otherwise hold it at the end of the row above until the next character.
void put(LineEdit& e, size_t from, size_t n, size_t pad) {
    e.echo.append(e.line, from, n);
    e.echo.append(pad, ' ');
    e.shown = from + n + pad;
    if (n + pad > 0 && cell_of(e, e.shown) % row_width(e) == 0) e.echo += "\r\n";
}

// Moves the terminal's cursor to a line index: rightwards by writing the line over itself
// (which follows the rows as the terminal wraps them), leftwards with backspaces in a row and
// with cursor-up and a column move across rows.
void move_to(LineEdit& e, size_t target) {
    if (target == e.shown) return;
    if (target > e.shown) {
        put(e, e.shown, target - e.shown, 0);
        return;
    }
    const size_t w = row_width(e);
    const size_t from = cell_of(e, e.shown), to = cell_of(e, target);
    const size_t up = from / w - to / w, from_col = from % w, to_col = to % w;
    if (up > 0) cursor_seq(e.echo, up, 'A');
    if (up == 0)
        e.echo.append(from_col - to_col, '\b');
    else if (to_col > from_col)
        cursor_seq(e.echo, to_col - from_col, 'C');
    else if (to_col < from_col)
        cursor_seq(e.echo, from_col - to_col, 'D');
    e.shown = target;
}

// Shows the line from the cursor on, then pad blanks over what it no longer covers, and
// goes back to the cursor.
void redraw_tail(LineEdit& e, size_t pad) {
    move_to(e, e.cursor);
    put(e, e.cursor, e.line.size() - e.cursor, pad);
    move_to(e, e.cursor);
}

// Puts another text in place of the line from index keep on (the whole line for 0), the
// cursor at its end.
void replace_from(LineEdit& e, size_t keep, const std::string& text) {
    move_to(e, keep);
    const size_t old = e.line.size();
    e.line = e.line.substr(0, keep) + text;
    const size_t pad = old > e.line.size() ? old - e.line.size() : 0;
    put(e, keep, e.line.size() - keep, pad);
    e.cursor = e.line.size();
    move_to(e, e.cursor);
}

// Puts another text in place of the whole line, the cursor at its end.
void replace_line(LineEdit& e, const std::string& text) {
    replace_from(e, 0, text);
    e.overflow = false;
}

EditResult edit_scan(LineEdit& e, int scan, const std::vector<std::string>& history) {
    switch (scan) {
    case kScanLeft:
        if (e.cursor > 0) move_to(e, --e.cursor);
        break;
    case kScanRight:
        if (e.cursor < e.line.size()) move_to(e, ++e.cursor);
        break;
    case kScanHome:
        e.cursor = 0;
        move_to(e, 0);
        break;
    case kScanEnd:
        e.cursor = e.line.size();
        move_to(e, e.cursor);
        break;
    case kScanDelete:
        if (e.cursor < e.line.size()) {
            e.line.erase(e.cursor, 1);
            redraw_tail(e, 1);
        }
        break;
    case kScanF3: // the last line's characters from the cursor's place on
        if (!history.empty() && history.back().size() > e.cursor)
            replace_from(e, e.cursor, history.back().substr(e.cursor));
        break;
    case kScanUp:
        if (history.empty()) break;
        e.history_at = e.history_at < 0 ? static_cast<int>(history.size()) - 1
                                        : (e.history_at > 0 ? e.history_at - 1 : 0);
        replace_line(e, history[static_cast<size_t>(e.history_at)]);
        break;
    case kScanDown:
        if (e.history_at < 0) break;
        if (static_cast<size_t>(++e.history_at) >= history.size()) {
            e.history_at = -1;
            replace_line(e, std::string());
        } else {
            replace_line(e, history[static_cast<size_t>(e.history_at)]);
        }
        break;
    default: break; // other extended keys do nothing here
    }
    return EditResult::More;
}

} // namespace

std::string prompt_text(std::string_view fmt, const PromptFacts& facts) {
    std::string out;
    char buf[kStampBytes];
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '$') {
            out += fmt[i];
            continue;
        }
        if (++i >= fmt.size()) break;
        switch (std::toupper(static_cast<unsigned char>(fmt[i]))) {
        case 'P': out += facts.cwd; break;
        case 'G': out += '>'; break;
        case 'L': out += '<'; break;
        case 'B': out += '|'; break;
        case 'Q': out += '='; break;
        case 'N': out += facts.drive; break;
        case '$': out += '$'; break;
        case '_': out += kNewline; break;
        case 'E': out += '\x1b'; break;
        case 'H': out += "\b \b"; break; // erases the character before it
        case 'V': out += kVersionText; break;
        case 'T':
            std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", facts.hour, facts.minute,
                          facts.second, facts.hundredths);
            out += buf;
            break;
        case 'D':
            std::snprintf(buf, sizeof buf, "%s %02d-%02d-%04d",
                          kWeekdays[facts.weekday % kDaysInWeek], facts.month, facts.day,
                          facts.year);
            out += buf;
            break;
        default: break; // DOS shows nothing for a code it does not know
        }
    }
    return out;
}

std::string current_prompt() {
    char fmt[kPromptEnvBytes];
    if (pc::dos_getenv("PROMPT", fmt, sizeof fmt) != 0 || fmt[0] == '\0')
        std::snprintf(fmt, sizeof fmt, "%s", kDefaultPrompt);
    PromptFacts facts;
    facts.drive = static_cast<char>('A' + pc::dos_getdrive());
    char cwd[pc::kDosPathBytes];
    if (pc::dos_getcwd(cwd, sizeof cwd) == 0)
        facts.cwd = cwd;
    else
        facts.cwd = std::string(1, facts.drive) + ":";
    pc::time_of_day(facts.hour, facts.minute, facts.second, facts.hundredths);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm)) {
        facts.year = static_cast<int16_t>(tm.tm_year + kTmYearBase);
        facts.month = static_cast<uint8_t>(tm.tm_mon + 1);
        facts.day = static_cast<uint8_t>(tm.tm_mday);
        facts.weekday = static_cast<uint8_t>(tm.tm_wday);
    }
    return prompt_text(fmt, facts);
}

EditResult edit_key(LineEdit& e, int key, int scan, const std::vector<std::string>& history) {
    e.echo.clear();
    if (key == 0) return edit_scan(e, scan, history);
    switch (key) {
    case kKeyEnter: return EditResult::Done;
    case kKeyCtrlC: return EditResult::Cancelled;
    case kKeyEsc:
        replace_line(e, std::string());
        e.history_at = -1;
        return EditResult::More;
    case kKeyBackspace:
        if (e.cursor > 0) {
            move_to(e, --e.cursor);
            e.line.erase(e.cursor, 1);
            redraw_tail(e, 1);
        }
        return EditResult::More;
    default: break;
    }
    if (key < kKeyFirstPrintable || key == kKeyDel || key > kKeyLast) return EditResult::More;
    if (e.line.size() >= static_cast<size_t>(kLineMax)) { // refused, and the line is marked
        e.overflow = true;
        e.echo += kBell;
        return EditResult::More;
    }
    e.line.insert(e.cursor, 1, static_cast<char>(key));
    put(e, e.cursor, e.line.size() - e.cursor, 0);
    move_to(e, ++e.cursor);
    return EditResult::More;
}

void history_add(Shell& sh, const std::string& line) {
    if (trim(line).empty()) return;
    if (!sh.history.empty() && sh.history.back() == line) return;
    sh.history.push_back(line);
    if (sh.history.size() > static_cast<size_t>(kHistoryLines))
        sh.history.erase(sh.history.begin());
}

int16_t prompt_columns(std::string_view prompt) {
    int cols = 0;
    for (size_t i = 0; i < prompt.size(); ++i) {
        const char c = prompt[i];
        if (c == '\r' || c == '\n') {
            cols = 0;
        } else if (c == '\b') {
            if (cols > 0) --cols;
        } else if (c == '\t') {
            cols = (cols / kTabCols + 1) * kTabCols;
        } else if (c == kKeyEsc) { // ESC [ ... final byte, or ESC and one character
            if (i + 1 < prompt.size() && prompt[i + 1] == '[') {
                i += 2;
                while (i < prompt.size() && (prompt[i] < 0x40 || prompt[i] > 0x7E)) ++i;
            } else {
                ++i;
            }
        } else if (c != '\a' && c != '\v' && c != '\f') {
            ++cols;
        }
    }
    return static_cast<int16_t>(cols);
}

namespace {

// read_line's work, with the terminal in key mode.
int16_t read_line_keys(Shell& sh, std::string* line) {
    LineEdit e;
    e.width_cols = static_cast<size_t>(console_width());
    e.origin_cols = static_cast<size_t>(sh.prompt_cols) % e.width_cols;
    for (;;) {
        const int key = read_key();
        if (key < 0) return -1;
        int scan = 0;
        if (key == 0) {
            scan = read_key();
            if (scan < 0) return -1;
        }
        const EditResult r = edit_key(e, key, scan, sh.history);
        if (r != EditResult::More) move_to(e, e.line.size()); // past the line, to end it
        out(e.echo);
        e.echo.clear();
        if (r == EditResult::Cancelled) {
            out("^C");
            out(kNewline);
            return 1;
        }
        if (r == EditResult::Done) {
            if (e.line.empty() || cell_of(e, e.shown) % row_width(e) != 0) out(kNewline);
            history_add(sh, e.line);
            if (e.overflow) { // keys were lost: the line shown is not the one typed
                err_line(kMsgLineTooLong);
                return 1;
            }
            *line = e.line;
            return 0;
        }
    }
}

} // namespace

int16_t read_line(Shell& sh, std::string* line) {
    // Held for the whole line: a key typed while the one before is handled is shown once.
    const pc::KeyMode keys = pc::key_mode_begin(true);
    const int16_t r = read_line_keys(sh, line);
    pc::key_mode_end(keys);
    return r;
}

} // namespace command
