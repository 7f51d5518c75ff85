// The text entry box: its drawing and hit area, and the modal editor fed with keys on the
// board's keyboard: cursor moves and the bell, overwrite, Delete, Backspace, the cut of a long
// text, Esc and Enter, ignored keys, the length kept within bounds, and nothing written past
// resp[lng].
#include "toolkit/tbox.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "tests/toolkit/widget_expect.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;
using namespace widgettest;

constexpr int kX = 50, kY = 100;
constexpr int kCharPx = 8;    // the field's w in most tests
constexpr int kNoCursor = -1; // cursor_at: no cursor column found
constexpr char kGuard = 'G';  // buffer bytes beyond the text
constexpr int kGuardBytes = 32;

constexpr uint16_t kLeft = pc::kKeyLeft, kRight = pc::kKeyRight, kDel = pc::kKeyDelete;
constexpr uint16_t kBs = pc::kKeyBackspace, kEnter = pc::kKeyEnter, kEsc = pc::kKeyEsc;

// Two fonts that differ only in advance, 5 pixels in dots_ and 3 in other_, show which one the box
// used: text drawn in the wrong font has its dots at other columns.
class TboxTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        make_dot_font(dots_);
        make_dot_font(other_, 3);
        acfnt = dots_; // the box's font
    }
    // A box of lng characters over a buffer holding initial, then guard bytes; afterwards the
    // font active is other_.
    void make(const char* initial, int lng, int w = kCharPx) {
        // The buffer holds the longer of the field and the text, each with its terminator, a
        // negative lng counting as 0. With lng 5 and "ABCDEFGH" room is max(6, 9) = 9, and the
        // guard makes it 41 bytes.
        const size_t room = std::max<size_t>(std::max(lng, 0) + 1, std::strlen(initial) + 1);
        buf_.assign(room + kGuardBytes, kGuard);
        std::memcpy(buf_.data(), initial, std::strlen(initial) + 1);
        // The copy is taken before the edit, so later checks can compare every byte past the
        // field, whether it held guard or the tail of a long text.
        before_ = buf_;
        // tboxset records the font active at the call, so dots_ must be active here and other_
        // only afterwards. Without the switch, a box drawing in the active font instead of its own
        // would pass.
        acfnt = dots_;
        tboxset(&t_, kX, kY, lng, w, buf_.data());
        acfnt = other_;
    }
    uint8_t dots_[kFontBytes], other_[kFontBytes];
    std::vector<char> buf_, before_;
    TBOX t_{};
};

// ASSERT_TRUE returns from the function it stands in, so a full buffer ends push and not the test
// that called it.
void push(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) ASSERT_TRUE(pc::key_push(k)) << "the keyboard buffer is full";
}

// The bytes are read as unsigned char because a plain char may be signed: 0xA9 would then widen to
// 0xFFA9 and no longer be a character code.
std::vector<uint16_t> typed(const char* s) {
    std::vector<uint16_t> keys;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c)
        keys.push_back(*c);
    return keys;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The column of the cursor inside the field drawn at kX, kY: the one whose rows y+3..y+12 are
// all black.
int cursor_at(int lng, int w = kCharPx) {
    // The scan starts one column inside the left border and stops before the right one, at kX +
    // lng * w + 16, since both borders are black over these rows and would pass for a cursor.
    // Letters in the dot font are single blue pixels and cannot match.
    const uint8_t* plane = pc::video_plane();
    for (int x = kX + 1; x < kX + lng * w + 16; ++x) {
        bool all = true;
        for (int y = kY + 3; y <= kY + 12; ++y)
            all = all && plane[y * planetest::kWidthPx + x] == 0;
        if (all) return x;
    }
    return kNoCursor;
}

// The field as tboxdrw leaves it, text shown in the dot font.
Picture field(int lng, const char* shown, int w = kCharPx) {
    // The order matters: the white area covers the border's pixels, so the outline is painted
    // after it. A field of 5 with w 8 is 5 * 8 + 16 = 56 pixels from edge to edge. The text is not
    // cut here, so the caller passes only what should be visible.
    Picture want = picture();
    paint(want, {{kX, kY, kX + lng * w + 16, kY + 16, kWhite}});
    paint_outline(want, kX, kY, kX + lng * w + 16, kY + 16, kBlack);
    paint_dots(want, kX + 8, kY + 4, shown, kBlue);
    return want;
}

