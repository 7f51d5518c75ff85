// The desktop's repaint: the status bar with its panels, the maker's name and the desktop menu
// button; folder windows in list order with the active one moved to the top and drawn last in
// the configured colours, the others greyed; objects with their centred description lines,
// those that do not fit hidden behind "Etc..."; folders whose file is not a folder file skipped;
// windows and objects anywhere in the int16 range.
#include "shell/desktop.h"

#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/events.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using planetest::kBackground;
using planetest::Picture;
using planetest::plane_is;
using shelltest::make_node;
using shelltest::write_folder;

constexpr uint8_t kDeskColour = 3;
constexpr uint8_t kDesColour = 14;
constexpr uint8_t kWindowClr = 0x2E; // bar 2, title 14
constexpr uint8_t kActiveBar = 2, kActiveTitle = 14;
constexpr uint8_t kGreyBar = 7, kGreyTitle = 8;

uint8_t pixel(int x, int y) {
    return pc::video_plane()[y * planetest::kWidthPx + x];
}

Picture plane_copy() {
    const uint8_t* p = pc::video_plane();
    return Picture(p, p + planetest::kPlaneBytes);
}

// An icon of colour c on every third diagonal, transparent elsewhere.
void icon_image(uint8_t* dat, uint8_t c) {
    for (int r = 0; r < kIconSidePx; ++r)
        for (int k = 0; k < kIconSidePx; ++k)
            dat[r * kIconSidePx + k] = (r + k) % 3 == 0 ? c : kIconTransparent;
}

OBJECTE make_obj(int x, int y, const char* d1, const char* d2, uint8_t colour) {
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    icon_image(o.dat, colour);
    shell::field_set(o.des1, d1);
    shell::field_set(o.des2, d2);
    shell::field_set(o.pth, "C:\\PROG.EXE");
    return o;
}

class DesktopTest : public shelltest::DeskStateTest {
  protected:
    void SetUp() override {
        shelltest::DeskStateTest::SetUp();
        set_up_desk(kDeskColour, kDesColour, kWindowClr);
    }
};

// What a repaint must leave, drawn here with the toolkit's own routines in the documented
// places and colours.
void draw_status_bar(const char* title, const char* count) {
    bony(0, 460, 624, 479, 7, 0, 2);
    hline(0, 460, 639, 8);
    bony(5, 463, 200, 476, 7, 1, 1); // the panels of the folder loaded last
    acfnt = bold;
    text(10, 466, 1, title);
    bony(205, 463, 235, 476, 7, 1, 1);
    text(210, 466, 8, count);
    bony(245, 463, 500, 476, 7, 1, 1); // the empty help line
    text(515, 466, 8, "Kestrune*");
}

void draw_objects(int x1, int y1, const std::vector<OBJECTE>& objs) {
    for (const OBJECTE& o : objs) {
        icodrw(x1 + o.x, y1 + o.y, o.dat);
        acfnt = tiny;
        text(x1 + o.x + 16 - txtlen(o.des1) / 2, y1 + o.y + 35, kDesColour, o.des1);
        text(x1 + o.x + 16 - txtlen(o.des2) / 2, y1 + o.y + 45, kDesColour, o.des2);
        acfnt = bold;
    }
}

void draw_window(int x1, int y1, int x2, int y2, const char* title, bool is_active) {
    WINDOW w;
    winset(&w, x1, y1, x2, y2, is_active ? kWindowClr : 0x78, title);
    windrw(&w);
    GBUTTON g;
    gbtnset(&g, x2 - 25, y1 + 6, dwn, 0);
    gbtndrw(&g);
    gbtnset(&g, x2 - 40, y1 + 6, od, 0);
    gbtndrw(&g);
    box(x2 - 5, y2 - 5, x2 - 1, y2 - 1, is_active ? 12 : 8);
}

void draw_desk_button() {
    GBUTTON g;
    gbtnset(&g, 625, 462, ou, 0);
    gbtndrw(&g);
}

