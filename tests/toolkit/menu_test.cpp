// The scrolling list judged on the graphics plane and through its hit test: the box, its rows
// and the current item's bar, the scroll buttons beside it, a narrower font, scrolling three
// rows and then one both ways with the bell at the ends, and clicks in the item area.
#include "toolkit/menu.h"

#include "pc/clock.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "tests/toolkit/widget_expect.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;
using namespace widgettest;

// Judges a scrolling list by comparing what it paints with a picture computed here, and by writing
// the mouse globals by hand before calling its hit test. The fixture gives each test a fresh
// twenty-item list whose record points into the fixture's own buffer. list_picture turns a scroll
// position, an item count and a current item into the plane expected after a draw. Clicks go
// through point and ipressmenu, and the tests then look at the answer, the scroll position, the
// bell and the clock. Cases inside one test share the record and the plane, so what one leaves
// behind reaches the next unless it is reset.
constexpr int kX = 100, kY = 80;
constexpr int kItemChars = 6; // w: 5 characters and the terminator
constexpr int kRows = 10;
constexpr int kItems = 20;
constexpr int kBoxW = (kItemChars + 3) * 8; // 72
constexpr int kTinyAdvancePx = 3;

// Item k has 1 + k % 5 characters, so the dots on a row tell which item it shows.
std::string item_text(int k) {
    // Item 4 is EEEEE, the longest, and with its terminator it exactly fills kItemChars; item 5 is
    // a single F again.
    return std::string(static_cast<size_t>(1 + k % 5), static_cast<char>('A' + k));
}

// The record keeps the address of items_, so the vector must not be resized once make has run.
class MenuTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        make_dot_font(bold);
        make_dot_font(tiny_, kTinyAdvancePx);
        // The list draws in bold, so another font is made active here; a draw that failed to
        // restore acfnt would then show.
        acfnt = tiny_;
        // The zero fill supplies every terminator, since the copy below takes only the characters
        // themselves.
        items_.assign(kItems * kItemChars, '\0');
        for (int k = 0; k < kItems; ++k) {
            const std::string s = item_text(k);
            std::memcpy(&items_[k * kItemChars], s.c_str(), s.size());
        }
        make(kItems);
    }
    // Sets the record up again with the first n items, scrolled to the top and with item 0
    // current. n may be less than kRows, or zero.
    void make(int n) {
        menuset(&m_, kX, kY, kItemChars, kRows, n, items_.data());
        m_.active = 0;
    }
    // The pointer on the up or down scroll button.
    void on_up() { point(m_.tbu.x + 8, m_.tbu.y + 8); }
    void on_down() { point(m_.tbd.x + 8, m_.tbd.y + 8); }
    // Writes the globals the hit test reads, so no mouse driver has to be started; mb = 1 is the
    // left button held.
    static void point(int x, int y) {
        mx = static_cast<int16_t>(x);
        my = static_cast<int16_t>(y);
        mb = 1;
    }
    uint8_t tiny_[kFontBytes];
    std::vector<char> items_;
    MENU m_{};
};

