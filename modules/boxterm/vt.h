// The DOS window's reading of a program's terminal output: a small state machine that turns
// the bytes a program writes (UTF-8 text, control bytes, escape sequences) into the console
// calls a DOS program would make. Text goes through new29 as code page 437 bytes, a line feed
// written alone with the carriage return DOS's text mode puts before it; a sequence
// stands for the BIOS video call it means and goes through new10 (cursor moves as a cursor
// set, a position report as a cursor read, screen clears as the scroll service, a request for
// another screen as a mode set); colours set the grid's attribute. No I/O: answers a terminal
// owes the program (a position report) are left in a buffer for the caller to send.
#pragma once

#include "modules/boxterm/grid.h"

#include <cstddef>
#include <cstdint>

namespace boxterm {

constexpr int kVtMaxParams = 16;      // parameters kept of one sequence; more are dropped
constexpr int kVtMaxParam = 9999;     // a parameter's value is held here at most
constexpr size_t kVtSeqBytes = 64;    // bytes of one sequence kept (a longer one is dropped)
constexpr size_t kVtReplyBytes = 128; // answers waiting to be sent to the program
// A string (a title) longer than this was never one: what follows is text again.
constexpr uint32_t kVtStrMaxBytes = 4096;
constexpr size_t kUtf8MaxBytes = 4;

enum class VtState : uint8_t {
    Ground,
    Esc,       // after Esc
    EscInter,  // Esc and an intermediate byte (a character set choice): one more byte
    Csi,       // Esc [ and its parameters
    CsiIgnore, // a control sequence too long or malformed: read to its end, do nothing
    Str,       // a string (OSC, DCS, PM, APC, SOS) up to BEL or Esc backslash
    StrEsc,    // Esc inside a string
};

// The reader's state between two reads: a sequence may be cut anywhere.
struct Vt {
    VtState state;
    uint8_t str_kind; // the byte that opened the string (']' for OSC)
    uint8_t priv;     // the private marker of a CSI ('?', '>', '=', '<'), or 0
    uint8_t inter;    // the CSI's intermediate byte, or 0
    uint8_t nparams;
    uint8_t param_open; // a parameter's digits are being read
    uint16_t params[kVtMaxParams];
    uint8_t seq[kVtSeqBytes]; // the sequence's bytes so far, from its Esc
    size_t seq_n;
    uint8_t seq_cut; // the sequence outgrew seq
    uint8_t utf8[kUtf8MaxBytes];
    uint8_t utf8_n, utf8_need;    // a UTF-8 character cut between two reads
    uint8_t app_cursor;           // the program asked for application cursor keys (Esc [ ? 1 h)
    uint8_t saved_row, saved_col; // the cursor kept by Esc 7 or Esc [ s
    uint8_t last_cr;              // the byte before was a carriage return
    uint32_t str_n;               // bytes of the string being read
    char reply[kVtReplyBytes];    // answers owed to the program
    size_t reply_n;
};

// Starts the reader afresh.
void vt_init(Vt& v);

// Reads n bytes of a program's output into the grid. Stops right after a sequence that gives
// up (the grid's dosflag is then 1): the answer is the number of bytes read, n when nothing
// gave up. The giving-up sequence's own bytes are in vt_held.
size_t vt_feed(Vt& v, Grid& g, const uint8_t* p, size_t n);

// The bytes of the sequence being read, or of the one that gave up (its length in n).
const uint8_t* vt_held(const Vt& v, size_t& n);

// Takes the answers owed to the program: copies at most max bytes into out and answers how
// many; what is taken is gone from the reader.
size_t vt_take_reply(Vt& v, char* out, size_t max);

} // namespace boxterm
