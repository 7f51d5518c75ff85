// The message box and the help line, built from the toolkit's window, text buttons and text.
#include "shell/message.h"

#include "pc/keyboard.h"
#include "shell/globals.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"
#include "toolkit/window.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// The box: centred on kCentreXPx, as wide as its wider line plus kSideMarginPx on each side.
constexpr int kCentreXPx = 320;
constexpr int kSideMarginPx = 70;
constexpr int kBoxTopPx = 120;
constexpr int kBoxBottomPx = 250;
constexpr int kLine1DyPx = 55; // the text lines, below the box's top
constexpr int kLine2DyPx = 75;
constexpr int kButtonDyPx = 100; // the buttons' top, below the box's top
// A button whose caption has n characters starts (n + 3) * 4 pixels left of its anchor.
constexpr int kCaptionPadChars = 3;
constexpr int kCaptionCharPx = 4;
constexpr int kColumnsOfButtons = 3; // the two buttons stand a third of the width in
constexpr int kBoxColours = 0x4F;    // red title bar, white title
constexpr int kDoneColours = 0x78;   // light grey bar, dark grey title: no longer active
constexpr int kTextColour = 1;
constexpr int16_t kLeftAlone = 1; // mb with the left button and no other held

constexpr const char* kOneButtonTitle = "Message";
constexpr const char* kTwoButtonTitle = "Confirmation";

// The help panel: a sunken bevel one pixel deep, light grey, black text.
constexpr int kHelpFaceColour = 7;
constexpr int kHelpTextColour = 0;
constexpr int kSunken = 1;
constexpr int kHelpDepthPx = 1;

// The keys of the box (getch's codes; the arrows and Shift+Tab come after a 0).
constexpr int kKeyEnterChar = 0x0D;
constexpr int kKeyEscChar = 0x1B;
constexpr int kKeyTabChar = 0x09;
constexpr int kKeyExtended = 0;
constexpr int kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr int kScanBackTab = 0x0F;
// The focus mark of a button the keys moved to: a dotted frame inside its face, which is
// kButtonPadPx wider than its caption and kButtonRowsPx high.
constexpr int kButtonPadPx = 24, kButtonRowsPx = 19;
constexpr int kFocusInsetXPx = 5, kFocusInsetYPx = 3;
constexpr int kFocusColour = 0;

const char* or_empty(const char* s) {
    return s != nullptr ? s : "";
}

// The left edge of a button whose caption has chars characters, placed about x.
int caption_left(int x, int chars) {
    return x - (chars + kCaptionPadChars) * kCaptionCharPx;
}

// Draws the focus mark on button b (its caption measured in the active font, bold).
void focus_mark(const TBUTTON* b) {
    const int w = txtlen(b->txt) + kButtonPadPx;
    const int x1 = b->x + kFocusInsetXPx, x2 = b->x + w - 1 - kFocusInsetXPx;
    const int y1 = b->y + kFocusInsetYPx, y2 = b->y + kButtonRowsPx - 1 - kFocusInsetYPx;
    mouse_off();
    for (int x = x1; x <= x2; x += 2) {
        ppixel(x, y1, kFocusColour);
        ppixel(x, y2, kFocusColour);
    }
    for (int y = y1; y <= y2; y += 2) {
        ppixel(x1, y, kFocusColour);
        ppixel(x2, y, kFocusColour);
    }
    mouse_on();
}

// Shows the press of button b as a click on it would.
void press(TBUTTON* b) {
    b->st = kBtnPressed;
    tbtndrw(b);
    b->st = kBtnRaised;
}

