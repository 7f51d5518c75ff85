// A stand-in for the machine at the console, for tests of what the shell shows in text mode:
// the keys that fall due in text mode go to standard input (a pipe), as the bytes a terminal
// in its normal modes sends, and the text screen is kept as it was when the first key came.
#pragma once

#include "pc/board.h"
#include "pc/keyboard.h"
#include "pc/termkeys.h"
#include "pc/video.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace shelltest {

// What the machine does for a program at the console: the keys typed in text mode go to its
// standard input, here a pipe. The text screen is kept as it was when the first key came.
class ConsoleStandIn {
  public:
    ConsoleStandIn() {
        EXPECT_EQ(pipe(fds_), 0);
        saved_stdin_ = dup(STDIN_FILENO);
        dup2(fds_[0], STDIN_FILENO);
        worker_ = std::thread([this] { run(); });
    }
    ~ConsoleStandIn() {
        stop_ = true;
        worker_.join();
        dup2(saved_stdin_, STDIN_FILENO);
        close(saved_stdin_);
        close(fds_[0]);
        close(fds_[1]);
    }
    ConsoleStandIn(const ConsoleStandIn&) = delete;
    ConsoleStandIn& operator=(const ConsoleStandIn&) = delete;
    // The text screen when the first key came; empty when none came.
    std::string screen_at_key() const { return keyed_ ? screen_ : std::string(); }
    int keys() const { return keys_; }

  private:
    void run() {
        while (!stop_) {
            pc::ConsoleKey keys[64];
            const size_t n = pc::console_in_take(keys, 64);
            if (n == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if (!keyed_) {
                screen_.assign(reinterpret_cast<const char*>(pc::video_text()),
                               pc::kTextScreenBytes);
                keyed_ = true;
            }
            ++keys_;
            std::string bytes; // as a terminal in its normal modes sends them
            for (size_t i = 0; i < n; ++i) {
                const uint16_t code = keys[i].code;
                const char* seq =
                    (code & 0xFF) == 0 ? pc::termkey_normal_bytes(code >> 8) : nullptr;
                if (seq)
                    bytes += seq;
                else
                    bytes += static_cast<char>(code & 0xFF);
            }
            EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()),
                      static_cast<ssize_t>(bytes.size()));
        }
    }
    int fds_[2] = {-1, -1};
    int saved_stdin_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> keyed_{false};
    std::atomic<int> keys_{0};
    std::string screen_;
    std::thread worker_;
};

} // namespace shelltest
