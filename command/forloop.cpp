// FOR: "for %v in (set) do command" (in a batch file "%%v", which the batch expansion has made
// "%v" by the time the loop reads it). The set's items are split as DOS splits them; a
// wildcard item stands for the matching files in the drive's order; the command runs once
// per item with "%v" replaced, echoed with the prompt first when echo is on.
#include "command/internal.h"

#include "pc/dosfind.h"

#include <cctype>
#include <cstring>

namespace command {

namespace {

constexpr const char* kSetDelims = " \t,;=";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

void skip_blanks(std::string_view& s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
}

// Takes a keyword ("in", "do") off the front of s, case ignored: it must end at a blank, or
// (for "in") at the "(" of the set.
bool take_keyword(std::string_view& s, std::string_view word) {
    skip_blanks(s);
    if (s.size() < word.size() || !same_text(s.substr(0, word.size()), word)) return false;
    if (s.size() > word.size() && !is_blank(s[word.size()]) && s[word.size()] != '(') return false;
    s.remove_prefix(word.size());
    return true;
}

} // namespace

bool parse_for(std::string_view args, ForLoop* f) {
    *f = ForLoop{};
    std::string_view s = args;
    skip_blanks(s);
    if (s.size() >= 2 && s[0] == '%' && s[1] == '%') s.remove_prefix(1); // "%%v" typed
    if (s.size() < 2 || s[0] != '%' || s[1] == '%' || is_blank(s[1])) return false;
    f->var = s[1];
    s.remove_prefix(2);
    if (s.empty() || !is_blank(s.front())) return false; // one letter only
    if (!take_keyword(s, "in")) return false;
    skip_blanks(s);
    if (s.empty() || s.front() != '(') return false;
    const size_t close = s.find(')');
    if (close == std::string_view::npos) return false;
    const std::string_view set = s.substr(1, close - 1);
    s.remove_prefix(close + 1);
    std::string item;
    for (char c : set) {
        if (std::strchr(kSetDelims, c)) {
            if (!item.empty()) f->items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) f->items.push_back(item);
    if (!take_keyword(s, "do")) return false;
    f->command = std::string(trim(s));
    return !f->command.empty();
}

std::string for_substitute(std::string_view command, char var, std::string_view item) {
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == var) {
            out += item;
            ++i;
        } else {
            out += command[i];
        }
    }
    return out;
}

std::vector<std::string> for_expand(const std::string& item) {
    if (item.find_first_of("*?") == std::string::npos) return {item};
    const size_t sep = item.find_last_of("\\:");
    const std::string prefix = sep == std::string::npos ? std::string() : item.substr(0, sep + 1);
    std::vector<std::string> names;
    pc::DosFind f{};
    if (pc::dos_findfirst(item.c_str(), 0, &f) != 0) return names; // no match: no pass
    do names.push_back(prefix + f.name);
    while (pc::dos_findnext(&f) == 0);
    return names;
}

void cmd_for(Shell& sh, std::string_view args) {
    if (sh.in_for) {
        err_line(kMsgForNested);
        return;
    }
    ForLoop loop;
    if (!parse_for(args, &loop)) {
        err_line(kMsgSyntax);
        return;
    }
    if (same_text(split_command(loop.command).name, "for")) {
        err_line(kMsgForNested);
        return;
    }
    sh.in_for = true;
    for (const std::string& entry : loop.items) {
        for (const std::string& item : for_expand(entry)) {
            if (g_break || sh.exit_requested) break;
            std::string line = for_substitute(loop.command, loop.var, item);
            std::string_view v = line;
            const bool hidden = batch_line_unmark(v);
            if (line.size() > static_cast<size_t>(kLineMax)) { // never run a cut line
                err_line(kMsgLineTooLong);
                continue;
            }
            if (sh.echo_on && !hidden) batch_line_echo(v);
            const size_t depth = sh.batch.size();
            const uint32_t starts = sh.batch_starts;
            run_command(sh, v);
            if (sh.batch.size() > depth) { // a batch file called: it runs before the next item
                sh.in_for = false;
                batch_run(sh, depth);
                sh.in_for = true;
            } else if (sh.batch_starts != starts) {
                // A batch file started without call took the running one's place: this
                // loop belonged to the file that is gone.
                sh.in_for = false;
                return;
            }
        }
    }
    sh.in_for = false;
}

} // namespace command
