// The DOS window given up: the program's terminal relayed to the machine's console.
//
// The console is this process's standard input and output. Its line discipline is made raw
// for the relay, so that every key (Ctrl+C too) reaches the program's terminal as a byte and
// that terminal's own discipline turns it into what the program expects. The program's
// terminal does no output processing (child.cpp): the console's own does it.
#include "modules/boxterm/relay.h"

#include "pc/board.h"
#include "pc/video.h"
#include "toolkit/graph.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace boxterm {

namespace {

constexpr size_t kRelayBytes = 16384;
constexpr int kRelayWaitMs = 50;
constexpr int kRelayDrainMs = 20;

void write_out(const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (!(w < 0 && errno == EINTR)) {
            return;
        }
    }
}

} // namespace

void relay_run(Child& c, const uint8_t* first, size_t first_n, const uint8_t* rest, size_t rest_n) {
    if (pc::video_mode() != pc::kModeText) igraph(pc::kModeText);
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        cfmakeraw(&raw);
        raw.c_oflag = saved.c_oflag; // the console turns the program's bare line feeds into
                                     // line ends, as its terminal would have done
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (first_n) write_out(first, first_n);
    if (rest_n) write_out(rest, rest_n);

    static uint8_t buf[kRelayBytes];
    bool input_open = true;
    for (;;) {
        pollfd p[2] = {{c.master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const bool ended = child_ended(c);
        const int ready = poll(p, input_open ? 2 : 1, ended ? kRelayDrainMs : kRelayWaitMs);
        if (ready < 0 && errno != EINTR) break;
        bool quiet = true;
        if (p[0].revents) {
            const ssize_t n = read(c.master, buf, sizeof buf);
            if (n > 0) {
                write_out(buf, static_cast<size_t>(n));
                quiet = false;
            } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                if (ended) break; // every writer has gone
            }
        }
        if (input_open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n > 0) {
                child_write(c, reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                input_open = false; // the console is gone: so is the program
                child_end(c);
                break;
            }
        }
        if (ended && quiet) break;
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace boxterm