TEST_F(DesktopTest, TheActiveLowerWindowMovesToTheTopAndIsDrawnLastInItsColours) {
    const std::vector<OBJECTE> desk_objs = {make_obj(20, 40, "Disk", "Drive C:", 10)};
    const std::vector<OBJECTE> low_objs = {make_obj(30, 50, "Editor", "", 13),
                                           make_obj(110, 50, "Ab", "Longer line", 5)};
    const std::vector<OBJECTE> high_objs = {make_obj(40, 40, "Calc", "Sums", 9)};
    write_folder("MAIN.GRP", 0, 0, 639, 459, desk_objs);
    write_folder("GF1.GRP", 100, 100, 400, 300, low_objs);
    write_folder("GF2.GRP", 150, 150, 450, 350, high_objs);
    FOLDER low = make_node("Low one", "GF1.GRP");
    FOLDER high = make_node("High one", "GF2.GRP");
    link({&low, &high});
    ASSERT_EQ(loadfolder(&low), 0); // the lower window is the active one
    helpmsg("An old help text");
    const int16_t hides = pc::mouse_hide_count();

    EXPECT_EQ(drwdesktop(desk), 0);

    // The list: the active window is now the last node.
    EXPECT_EQ(desk->next, &high);
    EXPECT_EQ(high.bef, desk);
    EXPECT_EQ(high.next, &low);
    EXPECT_EQ(low.bef, &high);
    EXPECT_EQ(low.next, nullptr);
    EXPECT_EQ(grp, &low);
    EXPECT_EQ(active, &low);
    EXPECT_EQ(nobj, 2);
    EXPECT_EQ(low.x1, 100);
    EXPECT_EQ(pc::mouse_hide_count(), hides);
    // wa and g1/g2 describe the top window, g3 the desktop menu button.
    EXPECT_EQ(wa.x1, 100);
    EXPECT_EQ(wa.y2, 300);
    EXPECT_EQ(wa.clr, kWindowClr);
    EXPECT_EQ(g1.x, 375);
    EXPECT_EQ(g1.y, 106);
    EXPECT_EQ(g2.x, 360);
    EXPECT_EQ(g3.x, 625);
    EXPECT_EQ(g3.y, 462);
    EXPECT_EQ(std::memcmp(g3.dat, ou, kGlyphBytes), 0);
    EXPECT_EQ(acfnt, bold);

    // A few pixels by hand.
    EXPECT_EQ(pixel(0, 460), 8) << "the line over the status bar";
    EXPECT_EQ(pixel(639, 460), 8);
    EXPECT_EQ(pixel(2, 470), 7) << "the status bar's face";
    EXPECT_EQ(pixel(624, 470), 8) << "its dark right edge";
    EXPECT_EQ(pixel(630, 461), kBackground) << "right of the panel, above the button";
    EXPECT_EQ(pixel(629, 466), 0) << "the ou glyph, row 0 bit 7";
    EXPECT_EQ(pixel(630, 466), 7);
    EXPECT_EQ(pixel(632, 466), 0) << "row 0 bit 4";
    EXPECT_EQ(pixel(300, 10), kDeskColour);
    EXPECT_EQ(pixel(110, 115), kActiveBar) << "the active window's title bar, on top";
    EXPECT_EQ(pixel(405, 160), kGreyBar) << "the lower-drawn window's bar, greyed";
    EXPECT_EQ(pixel(396, 296), 12) << "the active resize corner";
    EXPECT_EQ(pixel(446, 346), 8) << "the inactive one";
    EXPECT_EQ(pixel(375 + 4, 106 + 4 + 4), 0) << "the close glyph's wide row";
    EXPECT_EQ(pixel(130 + 30, 150 + 30), 13) << "an icon pixel of the active window (r + k = 60)";
    EXPECT_EQ(pixel(130 + 31, 150 + 30), 7) << "transparent: the window's face";
    EXPECT_EQ(pixel(20, 40), 10) << "the desktop's icon";

    // The whole screen.
    const Picture got = plane_copy();
    planetest::fill_plane(kBackground);
    // The status bar first, as the repaint does, then the folders over it.
    draw_status_bar("Low one", "2");
    box(0, 0, 639, 459, kDeskColour);
    draw_desk_button();
    draw_objects(0, 0, desk_objs);
    draw_window(150, 150, 450, 350, "High one", false);
    draw_objects(150, 150, high_objs);
    draw_window(100, 100, 400, 300, "Low one", true);
    draw_objects(100, 100, low_objs);
    EXPECT_TRUE(plane_is(got));
}

TEST_F(DesktopTest, DescriptionLinesAreCentredUnderTheIcon) {
    // "Editor" in the 4-pixel test font is 24 wide: its pen 16 - 12 right of the icon's left.
    const std::vector<OBJECTE> objs = {make_obj(100, 100, "Editor", "Ab", 13)};
    write_folder("MAIN.GRP", 0, 0, 639, 459, objs);
    drwdesktop(desk);
    const Picture got = plane_copy();

    planetest::fill_plane(kDeskColour);
    acfnt = tiny;
    text(104, 135, kDesColour, "Editor");
    text(112, 145, kDesColour, "Ab");
    const Picture lines = plane_copy();
    for (int y = 132; y < 160; ++y)
        for (int x = 80; x < 160; ++x)
            ASSERT_EQ(got[y * 640 + x], lines[y * 640 + x]) << x << "," << y;
}