TEST_F(TboxTest, TboxsetFillsTheRecordAndKeepsTheLengthInBounds) {
    make("AB", 5, 6);
    EXPECT_EQ(t_.x, kX);
    EXPECT_EQ(t_.y, kY);
    EXPECT_EQ(t_.lng, 5);
    EXPECT_EQ(t_.w, 6);
    EXPECT_EQ(t_.resp, buf_.data());
    EXPECT_EQ(t_.font, dots_) << "the font active at tboxset";
    // Pairs of the length asked for and the length stored: below 0 becomes 0 and above 255 becomes
    // 255, with 255 and 256 on either side of the upper limit.
    const int lengths[][2] = {{0, 0}, {-4, 0}, {1, 1}, {255, 255}, {256, 255}, {3000, 255}};
    for (const auto& l : lengths) {
        tboxset(&t_, kX, kY, l[0], 8, buf_.data());
        EXPECT_EQ(t_.lng, l[1]) << "lng " << l[0];
    }
}

TEST_F(TboxTest, TboxdrwDrawsAWhiteFieldInTheBoxsFont) {
    make("AB C", 5);
    tboxdrw(&t_);
    EXPECT_TRUE(plane_is(field(5, "AB C")));
    EXPECT_EQ(acfnt, other_) << "the active font is restored";

    planetest::fill_plane(planetest::kBackground);
    // A cell width of 6 narrows the box to 3 * 6 + 16 = 34 pixels, while the letters keep the
    // font's advance of 5.
    make("AB", 3, 6);
    tboxdrw(&t_);
    EXPECT_TRUE(plane_is(field(3, "AB", 6)));

    planetest::fill_plane(planetest::kBackground);
    make("ABCDEFGH", 5);
    tboxdrw(&t_);
    EXPECT_TRUE(plane_is(field(5, "ABCDE"))) << "no more than lng characters are read";
}

TEST_F(TboxTest, IpresstboxCountsEightPixelsACharacterWhateverTheDrawnWidth) {
    make("", 5, 6); // drawn to kX + 46, answering to kX + 56
    struct Case {
        int x, y;
        int16_t want;
    };
    // The edges belong to the box: kX + 56 and kY + 16 still answer 1, while one pixel further, 57
    // or 17, answers 0.
    const Case cases[] = {{kX, kY, 1},          {kX + 46, kY + 8, 1}, {kX + 56, kY + 16, 1},
                          {kX + 57, kY, 0},     {kX - 1, kY, 0},      {kX, kY - 1, 0},
                          {kX + 20, kY + 17, 0}};
    // The answer must be the same with and without a button held, as only the pointer's position
    // counts.
    for (const Case& c : cases)
        for (int buttons : {0, 1}) {
            mx = static_cast<int16_t>(c.x);
            my = static_cast<int16_t>(c.y);
            mb = static_cast<int16_t>(buttons);
            EXPECT_EQ(ipresstbox(&t_), c.want) << c.x - kX << "," << c.y - kY;
        }
}

