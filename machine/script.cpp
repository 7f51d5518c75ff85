// Scripts of input and snapshots: reading and replaying them.
#include "machine/script.h"
#include "machine/internal.h"

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/termkeys.h"
#include "pc/video.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

constexpr int32_t kCoordMin = -32768, kCoordMax = 32767;
// 86,400,000 ms, which still fits the int32_t field a of a command that a wait is stored in.
constexpr uint32_t kMaxWaitMs = 24u * 3600u * 1000u; // a day
constexpr double kMaxTimeoutS = 3600.0;
constexpr long kWheelStepsMax = 100; // steps of one wheel command
constexpr uint8_t kScanSpace = 0x39;
constexpr double kSnapshotWaitS = 5.0; // for a delivered snapshot to reach its file
constexpr size_t kReasonBytes = 64;    // the reason an `until` failed, before its text

// The PC scan codes of the printable keys of a US keyboard: each row gives the characters
// unshifted and shifted, from the row's first scan code on.
struct KeyRow {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};
// A character's place in its string is its distance from first_scan, so the order must follow the
// scan codes and both strings of a row must have the same length. "d" is at place 2 in the row of
// 0x1E, which gives scan code 0x20 and the key code 0x2064.
constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// A key named in a script.
struct NamedKey {
    const char* name;
    uint16_t code;
};
// In a key code the high byte is the scan code and the low byte the character: Space is 0x3920,
// scan code 0x39 with character 0x20. Names are compared without regard to case.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", pc::kKeyEsc},
    {"Enter", pc::kKeyEnter},
    {"Backspace", pc::kKeyBackspace},
    {"Tab", pc::kKeyTab},
    {"Space", 0x3920},
    // The keypad's keys as they type with Num Lock: the character beside the key's scan code.
    {"KP0", 0x5230},
    {"KP1", 0x4F31},
    {"KP2", 0x5032},
    {"KP3", 0x5133},
    {"KP4", 0x4B34},
    {"KP5", 0x4C35},
    {"KP6", 0x4D36},
    {"KP7", 0x4737},
    {"KP8", 0x4838},
    {"KP9", 0x4939},
    {"KP.", 0x532E},
    {"KP*", 0x372A},
    {"KP-", 0x4A2D},
    {"KP+", 0x4E2B},
};

// The named keys with scan codes of their own for Ctrl and Alt (pc/termkeys.h).
struct TermKeyName {
    const char* name;
    pc::TermKey key;
};
constexpr TermKeyName kTermKeyNames[] = {
    {"Up", pc::TermKey::Up},         {"Down", pc::TermKey::Down}, {"Left", pc::TermKey::Left},
    {"Right", pc::TermKey::Right},   {"Home", pc::TermKey::Home}, {"End", pc::TermKey::End},
    {"PgUp", pc::TermKey::PgUp},     {"PgDn", pc::TermKey::PgDn}, {"Insert", pc::TermKey::Insert},
    {"Delete", pc::TermKey::Delete},
};
constexpr int kFunctionKeys = 12;

// Ctrl with a punctuation key: the control code beside the key's scan code.
struct CtrlPunct {
    char ch;
    uint16_t code;
};
// Two characters may share a code because they sit on the same key: "Ctrl+@" and "Ctrl+2" both
// give 0x0300, "Ctrl+^" and "Ctrl+6" both 0x071E.
constexpr CtrlPunct kCtrlPuncts[] = {
    {'@', 0x0300}, {'2', 0x0300}, {'[', 0x1A1B}, {'\\', 0x2B1C}, {']', 0x1B1D},
    {'^', 0x071E}, {'6', 0x071E}, {'_', 0x0C1F}, {'/', 0x351F},
};
constexpr uint8_t kShiftHeld = pc::kShiftLeft; // the Shift a script holds
// The scan code is this value plus the place in kAltDigits: Alt+1 gives 0x7800, Alt+0 at place 9
// gives 0x8100 and Alt+= at place 11 gives 0x8300.
constexpr uint8_t kAltDigitFirstScan = 0x78;   // Alt+1..9, 0, -, =
constexpr const char* kAltDigits = "1234567890-=";

