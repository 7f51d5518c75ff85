// Text and glyph buttons judged on the graphics plane: the rounded bevelled face, the label's
// place, the glyph's offset, the pressed look in the middle of a press and the raised one after
// it, the time a press takes on the board's clock, and the hit tests at their edges.
#include "toolkit/button.h"

#include "pc/clock.h"
#include "pc/mouse.h"
#include "tests/toolkit/plane_expect.h"
#include "tests/toolkit/widget_expect.h"
#include "toolkit/font.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;
using namespace widgettest;

constexpr int kX = 200, kY = 150;
// An 8-character label in the dot font is 40 pixels wide: the button spans x .. x + 64.
constexpr const char* kLabel = "Acceptar";
// The label's 40 pixels plus 24 around it. Both end columns are drawn, so the face covers 65
// columns.
constexpr int kWidthPx = 64;

class ButtonTest : public planetest::ToolkitTest {
  protected:
    // The order matters: acfnt has to point at the dot font before tbtnset, which records the
    // active font in the button. The second font advances 7 pixels instead of the default, so the
    // same label measures 56.
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        make_dot_font(dots_);
        make_dot_font(wide_, 7);
        acfnt = dots_;
        tbtnset(&t_, kX, kY, kLabel, 0);
        gbtnset(&g_, kX, kY, dwn, 0);
    }
    // Members rather than locals of SetUp, because acfnt and the button's tp keep pointing at
    // these buffers while the test runs.
    uint8_t dots_[kFontBytes], wide_[kFontBytes];
    TBUTTON t_{};
    GBUTTON g_{};
};

// A text button w wide in bevel state st with its label's pen at (lx, ly).
Picture text_button(int w, int st, int lx, int ly, const char* label = kLabel,
                    int advance = kDotAdvancePx) {
    // Painted from back to front: bevelled face, black outline, corners, label. Changing the order
    // would let the face cover the outline or the outline cover the corners.
    Picture want = picture();
    paint_bony(want, kX, kY, kX + w, kY + 18, kLightGrey, st, 2);
    paint_outline(want, kX, kY, kX + w, kY + 18, kBlack);
    // The four corner pixels of the outline go back to the face colour, which is what makes the
    // button look rounded.
    paint(want, {{kX, kY, kX, kY, kLightGrey},
                 {kX + w, kY, kX + w, kY, kLightGrey},
                 {kX, kY + 18, kX, kY + 18, kLightGrey},
                 {kX + w, kY + 18, kX + w, kY + 18, kLightGrey}});
    paint_dots(want, lx, ly, label, kBlack, advance);
    return want;
}

// The face is 16 by 16 pixels and keeps its black corners, unlike a text button. The glyph is
// moved by the same offset across and down.
Picture glyph_button(const uint8_t* glyph, int st, int offset) {
    Picture want = picture();
    paint_bony(want, kX, kY, kX + 15, kY + 15, kLightGrey, st, 2);
    paint_outline(want, kX, kY, kX + 15, kY + 15, kBlack);
    paint_glyph(want, glyph, kX + offset, kY + offset, kBlack);
    return want;
}

// The drawing tests use these glyphs both as input and to paint the expected picture, so a changed
// byte would pass unnoticed there. Here the bytes themselves are pinned.
TEST_F(ButtonTest, TheLibrarysGlyphs) {
    const uint8_t want_dwn[] = {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18};
    const uint8_t want_up[] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
    const uint8_t want_not[] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};
    EXPECT_EQ(std::memcmp(dwn, want_dwn, kGlyphBytes), 0);
    EXPECT_EQ(std::memcmp(up, want_up, kGlyphBytes), 0);
    EXPECT_EQ(std::memcmp(not_, want_not, kGlyphBytes), 0);
}

TEST_F(ButtonTest, TbtnsetFillsTheRecordAndCutsLongLabels) {
    EXPECT_EQ(t_.x, kX);
    EXPECT_EQ(t_.y, kY);
    EXPECT_EQ(t_.st, 0);
    EXPECT_STREQ(t_.txt, kLabel);
    EXPECT_EQ(t_.tp, dots_) << "the font active at tbtnset";

    // The comparison through std::string reads up to the terminating null, so it checks both where
    // the label is cut and that it is ended there.
    const std::string long_label(40, 'L');
    tbtnset(&t_, kX, kY, long_label.c_str(), 1);
    EXPECT_EQ(std::string(t_.txt), long_label.substr(0, kTbtnLabelMaxChars));
    EXPECT_EQ(t_.st, 1);
    // The record still holds the long label, so this also shows that a null label clears the old
    // text.
    tbtnset(&t_, kX, kY, nullptr, 0);
    EXPECT_STREQ(t_.txt, "");
}