TEST_F(TboxTest, TboxaskEdits) {
    struct Case {
        const char* name;
        const char* initial;
        int lng;
        std::vector<uint16_t> keys;
        int16_t want;
        std::string resp; // the buffer up to its terminator
        int bells;
        int cursor; // position after the keys when the edit ends with Esc, else kNoCursor
    };
    // Typing moves the cursor on until the last position, which is then overwritten again and
    // again: of "1234567" in a field of 5, the 5, 6 and 7 all land on position 4 and leave
    // "12347". Enter trims trailing blanks and returns 0; Esc returns -1 and leaves the text
    // padded to lng.
    const Case cases[] = {
        {"overwrite, Enter trims", "AB", 5, typed("XYZ") + std::vector<uint16_t>{kEnter}, 0, "XYZ",
         0, kNoCursor},
        {"overwrite, Esc keeps the padding", "AB", 5, typed("XYZ") + std::vector<uint16_t>{kEsc},
         -1, "XYZ  ", 0, 3},
        {"the edit starts padded, cursor first", "AB", 5, {kEsc}, -1, "AB   ", 0, 0},
        {"seven characters into five", "", 5, typed("1234567") + std::vector<uint16_t>{kEnter}, 0,
         "12347", 0, kNoCursor},
        {"the last position takes the rest", "", 5, typed("1234567") + std::vector<uint16_t>{kEsc},
         -1, "12347", 0, 4},
        {"Right at the last position rings",
         "ABCDE",
         5,
         {kRight, kRight, kRight, kRight, kRight, kEsc},
         -1,
         "ABCDE",
         1,
         4},
        {"Left at the first position rings", "AB", 5, {kLeft, kEsc}, -1, "AB   ", 1, 0},
        {"Right, Right, Left", "AB", 5, {kRight, kRight, kLeft, kEsc}, -1, "AB   ", 0, 1},
        {"Delete at 1", "ABCD", 5, {kRight, kDel, kEsc}, -1, "ACD  ", 0, 1},
        {"Delete at 1, Enter", "ABCD", 5, {kRight, kDel, kEnter}, 0, "ACD", 0, kNoCursor},
        {"Delete at 0", "ABCDE", 5, {kDel, kEsc}, -1, "BCDE ", 0, 0},
        {"Delete at the last position does nothing",
         "ABCDE",
         5,
         {kRight, kRight, kRight, kRight, kDel, kEsc},
         -1,
         "ABCDE",
         0,
         4},
        {"Backspace at 2", "ABCD", 5, {kRight, kRight, kBs, kEsc}, -1, "A CD ", 0, 1},
        {"Backspace at 0 does nothing", "AB", 5, {kBs, kEsc}, -1, "AB   ", 0, 0},
        {"a long text is cut at once", "ABCDEFGH", 5, {kEsc}, -1, "ABCDE", 0, 0},
        {"a long text is cut, Enter", "ABCDEFGH", 5, {kEnter}, 0, "ABCDE", 0, kNoCursor},
        {"blanks become the empty string", "   ", 5, {kEnter}, 0, "", 0, kNoCursor},
        {"empty stays empty", "", 3, {kEnter}, 0, "", 0, kNoCursor},
        {"inner and leading blanks stay", " A B", 6, {kEnter}, 0, " A B", 0, kNoCursor},
        {"0xAA and up, and control characters, are ignored",
         "",
         5,
         {0x00AA, 0x00FF, 0x0001, pc::kKeyTab, 0x001F, 'Q', kEnter},
         0,
         "Q",
         0,
         kNoCursor},
        {"0x20 and 0xA9 are stored", "", 5, {0x00A9, ' ', 'z', kEnter}, 0, "\xA9 z", 0, kNoCursor},
        {"other extended keys ring", "", 5, {pc::kKeyUp, pc::kKeyHome, kEsc}, -1, "     ", 2, 0},
        {"a field of one", "", 1, typed("ab") + std::vector<uint16_t>{kRight, kEnter}, 0, "b", 1,
         kNoCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(planetest::kBackground);
        make(c.initial, c.lng);
        push(c.keys);
        // The bell is a '\a' on standard output, so only the edit itself is captured and the
        // characters are counted below.
        testing::internal::CaptureStdout();
        const int16_t got = tboxask(&t_);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.want);
        // Reading up to the terminator checks its place too: a missing one would bring guard bytes
        // into the string.
        EXPECT_EQ(std::string(buf_.data()), c.resp);
        EXPECT_EQ(out, std::string(static_cast<size_t>(c.bells), '\a'));
        EXPECT_EQ(acfnt, other_) << "the active font is restored";
        if (c.cursor != kNoCursor) {
            // The text's pen starts 8 pixels inside the box and each character adds 5, so position
            // 4 puts the cursor at 50 + 8 + 20 = 78.
            EXPECT_EQ(cursor_at(c.lng), kX + 8 + kDotAdvancePx * c.cursor);
        }
        if (c.want == 0) {
            EXPECT_EQ(cursor_at(c.lng), kNoCursor) << "Enter redraws without it";
        }
        // Byte lng is the terminator's and may change, so the check starts one later. For
        // "ABCDEFGH" in 5 it covers the old 'G', 'H' and terminator as well as the guard.
        for (size_t i = static_cast<size_t>(c.lng) + 1; i < buf_.size(); ++i)
            ASSERT_EQ(buf_[i], before_[i]) << "byte " << i << " past resp[lng] was written";
        // A key left unread would also be taken by the next case's edit.
        EXPECT_FALSE(pc::kbhit()) << "every key was read";
    }
}