// The list as menudrw leaves it, for the default 8x12 cells or others.
Picture list_picture(int p, int n, int active, int chrw = 8, int chrh = 12,
                     int advance = kDotAdvancePx) {
    const int W = (kItemChars + 3) * chrw;
    Picture want = picture();
    // The box includes its right edge at kX + W, so the buttons start one pixel further on: 100 +
    // 72 + 1 = 173 for the default cells.
    const int bx = kX + W + 1;
    paint_bony(want, bx, kY, bx + 15, kY + 15, kLightGrey, 0, 2);
    paint_outline(want, bx, kY, bx + 15, kY + 15, kBlack);
    paint_glyph(want, up, bx + 4, kY + 4, kBlack);
    paint_bony(want, bx, kY + 16, bx + 15, kY + 31, kLightGrey, 0, 2);
    paint_outline(want, bx, kY + 16, bx + 15, kY + 31, kBlack);
    paint_glyph(want, dwn, bx + 4, kY + 20, kBlack);
    // One cell more than the rows need, shared between the margins above and below: 80 + 11 * 12 =
    // 212.
    const int bottom = kY + (kRows + 1) * chrh;
    paint(want, {{kX, kY, kX + W, bottom, kWhite}});
    paint_outline(want, kX, kY, kX + W, bottom, kBlack);
    // A list that ends early leaves the remaining rows white; with n = 5 and p = 0 only rows 0 to
    // 4 are painted.
    for (int i = 0; i < kRows && i < n - p; ++i) {
        const int k = p + i;
        // Depends on both cell sizes. Row 0 falls at kY + 12 for 8x12 cells and at kY + 8 for 6x10
        // ones.
        const int ty = kY + chrw + chrh * (i + 1) - 8;
        int ink = kBlue;
        if (k == active) {
            // The bar stays inside the outline and must be painted before the dots it lies under.
            // For row 2 of 12-pixel cells it covers kY + 30 to kY + 42, both included. When the
            // current item is scrolled out of view, no k matches and there is no bar.
            paint(want, {{kX + 1, kY + chrh * i + 6, kX + W - 1, kY + chrh * (i + 1) + 6, kBlue}});
            ink = kWhite;
        }
        paint_dots(want, kX + 8, ty, item_text(k).c_str(), ink, advance);
    }
    return want;
}

TEST_F(MenuTest, MenusetFillsTheRecord) {
    EXPECT_EQ(m_.x, kX);
    EXPECT_EQ(m_.y, kY);
    EXPECT_EQ(m_.w, kItemChars);
    EXPECT_EQ(m_.h, kRows);
    EXPECT_EQ(m_.n, kItems);
    EXPECT_EQ(m_.p, 0);
    EXPECT_EQ(m_.lst, items_.data());
    EXPECT_EQ(m_.fnt, bold);
    // The high hex digit is the background and the low one the ink: white on blue for the current
    // item, blue on white for the others.
    EXPECT_EQ(m_.aclr, 0x1F);
    EXPECT_EQ(m_.uclr, 0xF1);
    EXPECT_EQ(m_.chrw, 8);
    EXPECT_EQ(m_.chrh, 12);
    EXPECT_EQ(m_.tbu.x, kX + kBoxW + 1);
    EXPECT_EQ(m_.tbu.y, kY);
    EXPECT_EQ(m_.tbd.x, kX + kBoxW + 1);
    EXPECT_EQ(m_.tbd.y, kY + 16);
    EXPECT_EQ(std::memcmp(m_.tbu.dat, up, kGlyphBytes), 0);
    EXPECT_EQ(std::memcmp(m_.tbd.dat, dwn, kGlyphBytes), 0);
    EXPECT_EQ(m_.tbu.st, 0);
    EXPECT_EQ(m_.tbd.st, 0);
}

