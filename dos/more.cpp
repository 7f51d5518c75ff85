// MORE: a text a screen at a time, from a file named or from standard input: 24 rows of the
// 80-column screen, then "-- More --" on the last row until a key is pressed.
#include "dos/doslib.h"

#include "pc/board.h"
#include "pc/keyboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr size_t kScreenCols = 80;
constexpr int kPageRows = 24; // the 25-row screen, less the row of the prompt

// Waits for a key on the console while standard input holds the text: the machine's console
// is the process's terminal. No wait when there is no such console (a test, a plain process).
void wait_console_key() {
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) != 0 || pc::board().console_rdev == 0 ||
        st.st_rdev != pc::board().console_rdev) {
        close(fd);
        return;
    }
    termios old{};
    const bool term = tcgetattr(fd, &old) == 0;
    if (term) {
        termios raw = old;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &raw);
    }
    char c;
    while (read(fd, &c, 1) < 0 && errno == EINTR) {
    }
    if (term) tcsetattr(fd, TCSANOW, &old);
    close(fd);
}

} // namespace

// Runs MORE.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (!a.switches.empty() || a.words.size() > 1) {
        dos::line("Invalid parameter", 2);
        return dos::kExitError;
    }
    std::string data;
    const bool from_file = !a.words.empty();
    if (!from_file) {
        data = dos::read_stdin();
    } else if (!dos::read_file(a.words[0], data)) {
        dos::line("File not found - " + dos::upper(a.words[0]), 2);
        return dos::kExitError;
    }
    const std::vector<std::string> lines = dos::text_lines(data);
    int rows = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t len = lines[i].size();
        const int need = len == 0 ? 1 : static_cast<int>((len + kScreenCols - 1) / kScreenCols);
        if (rows > 0 && rows + need > kPageRows) {
            dos::put("-- More --");
            if (from_file) {
                if (pc::getch() == 0) pc::getch();
            } else {
                wait_console_key();
            }
            dos::line("");
            rows = 0;
        }
        dos::line(lines[i]);
        rows += need;
    }
    return dos::kExitOk;
}
