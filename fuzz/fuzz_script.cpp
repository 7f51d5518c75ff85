// Fuzz target: the machine's scripts. The input is read as a script; when it reads, every
// batch between two `until`s is turned into its events, and each must stay within the time
// its batch lasts and take its snapshot inside the snapshot folder, as NAME.png with no zero
// byte cutting the path. The key names and text searches of the script are tried on a text
// screen held in a buffer of exactly its size.
#include "fuzz/fuzz_drive.h"

#include "machine/script.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzzdrive::check;

constexpr size_t kTextScreenBytes = 80 * 25 * 2;
constexpr const char* kSnapDir = "/snaps";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    machine::Script script;
    int error_line = -1;
    std::string reason;
    const bool read = machine::script_parse(source, script, error_line, reason);
    if (!read) {
        check(error_line >= 1, "a script refused without its line");
        check(!reason.empty(), "a script refused without a reason");
        return 0;
    }
    const std::string snap_dir = fuzzdrive::drive(false).top.string() + kSnapDir;
    auto screen = std::make_unique<uint8_t[]>(kTextScreenBytes);
    for (size_t i = 0; i < kTextScreenBytes; ++i) screen[i] = size ? data[i % size] : 0;
    uint8_t shift = 0;
    size_t first = 0;
    const size_t n = script.commands.size();
    while (first <= n) {
        size_t end = first;
        while (end < n && script.commands[end].kind != machine::CommandKind::UntilText &&
               script.commands[end].kind != machine::CommandKind::UntilIdle &&
               script.commands[end].kind != machine::CommandKind::UntilMode)
            ++end;
        std::vector<machine::TimedEvent> events;
        uint64_t length_ms = 0;
        if (machine::script_batch(script, first, end, snap_dir, shift, events, length_ms, reason)) {
            for (const machine::TimedEvent& e : events) {
                check(e.at_ms <= length_ms, "an event after the end of its batch");
                if (e.ev.kind != pc::EventKind::Snapshot) continue;
                const size_t len = strnlen(e.ev.path, sizeof e.ev.path);
                check(len < sizeof e.ev.path, "a snapshot path not ended");
                const std::string path(e.ev.path, len);
                check(path.compare(0, snap_dir.size() + 1, snap_dir + "/") == 0,
                      "a snapshot outside its folder", path);
                check(path.find('/', snap_dir.size() + 1) == std::string::npos,
                      "a snapshot in another folder", path);
                check(path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0,
                      "a snapshot path cut short", path);
            }
        }
        if (end < n) {
            const machine::ScriptCommand& u = script.commands[end];
            if (u.kind == machine::CommandKind::UntilText)
                machine::text_screen_shows(screen.get(), u.text);
        }
        first = end + 1;
    }
    for (const machine::ScriptCommand& c : script.commands) {
        machine::script_key_code(c.text);
        for (char ch : c.text) machine::script_char_code(static_cast<uint8_t>(ch));
    }
    return 0;
}
