// Reading a command line: splitting it into words, expanding a batch line's %-references,
// taking out its redirections, and the forms of if and of labels.
#include "command/internal.h"

#include "pc/dosenv.h"

#include <cctype>
#include <cstring>

namespace command {

namespace {

// The two delimiter sets give two ways of splitting: split_args breaks at blanks alone, while
// split_batch_args also breaks at commas, semicolons and equals signs, so "a,b;c" is one word to
// the first and three to the second.
constexpr const char* kBlanks = " \t";
constexpr const char* kBatchArgDelims = " \t,;=";
// Characters that end an internal command's name ("cd..", "echo.", "dir/w").
constexpr const char* kBuiltinDelims = "./\\,;=+[";
constexpr int kBatchArgDigits = 10;       // %0 to %9
constexpr int16_t kErrorlevelNever = 256; // above any errorlevel: "if errorlevel 300" never holds
// Room for a value of kLineMax characters and its terminating zero.
constexpr int kEnvValueBytes = kLineMax + 1;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

char upper(char c) {
    // The cast to unsigned char comes first because toupper is undefined for a negative value
    // other than EOF, which a plain char above 0x7F may be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Appends text to a line, never past kLineMax bytes: false when some of it did not fit.
bool append_bounded(std::string& out, std::string_view text) {
    // The size is compared before subtracting because the arithmetic is unsigned: a line already
    // past the limit would otherwise give an enormous room instead of none.
    const size_t room = out.size() < static_cast<size_t>(kLineMax) ? kLineMax - out.size() : 0;
    out.append(text.substr(0, room));
    return text.size() <= room;
}

// Splits on the given delimiters; quotes group. keep_quotes leaves them in the words.
std::vector<std::string> split_on(std::string_view s, const char* delims, bool keep_quotes) {
    std::vector<std::string> words;
    std::string word;
    // in_word is kept apart from word being non-empty so that a quoted empty string still counts:
    // a "" b gives three words, the middle one empty when quotes are dropped. A run of delimiters
    // outside quotes gives no empty words.
    bool in_word = false, quoted = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
            if (keep_quotes) word += c;
            continue;
        }
        if (!quoted && std::strchr(delims, c)) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        word += c;
        in_word = true;
    }
    // The last word has no delimiter after it to push it. An unclosed quote also ends here, its
    // word having run to the end of the text.
    if (in_word) words.push_back(word);
    return words;
}

// The last name of a DOS path without a trailing ":" and without its extension.
std::string_view device_stem(std::string_view name) {
    // The result is a view into the caller's text, so it lasts only as long as that text. The
    // trailing colons must go before the search for a separator, since ":" is one too: "CON:"
    // would otherwise leave an empty name. "C:\X\NUL.TXT" comes down to "NUL".
    name = trim(name);
    while (!name.empty() && name.back() == ':') name.remove_suffix(1);
    const size_t sep = name.find_last_of("\\/:");
    if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
    // The first dot counts, not the last, so "nul.tar.gz" also gives "nul".
    const size_t dot = name.find('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return name;
}

// Takes one word off the front of s (after blanks): up to a blank, or a quoted run.
std::string_view take_word(std::string_view& s) {
    // s is moved past what is taken, so repeated calls walk along the line, and an empty result
    // means nothing but blanks was left. A quoted word keeps its quotes and ends at the closing
    // one even with no blank after it: "a b"c gives "a b" and leaves c. Without a closing quote it
    // takes the rest.
    size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    s.remove_prefix(i);
    size_t end = 0;
    if (!s.empty() && s[0] == '"') {
        end = s.find('"', 1);
        end = end == std::string_view::npos ? s.size() : end + 1;
    } else {
        while (end < s.size() && !is_blank(s[end])) ++end;
    }
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

} // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    // Line ends are stripped at the back only; at the front just blanks go.
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::vector<std::string> split_args(std::string_view s) {
    return split_on(s, kBlanks, false);
}

std::vector<std::string> split_batch_args(std::string_view s) {
    return split_on(s, kBatchArgDelims, true);
}

// Returns the command word and everything after it, the rest keeping its leading blanks or switch.
// The word stops at a blank or "/", then is cut shorter only if the part before the first
// delimiter is a builtin: "cd..\x" gives "cd" and "..\x", while a word such as "tool.exe" stays
// whole unless "tool" is itself a builtin.
CommandWord split_command(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    size_t end = 0;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '/') ++end;
    if (end == 0 && !line.empty()) end = 1; // a line that starts with "/" is a word of one
    const std::string_view word = line.substr(0, end);
    const size_t delim = word.find_first_of(kBuiltinDelims);
    if (delim != std::string_view::npos && delim > 0 && is_builtin(word.substr(0, delim)))
        return {std::string(word.substr(0, delim)), std::string(line.substr(delim))};
    return {std::string(word), std::string(line.substr(end))};
}

// Makes one pass from left to right, and substituted text is not scanned again, so a "%" inside an
// argument or a variable's value stays as it is. Expansion stops at the first piece that does not
// fit; the result then holds what did fit, and too_long, if given, is set to true.
std::string expand_batch_line(std::string_view line, const BatchFrame* frame, bool* too_long) {
    std::string out;
    bool cut = false;
    size_t i = 0;
    while (i < line.size() && !cut) {
        const char c = line[i];
        if (c != '%') {
            cut = !append_bounded(out, std::string_view(&c, 1));
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) break; // a lone % at the end is dropped
        const char next = line[i + 1];
        if (next == '%') {
            cut = !append_bounded(out, "%");
            i += 2;
            continue;
        }
        // Just one digit is read, so "%10" is argument 1 followed by "0". The frame's shift is
        // added to the digit: after one shift "%1" reads args[2]. A reference past the last
        // argument, or with no frame, expands to nothing.
        if (next >= '0' && next < '0' + kBatchArgDigits) {
            if (frame) {
                const size_t at =
                    static_cast<size_t>(frame->shift) + static_cast<size_t>(next - '0');
                if (at < frame->args.size()) cut = !append_bounded(out, frame->args[at]);
            }
            i += 2;
            continue;
        }
        // A name runs to the next "%" wherever that is on the line. With none left, "50% off"
        // becomes "50 off".
        const size_t close = line.find('%', i + 1);
        if (close == std::string_view::npos) { // unmatched: the % goes, the text stays
            ++i;
            continue;
        }
        const std::string name(line.substr(i + 1, close - i - 1));
        char value[kEnvValueBytes];
        // A failed lookup adds nothing, and the whole reference is still skipped.
        if (pc::dos_getenv(name.c_str(), value, sizeof value) == 0)
            cut = !append_bounded(out, value);
        i = close + 1;
    }
    if (too_long) *too_long = cut;
    return out;
}

// Copies the line to command without its redirections: "sort<in>out" leaves "sort" with in and out
// set. r is not cleared here, so fields that no redirection names keep the caller's values. On
// false, command and r may be partly filled.
bool parse_redirects(std::string_view line, std::string* command, Redirect* r) {
    command->clear();
    bool quoted = false;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '>' && c != '<')) {
            *command += c;
            ++i;
            continue;
        }
        bool append = false;
        ++i;
        // Only ">" can be doubled; in "<<" the second sign ends the name at once, and the line is
        // refused for having none.
        if (c == '>' && i < line.size() && line[i] == '>') {
            append = true;
            ++i;
        }
        while (i < line.size() && is_blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i]) && !std::strchr("<>|", line[i])) ++i;
        if (i == start) return false;
        const std::string name(line.substr(start, i - start));
        if (c == '<') {
            r->in = name;
        } else {
            r->out = name;
            // Set together with the name, so the last output redirection decides both: ">>a >b"
            // writes to b without appending.
            r->append = append;
        }
    }
    return true;
}

