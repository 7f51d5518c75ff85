// Windows judged on the graphics plane: the frame, outline, title bar and grooved client area
// of windrw, the client area alone of winclr, winttl's narrower bar, wintype's grid, and the
// title kept within its field.
#include "toolkit/window.h"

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

constexpr int kX1 = 100, kY1 = 60, kX2 = 400, kY2 = 300;

// Bold is the dot font; another font of advance 3 is active when each test starts.
class WindowTest : public planetest::ToolkitTest {
  protected:
    void SetUp() override {
        planetest::ToolkitTest::SetUp();
        // windrw and winttl draw the title in the global bold, while wintype uses the active font.
        // The advances of 5 and 3 tell the two apart in the pictures.
        make_dot_font(bold);
        make_dot_font(other_, 3);
        acfnt = other_;
        winset(&w_, kX1, kY1, kX2, kY2, 0x1F, "Carpeta");
    }
    uint8_t other_[kFontBytes];
    WINDOW w_{};
};

// The groove of the client area round a face of colour fill.
void paint_client(Picture& pic, int fill) {
    // The groove is two rings of one pixel: the outer has its dark edges at the top and left, the
    // inner, one pixel further in, has its light edges there. The second call's fill covers the
    // first's, so the order matters.
    paint_bony(pic, kX1 + 4, kY1 + 27, kX2 - 4, kY2 - 4, fill, 1, 1);
    paint_bony(pic, kX1 + 5, kY1 + 28, kX2 - 5, kY2 - 5, fill, 0, 1);
}

Picture whole_window(int bar, int ink, const char* title) {
    Picture want = picture();
    // The frame has two bevel rings, but the black outline painted next replaces the outer one,
    // leaving a single ring visible. Each later part is painted over the grey face, so the frame
    // must come first.
    paint_bony(want, kX1, kY1, kX2, kY2, kLightGrey, 0, 2);
    paint_outline(want, kX1, kY1, kX2, kY2, kBlack);
    paint_bony(want, kX1 + 4, kY1 + 5, kX2 - 4, kY1 + 22, bar, 1, 1);
    paint_client(want, kLightGrey);
    paint_dots(want, kX1 + 30, kY1 + 10, title, ink);
    return want;
}

TEST_F(WindowTest, WinsetFillsTheRecord) {
    EXPECT_EQ(w_.x1, kX1);
    EXPECT_EQ(w_.y1, kY1);
    EXPECT_EQ(w_.x2, kX2);
    EXPECT_EQ(w_.y2, kY2);
    EXPECT_EQ(w_.clr, 0x1F);
    EXPECT_STREQ(w_.txt, "Carpeta");
}

TEST_F(WindowTest, WindrwDrawsFrameOutlineTitleBarClientAreaAndTitle) {
    struct Case {
        int clr, bar, ink;
    };
    // The high four bits of clr colour the bar and the low four the title: 0x4E gives bar 4 and
    // ink 14.
    const Case cases[] = {{0x1F, 1, 15}, {0x70, 7, 0}, {0x4E, 4, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clr);
        planetest::fill_plane(planetest::kBackground);
        w_.clr = static_cast<int16_t>(c.clr);
        windrw(&w_);
        EXPECT_TRUE(plane_is(whole_window(c.bar, c.ink, "Carpeta")));
    }
}

TEST_F(WindowTest, WindrwLeavesBoldActiveAndThePointerAsItWas) {
    mouse_beg();
    mouse_on();
    windrw(&w_);
    EXPECT_EQ(acfnt, bold);
    // The three characters measure 15 pixels in bold and would measure 9 in other_, the font
    // active before the call.
    EXPECT_EQ(txtlen("abc"), 3 * kDotAdvancePx) << "measured in bold, not in the font before";
    EXPECT_EQ(pc::mouse_hide_count(), 0);
}

TEST_F(WindowTest, WinclrRepaintsOnlyTheClientArea) {
    winclr(&w_, 3);
    // The expected picture starts as plain background, so a frame, bar or title drawn by winclr
    // would show as a difference.
    Picture want = picture();
    paint_client(want, 3);
    EXPECT_TRUE(plane_is(want));
}