// The bytes a line's words are split at, and trimmed off its ends: the blanks of isspace.
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// Splits on blanks.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parse_int(const std::string& w, long lo, long hi, long& out) {
    // Without this test an empty word would pass as 0, since strtol stops at once on the
    // terminator and *end is then 0. A lone "-" is caught below, because nothing is consumed and
    // *end is the "-".
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(w.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_seconds(const std::string& w, double& out) {
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    // strtod also accepts "inf" and "nan" and turns an overflow into infinity; isfinite refuses
    // all of these. Zero is refused too, so a timeout is above 0 and at most 3600 s.
    if (w.empty() || *end != 0 || !std::isfinite(v) || v <= 0 || v > kMaxTimeoutS) return false;
    out = v;
    return true;
}

bool parse_button(const std::string& w, int32_t& button) {
    if (w == "left")
        button = 0;
    else if (w == "right")
        button = 1;
    else if (w == "middle")
        button = 2;
    else
        return false;
    return true;
}

// The text between the first and the last double quote, as code page 437 bytes (a script is
// UTF-8: a well-formed sequence is one character; other bytes are taken as they are).
std::string cp437_of_utf8(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow. ASCII, stray continuation bytes and the bytes
        // 0xC0, 0xC1 and 0xF5 up get 0 and are copied unchanged.
        size_t extra = c >= 0xF0 && c < 0xF5   ? 3
                       : c >= 0xE0 && c < 0xF0 ? 2
                       : c >= 0xC2 && c < 0xE0 ? 1
                                               : 0;
        bool ok = extra > 0 && i + extra < s.size();
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. For C3 A9 that is 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = c & (0x3Fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = cp << 6 | (cc & 0x3Fu);
        }
        // After a broken sequence the scan moves by one byte only, so the bytes behind the lead
        // byte are looked at again and none is lost.
        if (!ok) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        out += static_cast<char>(pc::unicode_to_cp437(cp));
        i += extra + 1;
    }
    return out;
}

// The quoted part of a line and what follows its last quote; false without two quotes.
bool quoted(const std::string& line, std::string& text, std::string& after) {
    // Taking the outermost quotes lets a text contain quotes without any escape: type "say "hi""
    // gives say "hi". A line with a single quote finds the same place twice and fails.
    size_t first = line.find('"');
    size_t last = line.rfind('"');
    if (first == std::string::npos || last == first) return false;
    text = cp437_of_utf8(line.substr(first + 1, last - first - 1));
    after = line.substr(last + 1);
    return true;
}

// The line without its comment: a "#" outside the quoted part starts one.
std::string without_comment(const std::string& line) {
    size_t first = line.find('"');
    size_t last = line.rfind('"');
    size_t hash = line.find('#');
    if (hash == std::string::npos) return line;
    // With no quoted part, or a "#" before it, the first "#" ends the line. Otherwise the search
    // starts again at the last quote, so type "a#b" # note keeps the "#" in the text and drops
    // only the note.
    if (first == std::string::npos || last == first || hash < first) return line.substr(0, hash);
    size_t after = line.find('#', last);
    return after == std::string::npos ? line : line.substr(0, after);
}

pc::Event make_event(pc::EventKind kind, int32_t a = 0, int32_t b = 0) {
    // The braces zero the whole event, so fields not set here, such as the path and the due time,
    // start out as zero.
    pc::Event ev{};
    ev.kind = kind;
    ev.a = a;
    ev.b = b;
    return ev;
}

} // namespace

uint16_t script_char_code(uint8_t ch) {
    if (ch == ' ') return static_cast<uint16_t>(kScanSpace << 8 | ch);
    for (const KeyRow& row : kKeyRows) {
        for (const char* set : {row.plain, row.shifted}) {
            const char* at = std::strchr(set, ch);
            // The test of ch is needed because strchr finds the terminator when asked for 0. The
            // shifted character shares the scan code of its key: "1" is 0x0231 and "!" is 0x0221.
            if (ch && at) return static_cast<uint16_t>((row.first_scan + (at - set)) << 8 | ch);
        }
    }
    return ch; // no key of its own: the character alone
}

uint16_t script_key_code(const std::string& name) {
    // For callers that need just the code; the flags that would have to be held with the key are
    // dropped.
    uint8_t held = 0;
    return script_key_code(name, held);
}