TEST_F(DesktopTest, AnObjectThatDoesNotFitIsHiddenBehindEtc) {
    struct Case {
        const char* name;
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {"x 583 fits a 639-wide desktop", 583, 40, true},
        {"x 584 does not", 584, 40, false},
        {"y 403 fits a 459-high desktop", 20, 403, true},
        {"y 404 does not", 20, 404, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planetest::fill_plane(kBackground);
        // Two hidden ones or one: "Etc..." is drawn once all the same.
        std::vector<OBJECTE> objs = {make_obj(c.x, c.y, "A", "B", 10)};
        if (!c.drawn) objs.push_back(make_obj(c.x, c.y, "C", "D", 10));
        write_folder("MAIN.GRP", 0, 0, 639, 459, objs);
        drwdesktop(desk);
        const Picture got = plane_copy();

        planetest::fill_plane(kBackground);
        draw_status_bar("DeskTop", c.drawn ? "1" : "2");
        box(0, 0, 639, 459, kDeskColour);
        draw_desk_button();
        if (c.drawn)
            draw_objects(0, 0, objs);
        else
            text(599, 444, 8, "Etc...");
        EXPECT_TRUE(plane_is(got));
    }
}

TEST_F(DesktopTest, EtcIsDrawnOncePerWindowAtItsLowerRightCorner) {
    // A 200 x 150 window: an object at x 145 or y 95 is hidden.
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 50, 60, 250, 210,
                 {make_obj(145, 40, "A", "", 10), make_obj(20, 95, "B", "", 10),
                  make_obj(20, 40, "C", "", 11)});
    FOLDER win = make_node("Win", "GF1.GRP");
    link({&win});
    active = desk;
    drwdesktop(desk);
    EXPECT_EQ(active, desk);
    const Picture got = plane_copy();

    planetest::fill_plane(kBackground);
    draw_status_bar("DeskTop", "0");
    box(0, 0, 639, 459, kDeskColour);
    draw_desk_button();
    draw_window(50, 60, 250, 210, "Win", false);
    draw_objects(50, 60, {make_obj(20, 40, "C", "", 11)});
    text(210, 195, 8, "Etc...");
    EXPECT_TRUE(plane_is(got));
}

TEST_F(DesktopTest, APartialRepaintDrawsTheStatusBarAndTheTopWindowOnly) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 100, 100, 300, 250, {make_obj(20, 40, "X", "", 10)});
    FOLDER win = make_node("Win", "GF1.GRP");
    link({&win});
    ASSERT_EQ(loadfolder(&win), 0);
    planetest::fill_plane(kBackground);
    drwdesktop(active);
    EXPECT_EQ(pixel(50, 50), kBackground) << "the desktop is left alone";
    EXPECT_EQ(pixel(630, 470), kBackground) << "and so is its menu button";
    EXPECT_EQ(pixel(110, 115), kActiveBar);
    EXPECT_EQ(pixel(296, 246), 12);
    EXPECT_EQ(pixel(0, 460), 8);
    EXPECT_EQ(active, &win);
}

TEST_F(DesktopTest, AFolderWhoseFileIsNotAFolderFileIsSkippedAndStaysInTheList) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 460, 260, 630, 440, {}, 0x00);
    write_folder("GF2.GRP", 20, 20, 170, 150, {make_obj(20, 40, "Y", "", 10)});
    FOLDER bad = make_node("Broken", "GF1.GRP");
    bad.x1 = 460, bad.y1 = 260, bad.x2 = 630, bad.y2 = 440;
    FOLDER good = make_node("Good", "GF2.GRP");
    link({&bad, &good});
    // The box "This is not a valid folder" / "Broken": its " Ok " spans 292..335 x 220..238.
    start_clock();
    queue_move(1, 300, 228);
    queue_button(2, 0, true);
    queue_button(400, 0, false);
    drwdesktop(desk);
    EXPECT_EQ(desk->next, &bad);
    EXPECT_EQ(bad.next, &good);
    EXPECT_EQ(grp, &good);
    EXPECT_EQ(active, desk);
    EXPECT_EQ(pixel(500, 300), kDeskColour) << "the broken folder is not drawn";
    EXPECT_EQ(pixel(620, 430), kDeskColour);
    EXPECT_EQ(pixel(30, 35), kGreyBar) << "the folder after it is";
    EXPECT_EQ(pixel(40, 60), 10);
}

