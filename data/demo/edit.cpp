// EDIT.EXE of the demo drive: a small whole-screen text editor for one file.
//
//   EDIT.EXE FILE        FILE is a DOS path; a file that does not exist yet is made on saving
//
// It takes the terminal over (the alternate screen, raw keys) and draws with ANSI sequences: a
// title row, the text in white on blue, a status row. Arrows, Home, End, PgUp, PgDn move;
// typing inserts; Backspace and Delete erase; Enter breaks the line; Tab inserts blanks to the
// next multiple of 8. F2 or Ctrl+S saves; Esc, F10 or Ctrl+Q quits, asking first when there
// are changes. The text is code page 437 bytes, one screen cell each (shown as UTF-8, as the
// console speaks it); keys outside ASCII arrive as UTF-8 and are stored as their code page
// byte. Lines end as the file's first line ends (CR LF for a new file, as DOS writes text).
//
// It holds at most kMaxTextBytes: a bigger file is refused before the screen is taken, and
// typing past the limit is refused with a note. Saving writes a new file in the same
// directory and renames it over the old one, so that a failed save leaves the file as it
// was. The terminal is given back on every way out: quitting, the end of input, and the
// signals that end a program (SIGTERM, SIGHUP, SIGINT...).
//
// Exit codes: 0 done; 1 refused (usage, no terminal, a file it cannot hold or reach); 2 the
// input ended (or the terminal went away) with changes not saved.
#include "pc/board.h"
#include "pc/console.h"
#include "pc/doserror.h"
#include "pc/dospath.h"
#include "pc/keyboard.h"
#include "pc/termkeys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxTextBytes = 64 * 1024; // the largest text it holds, line ends counted
constexpr int kSeqWaitMs = 40; // how long the rest of a key's sequence may take to come
constexpr int kDefaultCols = 80, kDefaultRows = 25;
constexpr int kMaxCols = 512, kMaxRows = 256; // a terminal bigger than this is drawn this big
constexpr int kMinRows = 3;                   // the title, one row of text, the status
constexpr size_t kTabCols = 8;                // Tab inserts blanks up to a multiple of this
constexpr size_t kSeqMaxBytes = 16;           // a longer escape sequence is dropped
constexpr size_t kReadChunkBytes = 256;

constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUnsaved = 2;

constexpr uint8_t kScanF2 = 0x3C, kScanF10 = 0x44;
constexpr uint8_t kCtrlL = 0x0C, kCtrlQ = 0x11, kCtrlS = 0x13, kEsc = 0x1B, kDel = 0x7F;

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[H\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// The terminal as the editor found it, and whether it is taken over; read by the signal
// handlers, which give it back.
termios g_saved_tty;
volatile sig_atomic_t g_taken = 0;

// The text: its lines (no line ends in them) and how they end on saving.
struct Buffer {
    std::vector<std::string> lines{std::string()};
    bool crlf = true;
    size_t bytes = 0; // the bytes it saves as: the lines and a line end between two of them
};

// The editor: the text, the cursor, the view and the file.
struct Editor {
    Buffer buf;
    size_t row = 0, col = 0;  // the cursor: a line and a byte of it
    size_t top = 0, left = 0; // the first line and byte shown
    int rows = kDefaultRows, cols = kDefaultCols;
    bool changed = false;
    std::string name; // the file's DOS path, as the title shows it
    std::string host; // where it is saved
    std::string note; // what the status row says until the next key
};

enum class KeyKind : uint8_t {
    None,     // nothing the editor knows
    Char,     // code: a code page 437 byte to insert
    Extended, // code: the scan code of an arrow, Home, F2...
    Enter,
    Backspace,
    Tab,
    Esc,
    Save,
    Quit,
    Redraw,   // the terminal changed size, or Ctrl+L
    InputEnd, // the input ended or the terminal went away
};

// A key as the editor reads it.
struct Key {
    KeyKind kind = KeyKind::None;
    uint8_t code = 0;
};

// Bytes read from the terminal and not taken yet.
struct Input {
    std::string pending;
    bool ended = false;
    bool after_cr = false; // the last key was a CR: a LF right after it is the same Enter
};

constexpr int kTimedOut = -1, kEnded = -2, kInterrupted = -3;

// Gives the terminal back as it was found; safe in a signal handler.
void give_back_terminal() {
    if (!g_taken) return;
    g_taken = 0;
    if (write(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1) < 0) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_tty);
}

