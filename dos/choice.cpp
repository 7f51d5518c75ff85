// CHOICE: asks for one of a set of keys and ends with its place in the set as the exit code
// (1 for the first), for "if errorlevel" ladders. /C:keys (default YN), /N no "[Y,N]?", /S
// keys told apart by case, /T:c,nn takes c after nn seconds without a key. 255 on an error.
#include "dos/doslib.h"

#include "pc/clock.h"
#include "pc/keyboard.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr int kChoiceError = 255;
constexpr int kMaxTimeoutS = 99;
constexpr uint32_t kPollMs = 10;

int fail(const char* why) {
    dos::line(why, 2);
    return kChoiceError;
}

} // namespace

// Runs CHOICE.
int main(int argc, char** argv) {
    // The switches are read from argv itself: /S keeps the case of the keys in /C:.
    dos::Args a = dos::parse_args(argc, argv);
    std::string keys = "YN", prompt;
    bool no_prompt = false, same_case = false, timed = false;
    char fallback = 0;
    int timeout_s = 0;
    for (int i = 1; i < argc; ++i) {
        std::string w = argv[i];
        // A word that dos_path_of changes is not read as switches, even though it starts with a
        // slash.
        if (w.empty() || w[0] != '/' || dos::dos_path_of(w) != w) continue;
        size_t p = 0;
        while (p < w.size()) {
            const size_t next = w.find('/', p + 1);
            // One word may hold several switches: "/C:AB/N" yields "C:AB", then "N". A slash
            // therefore cannot be one of the keys.
            const std::string s = w.substr(p + 1, next == std::string::npos ? next : next - p - 1);
            p = next == std::string::npos ? w.size() : next;
            // The upper-case copy only identifies the switch; keys and fallback come from s, which
            // keeps its case for /S.
            const std::string u = dos::upper(s);
            if (u == "N") {
                no_prompt = true;
            } else if (u == "S") {
                same_case = true;
            } else if (u.rfind("C", 0) == 0) {
                // The colon is optional: "/C:ABC" and "/CABC" both give "ABC".
                keys = s.substr(s.size() > 1 && s[1] == ':' ? 2 : 1);
                if (keys.empty()) return fail("Invalid switch - /C");
            } else if (u.rfind("T", 0) == 0) {
                const std::string v = s.substr(s.size() > 1 && s[1] == ':' ? 2 : 1);
                char* end = nullptr;
                // The shortest valid value is like "Y,5": the key, a comma and at least one digit
                // from index 2.
                if (v.size() < 3 || v[1] != ',')
                    return fail("Invalid syntax. Default Choice must be specified");
                const long n = std::strtol(v.c_str() + 2, &end, 10);
                // Text after the number is refused too: for "Y,5x" strtol stops at the x, so *end
                // is not the terminator.
                if (*end != '\0' || n < 0 || n > kMaxTimeoutS)
                    return fail("Timeout default must be 0-99");
                timed = true;
                fallback = v[0];
                timeout_s = static_cast<int>(n);
            } else {
                return fail(("Invalid switch - /" + s).c_str());
            }
        }
    }
    for (const std::string& w : a.words) prompt += (prompt.empty() ? "" : " ") + w;
    // Folding waits until the switches are all read, since /S may follow /C.
    if (!same_case) keys = dos::upper(keys);
    if (timed && !same_case) fallback = static_cast<char>(std::toupper(fallback));
    // Ensures that the key lookup in the loop below succeeds for the fallback, so a timeout ends
    // the program.
    if (timed && keys.find(fallback) == std::string::npos)
        return fail("Timeout default not in specified (or default) choices.");
    std::string q = prompt;
    if (!no_prompt) {
        if (!q.empty()) q += ' ';
        q += '[';
        for (size_t i = 0; i < keys.size(); ++i) q += (i ? "," : "") + std::string(1, keys[i]);
        q += "]?";
    }
    dos::put(q);
    // Taken once, so a wrong key does not restart the timeout.
    const uint64_t start = pc::clock_ms();
    bool ended = false;
    for (;;) {
        char k = 0;
        if (timed) {
            // With /T:Y,0 the due time is already reached, and Y is taken without looking at the
            // keyboard.
            const uint64_t due = start + static_cast<uint64_t>(timeout_s) * 1000;
            if (pc::clock_ms() >= due) {
                k = fallback;
            } else if (ended || !pc::kbhit()) {
                pc::delay(kPollMs);
                continue;
            }
        }
        if (!k) {
            const int c = pc::getch();
            if (c < 0) {
                if (timed) {
                    // Input has ended but the timer still runs: from here on the loop only sleeps
                    // until the fallback is due. Without a timer no answer can come, hence the
                    // error exit.
                    ended = true;
                    continue;
                }
                dos::line("");
                return kChoiceError;
            }
            if (c == 0) {
                // A 0 announces an extended key; its second code is read and dropped, or it could
                // pass for a choice.
                pc::getch();
                continue;
            }
            k = static_cast<char>(same_case ? c : std::toupper(c));
        }
        const size_t at = keys.find(k);
        if (at == std::string::npos) {
            dos::put("\a");
            continue;
        }
        dos::put(std::string(1, k));
        dos::line("");
        // The index counts from 0, so N in "YN" gives 2. A key listed twice counts at its first
        // place.
        return static_cast<int>(at + 1);
    }
}