// Returns 0 for a name it does not know or a mix of modifiers it has no code for. What the code
// itself cannot express comes back in held, as shift flags that script_batch sets around the key.
uint16_t script_key_code(const std::string& full, uint8_t& held) {
    held = 0;
    // The modifiers in front, in any order and case: "Ctrl+Shift+Up".
    uint8_t mods = 0;
    std::string name = full;
    for (;;) {
        const struct {
            const char* prefix;
            uint8_t mod;
        } prefixes[] = {
            {"shift+", pc::kTermModShift}, {"ctrl+", pc::kTermModCtrl}, {"alt+", pc::kTermModAlt}};
        bool found = false;
        for (const auto& p : prefixes) {
            size_t len = std::strlen(p.prefix);
            // At least one character must remain after the prefix, so a bare "Ctrl+" stays a name
            // and matches no key. The outer loop runs until a pass strips nothing, which is what
            // allows any order.
            if (name.size() > len && strncasecmp(name.c_str(), p.prefix, len) == 0) {
                mods |= p.mod;
                name = name.substr(len);
                found = true;
            }
        }
        if (!found) break;
    }
    const bool shift = mods & pc::kTermModShift, ctrl = mods & pc::kTermModCtrl,
               alt = mods & pc::kTermModAlt;
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (c <= ' ' || c >= 0x7F) return 0;
        // A single character already implies its shift state: "A" is written as such and gives
        // 0x1E41. "Shift+a" falls through the cases below and returns 0.
        if (mods == 0) return script_char_code(c);
        if (ctrl && !alt && !shift) {
            if (std::isalpha(c)) {
                uint16_t code = script_char_code(static_cast<uint8_t>(std::tolower(c)));
                // The scan code comes from the lower-case key and the low five bits of the letter
                // make the control code: for "Ctrl+C", 0x2E63 becomes 0x2E03. "Ctrl+c" gives the
                // same.
                return static_cast<uint16_t>((code & 0xFF00) | (c & 0x1F));
            }
            for (const CtrlPunct& p : kCtrlPuncts)
                if (p.ch == static_cast<char>(c)) return p.code;
            return 0;
        }
        if (alt && !ctrl) { // Alt+letter or digit: ascii 0 beside the key's scan code
            if (shift) held = kShiftHeld;
            // Only the scan code is kept, so "Alt+Q" is 0x1000. With Shift as well the code stays
            // the same and the flag in held is the difference.
            if (std::isalpha(c))
                return static_cast<uint16_t>(
                    script_char_code(static_cast<uint8_t>(std::tolower(c))) & 0xFF00);
            if (const char* at = std::strchr(kAltDigits, c))
                return static_cast<uint16_t>((kAltDigitFirstScan + (at - kAltDigits)) << 8);
        }
        return 0;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (strcasecmp(k.name, name.c_str()) != 0) continue;
        // The keys of this table take no modifiers apart from Shift+Tab and Ctrl+Space;
        // "Ctrl+Enter", for example, returns 0.
        if (mods == 0) return k.code;
        if (mods == pc::kTermModShift && k.code == pc::kKeyTab) return 0x0F00; // Shift+Tab
        if (mods == pc::kTermModCtrl && k.code == 0x3920) { // Ctrl+Space: NUL on a terminal
            held = pc::kShiftCtrl;
            return k.code;
        }
        return 0;
    }
    pc::TermKey key = pc::TermKey::None;
    for (const TermKeyName& k : kTermKeyNames)
        if (strcasecmp(k.name, name.c_str()) == 0) key = k.key;
    if (key == pc::TermKey::None && (name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        long n = 0;
        // This relies on F1 to F12 being consecutive values of TermKey: "F5" becomes F1 + 4. "F13"
        // is out of range and stays None. A plain "F" never gets here, as one-character names
        // returned earlier.
        if (parse_int(name.substr(1), 1, kFunctionKeys, n))
            key = static_cast<pc::TermKey>(static_cast<int>(pc::TermKey::F1) + n - 1);
    }
    if (key == pc::TermKey::None) return 0;
    // One modifier with a scan code of its own gives that code; Shift with an arrow (and any
    // other mix) is the key's code with the flags held, as the keyboard gives it.
    if (uint8_t scan = pc::termkey_scan_of(key, mods)) return static_cast<uint16_t>(scan << 8);
    // Reached when the full mix has no scan code. Ctrl is tried before Alt and the modifiers left
    // over become held flags: Ctrl+Shift+Up takes the code of Ctrl+Up with Shift held.
    uint8_t base_mods = ctrl ? pc::kTermModCtrl : alt ? pc::kTermModAlt : 0;
    uint8_t scan = pc::termkey_scan_of(key, base_mods);
    if (scan == 0) return 0;
    if (shift) held |= kShiftHeld;
    if (ctrl && alt) held |= pc::kShiftAlt;
    return static_cast<uint16_t>(scan << 8);
}