// A signal that ends the program: the terminal is given back first, then the signal does
// what it does by default (the handler is reset on entry and the signal raised again).
void on_ending_signal(int sig) {
    give_back_terminal();
    raise(sig);
}

// The terminal changed size: nothing to do here, the signal breaks into the wait for a key,
// which then draws the screen again at the new size.
void on_resize(int) {}

// Takes the terminal over: raw keys, no echo, no signals from keys, the alternate screen.
bool take_terminal() {
    if (tcgetattr(STDIN_FILENO, &g_saved_tty) != 0) return false;
    termios raw = g_saved_tty;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    struct sigaction ending {};
    ending.sa_handler = on_ending_signal;
    ending.sa_flags = SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        sigaction(sig, &ending, nullptr);
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
    signal(SIGPIPE, SIG_IGN); // a terminal that went away is a failed write, seen below
    g_taken = 1;
    // TCSANOW: keys typed ahead while the editor started are kept.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        g_taken = 0;
        return false;
    }
    if (write(STDOUT_FILENO, kEnterScreen, sizeof kEnterScreen - 1) < 0) {
    }
    return true;
}

// Writes all of out to the terminal; false when the terminal is gone.
bool write_all(const std::string& out) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// One byte of input, waiting at most wait_ms (-1: until one comes): the byte, or kTimedOut,
// kEnded (end of input, or a terminal that went away) or kInterrupted (a signal broke into
// a wait without end: the terminal may have changed size).
int next_byte(Input& in, int wait_ms) {
    for (;;) {
        if (!in.pending.empty()) {
            uint8_t b = uint8_t(in.pending[0]);
            in.pending.erase(0, 1);
            return b;
        }
        if (in.ended) return kEnded;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r = poll(&p, 1, wait_ms);
        if (r < 0 && errno == EINTR) {
            if (wait_ms < 0) return kInterrupted;
            continue;
        }
        if (r == 0) return kTimedOut;
        if (r < 0) {
            in.ended = true;
            continue;
        }
        char chunk[kReadChunkBytes];
        ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            in.ended = true;
            continue;
        }
        in.pending.append(chunk, size_t(n));
    }
}