TEST_F(ButtonTest, TbtndrwDrawsARoundedFaceAndACentredLabel) {
    struct Case {
        const char* name;
        int st;
        uint8_t* active; // the font active when drawing
        int w, label_x;
    };
    // Label 40 wide in the dot font, 56 in the wide one: the width comes from the active font,
    // the centring from the label's own font.
    const Case cases[] = {
        {"raised", 0, dots_, kWidthPx, kX + 32 - 20},
        {"sunken", 1, dots_, kWidthPx, kX + 32 - 20},
        {"another font active", 0, wide_, 56 + 24, kX + 40 - 20},
    };
    // The plane is refilled for each case because the expected picture is a button on a plain
    // background, and the last case has a wider face than the two before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(planetest::kBackground);
        t_.st = static_cast<int16_t>(c.st);
        // The button keeps the font it got in SetUp. With the wide font active the face is 56 + 24
        // = 80 wide, while the label, still 40 wide in its own font, starts at 40 - 20 = 20 pixels
        // in.
        acfnt = c.active;
        tbtndrw(&t_);
        EXPECT_TRUE(plane_is(text_button(c.w, c.st, c.label_x, kY + 6)));
        EXPECT_EQ(acfnt, c.active) << "the active font is restored";
    }
}

TEST_F(ButtonTest, APressShowsThePressedLookForItsTimeAndEndsRaised) {
    mx = kX + 10;
    my = kY + 5;
    mb = 1;
    // The clock is the board's virtual one, so the duration can be compared for equality instead
    // of within a tolerance.
    const uint64_t before = pc::clock_ms();
    int16_t got = 0;
    // The picture has to be taken while ipresstbtn is still running, since the button is raised
    // again by the time it returns.
    const Picture during = screen_during(100, [&] { got = ipresstbtn(&t_); });
    EXPECT_EQ(got, -1);
    EXPECT_EQ(pc::clock_ms() - before, kPressMs);
    EXPECT_TRUE(same_picture(during, text_button(kWidthPx, 2, kX + 13, kY + 7)))
        << "pressed: bevel state 2, the label one pixel right and down";
    // The raised label is back at 12 pixels in, which is half of 64 less half of 40, and 6 down.
    EXPECT_TRUE(plane_is(text_button(kWidthPx, 0, kX + 12, kY + 6)));
    EXPECT_EQ(t_.st, 0);
}

// A press does not return to the state it found: a button that starts in state 1 ends in state 0.
TEST_F(ButtonTest, ASunkenButtonIsRaisedAfterItsFirstPress) {
    t_.st = 1;
    mx = kX;
    my = kY;
    mb = 1;
    EXPECT_EQ(ipresstbtn(&t_), -1);
    EXPECT_EQ(t_.st, 0);
}

TEST_F(ButtonTest, IpresstbtnAnswersOnlyWithAButtonHeldOverAllButTheLastColumn) {
    struct Case {
        int x, y, buttons;
        int16_t want;
    };
    // The hit area is columns 0 to 63 and rows 0 to 18 from the corner. Column 64 is drawn but
    // does not answer, while the bottom row does. A hit answers -1 and a miss 0.
    const Case cases[] = {
        {kX, kY, 1, -1},           {kX + kWidthPx - 1, kY, 1, -1},
        {kX + kWidthPx, kY, 1, 0}, // the right edge column does not answer
        {kX - 1, kY, 1, 0},        {kX, kY + 18, 1, -1},
        {kX, kY + 19, 1, 0},       {kX, kY - 1, 1, 0},
        {kX + 30, kY + 9, 2, -1},                           // any button
        {kX + 30, kY + 9, 4, -1},  {kX + 30, kY + 9, 0, 0}, // no button held
        {kX + 30, kY + 9, -1, 0}, // the driver not reset: no button is held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x - kX << "," << c.y - kY << " mb " << c.buttons);
        mx = static_cast<int16_t>(c.x);
        my = static_cast<int16_t>(c.y);
        mb = static_cast<int16_t>(c.buttons);
        const uint64_t before = pc::clock_ms();
        EXPECT_EQ(ipresstbtn(&t_), c.want);
        // A miss must return at once, without the time a shown press takes.
        EXPECT_EQ(pc::clock_ms() - before, c.want ? kPressMs : 0);
    }
}