TEST_F(DesktopTest, WithNoWindowTheDesktopStaysActive) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {make_obj(20, 40, "Disk", "", 10)});
    drwdesktop(desk);
    EXPECT_EQ(active, desk);
    EXPECT_EQ(grp, desk);
    EXPECT_EQ(nobj, 1);
    EXPECT_EQ(pixel(20, 40), 10);
    EXPECT_EQ(pixel(300, 300), kDeskColour);
}

TEST_F(DesktopTest, ActiveAndInactiveTitlesUseTheirOwnColours) {
    write_folder("MAIN.GRP", 0, 0, 639, 459, {});
    write_folder("GF1.GRP", 10, 10, 300, 200, {});
    write_folder("GF2.GRP", 320, 10, 620, 200, {});
    FOLDER a = make_node("MMMM", "GF1.GRP");
    FOLDER b = make_node("MMMM", "GF2.GRP");
    link({&a, &b});
    ASSERT_EQ(loadfolder(&b), 0);
    drwdesktop(desk);
    // The title's pen is 30 right and 10 below the corner; every glyph row of the bold test
    // font is inked somewhere in its first 4 columns: count the title colours.
    int active_ink = 0, grey_ink = 0;
    for (int y = 20; y < 28; ++y)
        for (int x = 40; x < 60; ++x) grey_ink += pixel(x, y) == kGreyTitle;
    for (int y = 20; y < 28; ++y)
        for (int x = 350; x < 370; ++x) active_ink += pixel(x, y) == kActiveTitle;
    EXPECT_GT(grey_ink, 0);
    EXPECT_GT(active_ink, 0);
    EXPECT_EQ(pixel(296, 196), 8);
    EXPECT_EQ(pixel(616, 196), 12);
}

TEST_F(DesktopTest, AnyRectangleAndAnyObjectPlaceRepaintsAndHitTestsWithinTheScreen) {
    // Windows and objects from files may lie anywhere: the repaint ends, the hit test answers
    // one of its codes for any pointer position, and the press animation ends.
    const int16_t kMin = -32768, kMax = 32767;
    const int16_t rects[][4] = {
        {kMin, kMin, kMax, kMax}, {kMax, kMax, kMin, kMin}, {kMax, 0, kMin, 459},
        {600, 400, 610, 405},     {-50, -50, 10, 10},
    };
    write_folder("MAIN.GRP", kMin, kMin, kMax, kMax,
                 {make_obj(kMax, kMax, "A", "B", 10), make_obj(kMin, kMin, "C", "D", 11)});
    std::vector<FOLDER> nodes(std::size(rects));
    std::vector<FOLDER*> order;
    for (size_t i = 0; i < std::size(rects); ++i) {
        const std::string file = "GF" + std::to_string(i) + ".GRP";
        const int16_t* r = rects[i];
        write_folder(file.c_str(), r[0], r[1], r[2], r[3],
                     {make_obj(kMax, kMin, "E", "F", 12), make_obj(kMin, kMax, "G", "H", 13),
                      make_obj(-20, -20, "I", "J", 14)});
        nodes[i] = make_node("W", file.c_str());
        order.push_back(&nodes[i]);
    }
    link(order);
    for (FOLDER* act : order) {
        SCOPED_TRACE(act->file);
        active = act;
        EXPECT_EQ(drwdesktop(desk), 0);
        EXPECT_EQ(grp, act);
        EXPECT_EQ(nobj, 3);
        for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {320, 470}, {630, 470}}) {
            mouse_pos(x, y);
            mouse();
            const int16_t hit = overwhat();
            EXPECT_TRUE(hit >= kHitFolderMenu && hit <= nobj) << hit;
        }
        // The press animation of each object, wherever it lies; the launch question that
        // follows it is answered "Cancel".
        const shelltest::BoxAnswer cancel{"Launch this object ?", "E F", kOk, "Cancel", 2};
        const auto [cx, cy] = shelltest::box_button(cancel);
        for (int16_t i = 0; i < nobj; ++i) {
            start_clock();
            queue_click(300, cx, cy);
            EXPECT_EQ(execobj(i, 1), 0);
            EXPECT_EQ(pc::events_pending(), 0u);
        }
    }
}

} // namespace