// There are three outcomes: false with a reason, true with has_command false for a blank or
// comment line, and true with has_command true. Only in the last case is cmd complete, since its
// fields are filled in while the checks still run.
bool script_parse_line(const std::string& raw, int line, ScriptCommand& cmd, bool& has_command,
                       std::string& reason) {
    has_command = false;
    // The limit applies to the raw line, so a comment counts towards it.
    if (raw.size() > static_cast<size_t>(kScriptMaxLineBytes)) {
        reason = "the line is too long";
        return false;
    }
    std::string text = trim(without_comment(raw));
    if (text.empty()) return true;
    cmd = ScriptCommand{};
    cmd.line = line;
    std::vector<std::string> w = words_of(text);
    if (w.empty()) return true; // only blanks, whatever kind
    const std::string& verb = w[0];
    // Demands exactly n words after the verb and builds the message itself. It must come before
    // w[1] or w[2] is read, which would otherwise go past the end of the list.
    auto args = [&](size_t n) {
        if (w.size() == n + 1) return true;
        reason = verb + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
        return false;
    };
    long v = 0, v2 = 0;
    if (verb == "wait") {
        if (!args(1)) return false;
        if (!parse_int(w[1], 0, kMaxWaitMs, v)) {
            reason = "wait takes milliseconds, not " + w[1];
            return false;
        }
        cmd.kind = CommandKind::Wait;
        cmd.a = static_cast<int32_t>(v);
    } else if (verb == "move") {
        if (!args(2)) return false;
        if (!parse_int(w[1], kCoordMin, kCoordMax, v) ||
            !parse_int(w[2], kCoordMin, kCoordMax, v2)) {
            reason = "move takes X and Y";
            return false;
        }
        cmd.kind = CommandKind::Move;
        cmd.a = static_cast<int32_t>(v);
        cmd.b = static_cast<int32_t>(v2);
    } else if (verb == "press" || verb == "release" || verb == "click") {
        if (!args(1)) return false;
        if (!parse_button(w[1], cmd.a)) {
            reason = "a button is left, right or middle, not " + w[1];
            return false;
        }
        cmd.kind = verb == "press"     ? CommandKind::Press
                   : verb == "release" ? CommandKind::Release
                                       : CommandKind::Click;
    } else if (verb == "wheel") {
        if (w.size() < 2 || w.size() > 3 || (w[1] != "up" && w[1] != "down")) {
            reason = "wheel takes up or down and a number of steps";
            return false;
        }
        // The count is optional and defaults to one step. The sign carries the direction: "wheel
        // down 3" is stored as -3.
        v = 1;
        if (w.size() == 3 && !parse_int(w[2], 1, kWheelStepsMax, v)) {
            reason = "wheel takes 1 to " + std::to_string(kWheelStepsMax) + " steps";
            return false;
        }
        cmd.kind = CommandKind::Wheel;
        cmd.a = static_cast<int32_t>(w[1] == "up" ? v : -v);
    } else if (verb == "key") {
        // "key #" would read as a comment; a lone "#" is taken from the raw line.
        std::string name = w.size() == 1 ? (trim(raw) == "key #" ? "#" : "") : w[1];
        if (w.size() > 2 || name.empty()) {
            reason = "key takes one key";
            return false;
        }
        cmd.kind = CommandKind::Key;
        uint8_t held = 0;
        cmd.a = script_key_code(name, held);
        cmd.b = held;
        // 0 is how script_key_code reports an unknown name, so no valid key may have that code.
        if (cmd.a == 0) {
            reason = "unknown key " + name;
            return false;
        }
    } else if (verb == "ctrl") {
        if (!args(1)) return false;
        if (w[1] != "down" && w[1] != "up") {
            reason = "ctrl takes down or up";
            return false;
        }
        cmd.kind = CommandKind::Ctrl;
        cmd.a = w[1] == "down" ? 1 : 0;
    } else if (verb == "type") {
        std::string after;
        // The 4 is the length of "type": whatever stands between the verb and the first quote must
        // be blank, and so must the rest after the last quote. The text itself may be empty, which
        // types nothing.
        if (!quoted(text, cmd.text, after) || !trim(after).empty() ||
            trim(text.substr(4, text.find('"') - 4)) != "") {
            reason = "type takes \"TEXT\"";
            return false;
        }
        cmd.kind = CommandKind::Type;
    } else if (verb == "until" && w.size() >= 2 && w[1] == "idle") {
        // Without a number timeout_s keeps the default of a fresh ScriptCommand. The same holds
        // for the other two forms of until.
        if (w.size() > 3 || (w.size() == 3 && !parse_seconds(w[2], cmd.timeout_s))) {
            reason = "until idle takes at most a number of seconds";
            return false;
        }
        cmd.kind = CommandKind::UntilIdle;
    } else if (verb == "until" && w.size() >= 2 && w[1].rfind("text", 0) == 0) {
        std::string after;
        size_t q = text.find('"');
        // The 5 is the length of "until"; what lies between it and the first quote must be just
        // "text". That refuses until textual "x", which the test of the beginning let through.
        if (!quoted(text, cmd.text, after) || trim(text.substr(5, q - 5)) != "text") {
            reason = "until text takes \"TEXT\" and at most a number of seconds";
            return false;
        }
        std::vector<std::string> rest = words_of(after);
        if (rest.size() > 1 || (rest.size() == 1 && !parse_seconds(rest[0], cmd.timeout_s))) {
            reason = "until text takes \"TEXT\" and at most a number of seconds";
            return false;
        }
        // An empty text could never be found, as text_screen_shows returns false for it, and the
        // script would only run into its timeout.
        if (cmd.text.empty()) {
            reason = "until text needs a text to look for";
            return false;
        }
        cmd.kind = CommandKind::UntilText;
    } else if (verb == "until" && w.size() >= 2 && w[1] == "mode") {
        if (w.size() < 3 || w.size() > 4 || (w[2] != "graphics" && w[2] != "text") ||
            (w.size() == 4 && !parse_seconds(w[3], cmd.timeout_s))) {
            reason = "until mode takes graphics or text and at most a number of seconds";
            return false;
        }
        cmd.a = w[2] == "graphics" ? pc::kModeGraphics : pc::kModeText;
        cmd.kind = CommandKind::UntilMode;
    } else if (verb == "until") {
        reason = "until takes text, idle or mode";
        return false;
    } else if (verb == "snap") {
        if (!args(1)) return false;
        // The name later becomes one component of a path, with the snapshot folder in front and
        // ".png" behind. The cast to unsigned keeps UTF-8 bytes from 0x80 up from being taken for
        // control characters.
        const bool control = std::any_of(w[1].begin(), w[1].end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (w[1].find('/') != std::string::npos || control || w[1] == "." || w[1] == "..") {
            reason = "a snapshot's name is a plain file name";
            return false;
        }
        cmd.kind = CommandKind::Snap;
        cmd.text = w[1];
    } else if (verb == "quit") {
        if (!args(0)) return false;
        cmd.kind = CommandKind::Quit;
    } else {
        reason = "unknown command " + verb;
        return false;
    }
    has_command = true;
    return true;
}

// Lines are counted from 1, so 0 in error_line can mean that no line is at fault. After a failure
// the commands before the bad line are still in script.
bool script_parse(const std::string& source, Script& script, int& error_line, std::string& reason) {
    script.commands.clear();
    std::istringstream in(source);
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        ScriptCommand cmd;
        bool has = false;
        if (!script_parse_line(text, line, cmd, has, reason)) {
            error_line = line;
            return false;
        }
        if (has) script.commands.push_back(cmd);
    }
    error_line = 0;
    return true;
}