// Reads one waiting key of a box with buttons b (two of them when two): the arrows and Tab
// move the focus between the buttons (focus, marked once moved), Enter takes the focused one,
// Esc the last, a caption's first letter its button. The button taken (0 or 1) after showing
// its press, or -1.
int key_answer(TBUTTON* b, bool two, int* focus) {
    if (!pc::key_waiting()) return -1;
    const int c = pc::getch();
    int pick = -1;
    bool move = false;
    if (c == kKeyExtended) {
        const int scan = pc::getch();
        move = scan == kScanUp || scan == kScanDown || scan == kScanLeft || scan == kScanRight ||
               scan == kScanBackTab;
    } else if (c == kKeyTabChar) {
        move = true;
    } else if (c == kKeyEnterChar) {
        pick = *focus;
    } else if (c == kKeyEscChar) {
        pick = two ? 1 : 0;
    } else if (c > 0 && c < 0x80) {
        const int up = std::toupper(c);
        if (up == key_letter(b[0].txt))
            pick = 0;
        else if (two && up == key_letter(b[1].txt))
            pick = 1;
    }
    if (move && two) {
        tbtndrw(&b[*focus]); // raised again, without the mark
        *focus = 1 - *focus;
        focus_mark(&b[*focus]);
    }
    if (pick >= 0) press(&b[pick]);
    return pick;
}

} // namespace

int key_letter(const char* caption) {
    if (caption == nullptr) return 0;
    while (*caption == ' ') ++caption;
    const auto c = static_cast<unsigned char>(*caption);
    return c < 0x80 ? std::toupper(c) : c;
}

int16_t missatge(const char* txt1, const char* txt2, const char* op1, const char* op2) {
    const bool two = op2 != nullptr;
    txt1 = or_empty(txt1);
    txt2 = or_empty(txt2);
    op1 = or_empty(op1);

    acfnt = bold;
    const int l1 = txtlen(txt1), l2 = txtlen(txt2);
    const int lt = l1 >= l2 ? l1 : l2;
    const int l3 = static_cast<int>(std::strlen(op1));
    const int l4 = two ? static_cast<int>(std::strlen(op2)) : 0;

    WINDOW w;
    winset(&w, kCentreXPx - lt / 2 - kSideMarginPx, kBoxTopPx, lt / 2 + kCentreXPx + kSideMarginPx,
           kBoxBottomPx, kBoxColours, two ? kTwoButtonTitle : kOneButtonTitle);
    const int d = (w.x2 - w.x1) / kColumnsOfButtons;
    const int buttons_y = w.y1 + kButtonDyPx;
    TBUTTON b[2];
    TBUTTON& b1 = b[0];
    TBUTTON& b2 = b[1];
    if (two) {
        tbtnset(&b1, caption_left(w.x1 + d, l3), buttons_y, op1, kBtnRaised);
        tbtnset(&b2, caption_left(w.x2 - d, l4), buttons_y, op2, kBtnRaised);
    } else {
        tbtnset(&b1, caption_left(kCentreXPx, l3), buttons_y, op1, kBtnRaised);
    }

    windrw(&w); // leaves bold active, the font the buttons and lines are measured in
    tbtndrw(&b1);
    if (two) tbtndrw(&b2);
    text(kCentreXPx - l1 / 2, w.y1 + kLine1DyPx, kTextColour, txt1);
    text(kCentreXPx - l2 / 2, w.y1 + kLine2DyPx, kTextColour, txt2);
    mouse_on();

    int16_t answer;
    int focus = 0; // the button Enter takes
    for (;;) {
        mouse();
        const int keyed = key_answer(b, two, &focus);
        if (keyed >= 0) {
            answer = keyed == 0 ? 1 : 0;
            break;
        }
        if (mb != kLeftAlone) continue;
        if (ipresstbtn(&b1)) {
            answer = 1;
            break;
        }
        if (two && ipresstbtn(&b2)) {
            answer = 0;
            break;
        }
    }
    winttl(&w, kDoneColours, nullptr);
    return answer;
}

int16_t helpmsg(const char* txt) {
    bony(kHelpX1Px, kHelpY1Px, kHelpX2Px, kHelpY2Px, kHelpFaceColour, kSunken, kHelpDepthPx);
    acfnt = tiny;
    text(kHelpTextXPx, kHelpTextYPx, kHelpTextColour, or_empty(txt));
    acfnt = bold;
    return 0;
}