TEST_F(MenuTest, MenudrwDrawsTheBoxTheRowsAndTheBar) {
    struct Case {
        const char* name;
        int n, p, active;
    };
    // With p = 3 and item 5 current, the bar lands on row 5 - 3 = 2.
    const Case cases[] = {
        {"twenty items from the top", kItems, 0, 0},
        {"scrolled, the bar on row 2", kItems, 3, 5},
        {"the current item out of view", kItems, 10, 2},
        {"five items in ten rows", 5, 0, 4},
        {"no items", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(planetest::kBackground);
        make(c.n);
        m_.p = static_cast<int16_t>(c.p);
        m_.active = static_cast<int16_t>(c.active);
        menudrw(&m_);
        EXPECT_TRUE(plane_is(list_picture(c.p, c.n, c.active)));
        EXPECT_EQ(acfnt, tiny_) << "the active font is restored";
    }
}

TEST_F(MenuTest, MenufontNarrowsTheBoxAndMovesTheButtons) {
    menufont(&m_, tiny_, 6, 10);
    EXPECT_EQ(m_.fnt, tiny_);
    EXPECT_EQ(m_.chrw, 6);
    EXPECT_EQ(m_.chrh, 10);
    EXPECT_EQ(m_.tbu.x, kX + (kItemChars + 3) * 6 + 1);
    EXPECT_EQ(m_.tbd.x, kX + (kItemChars + 3) * 6 + 1);
    EXPECT_EQ(m_.tbu.y, kY);
    EXPECT_EQ(m_.tbd.y, kY + 16);
    m_.active = 1;
    // The list now draws in tiny_, so the active font is switched to the other one to keep the
    // restore check meaningful.
    acfnt = bold;
    menudrw(&m_);
    EXPECT_TRUE(plane_is(list_picture(0, kItems, 1, 6, 10, kTinyAdvancePx)));
    EXPECT_EQ(acfnt, bold);
}

TEST_F(MenuTest, ItemsAreReadNoFurtherThanTheirWidth) {
    // Two items of width 4 with no terminator among them: each shows its first 3 characters.
    char packed[] = "ABCDEFGH";
    menuset(&m_, kX, kY, 4, kRows, 2, packed);
    // No item is current, because a blue bar would be counted together with the blue dots below.
    m_.active = -1;
    menudrw(&m_);
    const int W = 7 * 8;
    const uint8_t* plane = pc::video_plane();
    int dots0 = 0, dots1 = 0;
    // Each character leaves one dot on its row, so counting blue pixels between the outlines
    // counts the characters drawn: ABC, then EFG.
    for (int x = kX + 1; x < kX + W; ++x) {
        dots0 += plane[(kY + 12) * planetest::kWidthPx + x] == kBlue;
        dots1 += plane[(kY + 24) * planetest::kWidthPx + x] == kBlue;
    }
    EXPECT_EQ(dots0, 3);
    EXPECT_EQ(dots1, 3);

    planetest::fill_plane(planetest::kBackground);
    menuset(&m_, kX, kY, kItemChars, kRows, 5, nullptr);
    menudrw(&m_); // no array: the box alone
    EXPECT_TRUE(plane_is(list_picture(0, 0, 0)));
}

TEST_F(MenuTest, TheScrollButtonsMoveThreeRowsThenOneAndRingAtTheEnds) {
    struct Press {
        bool down;
        int p;
        bool bell;
    };
    // Each press starts where the last one ended. The furthest position is 20 - 10 = 10, so from 9
    // a step of three would overshoot and a single row is taken; the next press cannot move and
    // rings.
    const Press presses[] = {
        {true, 3, false},  {true, 6, false},  {true, 9, false},  {true, 10, false},
        {true, 10, true},  {false, 7, false}, {false, 4, false}, {false, 1, false},
        {false, 0, false}, {false, 0, true},  {true, 3, false},
    };
    for (const Press& pr : presses) {
        SCOPED_TRACE(testing::Message() << (pr.down ? "down to " : "up to ") << pr.p);
        if (pr.down)
            on_down();
        else
            on_up();
        const uint64_t before = pc::clock_ms();
        // The bell is a character written to standard output, so the capture has to enclose the
        // call.
        testing::internal::CaptureStdout();
        const int16_t got = ipressmenu(&m_);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, 0);
        EXPECT_EQ(m_.p, pr.p);
        EXPECT_EQ(out, pr.bell ? "\a" : "");
        // A press that only rings takes as long as one that scrolls.
        EXPECT_EQ(pc::clock_ms() - before, kGlyphPressMs) << "the glyph button's press";
        EXPECT_EQ(m_.active, 0) << "scrolling never changes the current item";
    }
    EXPECT_TRUE(plane_is(list_picture(3, kItems, 0))) << "redrawn at the new position";
}

// Where the three-row steps give way to single rows, one press at a time.
TEST_F(MenuTest, ThreeRowsWhileTheyFitThenOne) {
    struct Case {
        bool down;
        int from, to;
    };
    // Going down, 7 + 3 just reaches 10 while 8 + 3 passes it. Going up, 3 - 3 just reaches 0
    // while 2 - 3 would fall below.
    const Case cases[] = {{true, 7, 10}, {true, 8, 9},  {true, 9, 10}, {false, 3, 0},
                          {false, 2, 1}, {false, 1, 0}, {false, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.down ? "down from " : "up from ") << c.from);
        m_.p = static_cast<int16_t>(c.from);
        if (c.down)
            on_down();
        else
            on_up();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ipressmenu(&m_), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(m_.p, c.to);
    }
}