bool script_load(const std::string& path, Script& script, int& error_line, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // With 0 here and a false return, a caller can tell an unreadable file from a bad line,
        // which has a number of at least 1.
        error_line = 0;
        reason = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    return script_parse(all.str(), script, error_line, reason);
}

// A key as the keyboard gives it with the shift flags held: with Ctrl, a letter is its
// control code (Ctrl+C is 0x2E03), as the window sends it.
uint16_t key_with_shift(uint16_t code, uint8_t shift) {
    const uint8_t ascii = code & 0xFF;
    // Only letters change: 0x2E63 becomes 0x2E03 with Ctrl held. A code whose low byte is already
    // a control code or 0 is not a letter and passes through, so applying this twice does no harm.
    if ((shift & pc::kShiftCtrl) && std::isalpha(ascii))
        return static_cast<uint16_t>((code & 0xFF00) | (ascii & 0x1F));
    return code;
}

// Turns the commands from first up to, but not including, end into events timed from the start of
// the batch. The shift flags come in and go out through the reference, so a Ctrl held down in one
// batch still holds in the next. length_ms is set only on success.
bool script_batch(const Script& script, size_t first, size_t end, const std::string& snap_dir,
                  uint8_t& shift, std::vector<TimedEvent>& events, uint64_t& length_ms,
                  std::string& reason) {
    events.clear();
    uint64_t t = 0;
    auto add = [&](uint64_t at, pc::Event ev) { events.push_back(TimedEvent{at, ev}); };
    for (size_t i = first; i < end && i < script.commands.size(); ++i) {
        const ScriptCommand& c = script.commands[i];
        switch (c.kind) {
        // A wait makes no event of its own. It delays what follows, and one at the end of the
        // batch still counts through length_ms.
        case CommandKind::Wait: t += static_cast<uint64_t>(c.a); break;
        case CommandKind::Move: add(t, make_event(pc::EventKind::MouseMove, c.a, c.b)); break;
        case CommandKind::Press: add(t, make_event(pc::EventKind::ButtonDown, c.a)); break;
        case CommandKind::Release: add(t, make_event(pc::EventKind::ButtonUp, c.a)); break;
        case CommandKind::Wheel: add(t, make_event(pc::EventKind::Wheel, c.a)); break;
        case CommandKind::Click:
            add(t, make_event(pc::EventKind::ButtonDown, c.a));
            // The button stays down for kClickHoldMs. Time does not move on after the release, so
            // the next command is due at that same millisecond.
            t += kClickHoldMs;
            add(t, make_event(pc::EventKind::ButtonUp, c.a));
            break;
        case CommandKind::Key:
            // Flags the code cannot carry are held just for the key, as a typist's finger.
            if (c.b) add(t, make_event(pc::EventKind::Shift, shift | c.b));
            // The key is passed with the flags of the ctrl command only, not with c.b, whose
            // effect script_key_code has already worked into the code. The event after it puts the
            // flags back to what they were.
            add(t,
                make_event(pc::EventKind::Key, key_with_shift(static_cast<uint16_t>(c.a), shift)));
            if (c.b) add(t, make_event(pc::EventKind::Shift, shift));
            t += kKeyGapMs;
            break;
        case CommandKind::Ctrl:
            shift = c.a ? static_cast<uint8_t>(shift | pc::kShiftCtrl)
                        : static_cast<uint8_t>(shift & ~pc::kShiftCtrl);
            add(t, make_event(pc::EventKind::Shift, shift));
            break;
        case CommandKind::Type:
            // Each character takes one gap, so "abc" lasts three times kKeyGapMs. Capitals come
            // with their own character in the code and no Shift event around them.
            for (char ch : c.text) {
                uint16_t code = script_char_code(static_cast<uint8_t>(ch));
                add(t, make_event(pc::EventKind::Key, key_with_shift(code, shift)));
                t += kKeyGapMs;
            }
            break;
        case CommandKind::Snap: {
            std::string path = snap_dir + "/" + c.text + ".png";
            pc::Event ev = make_event(pc::EventKind::Snapshot);
            // Uses >= because the path's terminator must fit too; the copy below takes size() + 1
            // bytes.
            if (path.size() >= sizeof ev.path) {
                reason = "the snapshot's path is too long: " + path;
                return false;
            }
            std::memcpy(ev.path, path.c_str(), path.size() + 1);
            add(t, ev);
            break;
        }
        // These are not input and add nothing. queue_batch ends its range before them and
        // script_step deals with them once the batch is over.
        case CommandKind::UntilText:
        case CommandKind::UntilIdle:
        case CommandKind::UntilMode:
        case CommandKind::Quit: break;
        }
    }
    length_ms = t;
    return true;
}

