// FULLSCR.EXE of the demo drive: a whole-screen terminal program. It takes the alternate
// screen, draws a framed box in colours with a few lines of text, waits for one key, and gives
// the screen back as it found it.
#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kBoxTop = 8, kBoxLeft = 20; // 1-based terminal rows and columns
constexpr int kBoxWidth = 40, kBoxHeight = 8;

// Draws the frame and its text with the terminal's line-drawing characters (UTF-8).
void draw_box() {
    std::printf("\x1b[?1049h\x1b[?25l\x1b[44m\x1b[2J");
    std::printf("\x1b[1;37;44m");
    for (int r = 0; r < kBoxHeight; ++r) {
        std::printf("\x1b[%d;%dH", kBoxTop + r, kBoxLeft);
        const char* left = r == 0 ? "\u2554" : r == kBoxHeight - 1 ? "\u255a" : "\u2551";
        const char* right = r == 0 ? "\u2557" : r == kBoxHeight - 1 ? "\u255d" : "\u2551";
        const char* fill = r == 0 || r == kBoxHeight - 1 ? "\u2550" : " ";
        std::printf("%s", left);
        for (int c = 0; c < kBoxWidth - 2; ++c) std::printf("%s", fill);
        std::printf("%s", right);
    }
    std::printf("\x1b[%d;%dH\x1b[1;33mFULL SCREEN DEMO", kBoxTop + 2, kBoxLeft + 12);
    std::printf("\x1b[%d;%dH\x1b[0;37;44mThis box owns the whole screen.", kBoxTop + 4,
                kBoxLeft + 4);
    std::printf("\x1b[%d;%dH\x1b[1;32mPress any key to go back.", kBoxTop + 5, kBoxLeft + 7);
    std::printf("\x1b[0m");
    std::fflush(stdout);
}

// Reads one byte from the terminal without echo or line buffering.
void wait_key() {
    termios old{};
    bool tty = tcgetattr(0, &old) == 0;
    if (tty) {
        termios raw = old;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }
    char c;
    // Only an interruption is tried again: the end of input or a closed or broken terminal
    // ends the wait.
    while (read(0, &c, 1) < 0 && errno == EINTR) {
    }
    if (tty) tcsetattr(0, TCSANOW, &old);
}

} // namespace

int main() {
    draw_box();
    wait_key();
    std::printf("\x1b[?25h\x1b[?1049l");
    std::fflush(stdout);
    return 0;
}
