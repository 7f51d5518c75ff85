// The host's desktop as a service of the machine: a program of the session (the shell) asks
// for a launcher of one of its objects, and the machine that serves the board writes it on the
// host (a desktop entry and its icon) and answers with the file it wrote or why it could not.
// The board carries one request at a time; the asker waits a bounded wall time for the answer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kLauncherPathBytes = 48;     // the object's DOS path, with its zero byte
constexpr int kLauncherNameBytes = 16;     // one description line, with its zero byte
constexpr int kLauncherIconBytes = 1024;   // 32x32 colour indices, 16 transparent
constexpr int kLauncherAnswerBytes = 128;  // the machine's answer text, with its zero byte
constexpr uint32_t kLauncherWaitMs = 5000; // how long an asker waits for the machine

// The DOS environment variable in which the machine names the object `vpc --launch` asked
// for; the shell reads it once at its start, removes it, and opens or launches that object.
constexpr const char* kLaunchEnvName = "VPCLAUNCH";

// Where the launcher goes.
enum class HostPlace : uint8_t { Desktop = 0, Menu = 1 };

// What a launcher is made of: the object's path (code page 437, what `vpc --launch` takes),
// its two description lines and its icon.
struct HostLauncher {
    HostPlace place;
    char pth[kLauncherPathBytes];
    char des1[kLauncherNameBytes];
    char des2[kLauncherNameBytes];
    uint8_t icon[kLauncherIconBytes];
};

// The request block of the board.
struct HostAsk {
    std::atomic<uint8_t> state; // kHostAsk*: what the block holds; changed under the lock
    HostLauncher launcher;
    int16_t result;                    // 0 written, -1 not
    char answer[kLauncherAnswerBytes]; // the file written (no directory), or why not
};

constexpr uint8_t kHostAskNone = 0;     // nothing asked
constexpr uint8_t kHostAskWaiting = 1;  // asked, not yet taken by the machine
constexpr uint8_t kHostAskServing = 2;  // the machine is writing it
constexpr uint8_t kHostAskAnswered = 3; // result and answer hold the machine's answer

// Asks the machine for a launcher and waits for it: 0 with the file's name in answer, or -1
// with why not (no machine serves this board, it did not answer in time, or its own reason).
// The texts are cut to their fields and ended.
int16_t host_launcher(const HostLauncher& l, char* answer, size_t size);
// The machine's side: true, with the request in l, when one is waiting; it is then the
// machine's to answer with host_answer.
bool host_request(HostLauncher& l);
// Answers the request taken by host_request (dropped when the asker gave up waiting).
void host_answer(int16_t result, const char* answer);

} // namespace pc
