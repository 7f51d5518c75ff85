// The message box and the help line: the box's geometry from the widths of its lines, its title
// and buttons, the title bar greyed at the end, answering only a left press alone on a button
// (mouse events queued on the board's clock), and the help panel with its text.
#include "shell/message.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "tests/shell/shell_fixture.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::paint;
using planetest::picture;
using planetest::Picture;
using planetest::plane_is;

constexpr int kLeft = 0, kRight = 1, kMiddle = 2;
constexpr int kBoxTop = 120, kBoxBottom = 250;
constexpr int kButtonTop = 220;
constexpr int kOpenBar = 4, kDoneBar = 7;
constexpr uint64_t kAnswerAtMs = 320; // the left press that answers, from the call
constexpr uint64_t kReleaseAtMs = 2000;
constexpr uint64_t kSnapshotAtMs = 150; // while the box is open and no button is pressed

using MessageTest = shelltest::ShellTest;

Picture plane_copy() {
    const uint8_t* p = pc::video_plane();
    return Picture(p, p + planetest::kPlaneBytes);
}

uint8_t at(const Picture& pic, int x, int y) {
    return pic[y * planetest::kWidthPx + x];
}

struct Button {
    int x;
    const char* caption;
};

struct Case {
    const char* name;
    const char* txt1;
    const char* txt2;
    const char* op1;
    const char* op2;
    // What the box must look like, worked out by hand from the 5-pixel test font.
    const char* title;
    int x1, x2;
    std::vector<Button> buttons;
    int line1_x, line2_x;
    // The pointer for the answering press, and the answer.
    int press_x, press_y;
    int16_t answer;
};

// The box drawn by the toolkit's own routines at the given places; the window is returned for
// the final title bar.
WINDOW draw_box(const Case& c) {
    WINDOW w;
    winset(&w, c.x1, kBoxTop, c.x2, kBoxBottom, 0x4F, c.title);
    windrw(&w);
    for (const Button& b : c.buttons) {
        TBUTTON t;
        tbtnset(&t, b.x, kButtonTop, b.caption, 0);
        tbtndrw(&t);
    }
    text(c.line1_x, 175, 1, c.txt1);
    text(c.line2_x, 195, 1, c.txt2);
    return w;
}