// Whether a key is waiting to be read.
bool input_waiting(const Input& in) {
    if (!in.pending.empty()) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return !in.ended && poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Puts a byte back, to be read first.
void unread(Input& in, int b) {
    if (b >= 0) in.pending.insert(in.pending.begin(), char(b));
}

// The rest of a key that started with Esc: a terminal's sequence for an extended key, a
// sequence of no key the editor knows (dropped whole, so that its bytes are not typed), or
// Esc itself when nothing of a sequence follows.
Key read_escape(Input& in) {
    int c = next_byte(in, kSeqWaitMs);
    if (c != '[' && c != 'O') {
        unread(in, c);
        return {KeyKind::Esc};
    }
    std::string seq(1, char(kEsc));
    seq += char(c);
    for (;;) {
        uint8_t scan = 0;
        if (pc::termkey_match(seq.data(), seq.size(), scan) == pc::TermKeyMatch::Whole)
            return {KeyKind::Extended, scan};
        const uint8_t last = uint8_t(seq.back());
        // SS3 sequences hold one byte after the O; CSI ones end at a byte of 0x40-0x7E.
        if (seq.size() > 2 && (c == 'O' || (last >= 0x40 && last <= 0x7E))) return {};
        if (seq.size() >= kSeqMaxBytes) return {};
        int d = next_byte(in, kSeqWaitMs);
        if (d < 0) return {};
        if (d < 0x20 || d > 0x7E) { // no part of a sequence: a key of its own
            unread(in, d);
            return {};
        }
        seq += char(d);
    }
}

// A key typed outside ASCII: one UTF-8 character, stored as its code page 437 byte.
Key read_utf8(Input& in, uint8_t lead) {
    const size_t n = pc::utf8_sequence_bytes(lead);
    if (n < 2) return {};
    char bytes[4] = {char(lead)};
    for (size_t i = 1; i < n; ++i) {
        int d = next_byte(in, kSeqWaitMs);
        if (d < 0) return {};
        if ((d & 0xC0) != 0x80) {
            unread(in, d);
            return {};
        }
        bytes[i] = char(d);
    }
    uint32_t cp = 0;
    if (!pc::utf8_decode(bytes, n, cp)) return {};
    const uint8_t c = pc::unicode_to_cp437(cp);
    if (c == '\n' || c == '\r') return {}; // a line end is Enter's, never a byte of a line
    return {KeyKind::Char, c};
}

// The next key from the terminal.
Key read_key(Input& in) {
    const int b = next_byte(in, -1);
    const bool after_cr = in.after_cr;
    in.after_cr = b == '\r';
    if (b == kInterrupted) return {KeyKind::Redraw};
    if (b < 0) return {KeyKind::InputEnd};
    if (b == kEsc) return read_escape(in);
    if (b >= 0x80) return read_utf8(in, uint8_t(b));
    switch (b) {
    case '\r': return {KeyKind::Enter};
    case '\n': return after_cr ? Key{} : Key{KeyKind::Enter};
    case '\b':
    case kDel: return {KeyKind::Backspace};
    case '\t': return {KeyKind::Tab};
    case kCtrlS: return {KeyKind::Save};
    case kCtrlQ: return {KeyKind::Quit};
    case kCtrlL: return {KeyKind::Redraw};
    default: break;
    }
    if (b >= 0x20) return {KeyKind::Char, uint8_t(b)};
    return {};
}

// The bytes of one line end as the text saves it.
size_t eol_bytes(const Buffer& b) {
    return b.crlf ? 2 : 1;
}

// Splits file bytes into lines; the first line end says how lines end (a CR before a LF
// belongs to the line end then, and is a byte of the line otherwise).
void parse_text(const std::string& data, Buffer& b) {
    b.lines.clear();
    bool first = true;
    size_t start = 0;
    for (;;) {
        const size_t nl = data.find('\n', start);
        if (nl == std::string::npos) {
            b.lines.push_back(data.substr(start));
            break;
        }
        const bool cr = nl > start && data[nl - 1] == '\r';
        if (first) b.crlf = cr;
        first = false;
        b.lines.push_back(data.substr(start, nl - start - (cr && b.crlf ? 1 : 0)));
        start = nl + 1;
    }
    b.bytes = 0;
    for (const std::string& l : b.lines) b.bytes += l.size();
    b.bytes += (b.lines.size() - 1) * eol_bytes(b);
}

// The bytes the text saves as.
std::string join_text(const Buffer& b) {
    std::string out;
    out.reserve(b.bytes);
    const char* eol = b.crlf ? "\r\n" : "\n";
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (i) out += eol;
        out += b.lines[i];
    }
    return out;
}

// What a DOS error means, for the refusal.
const char* dos_reason(int code) {
    switch (code) {
    case pc::kErrFileNotFound:
    case pc::kErrPathNotFound: return "there is no such directory, or the name is not a DOS name";
    case pc::kErrInvalidDrive: return "there is no such drive";
    case pc::kErrNotReady: return "the drive has no disk in it";
    case pc::kErrAccessDenied: return "access denied";
    default: return "it cannot be reached";
    }
}