TEST_F(ButtonTest, IpressIncludesBothCorners) {
    struct Case {
        int x, y;
        int16_t want;
    };
    // The rectangle runs from (10, 20) to (30, 40) with its edges included; the last four cases
    // each lie one pixel outside a different side.
    const Case cases[] = {{10, 20, -1}, {30, 40, -1}, {10, 40, -1}, {9, 20, 0},
                          {31, 40, 0},  {10, 19, 0},  {30, 41, 0}};
    for (const Case& c : cases) {
        mx = static_cast<int16_t>(c.x);
        my = static_cast<int16_t>(c.y);
        // ipress looks only at the position, so the answer has to be the same with and without a
        // button held.
        for (int buttons : {0, 1}) {
            mb = static_cast<int16_t>(buttons);
            EXPECT_EQ(ipress(10, 20, 30, 40), c.want) << c.x << "," << c.y;
        }
    }
}

TEST_F(ButtonTest, GbtndrwPlacesTheGlyphFourInWhenRaisedAndFiveOtherwise) {
    struct Case {
        const uint8_t* glyph;
        int st, offset;
    };
    const Case cases[] = {{dwn, 0, 4}, {up, 0, 4}, {not_, 0, 4}, {dwn, 1, 5}, {not_, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.st);
        planetest::fill_plane(planetest::kBackground);
        // The record is set anew for every case, as the glyph and the state both change.
        gbtnset(&g_, kX, kY, c.glyph, c.st);
        gbtndrw(&g_);
        EXPECT_TRUE(plane_is(glyph_button(c.glyph, c.st, c.offset)));
        // Drawing only reads the state; it is a press that sets it back to raised.
        EXPECT_EQ(g_.st, c.st) << "a sunken button stays sunken";
    }
}

TEST_F(ButtonTest, GbtnsetCopiesTheGlyph) {
    uint8_t glyph[kGlyphBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
    gbtnset(&g_, 5, 6, glyph, 1);
    // The caller's array is changed after the call, so a record that merely pointed at it would
    // show 99 instead of 1.
    glyph[0] = 99;
    EXPECT_EQ(g_.x, 5);
    EXPECT_EQ(g_.y, 6);
    EXPECT_EQ(g_.st, 1);
    EXPECT_EQ(g_.dat[0], 1);
    EXPECT_EQ(g_.dat[7], 8);
}

TEST_F(ButtonTest, AGlyphPressLasts300MsAtOffsetFiveAndEndsRaised) {
    // One pixel past the face's last column and row, with no button held: the loosest position
    // that still counts as a hit, and it must run the full press.
    mx = kX + 16;
    my = kY + 16;
    mb = 0;
    const uint64_t before = pc::clock_ms();
    int16_t got = 0;
    const Picture during = screen_during(150, [&] { got = ipressgbtn(&g_); });
    EXPECT_EQ(got, -1);
    EXPECT_EQ(pc::clock_ms() - before, kGlyphPressMs);
    EXPECT_TRUE(same_picture(during, glyph_button(dwn, 2, 5)));
    EXPECT_TRUE(plane_is(glyph_button(dwn, 0, 4)));
    EXPECT_EQ(g_.st, 0);
}

TEST_F(ButtonTest, IpressgbtnAnswersOnePixelBeyondTheButtonWithOrWithoutAMouseButton) {
    struct Case {
        int x, y;
        int16_t want;
    };
    // Offsets 0 to 16 answer in both directions, though the face ends at 15; -1 and 17 do not.
    const Case cases[] = {
        {kX, kY, -1},      {kX + 15, kY + 15, -1}, {kX + 16, kY, -1},
        {kX, kY + 16, -1}, {kX + 16, kY + 16, -1}, {kX + 17, kY, 0},
        {kX, kY + 17, 0},  {kX - 1, kY, 0},        {kX, kY - 1, 0},
    };
    for (const Case& c : cases)
        for (int buttons : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.x - kX << "," << c.y - kY << " mb " << buttons);
            mx = static_cast<int16_t>(c.x);
            my = static_cast<int16_t>(c.y);
            mb = static_cast<int16_t>(buttons);
            // Starting sunken makes the two outcomes visible: a hit leaves the button raised, and
            // a miss must leave the state at 1.
            g_.st = 1;
            EXPECT_EQ(ipressgbtn(&g_), c.want);
            EXPECT_EQ(g_.st, c.want ? 0 : 1);
        }
}

// The pointer is shown first and placed on the shared corner of both buttons with a button held,
// so both presses really run. A hide without its matching show in any of the four calls would
// leave the count off zero.
TEST_F(ButtonTest, DrawingLeavesThePointerAsItWas) {
    mouse_beg();
    mouse_on();
    mx = kX;
    my = kY;
    mb = 1;
    tbtndrw(&t_);
    gbtndrw(&g_);
    ipresstbtn(&t_);
    ipressgbtn(&g_);
    EXPECT_EQ(pc::mouse_hide_count(), 0);
    EXPECT_TRUE(pc::mouse_visible());
}

} // namespace