TEST_F(TboxTest, TheScreenShowsTheFieldAndTheCursor) {
    make("AB", 5);
    push({kRight, kEsc});
    tboxask(&t_);
    Picture want = field(5, "AB");
    // One step right is kX + 8 + 5. The cursor is painted after the field because it covers the
    // dot of B, which lies in the same column at kY + 4.
    paint(want, {{kX + 13, kY + 3, kX + 13, kY + 12, kBlack}}); // before B
    EXPECT_TRUE(plane_is(want));

    planetest::fill_plane(planetest::kBackground);
    make("AB  ", 5);
    // The two blanks given in the buffer are trimmed along with the padding, so overwriting A
    // leaves "CB".
    push(typed("C") + std::vector<uint16_t>{kEnter});
    EXPECT_EQ(tboxask(&t_), 0);
    EXPECT_TRUE(plane_is(field(5, "CB"))) << "Enter: the trimmed text, no cursor";
}

TEST_F(TboxTest, TheCursorFollowsTheWidthOfTheTextNotTheCellWidth) {
    make("ABC", 5, 12);
    push({kRight, kRight, kEsc});
    tboxask(&t_);
    // Two characters of 5 pixels put the cursor at 50 + 8 + 10 = 68; counted in cells of 12 it
    // would be at 82.
    EXPECT_EQ(cursor_at(5, 12), kX + 8 + 2 * kDotAdvancePx);
}

TEST_F(TboxTest, TheLengthIsClampedAndNothingIsWrittenPastIt) {
    // Above the limit: a field of kTboxMaxChars, whatever the record says.
    make("", 300);
    // tboxset has already clamped the length, so it is set again here to make tboxask meet a value
    // out of range. The buffer has room for 300 characters, and the check below shows that the
    // bytes past the limit stay as they were.
    t_.lng = 300; // as a record filled by hand
    push({kEsc});
    EXPECT_EQ(tboxask(&t_), -1);
    EXPECT_EQ(std::string(buf_.data()), std::string(kTboxMaxChars, ' '));
    for (size_t i = kTboxMaxChars + 1; i < buf_.size(); ++i)
        ASSERT_EQ(buf_[i], before_[i]) << "byte " << i;

    // No room at all: nothing is touched, and the answer is that of Esc.
    for (int lng : {0, -4}) {
        SCOPED_TRACE(lng);
        make("", 0);
        // The length is written straight into the record because tboxset would turn -4 into 0. The
        // whole buffer is compared, since even a terminator at resp[0] would be a write.
        t_.lng = static_cast<int16_t>(lng);
        EXPECT_EQ(tboxask(&t_), -1);
        EXPECT_EQ(buf_, before_);
        EXPECT_EQ(acfnt, other_);
    }

    t_.resp = nullptr;
    // The loop leaves a length of -4, which alone would give -1; a usable length makes the null
    // buffer the only reason for the answer.
    t_.lng = 5;
    EXPECT_EQ(tboxask(&t_), -1);
}

// In text mode keys come from the console; once its input has ended the edit ends as with Esc
// instead of waiting for ever.
TEST_F(TboxTest, TheEndOfTheConsolesInputEndsTheEditAsEsc) {
    make("AB", 5);
    pc::video_set_mode(pc::kModeText);
    // The real standard input is kept under another descriptor so that it can be put back.
    // /dev/null reports the end of input at the first read.
    const int saved_stdin = dup(STDIN_FILENO);
    ASSERT_GE(saved_stdin, 0);
    const int nothing = open("/dev/null", O_RDONLY);
    ASSERT_GE(nothing, 0);
    ASSERT_EQ(dup2(nothing, STDIN_FILENO), STDIN_FILENO);
    close(nothing);
    const int16_t got = tboxask(&t_);
    // Input is restored before the expectations, so a failing one cannot leave later tests reading
    // from /dev/null.
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(std::string(buf_.data()), "AB   ");
    EXPECT_EQ(acfnt, other_);
}

TEST_F(TboxTest, ThePointerIsShownAgainAfterTheEdit) {
    mouse_beg();
    mouse_on();
    // Both ways out of the edit are tried, as each must undo its hides: a count other than 0 means
    // that hides and shows did not balance.
    for (uint16_t end : {kEnter, kEsc}) {
        make("AB", 5);
        push({'x', end});
        tboxask(&t_);
        EXPECT_EQ(pc::mouse_hide_count(), 0);
    }
}

} // namespace