// Finds the file of a DOS path and reads it (a missing file is a new, empty text); false,
// with the reason on standard error, when it cannot be had or held.
bool open_file(const char* path, Editor& e) {
    char canon[pc::kDosPathBytes];
    char host[pc::kHostPathBytes];
    if (pc::dos_truename(path, canon, sizeof canon) != 0 ||
        pc::dos_host_path(canon, host, sizeof host, pc::HostLookup::ForCreate) != 0) {
        std::fprintf(stderr, "EDIT.EXE: cannot open %s: %s\n", path, dos_reason(pc::dos_error()));
        return false;
    }
    e.name = canon;
    e.host = host;
    int fd = open(host, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        e.note = "A new file: F2 makes it";
        return true;
    }
    if (fd < 0) {
        std::fprintf(stderr, "EDIT.EXE: cannot open %s: %s\n", canon, std::strerror(errno));
        return false;
    }
    struct stat st {};
    std::string data;
    const char* refusal = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal = "it is not a file";
    } else if (uint64_t(st.st_size) > kMaxTextBytes) {
        refusal = "it is too big";
    } else {
        char chunk[kReadChunkBytes * 16];
        for (;;) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                refusal = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            data.append(chunk, size_t(n));
            if (data.size() > kMaxTextBytes) { // it grew while it was read
                refusal = "it is too big";
                break;
            }
        }
    }
    close(fd);
    if (!refusal) {
        parse_text(data, e.buf);
        if (e.buf.bytes > kMaxTextBytes) refusal = "it is too big";
    }
    if (refusal) {
        std::fprintf(stderr, "EDIT.EXE: cannot edit %s: %s (this editor holds at most %zu bytes)\n",
                     canon, refusal, kMaxTextBytes);
        return false;
    }
    return true;
}

// Saves the text through a new file in the file's directory renamed over it; false, with the
// reason in the note, when it cannot (the file on the disk is then as it was).
bool save(Editor& e) {
    std::string target = e.host;
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) { // write where the link points
        char real[PATH_MAX];
        if (realpath(target.c_str(), real)) target = real;
    }
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        // DOS's read-only attribute is the missing write bit: renaming over the file would
        // get past it.
        if (!(st.st_mode & S_IWUSR)) {
            e.note = "Not saved: the file is read-only";
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.find_last_of('/');
    std::string tmp =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".EDIT-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        e.note = std::string("Not saved: ") + std::strerror(errno);
        return false;
    }
    const std::string text = join_text(e.buf);
    size_t done = 0;
    int err = 0;
    while (done < text.size() && !err) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += size_t(n);
    }
    if (!err && fchmod(fd, mode) != 0) err = errno;
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        unlink(tmp.c_str());
        e.note = std::string("Not saved: ") + std::strerror(err);
        return false;
    }
    e.changed = false;
    e.note = "Saved " + std::to_string(text.size()) + " bytes";
    return true;
}

// Reads the terminal's size (80x25 when it says none).
void read_size(Editor& e) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        e.rows = std::min<int>(ws.ws_row, kMaxRows);
        e.cols = std::min<int>(ws.ws_col, kMaxCols);
    } else {
        e.rows = kDefaultRows;
        e.cols = kDefaultCols;
    }
}

// The rows of text between the title and the status row.
size_t text_rows(const Editor& e) {
    return size_t(std::max(e.rows, kMinRows) - 2);
}

// Brings the cursor into the view.
void follow_cursor(Editor& e) {
    const size_t rows = text_rows(e), cols = size_t(e.cols);
    if (e.row < e.top) e.top = e.row;
    if (e.row >= e.top + rows) e.top = e.row - rows + 1;
    if (e.col < e.left) e.left = e.col;
    if (e.col >= e.left + cols) e.left = e.col - cols + 1;
}

// Appends exactly width cells: the bytes' code page characters (in UTF-8), cut or padded with
// blanks. Control bytes show as the PC's glyphs for them, never as controls.
void put_cells(std::string& out, const char* bytes, size_t n, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        const uint8_t b = i < n ? uint8_t(bytes[i]) : ' ';
        const uint32_t cp = b == 0 ? ' ' : pc::cp437_to_unicode(b);
        char u[4];
        out.append(u, pc::utf8_encode(cp, u));
    }
}