bool text_screen_shows(const uint8_t* text_screen, const std::string& text) {
    // A match must lie within one row, so a text longer than a row cannot be found and one that
    // wraps to the next row is not seen.
    if (text.empty() || text.size() > static_cast<size_t>(pc::kTextCols)) return false;
    char row[pc::kTextCols];
    for (int r = 0; r < pc::kTextRows; ++r) {
        for (int c = 0; c < pc::kTextCols; ++c)
            row[c] = static_cast<char>(text_screen[(r * pc::kTextCols + c) * 2]);
        if (std::string_view(row, pc::kTextCols).find(text) != std::string_view::npos) return true;
    }
    return false;
}

bool script_start(ScriptRun& run, Script script, const std::string& snap_dir, std::string& reason) {
    // Clears all state of an earlier run, including the held shift flags, so the same object can
    // be started again.
    run = ScriptRun{};
    run.script = std::move(script);
    run.snap_dir = snap_dir.empty() ? "." : snap_dir;
    if (!make_dirs(run.snap_dir)) {
        reason = "cannot make the snapshot folder " + run.snap_dir + ": " + std::strerror(errno);
        return false;
    }
    // A snapshot is written by whichever program delivers it, from its own current directory
    // (the desktop's is C:\VOLPANE): the folder is named by its absolute path.
    if (char* abs = realpath(run.snap_dir.c_str(), nullptr)) {
        run.snap_dir = abs;
        std::free(abs);
    }
    return true;
}