TEST_F(MenuTest, AShortListNeverScrolls) {
    // Five items fit in ten rows, so both directions are already at their end.
    make(5);
    for (bool down : {true, false}) {
        if (down)
            on_down();
        else
            on_up();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ipressmenu(&m_), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
        EXPECT_EQ(m_.p, 0);
    }
}

TEST_F(MenuTest, AClickInTheItemAreaPicksTheItemUnderThePointer) {
    struct Case {
        const char* name;
        int n, p, x, y;
        int16_t want;
        int active; // afterwards; it starts at 0
    };
    // The row is (y - kY - 8) / 12, added to p: kY + 32 with p = 5 gives row 2, item 7. A click
    // past the last of five items, at (70 - 8) / 12 = 5, is still answered with 1 but leaves the
    // current item alone. The clickable area follows the item count, so kY + 73 misses a list of
    // five although the box reaches further down.
    const Case cases[] = {
        {"the area's top row", kItems, 0, kX + 10, kY + 8, 1, 0},
        {"above the area", kItems, 0, kX + 10, kY + 7, 0, 0},
        {"row 3", kItems, 0, kX + 10, kY + 8 + 36, 1, 3},
        {"the last pixel of row 0", kItems, 0, kX + 10, kY + 19, 1, 0},
        {"the first pixel of row 1", kItems, 0, kX + 10, kY + 20, 1, 1},
        {"the bottom margin picks item 10", kItems, 0, kX + 10, kY + 128, 1, 10},
        {"the area's last row", kItems, 0, kX + 10, kY + 132, 1, 10},
        {"below the box", kItems, 0, kX + 10, kY + 133, 0, 0},
        {"the left edge", kItems, 0, kX, kY + 30, 1, 1},
        {"the right edge", kItems, 0, kX + kBoxW, kY + 30, 1, 1},
        {"left of the box", kItems, 0, kX - 1, kY + 30, 0, 0},
        {"right of the box, below the buttons", kItems, 0, kX + kBoxW + 1, kY + 40, 0, 0},
        {"scrolled", kItems, 5, kX + 10, kY + 8 + 24, 1, 7},
        {"below the last of five items", 5, 0, kX + 10, kY + 8 + 60 + 2, 1, 0},
        {"the last of five items", 5, 0, kX + 10, kY + 8 + 48, 1, 4},
        {"below the area of five items", 5, 0, kX + 10, kY + 73, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss must leave the plane untouched, so the drawing of an earlier hit has to be
        // cleared first.
        planetest::fill_plane(planetest::kBackground);
        make(c.n);
        m_.p = static_cast<int16_t>(c.p);
        point(c.x, c.y);
        const uint64_t before = pc::clock_ms();
        EXPECT_EQ(ipressmenu(&m_), c.want);
        EXPECT_EQ(m_.active, c.active);
        EXPECT_EQ(m_.p, c.p);
        if (c.want == 1) {
            EXPECT_EQ(pc::clock_ms() - before, kPressMs);
            EXPECT_TRUE(plane_is(list_picture(c.p, c.n, c.active)));
        } else {
            EXPECT_EQ(pc::clock_ms() - before, 0u);
            EXPECT_TRUE(plane_is(picture())) << "nothing is drawn";
        }
    }
}

TEST_F(MenuTest, DrawingLeavesThePointerAsItWas) {
    mouse_beg();
    mouse_on();
    menudrw(&m_);
    on_down();
    ipressmenu(&m_);
    point(kX + 10, kY + 30);
    ipressmenu(&m_);
    // Every hide made while drawing, scrolling or picking must be matched by a show. The counter
    // stops at 0, so this catches a missing show but not an extra one.
    EXPECT_EQ(pc::mouse_hide_count(), 0);
}

} // namespace