// Draws the whole screen and puts the cursor where it is in the text; false when the
// terminal is gone.
bool draw(Editor& e) {
    follow_cursor(e);
    const size_t cols = size_t(e.cols), rows = text_rows(e);
    std::string out = "\x1b[?25l\x1b[1;1H\x1b[0;30;47m";
    std::string title = " EDIT.EXE   " + e.name + (e.changed ? "   (changed)" : "");
    put_cells(out, title.data(), title.size(), cols);
    out += "\x1b[0;37;44m";
    for (size_t r = 0; r < rows; ++r) {
        out += "\x1b[" + std::to_string(r + 2) + ";1H";
        const size_t line = e.top + r;
        const std::string* l = line < e.buf.lines.size() ? &e.buf.lines[line] : nullptr;
        if (l && e.left < l->size())
            put_cells(out, l->data() + e.left, l->size() - e.left, cols);
        else
            put_cells(out, "", 0, cols);
    }
    std::string status = e.note;
    if (status.empty())
        status = "Line " + std::to_string(e.row + 1) + "/" + std::to_string(e.buf.lines.size()) +
                 "  Col " + std::to_string(e.col + 1) + "     F2 Save   Esc Quit";
    status.insert(0, 1, ' ');
    out += "\x1b[0;30;46m\x1b[" + std::to_string(rows + 2) + ";1H";
    put_cells(out, status.data(), status.size(), cols);
    out += "\x1b[0m\x1b[" + std::to_string(e.row - e.top + 2) + ";" +
           std::to_string(e.col - e.left + 1) + "H\x1b[?25h";
    return write_all(out);
}

// Whether n more bytes fit; says so when they do not.
bool room_for(Editor& e, size_t n) {
    if (e.buf.bytes + n <= kMaxTextBytes) return true;
    e.note =
        "The file is full: this editor holds at most " + std::to_string(kMaxTextBytes) + " bytes";
    return false;
}

// Inserts n copies of a byte at the cursor, when they fit.
void insert_bytes(Editor& e, uint8_t c, size_t n) {
    if (!room_for(e, n)) return;
    e.buf.lines[e.row].insert(e.col, n, char(c));
    e.col += n;
    e.buf.bytes += n;
    e.changed = true;
}

// Breaks the line at the cursor (Enter), when the line end fits.
void break_line(Editor& e) {
    const size_t eol = eol_bytes(e.buf);
    if (!room_for(e, eol)) return;
    std::string& line = e.buf.lines[e.row];
    std::string rest = line.substr(e.col);
    line.erase(e.col);
    e.buf.lines.insert(e.buf.lines.begin() + std::ptrdiff_t(e.row) + 1, std::move(rest));
    ++e.row;
    e.col = 0;
    e.buf.bytes += eol;
    e.changed = true;
}

// Joins line at with the one after it.
void join_lines(Editor& e, size_t at) {
    e.buf.lines[at] += e.buf.lines[at + 1];
    e.buf.lines.erase(e.buf.lines.begin() + std::ptrdiff_t(at) + 1);
    e.buf.bytes -= eol_bytes(e.buf);
    e.changed = true;
}

// Erases the byte before the cursor (Backspace); at a line's start, joins it to the one above.
void erase_before(Editor& e) {
    if (e.col > 0) {
        e.buf.lines[e.row].erase(--e.col, 1);
        --e.buf.bytes;
        e.changed = true;
    } else if (e.row > 0) {
        --e.row;
        e.col = e.buf.lines[e.row].size();
        join_lines(e, e.row);
    }
}

// Erases the byte at the cursor (Delete); at a line's end, joins the next line to it.
void erase_at(Editor& e) {
    std::string& line = e.buf.lines[e.row];
    if (e.col < line.size()) {
        line.erase(e.col, 1);
        --e.buf.bytes;
        e.changed = true;
    } else if (e.row + 1 < e.buf.lines.size()) {
        join_lines(e, e.row);
    }
}

// Moves the cursor for an extended key.
void move(Editor& e, uint8_t scan) {
    const size_t last = e.buf.lines.size() - 1, page = text_rows(e);
    switch (scan) {
    case pc::kKeyLeft >> 8:
        if (e.col > 0) {
            --e.col;
        } else if (e.row > 0) {
            --e.row;
            e.col = e.buf.lines[e.row].size();
        }
        return;
    case pc::kKeyRight >> 8:
        if (e.col < e.buf.lines[e.row].size()) {
            ++e.col;
        } else if (e.row < last) {
            ++e.row;
            e.col = 0;
        }
        return;
    case pc::kKeyUp >> 8: e.row -= e.row > 0 ? 1 : 0; break;
    case pc::kKeyDown >> 8: e.row += e.row < last ? 1 : 0; break;
    case pc::kKeyPgUp >> 8: e.row -= std::min(e.row, page); break;
    case pc::kKeyPgDn >> 8: e.row = std::min(last, e.row + page); break;
    case pc::kKeyHome >> 8: e.col = 0; return;
    case pc::kKeyEnd >> 8: e.col = e.buf.lines[e.row].size(); return;
    default: return;
    }
    e.col = std::min(e.col, e.buf.lines[e.row].size());
}