bool is_null_device(std::string_view name) {
    return same_text(device_stem(name), "NUL");
}

Device device_of(std::string_view name) {
    const std::string_view stem = device_stem(name);
    struct Named {
        const char* name;
        Device device;
    };
    static constexpr Named kDevices[] = {
        {"NUL", Device::Nul},  {"CON", Device::Con},  {"PRN", Device::Prn},  {"LPT1", Device::Prn},
        {"LPT2", Device::Prn}, {"LPT3", Device::Prn}, {"AUX", Device::Aux},  {"COM1", Device::Aux},
        {"COM2", Device::Aux}, {"COM3", Device::Aux}, {"COM4", Device::Aux},
    };
    // The whole stem must match, in any case: "con.txt" is the console, "CONFIG" is no device.
    for (const Named& d : kDevices)
        if (same_text(stem, d.name)) return d.device;
    return Device::None;
}

bool is_console_device(std::string_view name) {
    return same_text(device_stem(name), "CON");
}

bool parse_if(std::string_view args, IfTest* t) {
    *t = IfTest{};
    std::string_view s = args;
    // Kept so that the comparison form can start again from before the word just taken: take_word
    // stops only at blanks, and would swallow "a==b" as a single word.
    std::string_view save = s;
    std::string_view word = take_word(s);
    if (same_text(word, "not")) {
        t->negate = true;
        save = s;
        word = take_word(s);
    }
    if (same_text(word, "errorlevel")) {
        const std::string_view n = take_word(s);
        if (n.empty()) return false;
        int value = 0;
        for (char d : n) {
            if (d < '0' || d > '9') return false;
            value = value * 10 + (d - '0');
            // Clamping after each digit keeps value from overflowing however many digits follow,
            // and makes the result fit int16_t: "300" goes 3, 30, 300 and ends as 256.
            if (value > kErrorlevelNever) value = kErrorlevelNever;
        }
        t->kind = IfKind::Errorlevel;
        t->level = static_cast<int16_t>(value);
    } else if (same_text(word, "exist")) {
        const std::string_view name = take_word(s);
        if (name.empty()) return false;
        t->kind = IfKind::Exist;
        t->a = std::string(name);
    } else {
        // A==B: each side a word or a quoted run, "==" between, blanks allowed around it.
        s = save;
        while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
        size_t end = 0;
        if (!s.empty() && s[0] == '"') {
            end = s.find('"', 1);
            end = end == std::string_view::npos ? s.size() : end + 1;
        } else {
            while (end < s.size() && !is_blank(s[end]) && s.substr(end, 2) != "==") ++end;
        }
        // The quotes stay in the text, so ""=="" has two non-empty sides and is accepted, while a
        // bare empty side is refused.
        t->a = std::string(s.substr(0, end));
        s.remove_prefix(end);
        while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
        if (t->a.empty() || s.substr(0, 2) != "==") return false;
        s.remove_prefix(2);
        while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
        const std::string_view b = take_word(s);
        if (b.empty()) return false;
        t->kind = IfKind::Equal;
        t->b = std::string(b);
    }
    // A test with no command after it fails, although t has been filled in by then.
    t->command = std::string(trim(s));
    return !t->command.empty();
}

// Takes the first word after any leading colons, so ":loop again" gives "loop"; the result is
// empty when nothing follows the colons directly.
std::string goto_label(std::string_view args) {
    std::string_view s = trim(args);
    while (!s.empty() && s.front() == ':') s.remove_prefix(1);
    size_t end = 0;
    while (end < s.size() && !is_blank(s[end])) ++end;
    return std::string(s.substr(0, end));
}

bool label_matches(std::string_view line, std::string_view label) {
    std::string_view s = line;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    if (s.empty() || s.front() != ':') return false;
    const std::string own = goto_label(s);
    if (own.empty() || label.empty()) return false;
    // Both names are cut to kLabelChars before comparing, so labels that differ only beyond that
    // length are the same label. The label passed in must already be without its colon, as
    // goto_label returns it.
    const std::string_view a = std::string_view(own).substr(0, kLabelChars);
    const std::string_view b = label.substr(0, kLabelChars);
    return same_text(a, b);
}

} // namespace command
