// The DOS window's reading of a program's terminal output into console calls on the grid.
//
// A program here is a host program on a terminal: it writes UTF-8 text and escape sequences
// where a DOS program would call INT 29h and INT 10h. Each character goes to new29 as its code
// page 437 byte; each sequence that stands for a video call is made into that call's registers
// and goes through new10, so that the window answers it exactly as it answers the BIOS call.
// Sequences are read byte by byte and may be cut anywhere between two reads; every sequence
// is held to a bounded size, so nothing a program writes can grow the reader's state.
#include "modules/boxterm/vt.h"

#include "pc/console.h"

#include <cstdio>
#include <cstring>

namespace boxterm {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
constexpr uint8_t kShiftOut = 0x0E;
constexpr uint8_t kShiftIn = 0x0F;
constexpr uint8_t kDel = 0x7F;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kSpace = 0x20;

// BIOS video calls the sequences stand for (AH in the high byte of AX).
constexpr uint16_t kAhSetMode = 0x0000;
constexpr uint16_t kAhSetCursor = 0x0200;
constexpr uint16_t kAhReadCursor = 0x0300;
constexpr uint16_t kAhScrollUp = 0x0600;
constexpr uint16_t kAhScrollDown = 0x0700;

// Private modes of Esc [ ? n h that ask for another screen: the alternate screens.
constexpr uint16_t kModeAltScreen = 1049;
constexpr uint16_t kModeAltOld = 47;
constexpr uint16_t kModeAltPlain = 1047;
constexpr uint16_t kModeAppCursor = 1;

// What a program of the session writes when it sets text mode (pc/console.h), after the Esc.
constexpr const char kTextModeBody[] = "]7731;text-mode";

// SGR: the PC's colour for each of the eight ANSI colours, and the bright bit.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kBright = 0x08;
constexpr int kSgrExtended = 5; // 38;5;n and 48;5;n: a colour of the 256 (0-15 kept)
constexpr int kSgrRgb = 2;      // 38;2;r;g;b: a colour of its own (not kept)
constexpr int kPcColours = 16;

// Answers to the program: a device status, and a terminal's identity (a VT100).
constexpr const char kStatusOk[] = "\x1b[0n";
constexpr const char kIdentity[] = "\x1b[?1;0c";
constexpr size_t kReportBytes = 16;

bool is_intermediate(uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool is_final(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

void reply(Vt& v, const char* s, size_t n) {
    if (n > sizeof v.reply - v.reply_n) return; // a program that never reads its answers
    std::memcpy(v.reply + v.reply_n, s, n);
    v.reply_n += n;
}

void hold(Vt& v, uint8_t b) {
    if (v.seq_n < sizeof v.seq)
        v.seq[v.seq_n++] = b;
    else
        v.seq_cut = 1;
}

void start_seq(Vt& v) {
    v.state = VtState::Esc;
    v.seq_n = 0;
    v.seq_cut = 0;
    hold(v, kEsc);
}

void start_csi(Vt& v) {
    v.state = VtState::Csi;
    v.priv = 0;
    v.inter = 0;
    v.nparams = 0;
    v.param_open = 0;
    std::memset(v.params, 0, sizeof v.params);
}

// Parameter i, or def when it is missing or 0.
int param(const Vt& v, int i, int def) {
    return i < v.nparams && v.params[i] != 0 ? v.params[i] : def;
}

// The cursor through the BIOS: read it (AH = 03h), then set it (AH = 02h).
void cursor_read(Grid& g, int& row, int& col) {
    Regs r{kAhReadCursor, 0, 0, 0};
    new10(g, r);
    row = r.dx >> 8;
    col = r.dx & 0xFF;
}
void cursor_set(Grid& g, int row, int col) {
    row = row < 0 ? 0 : row > kRows - 1 ? kRows - 1 : row;
    col = col < 0 ? 0 : col > kCols - 1 ? kCols - 1 : col;
    Regs r{kAhSetCursor, 0, 0, static_cast<uint16_t>((row << 8) | col)};
    new10(g, r);
}
void cursor_by(Grid& g, int drow, int dcol) {
    int row = 0, col = 0;
    cursor_read(g, row, col);
    cursor_set(g, row + drow, col + dcol);
}

void video(Grid& g, uint16_t ax) {
    Regs r{ax, 0, 0, 0};
    new10(g, r);
}

void set_colour(Grid& g, bool back, uint8_t c) {
    g.cur_attr = back ? static_cast<uint8_t>((g.cur_attr & 0x0F) | ((c & 0x0F) << 4))
                      : static_cast<uint8_t>((g.cur_attr & 0xF0) | (c & 0x0F));
}

// Colours (Esc [ ... m) as the attribute the next characters get.
void sgr(Vt& v, Grid& g) {
    const int n = v.nparams == 0 ? 1 : v.nparams;
    for (int i = 0; i < n; ++i) {
        const int p = i < v.nparams ? v.params[i] : 0;
        if (p == 0) {
            g.cur_attr = grid_plain_attr(g);
        } else if (p == 1) {
            g.cur_attr |= kBright;
        } else if (p == 22) {
            g.cur_attr &= static_cast<uint8_t>(~kBright);
        } else if (p == 7) {
            g.cur_attr = static_cast<uint8_t>((g.cur_attr << 4) | (g.cur_attr >> 4));
        } else if (p >= 30 && p <= 37) {
            set_colour(g, false, static_cast<uint8_t>(kAnsiToPc[p - 30] | (g.cur_attr & kBright)));
        } else if (p == 39) {
            set_colour(g, false, g.txcol);
        } else if (p >= 40 && p <= 47) {
            set_colour(g, true, kAnsiToPc[p - 40]);
        } else if (p == 49) {
            set_colour(g, true, g.bkcol);
        } else if (p >= 90 && p <= 97) {
            set_colour(g, false, static_cast<uint8_t>(kAnsiToPc[p - 90] | kBright));
        } else if (p >= 100 && p <= 107) {
            set_colour(g, true, static_cast<uint8_t>(kAnsiToPc[p - 100] | kBright));
        } else if ((p == 38 || p == 48) && i + 1 < v.nparams) {
            const int kind = v.params[i + 1];
            if (kind == kSgrExtended && i + 2 < v.nparams) {
                const int c = v.params[i + 2];
                if (c < kPcColours)
                    set_colour(g, p == 48, static_cast<uint8_t>(kAnsiToPc[c & 7] | (c & kBright)));
                i += 2;
            } else if (kind == kSgrRgb) {
                i += 4;
            } else {
                i += 1;
            }
        }
    }
}

// Answers a device status request: 6 the cursor position (read through the BIOS), 5 "all
// well".
void status_report(Vt& v, Grid& g) {
    const int what = param(v, 0, 0);
    if (what == 6) {
        int row = 0, col = 0;
        cursor_read(g, row, col);
        char s[kReportBytes];
        const int n = std::snprintf(s, sizeof s, "\x1b[%d;%dR", row + 1, col + 1);
        if (n > 0) reply(v, s, static_cast<size_t>(n));
    } else if (what == 5) {
        reply(v, kStatusOk, sizeof kStatusOk - 1);
    }
}

// Esc [ ? n h / l: the alternate screens ask for another screen (a mode set gives up);
// application cursor keys change what the arrows send.
void private_mode(Vt& v, Grid& g, bool set) {
    for (int i = 0; i < v.nparams && !g.dosflag; ++i) {
        const uint16_t m = v.params[i];
        if (m == kModeAppCursor) v.app_cursor = set ? 1 : 0;
        if (set && (m == kModeAltScreen || m == kModeAltOld || m == kModeAltPlain))
            video(g, kAhSetMode);
    }
}

void erase_in_row(Grid& g, int how) {
    const int col = g.xcur > kCols - 1 ? kCols : g.xcur;
    if (how == 0)
        grid_clear_row(g, col, kCols);
    else if (how == 1)
        grid_clear_row(g, 0, col + 1);
    else
        grid_clear_row(g, 0, kCols);
}

void csi_dispatch(Vt& v, Grid& g, uint8_t fin) {
    if (v.inter) return; // nothing of ours has an intermediate byte
    int row = 0, col = 0;
    if (v.priv == '?') {
        if (fin == 'h' || fin == 'l') private_mode(v, g, fin == 'h');
        return;
    }
    if (v.priv == '=') { // a mode set as ANSI.SYS takes it: Esc [ = n h
        if (fin == 'h') video(g, kAhSetMode);
        return;
    }
    if (v.priv) return;
    switch (fin) {
    case 'H':
    case 'f': cursor_set(g, param(v, 0, 1) - 1, param(v, 1, 1) - 1); break;
    case 'A': cursor_by(g, -param(v, 0, 1), 0); break;
    case 'B':
    case 'e': cursor_by(g, param(v, 0, 1), 0); break;
    case 'C':
    case 'a': cursor_by(g, 0, param(v, 0, 1)); break;
    case 'D': cursor_by(g, 0, -param(v, 0, 1)); break;
    case 'E':
        cursor_read(g, row, col);
        cursor_set(g, row + param(v, 0, 1), 0);
        break;
    case 'F':
        cursor_read(g, row, col);
        cursor_set(g, row - param(v, 0, 1), 0);
        break;
    case 'G':
    case '`':
        cursor_read(g, row, col);
        cursor_set(g, row, param(v, 0, 1) - 1);
        break;
    case 'd':
        cursor_read(g, row, col);
        cursor_set(g, param(v, 0, 1) - 1, col);
        break;
    case 'J': // every clear of the screen is the scroll service, which clears it all
    case 'S': video(g, kAhScrollUp); break;
    case 'T': video(g, kAhScrollDown); break;
    case 'K': erase_in_row(g, param(v, 0, 0)); break;
    case 'm': sgr(v, g); break;
    case 'n': status_report(v, g); break;
    case 'c':
        if (param(v, 0, 0) == 0) reply(v, kIdentity, sizeof kIdentity - 1);
        break;
    case 's':
        cursor_read(g, row, col);
        v.saved_row = static_cast<uint8_t>(row);
        v.saved_col = static_cast<uint8_t>(col);
        break;
    case 'u': cursor_set(g, v.saved_row, v.saved_col); break;
    default: break;
    }
}

// A string (OSC and the like) has ended: the session's mark of a text mode set gives up.
void str_end(Vt& v, Grid& g) {
    const size_t body = sizeof kTextModeBody - 1;
    const bool bel = v.seq_n == 1 + body + 1 && v.seq[v.seq_n - 1] == kBel;
    const bool st = v.seq_n == 1 + body + 2 && v.seq[v.seq_n - 2] == kEsc;
    if (!v.seq_cut && (bel || st) && std::memcmp(v.seq + 1, kTextModeBody, body) == 0)
        video(g, kAhSetMode);
    v.state = VtState::Ground;
}

void esc_dispatch(Vt& v, Grid& g, uint8_t b) {
    int row = 0, col = 0;
    switch (b) {
    case '[': start_csi(v); return;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
        v.state = VtState::Str;
        v.str_kind = b;
        v.str_n = 0;
        return;
    case '7':
        cursor_read(g, row, col);
        v.saved_row = static_cast<uint8_t>(row);
        v.saved_col = static_cast<uint8_t>(col);
        break;
    case '8': cursor_set(g, v.saved_row, v.saved_col); break;
    case 'c': // a terminal's full reset: the screen cleared, the colours plain
        g.cur_attr = grid_plain_attr(g);
        video(g, kAhScrollUp);
        break;
    default:
        if (is_intermediate(b)) { // a character set choice: one more byte
            v.state = VtState::EscInter;
            return;
        }
        break; // keypad modes, index, and the rest: nothing the grid shows
    }
    v.state = VtState::Ground;
}

// The bytes of a UTF-8 character cut short: each shown as it is.
void utf8_flush(Vt& v, Grid& g) {
    for (uint8_t i = 0; i < v.utf8_n; ++i) new29(g, v.utf8[i]);
    v.utf8_n = 0;
    v.utf8_need = 0;
}

// A byte of text (outside any sequence): ASCII and whole UTF-8 characters as their code page
// 437 bytes; a byte that is no part of a UTF-8 character as it is.
void text_byte(Vt& v, Grid& g, uint8_t b) {
    if (v.utf8_need) {
        if ((b & 0xC0) == 0x80) {
            v.utf8[v.utf8_n++] = b;
            if (v.utf8_n < v.utf8_need) return;
            uint32_t cp = 0;
            if (pc::utf8_decode(reinterpret_cast<const char*>(v.utf8), v.utf8_n, cp)) {
                new29(g, pc::unicode_to_cp437(cp));
                v.utf8_n = 0;
                v.utf8_need = 0;
            } else {
                utf8_flush(v, g);
            }
            return;
        }
        utf8_flush(v, g);
    }
    if (b < 0x80) {
        new29(g, b);
        return;
    }
    const size_t need = pc::utf8_sequence_bytes(b);
    if (need < 2) {
        new29(g, b);
        return;
    }
    v.utf8[0] = b;
    v.utf8_n = 1;
    v.utf8_need = static_cast<uint8_t>(need);
}

// A control byte met in text or inside a sequence: Esc starts a sequence (cutting whatever was
// being read), CAN and SUB abandon a sequence, the shifts of character sets are the
// terminal's, every other control is console output.
void control(Vt& v, Grid& g, uint8_t b) {
    if (b == kEsc) {
        utf8_flush(v, g);
        start_seq(v);
        return;
    }
    if (b == kShiftOut || b == kShiftIn) return;
    if ((b == kCan || b == kSub) && v.state != VtState::Ground) {
        v.state = VtState::Ground;
        return;
    }
    utf8_flush(v, g);
    // A line feed written alone gets the carriage return before it that DOS's text mode
    // writes for a program's line end.
    if (b == kLf && !v.last_cr) new29(g, kCr);
    new29(g, b);
}

void csi_byte(Vt& v, Grid& g, uint8_t b) {
    if (b >= '0' && b <= '9') {
        if (v.inter) { // digits after an intermediate byte: not a sequence of ours
            v.state = VtState::CsiIgnore;
            return;
        }
        if (!v.param_open) {
            if (v.nparams < kVtMaxParams) ++v.nparams;
            v.param_open = 1;
        }
        uint16_t& p = v.params[v.nparams - 1];
        const int next = p * 10 + (b - '0');
        p = static_cast<uint16_t>(next > kVtMaxParam ? kVtMaxParam : next);
        return;
    }
    if (b == ';' || b == ':') {
        if (!v.param_open && v.nparams < kVtMaxParams) ++v.nparams; // an empty parameter
        v.param_open = 0;
        return;
    }
    if (b >= 0x3C && b <= 0x3F) { // a private marker: only as the first byte
        if (v.nparams == 0 && !v.priv && !v.inter)
            v.priv = b;
        else
            v.state = VtState::CsiIgnore;
        return;
    }
    if (is_intermediate(b)) {
        v.inter = b;
        return;
    }
    if (is_final(b)) {
        v.state = VtState::Ground;
        if (v.seq_cut) return;
        csi_dispatch(v, g, b);
    }
}

} // namespace

void vt_init(Vt& v) {
    std::memset(&v, 0, sizeof v);
    v.state = VtState::Ground;
}

size_t vt_feed(Vt& v, Grid& g, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = p[i];
        const bool in_string = v.state == VtState::Str || v.state == VtState::StrEsc;
        if (b < kSpace && !in_string) {
            control(v, g, b);
        } else {
            switch (v.state) {
            case VtState::Ground:
                if (b != kDel) text_byte(v, g, b);
                break;
            case VtState::Esc:
                hold(v, b);
                esc_dispatch(v, g, b);
                break;
            case VtState::EscInter:
                hold(v, b);
                if (!is_intermediate(b)) v.state = VtState::Ground;
                break;
            case VtState::Csi:
            case VtState::CsiIgnore:
                if (b >= 0x80) { // text inside a sequence: the sequence was cut off
                    v.state = VtState::Ground;
                    text_byte(v, g, b);
                    break;
                }
                hold(v, b);
                if (v.seq_cut && v.state == VtState::Csi) v.state = VtState::CsiIgnore;
                if (v.state == VtState::CsiIgnore) {
                    if (is_final(b)) v.state = VtState::Ground;
                    break;
                }
                csi_byte(v, g, b);
                break;
            case VtState::Str:
                if (b == kBel) {
                    hold(v, b);
                    str_end(v, g);
                } else if (b == kEsc) {
                    v.state = VtState::StrEsc;
                } else if (b == kCan || b == kSub || ++v.str_n > kVtStrMaxBytes) {
                    v.state = VtState::Ground;
                } else {
                    hold(v, b);
                }
                break;
            case VtState::StrEsc:
                if (b == '\\') {
                    hold(v, kEsc);
                    hold(v, b);
                    str_end(v, g);
                    break;
                }
                // Esc and another byte: the string ends there and a new sequence begins.
                v.state = VtState::Ground;
                start_seq(v);
                if (b < kSpace) {
                    control(v, g, b);
                    break;
                }
                hold(v, b);
                esc_dispatch(v, g, b);
                break;
            }
        }
        v.last_cr = b == kCr && v.state == VtState::Ground;
        if (g.dosflag) return i + 1;
    }
    return n;
}

const uint8_t* vt_held(const Vt& v, size_t& n) {
    n = v.seq_n;
    return v.seq;
}

size_t vt_take_reply(Vt& v, char* out, size_t max) {
    const size_t n = v.reply_n < max ? v.reply_n : max;
    std::memcpy(out, v.reply, n);
    std::memmove(v.reply, v.reply + n, v.reply_n - n);
    v.reply_n -= n;
    return n;
}

} // namespace boxterm