namespace {

StepResult fail(ScriptRun& run, int line, const std::string& why) {
    run.failed_line = line;
    run.failure = why;
    return StepResult::Failed;
}

// Queues the batch that starts at run.next.
StepResult queue_batch(ScriptRun& run) {
    const std::vector<ScriptCommand>& cmds = run.script.commands;
    // The batch runs up to the next until or quit, or to the end of the script. It may be empty,
    // as with two until lines in a row; then there is no event to wait for and the condition is
    // checked at once.
    size_t end = run.next;
    while (end < cmds.size() && cmds[end].kind != CommandKind::UntilText &&
           cmds[end].kind != CommandKind::UntilIdle && cmds[end].kind != CommandKind::UntilMode &&
           cmds[end].kind != CommandKind::Quit)
        ++end;
    std::vector<TimedEvent> events;
    uint64_t length = 0;
    std::string reason;
    int first_line = run.next < cmds.size() ? cmds[run.next].line : 0;
    if (!script_batch(run.script, run.next, end, run.snap_dir, run.shift, events, length, reason))
        return fail(run, first_line, reason);
    // A snapshot left by an earlier run must not pass for this one's. It goes before the
    // batch is queued: a program polling meanwhile may write the new one at once.
    for (const TimedEvent& e : events)
        if (e.ev.kind == pc::EventKind::Snapshot) unlink(e.ev.path);
    // The whole batch is queued under one lock, due relative to one reading of the clock: a
    // program polling meanwhile cannot move the time between two of its events.
    std::vector<pc::Event> batch;
    batch.reserve(events.size());
    for (const TimedEvent& e : events) {
        batch.push_back(e.ev);
        batch.back().due_ms = e.at_ms;
    }
    // The counter is read before the batch is queued. Read afterwards, it could already include
    // some of the new events and the goal would be too high to reach. At 120 delivered, a batch of
    // 5 gives the goal 125.
    uint64_t delivered = pc::board().clock.delivered;
    uint64_t now = 0;
    // The due times passed in are relative to the start of the batch; the call hands back in now
    // the clock reading they were counted from.
    if (!pc::event_queue_batch(batch.data(), batch.size(), &now))
        return fail(run, first_line, "the board's event queue is full");
    run.batch_first = run.next;
    run.delivered_ns = 0;
    run.batch_events = static_cast<uint32_t>(events.size());
    run.delivered_goal = delivered + events.size();
    // Kept next to the delivery goal because a wait at the end of a batch has no event: the time
    // must pass as well as the events arrive.
    run.batch_end_ms = now + length;
    run.until = end;
    run.batch_done = false;
    run.waiting = true;
    return StepResult::Running;
}

// Whether the `until` that ends the batch holds now.
bool until_holds(const ScriptCommand& c, const ConsoleView& console) {
    if (c.kind == CommandKind::UntilText) return text_screen_shows(pc::video_text(), c.text);
    if (c.kind == CommandKind::UntilMode) return pc::video_mode() == c.a;
    // Idle can be shown in two ways: the board's clock reports it, or a program on the host's
    // console has been quiet for at least kIdleAfterMs.
    if (pc::clock_idle()) return true;
    return console.host_has_console && console.console_quiet_ms >= pc::kIdleAfterMs;
}

} // namespace

