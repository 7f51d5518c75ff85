// The one-line text entry box: a white field showing the caller's string in blue, its hit
// test, and the modal editing loop, in overwrite mode on a field of fixed length that is padded
// with blanks while it is edited.
//
// The caller's buffer resp must hold lng + 1 bytes; nothing ever reads or writes it past
// resp[lng]. tboxdrw shows at most lng characters (a longer text is shown cut, as tboxask cuts
// it). lng is kept within kTboxMaxChars: tboxset stores a larger length as kTboxMaxChars and a
// negative one as 0, and the routines take a record filled by hand the same way. A field of
// length 0 has no room for a character: tboxask leaves its buffer alone and answers -1 at once,
// as for Esc.
//
// Keys come from getch (an extended key is 0 then its scan code); the bell is the BEL
// character written to standard output. If the keyboard's input ends (getch answers -1, a
// console closed in text mode), tboxask ends as with Esc rather than wait for ever.
#pragma once

#include <cstdint>

// The longest field, in characters.
constexpr int kTboxMaxChars = 255;

// A text entry box: lng characters of w pixels each, in the font active at tboxset.
struct TBOX {
    int16_t x, y; // top-left corner of the field
    int16_t lng;  // the field's length in characters, 1..kTboxMaxChars
    int16_t w;    // the width one character is given when the field is drawn
    char* resp;   // the caller's text, lng + 1 bytes
    uint8_t* font;
};

// Fills t: corner (xx, yy), length lg (kept within 0..kTboxMaxChars), character width w,
// buffer tt and the active font.
void tboxset(TBOX* t, int xx, int yy, int lg, int w, char* tt);
// Draws the white field x .. x + lng*w + 16, y .. y + 16 with a black outline and the text in
// blue, in the box's font; the active font is restored.
void tboxdrw(TBOX* t);
// 1 when the pointer lies in x .. x + lng*8 + 16, y .. y + 16 (8 pixels a character whatever w
// is), else 0. The mouse buttons are not looked at.
int16_t ipresstbox(TBOX* t);
// Edits the text from the keyboard with the pointer hidden, the cursor starting before the
// first character: 0 after Enter (trailing blanks removed), -1 after Esc (the text left padded
// with blanks to lng). The active font is restored.
int16_t tboxask(TBOX* t);