// How the editing ended.
enum class Ending : uint8_t {
    Quit, // the user quit: everything saved, or the changes given up when asked
    Lost, // the input ended or the terminal went away, with changes not saved
};

// What the answer to the question before quitting was.
enum class Answer : uint8_t { Back, Quit, Lost };

// Asks whether to save the changes before quitting.
Answer may_quit(Editor& e, Input& in) {
    if (!e.changed) return Answer::Quit;
    for (;;) {
        e.note = "Save the changes?   Y yes   N no   any other key: back to the text";
        if (!draw(e)) return Answer::Lost;
        const Key k = read_key(in);
        if (k.kind == KeyKind::InputEnd) return Answer::Lost;
        if (k.kind == KeyKind::Redraw) {
            read_size(e);
            continue;
        }
        e.note.clear();
        if (k.kind == KeyKind::Char && (k.code == 'y' || k.code == 'Y'))
            return save(e) ? Answer::Quit : Answer::Back;
        if (k.kind == KeyKind::Char && (k.code == 'n' || k.code == 'N')) return Answer::Quit;
        return Answer::Back;
    }
}

// What ends the editing when the input ends: the changes, if any, are lost.
Ending lost(const Editor& e) {
    return e.changed ? Ending::Lost : Ending::Quit;
}

// The editor's loop: keys until it quits.
Ending edit(Editor& e) {
    Input in;
    read_size(e);
    for (;;) {
        // Keys already waiting (a paste, a fast typist) are taken before the screen is drawn.
        if (!input_waiting(in) && !draw(e)) return lost(e); // the terminal went away
        const Key k = read_key(in);
        e.note.clear();
        bool quit = k.kind == KeyKind::Esc || k.kind == KeyKind::Quit ||
                    (k.kind == KeyKind::Extended && k.code == kScanF10);
        switch (k.kind) {
        case KeyKind::Char: insert_bytes(e, k.code, 1); break;
        case KeyKind::Tab: insert_bytes(e, ' ', kTabCols - e.col % kTabCols); break;
        case KeyKind::Enter: break_line(e); break;
        case KeyKind::Backspace: erase_before(e); break;
        case KeyKind::Save: save(e); break;
        case KeyKind::Redraw: read_size(e); break;
        case KeyKind::Extended:
            if (k.code == kScanF2)
                save(e);
            else if (k.code == pc::kKeyDelete >> 8)
                erase_at(e);
            else
                move(e, k.code);
            break;
        case KeyKind::InputEnd: return lost(e);
        default: break;
        }
        if (quit) {
            const Answer a = may_quit(e, in);
            if (a == Answer::Quit) return Ending::Quit;
            if (a == Answer::Lost) return Ending::Lost;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: EDIT.EXE FILE\n");
        return kExitRefused;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "EDIT.EXE: it needs a terminal to edit on\n");
        return kExitRefused;
    }
    Editor e;
    const bool opened = open_file(argv[1], e);
    // The board served the path's mapping only: let it go before the editing, so that a
    // private one (no PC around) is not left behind by a signal that ends the editor.
    pc::board_close();
    if (!opened) return kExitRefused;
    if (!take_terminal()) {
        std::fprintf(stderr, "EDIT.EXE: cannot take the terminal over: %s\n", std::strerror(errno));
        return kExitRefused;
    }
    const Ending ending = edit(e);
    give_back_terminal();
    if (ending == Ending::Lost) {
        std::fprintf(stderr, "EDIT.EXE: the input ended; the changes to %s were not saved\n",
                     e.name.c_str());
        return kExitUnsaved;
    }
    return kExitDone;
}