TEST_F(MessageTest, TheBoxIsSizedPlacedAndAnswersALeftPressAloneOnAButton) {
    const Case cases[] = {
        // lines 100 and 80 px: x1 = 320 - 50 - 70, x2 = 50 + 390, d = 80
        {"two buttons, the second pressed on its last counted pixel",
         "Delete this object ?",
         "It holds 3 files",
         "Yes",
         "No",
         "Confirmation",
         200,
         440,
         {{256, "Yes"}, {340, "No"}},
         270,
         280,
         373,
         238,
         0},
        {"two buttons, the first pressed",
         "Delete this object ?",
         "It holds 3 files",
         "Yes",
         "No",
         "Confirmation",
         200,
         440,
         {{256, "Yes"}, {340, "No"}},
         270,
         280,
         256,
         220,
         1},
        // one line of 45 px: lt / 2 = 22; the empty second line is centred on 320
        {"one button",
         "Disk full",
         "",
         "OK",
         nullptr,
         "Message",
         228,
         412,
         {{300, "OK"}},
         298,
         320,
         305,
         225,
         1},
        // the second line is the wider, 55 px: d = 194 / 3 = 64
        {"the second line sets the width",
         "ab",
         "abcdefghijk",
         "Ok",
         "Cancel",
         "Confirmation",
         223,
         417,
         {{267, "Ok"}, {317, "Cancel"}},
         315,
         293,
         340,
         230,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        t0_ = pc::clock_ms();
        acfnt = nullptr;

        // Presses that must not answer: on the first button with the right, the middle and
        // the left and right buttons together; the left button away from the buttons and on
        // the first button's right edge column, which is not part of it.
        const Button& first = c.buttons.front();
        const int first_right =
            first.x + static_cast<int>(std::strlen(first.caption)) * shelltest::kBoldAdvancePx + 24;
        queue(10, pc::EventKind::MouseMove, first.x + 5, kButtonTop + 5);
        queue(20, pc::EventKind::ButtonDown, kRight);
        queue(40, pc::EventKind::ButtonUp, kRight);
        queue(60, pc::EventKind::ButtonDown, kMiddle);
        queue(80, pc::EventKind::ButtonUp, kMiddle);
        queue(100, pc::EventKind::ButtonDown, kLeft);
        queue(100, pc::EventKind::ButtonDown, kRight);
        queue(120, pc::EventKind::ButtonUp, kRight);
        queue(120, pc::EventKind::ButtonUp, kLeft);
        queue(140, pc::EventKind::MouseMove, c.x1 + 20, 200);
        const std::string open_png = (dir_ / "open.png").string();
        queue_snapshot(kSnapshotAtMs, open_png);
        queue(160, pc::EventKind::ButtonDown, kLeft);
        queue(180, pc::EventKind::ButtonUp, kLeft);
        queue(200, pc::EventKind::MouseMove, first_right, kButtonTop + 5);
        queue(210, pc::EventKind::ButtonDown, kLeft);
        queue(230, pc::EventKind::ButtonUp, kLeft);
        queue(300, pc::EventKind::MouseMove, c.press_x, c.press_y);
        queue(kAnswerAtMs, pc::EventKind::ButtonDown, kLeft);
        queue(kReleaseAtMs, pc::EventKind::ButtonUp, kLeft);

        EXPECT_EQ(missatge(c.txt1, c.txt2, c.op1, c.op2), c.answer);
        const uint64_t took_ms = pc::clock_ms() - t0_;
        EXPECT_GE(took_ms, kAnswerAtMs + kPressMs) << "answered by the last press, after it shows";
        EXPECT_LE(took_ms, kAnswerAtMs + kPressMs + 10);
        EXPECT_EQ(mb, 1) << "the release is not awaited";
        EXPECT_EQ(pc::events_pending(), 1u);
        EXPECT_EQ(acfnt, bold);
        EXPECT_TRUE(pc::mouse_visible());

        const Picture done = plane_copy();
        pc::Picture open;
        ASSERT_TRUE(pc::picture_read_png(open_png.c_str(), open));
        // A few pixels by hand: the outline's corners, the title bar's colour.
        EXPECT_EQ(at(done, c.x1, kBoxTop), 0);
        EXPECT_EQ(at(done, c.x2, kBoxBottom), 0);
        EXPECT_EQ(at(done, c.x1 - 1, kBoxTop), kBackground);
        EXPECT_EQ(at(done, c.x2 + 1, kBoxBottom), kBackground);
        EXPECT_EQ(at(open.pixels, c.x2 - 7, kBoxTop + 20), kOpenBar);
        EXPECT_EQ(at(done, c.x2 - 7, kBoxTop + 20), kDoneBar);

        // The whole screen, open and done.
        planetest::fill_plane(kBackground);
        WINDOW w = draw_box(c);
        EXPECT_TRUE(plane_is(open.pixels)) << "while open";
        winttl(&w, 0x78, nullptr);
        EXPECT_TRUE(plane_is(done)) << "after the answer";
        pc::delay(kReleaseAtMs);
    }
}

TEST_F(MessageTest, AOneButtonBoxIgnoresPressesUntilALeftOneOnItsButton) {
    t0_ = pc::clock_ms();
    // "Disk full" with OK: the button spans 300..334 x 220..238.
    queue(10, pc::EventKind::MouseMove, 310, 230);
    queue(20, pc::EventKind::ButtonDown, kRight);
    queue(500, pc::EventKind::ButtonUp, kRight);
    queue(600, pc::EventKind::MouseMove, 334, 230); // the edge column does not count
    queue(610, pc::EventKind::ButtonDown, kLeft);
    queue(700, pc::EventKind::MouseMove, 333, 238); // the last pixel that does, the left still down
    EXPECT_EQ(missatge("Disk full", "", "OK", nullptr), 1);
    const uint64_t took_ms = pc::clock_ms() - t0_;
    EXPECT_GE(took_ms, 700 + kPressMs);
    EXPECT_LE(took_ms, 700 + kPressMs + 10);
}

// Paints txt in the test's tiny font with its pen at (x, y).
void paint_tiny(Picture& pic, int x, int y, const char* txt, int c) {
    for (const char* s = txt; *s; ++s, x += shelltest::kTinyAdvancePx) {
        const int glyph = static_cast<unsigned char>(*s) - 32;
        for (int r = 0; r < kGlyphRows; ++r)
            for (int col = 0; col < 8; ++col)
                if (shelltest::tiny_row(glyph, r) & (0x80 >> col))
                    paint(pic, {{x + col, y + r, x + col, y + r, c}});
    }
}

// The sunken panel of the help line, one pixel deep, light grey.
void paint_panel(Picture& pic) {
    paint(pic, {{245, 463, 500, 463, 8},
                {245, 464, 245, 476, 8},
                {500, 464, 500, 476, 15},
                {245, 476, 500, 476, 15},
                {246, 464, 499, 475, 7}});
}

using HelpmsgTest = shelltest::ShellTest;

TEST_F(HelpmsgTest, HelpmsgPaintsThePanelAndTheTextInTiny) {
    const std::string long_text(70, 'w'); // 280 pixels from 250: past the panel's right edge
    struct Case {
        const char* name;
        const char* txt;
    };
    const Case cases[] = {
        {"a help text", "Opens the folder"},
        {"an empty text leaves an empty panel", ""},
        {"a long text is not cut at the panel", long_text.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        acfnt = nullptr;
        EXPECT_EQ(helpmsg(c.txt), 0);
        EXPECT_EQ(acfnt, bold);
        Picture want = picture();
        paint_panel(want);
        paint_tiny(want, 250, 465, c.txt, 0);
        EXPECT_TRUE(plane_is(want));
    }
}

TEST_F(HelpmsgTest, EachCallRepaintsThePanel) {
    helpmsg("Moves the window");
    helpmsg("");
    Picture want = picture();
    paint_panel(want);
    EXPECT_TRUE(plane_is(want));

    tiny = nullptr; // before start-up has loaded the small font: the panel alone
    helpmsg("Resize");
    EXPECT_TRUE(plane_is(want));
    EXPECT_EQ(acfnt, bold);
}

} // namespace
