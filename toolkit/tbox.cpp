// The text entry box: drawing the field, its hit test, and the modal overwrite editor reading
// keys from getch.
#include "toolkit/tbox.h"

#include "pc/keyboard.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <algorithm>
#include <cstring>

namespace {

using toolkit_detail::bell;

constexpr int kPaper = 15;  // the white field
constexpr int kOutline = 0; // its black outline, and the cursor
constexpr int kInk = 1;     // blue text
constexpr int kFieldPadPx = 16;
constexpr int kFieldHeightPx = 16;
constexpr int kTextXPx = 8; // the text's pen inside the field
constexpr int kTextYPx = 4;
constexpr int kHitCharPx = 8;    // ipresstbox counts 8 pixels a character
constexpr int kCursorFromPx = 2; // vline leaves its start row: the cursor covers rows 3..12
constexpr int kCursorToPx = 12;

// Keys.
constexpr int kExtended = 0;
constexpr int kInputEnded = -1;
constexpr int kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D;
constexpr int kScanDelete = 0x53;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kFirstTyped = 0x20; // characters that are stored
constexpr int kLastTyped = 0xA9;
constexpr char kBlank = ' ';

// The record's length kept within the buffer promise and kTboxMaxChars.
int field_len(const TBOX* t) {
    return std::clamp<int>(t->lng, 0, kTboxMaxChars);
}

// The first n characters of s (fewer when it ends sooner) as a string.
toolkit_detail::Text<kTboxMaxChars + 1> first_chars(const char* s, int n) {
    return toolkit_detail::text_of<kTboxMaxChars + 1>(s, static_cast<size_t>(n));
}

// Pads resp with blanks to n characters and ends it at resp[n]: a longer text is cut.
void pad(char* resp, int n) {
    const size_t len = strnlen(resp, static_cast<size_t>(n));
    std::memset(resp + len, kBlank, static_cast<size_t>(n) - len);
    resp[n] = '\0';
}

// Removes the trailing blanks, never going before the first character.
void trim(char* resp, int n) {
    for (int i = n - 1; i >= 0 && resp[i] == kBlank; --i) resp[i] = '\0';
}

} // namespace

void tboxset(TBOX* t, int xx, int yy, int lg, int w, char* tt) {
    t->x = static_cast<int16_t>(xx);
    t->y = static_cast<int16_t>(yy);
    t->lng = static_cast<int16_t>(std::clamp(lg, 0, kTboxMaxChars));
    t->w = static_cast<int16_t>(w);
    t->resp = tt;
    t->font = acfnt;
}

void tboxdrw(TBOX* t) {
    const int n = field_len(t);
    uint8_t* const saved = acfnt;
    acfnt = t->font;
    const int x2 = t->x + n * t->w + kFieldPadPx;
    box(t->x, t->y, x2, t->y + kFieldHeightPx, kPaper);
    rectagle(t->x, t->y, x2, t->y + kFieldHeightPx, kOutline);
    text(t->x + kTextXPx, t->y + kTextYPx, kInk, first_chars(t->resp, n).s);
    acfnt = saved;
}

int16_t ipresstbox(TBOX* t) {
    const int x2 = t->x + field_len(t) * kHitCharPx + kFieldPadPx;
    return ipress(t->x, t->y, x2, t->y + kFieldHeightPx) ? 1 : 0;
}

int16_t tboxask(TBOX* t) {
    const int n = field_len(t);
    char* const resp = t->resp;
    if (n < 1 || resp == nullptr) return -1;
    const int last = n - 1;

    uint8_t* const saved = acfnt;
    acfnt = t->font;
    mouse_off();
    int p = 0;
    for (bool editing = true; editing;) {
        pad(resp, n);
        tboxdrw(t);
        const int cursor_x = t->x + kTextXPx + txtlen(first_chars(resp, p).s);
        vline(cursor_x, t->y + kCursorFromPx, t->y + kCursorToPx, kOutline);

        const int key = pc::getch();
        if (key == kExtended) {
            switch (pc::getch()) {
            case kScanLeft:
                if (p == 0)
                    bell();
                else
                    --p;
                break;
            case kScanRight:
                if (p >= last)
                    bell();
                else
                    ++p;
                break;
            case kScanDelete:
                // The characters after p move left, the terminator with them; the next pass
                // pads the end with a blank.
                if (p != last) std::memmove(resp + p, resp + p + 1, static_cast<size_t>(n - p));
                break;
            default: bell(); break;
            }
        } else if (key == kBackspace) {
            if (p > 0) resp[--p] = kBlank;
        } else if (key == kEsc || key == kInputEnded) {
            mouse_on();
            acfnt = saved;
            return -1;
        } else if (key >= kFirstTyped && key <= kLastTyped) {
            resp[p] = static_cast<char>(key);
            if (p < last) ++p;
        } else if (key == kEnter) {
            editing = false;
        }
    }
    trim(resp, n);
    tboxdrw(t);
    mouse_on();
    acfnt = saved;
    return 0;
}