// Gives the script line of the first snapshot of the current batch that has no regular file yet,
// or 0 when all are there. The path must be put together just as in script_batch, or a written
// picture would not be found.
int script_missing_snapshot(const ScriptRun& run) {
    const std::vector<ScriptCommand>& cmds = run.script.commands;
    for (size_t i = run.batch_first; i < run.until && i < cmds.size(); ++i) {
        if (cmds[i].kind != CommandKind::Snap) continue;
        struct stat st {};
        std::string path = run.snap_dir + "/" + cmds[i].text + ".png";
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return cmds[i].line;
    }
    return 0;
}

// Does not block: it returns Running while something is pending and is to be called again until it
// gives another result. Each pass goes through queueing the batch, waiting for its events and
// pictures, and testing the command that ends it. When that condition holds, the loop queues the
// next batch within the same call.
StepResult script_step(ScriptRun& run, const ConsoleView& console) {
    const std::vector<ScriptCommand>& cmds = run.script.commands;
    for (;;) {
        if (!run.waiting) {
            if (run.next >= cmds.size()) return StepResult::Finished;
            StepResult r = queue_batch(run);
            if (r != StepResult::Running) return r;
        }
        if (!run.batch_done) {
            if (pc::board().clock.delivered < run.delivered_goal ||
                pc::clock_ms() < run.batch_end_ms)
                return StepResult::Running;
            // A snapshot counts as delivered before the program that delivers it has
            // written it: the batch has run its course once its pictures are there too.
            if (run.delivered_ns == 0) run.delivered_ns = wall_ns();
            if (int line = script_missing_snapshot(run); line != 0) {
                double waited_s = static_cast<double>(wall_ns() - run.delivered_ns) / kNsPerS;
                if (waited_s < kSnapshotWaitS) return StepResult::Running;
                return fail(run, line, "the snapshot was not written");
            }
            run.batch_done = true;
            // The timeout of an until starts here, after the batch has run its course, so long
            // waits or typing before it do not use it up.
            run.until_start_ns = wall_ns();
        }
        // The script ended without an until or quit. Moving next to the end makes later calls
        // return Finished as well.
        if (run.until >= cmds.size()) {
            run.next = run.until;
            run.waiting = false;
            return StepResult::Finished;
        }
        const ScriptCommand& u = cmds[run.until];
        // The state is left as it is, so a further call comes back to this line and again returns
        // Finished; commands after quit are not run.
        if (u.kind == CommandKind::Quit) return StepResult::Finished;
        // The condition is tested before the time, so one that comes true late still passes if
        // this call is the first to see it.
        if (!until_holds(u, console)) {
            double waited_s = static_cast<double>(wall_ns() - run.until_start_ns) / kNsPerS;
            if (waited_s < u.timeout_s) return StepResult::Running;
            char why[kReasonBytes];
            std::snprintf(why, sizeof why, "%s did not come within %g s",
                          u.kind == CommandKind::UntilText   ? "the text"
                          : u.kind == CommandKind::UntilMode ? "the video mode"
                                                             : "idle",
                          u.timeout_s);
            std::string reason = why;
            // The text is added to the string and not to the fixed buffer, which it could overrun
            // in length and be cut off.
            if (u.kind == CommandKind::UntilText) reason += ": \"" + u.text + "\"";
            return fail(run, u.line, reason);
        }
        // Steps over the until itself, and clearing waiting makes the next pass queue a new batch
        // from there.
        run.next = run.until + 1;
        run.waiting = false;
    }
}

} // namespace machine