TEST_F(WindowTest, WinttlRedrawsTheBarOnePixelInsideWindrwsBar) {
    // A colour of -1 and a null title both mean keep what the record holds, so the bar is drawn in
    // 1 and the text in 15, from 0x1F.
    winttl(&w_, -1, nullptr);
    Picture want = picture();
    // The bar runs from kX1 + 5 to kX2 - 5, where windrw's runs from 4 to 4. The rows are the
    // same.
    paint_bony(want, kX1 + 5, kY1 + 5, kX2 - 5, kY1 + 22, 1, 1, 1);
    paint_dots(want, kX1 + 30, kY1 + 10, "Carpeta", 15);
    EXPECT_TRUE(plane_is(want));
    EXPECT_EQ(acfnt, bold);
    EXPECT_EQ(w_.clr, 0x1F);
    EXPECT_STREQ(w_.txt, "Carpeta");
}

TEST_F(WindowTest, WinttlStoresANewTitleAndColours) {
    winttl(&w_, 0x2E, "Escriptori");
    EXPECT_EQ(w_.clr, 0x2E);
    EXPECT_STREQ(w_.txt, "Escriptori");
    Picture want = picture();
    paint_bony(want, kX1 + 5, kY1 + 5, kX2 - 5, kY1 + 22, 2, 1, 1);
    paint_dots(want, kX1 + 30, kY1 + 10, "Escriptori", 14);
    EXPECT_TRUE(plane_is(want));

    // Colour and title are kept or replaced independently: here only the colour changes.
    winttl(&w_, 0x70, nullptr);
    EXPECT_STREQ(w_.txt, "Escriptori") << "a null title keeps the one stored";
    EXPECT_EQ(w_.clr, 0x70);
}

TEST_F(WindowTest, WintypeAddressesACharacterGrid) {
    struct Case {
        int col, row, x, y;
    };
    // Cells are 8 pixels wide and 11 high, counted from (kX1 + 20, kY1 + 50). Cell 10,5 is
    // therefore at 20 + 80 = 100 across and 50 + 55 = 105 down. The cell width does not space the
    // letters, which follow the font's advance.
    const Case cases[] = {
        {0, 0, kX1 + 20, kY1 + 50}, {2, 1, kX1 + 36, kY1 + 61},    {1, 0, kX1 + 28, kY1 + 50},
        {0, 3, kX1 + 20, kY1 + 83}, {10, 5, kX1 + 100, kY1 + 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << "," << c.row);
        planetest::fill_plane(planetest::kBackground);
        wintype(&w_, c.col, c.row, 12, "ab");
        Picture want = picture();
        paint_dots(want, c.x, c.y, "ab", 12, 3); // in the active font, not in bold
        EXPECT_TRUE(plane_is(want));
    }
}

TEST_F(WindowTest, TitlesAreCutToTheirField) {
    const std::string long_title(60, 'T');
    winset(&w_, kX1, kY1, kX2, kY2, 0x1F, long_title.c_str());
    EXPECT_EQ(std::strlen(w_.txt), static_cast<size_t>(kWinTitleMaxChars));
    winttl(&w_, -1, long_title.c_str());
    EXPECT_EQ(std::strlen(w_.txt), static_cast<size_t>(kWinTitleMaxChars));
    // In winset a null title empties the field, unlike in winttl, where it keeps the stored one.
    winset(&w_, kX1, kY1, kX2, kY2, 0x1F, nullptr);
    EXPECT_STREQ(w_.txt, "");

    // A title that lost its terminator is drawn cut to the field, never read beyond it.
    struct Guarded {
        WINDOW w;
        char after[16];
    } g;
    // Filling the struct with 'T' puts more letters right behind the window, so a read past the
    // title would go on drawing instead of meeting a zero by chance.
    std::memset(&g, 'T', sizeof g);
    winset(&g.w, kX1, kY1, kX2, kY2, 0x1F, "x");
    // This must follow winset, which stores a terminated title; overwriting the whole field
    // removes the terminator again.
    std::memset(g.w.txt, 'T', sizeof g.w.txt);
    planetest::fill_plane(planetest::kBackground);
    windrw(&g.w);
    EXPECT_TRUE(plane_is(whole_window(1, 15, std::string(kWinTitleMaxChars, 'T').c_str())));
}

} // namespace
