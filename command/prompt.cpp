// The prompt: the $ codes of PROMPT, and the line editor that reads a command over
// pc::getch (insert, Backspace, Delete, Left/Right, Home/End, Up/Down history, Esc, Ctrl-C),
// echoing what it does through the console.
#include "command/internal.h"

#include "pc/clock.h"
#include "pc/dosenv.h"
#include "pc/drives.h"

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

// Moves the terminal's cursor back n places.
void back(std::string& echo, size_t n) {
    echo.append(n, '\b');
}

// Shows the line from the cursor on, then pad blanks over what it no longer covers, and
// goes back to the cursor.
void redraw_tail(LineEdit& e, size_t pad) {
    const size_t tail = e.line.size() - e.cursor;
    e.echo.append(e.line, e.cursor, tail);
    e.echo.append(pad, ' ');
    back(e.echo, tail + pad);
}

// Puts another text in place of the whole line, the cursor at its end.
void replace_line(LineEdit& e, const std::string& text) {
    back(e.echo, e.cursor);
    const size_t old = e.line.size();
    e.line = text;
    e.echo += e.line;
    const size_t pad = old > e.line.size() ? old - e.line.size() : 0;
    e.echo.append(pad, ' ');
    back(e.echo, pad);
    e.cursor = e.line.size();
}

EditResult edit_scan(LineEdit& e, int scan, const std::vector<std::string>& history) {
    switch (scan) {
    case kScanLeft:
        if (e.cursor > 0) {
            --e.cursor;
            back(e.echo, 1);
        }
        break;
    case kScanRight:
        if (e.cursor < e.line.size()) e.echo += e.line[e.cursor++];
        break;
    case kScanHome:
        back(e.echo, e.cursor);
        e.cursor = 0;
        break;
    case kScanEnd:
        e.echo.append(e.line, e.cursor, std::string::npos);
        e.cursor = e.line.size();
        break;
    case kScanDelete:
        if (e.cursor < e.line.size()) {
            e.line.erase(e.cursor, 1);
            redraw_tail(e, 1);
        }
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
            e.line.erase(--e.cursor, 1);
            back(e.echo, 1);
            redraw_tail(e, 1);
        }
        return EditResult::More;
    default: break;
    }
    if (key < kKeyFirstPrintable || key == kKeyDel || key > kKeyLast) return EditResult::More;
    if (e.line.size() >= static_cast<size_t>(kLineMax)) return EditResult::More;
    e.line.insert(e.cursor, 1, static_cast<char>(key));
    e.echo += e.line[e.cursor++];
    redraw_tail(e, 0);
    return EditResult::More;
}

void history_add(Shell& sh, const std::string& line) {
    if (trim(line).empty()) return;
    if (!sh.history.empty() && sh.history.back() == line) return;
    sh.history.push_back(line);
    if (sh.history.size() > static_cast<size_t>(kHistoryLines))
        sh.history.erase(sh.history.begin());
}

int16_t read_line(Shell& sh, std::string* line) {
    LineEdit e;
    for (;;) {
        const int key = read_key();
        if (key < 0) return -1;
        int scan = 0;
        if (key == 0) {
            scan = read_key();
            if (scan < 0) return -1;
        }
        const EditResult r = edit_key(e, key, scan, sh.history);
        out(e.echo);
        if (r == EditResult::Cancelled) {
            out("^C");
            out(kNewline);
            return 1;
        }
        if (r == EditResult::Done) {
            out(kNewline);
            *line = e.line;
            history_add(sh, e.line);
            return 0;
        }
    }
}

} // namespace command
