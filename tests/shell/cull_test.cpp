// The repaint that leaves out what later windows paint over gives, for every layout, the screen
// byte for byte, the rows marked, the records and the files that drawing every folder whole
// gives: a table of layouts (cascades, equal rectangles, windows off the screen and over the
// status bar, tiny and inverted ones, more windows than the repaint holds back, files that are
// no folder files or are missing) and a seeded generator of many more, each repainted both ways
// from the same files and state.
#include "pc/board.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "tests/shell/box_answer.h"
#include "tests/shell/desk_fixture.h"
#include "toolkit/font.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using shelltest::make_node;
using shelltest::write_folder;

// What a folder file holds: a good one, one whose magic byte is wrong, or none at all.
enum class Kind { Good, NotAFolder, Missing };

struct Win {
    int x1, y1, x2, y2;
    std::vector<OBJECTE> objs;
    std::string title;
    Kind kind = Kind::Good;
};

struct Layout {
    int x1 = 0, y1 = 0, x2 = 639, y2 = 459; // the desktop's rectangle in MAIN.GRP
    std::vector<OBJECTE> desk_objs;
    std::vector<Win> wins;
    int active = 0;           // -1 none, 0 the desktop, i + 1 window i
    int sel = -1;             // the keys' selection, in the active folder
    bool from_active = false; // drwdesktop(active) rather than drwdesktop(desk)
    bool wide_fonts = false;  // glyphs inked over all eight columns, dropping, of any advance
};

// Everything a repaint leaves that the user or the shell can see.
struct Outcome {
    std::vector<uint8_t> plane;
    std::array<uint32_t, pc::kDirtyRowWords> rows{};
    uint8_t gc_mode = 0, gc_mask = 0;
    int16_t hides = 0;
    std::vector<std::string> order; // the list, by file
    std::vector<std::array<int16_t, 4>> rects;
    std::string active_file;
    int16_t nobj = 0;
    std::vector<uint8_t> objects; // obj[0..nobj)
    WINDOW wa{};
    GBUTTON g1{}, g2{}, g3{};
    bool bold_active = false;
    std::vector<std::string> files;
};

std::string bytes_of(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

OBJECTE object(std::mt19937& rng, int x, int y) {
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    const int colour = static_cast<int>(rng() % 16);
    const int step = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < kObjImageBytes; ++i)
        o.dat[i] = i % step == 0 ? kIconTransparent : static_cast<uint8_t>((colour + i / 97) % 16);
    const auto line = [&](char* field) {
        const int n = static_cast<int>(rng() % kObjDesBytes); // up to 14 characters
        for (int k = 0; k < n; ++k) field[k] = static_cast<char>(32 + rng() % 150);
        field[n] = 0;
    };
    line(o.des1);
    line(o.des2);
    shell::field_set(o.pth, "C:\\PROG.EXE");
    return o;
}

// Objects on the grid a user's folder has, or anywhere around and in the window, some of them
// too far right or down to fit.
std::vector<OBJECTE> objects(std::mt19937& rng, int w, int h) {
    std::vector<OBJECTE> objs;
    const int n = static_cast<int>(rng() % (kMaxObjects + 1));
    const bool grid = rng() % 2 == 0;
    for (int i = 0; i < n; ++i) {
        if (grid)
            objs.push_back(object(rng, 10 + (i % 5) * 80, 30 + (i / 5) * 60));
        else
            objs.push_back(object(rng, static_cast<int>(rng() % (w + 120)) - 60,
                                  static_cast<int>(rng() % (h + 120)) - 60));
    }
    return objs;
}

// A window's rectangle: a cascade step, anywhere on the screen, partly off it, over the status
// bar, tiny, inverted, or the one before it again.
std::array<int, 4> rectangle(std::mt19937& rng, int i, const std::vector<Win>& before) {
    const auto r = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
    switch (rng() % 8) {
    case 0:
    case 1: return {10 + 20 * i, 10 + 20 * i, 430 + 20 * i, 310 + 20 * i};
    case 2: {
        const int x = r(0, 600), y = r(0, 440);
        return {x, y, x + r(40, 400), y + r(40, 300)};
    }
    case 3: {
        const int x = r(-300, 700), y = r(-300, 500);
        return {x, y, x + r(40, 700), y + r(40, 500)};
    }
    case 4: {
        const int x = r(0, 500);
        return {x, r(300, 440), x + r(100, 300), r(462, 479)};
    }
    case 5: {
        const int x = r(0, 620), y = r(0, 460);
        return {x, y, x + r(0, 39), y + r(0, 39)};
    }
    case 6:
        if (!before.empty()) {
            const Win& b = before[rng() % before.size()];
            return {b.x1, b.y1, b.x2, b.y2};
        }
        return {100, 100, 400, 300};
    default: return {r(0, 639), r(0, 479), r(-100, 300), r(-100, 300)};
    }
}

Layout generated(uint32_t seed) {
    std::mt19937 rng(seed);
    Layout l;
    if (rng() % 6 == 0) {
        l.x1 = static_cast<int>(rng() % 100) - 50;
        l.y1 = static_cast<int>(rng() % 100) - 50;
        l.x2 = 500 + static_cast<int>(rng() % 300);
        l.y2 = 350 + static_cast<int>(rng() % 200);
    }
    l.desk_objs = objects(rng, 639, 459);
    const int n = rng() % 10 == 0 ? 17 + static_cast<int>(rng() % 4) : static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i) {
        Win w;
        const auto r = rectangle(rng, i, l.wins);
        w.x1 = r[0], w.y1 = r[1], w.x2 = r[2], w.y2 = r[3];
        w.objs = objects(rng, w.x2 - w.x1, w.y2 - w.y1);
        w.title = std::string(static_cast<size_t>(rng() % 30), static_cast<char>('A' + rng() % 26));
        const uint32_t k = rng() % 12;
        w.kind = k == 0 ? Kind::NotAFolder : k == 1 ? Kind::Missing : Kind::Good;
        l.wins.push_back(w);
    }
    l.active = rng() % 5 == 0 ? -1 : static_cast<int>(rng() % (n + 1));
    l.sel = static_cast<int>(rng() % 6) - 1;
    l.from_active = rng() % 8 == 0;
    l.wide_fonts = rng() % 3 == 0;
    return l;
}

std::string file_of(size_t i) {
    return "GF" + std::to_string(i) + ".GRP";
}

class CullTest : public shelltest::DeskStateTest {
  protected:
    void SetUp() override {
        shelltest::DeskStateTest::SetUp();
        set_up_desk(3, 14, 0x2E);
        std::memcpy(normal_bold_, bold, kFontBytes);
        std::memcpy(normal_tiny_, tiny_, kFontBytes);
    }
    void TearDown() override {
        desktop_cull = true;
        shelltest::DeskStateTest::TearDown();
    }

    // Glyph rows inked up to all eight columns and metrics of every advance and drop.
    void fonts(bool wide) {
        std::memcpy(bold, normal_bold_, kFontBytes);
        std::memcpy(tiny_, normal_tiny_, kFontBytes);
        if (!wide) return;
        for (int g = 0; g < kFontGlyphs; ++g) {
            for (int r = 0; r < kGlyphRows; ++r) {
                bold[g * kGlyphRows + r] = static_cast<uint8_t>((g * 7 + r * 13) | 0x81);
                tiny_[g * kGlyphRows + r] = static_cast<uint8_t>((g * 11 + r * 5) | 0x01);
            }
            bold[kFontMetricsOffset + g] = static_cast<uint8_t>((g % 16) << 4 | (g * 3) % 16);
            tiny_[kFontMetricsOffset + g] = static_cast<uint8_t>(((g * 5) % 16) << 4 | (g % 9));
        }
    }

    // Lays out the files and the shell's state for l, repaints, and takes what it left.
    Outcome run(const Layout& l, bool cull) {
        fonts(l.wide_fonts);
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
        write_folder("MAIN.GRP", l.x1, l.y1, l.x2, l.y2, l.desk_objs);
        nodes_.assign(l.wins.size(), FOLDER{});
        std::vector<FOLDER*> order;
        for (size_t i = 0; i < l.wins.size(); ++i) {
            const Win& w = l.wins[i];
            if (w.kind != Kind::Missing)
                write_folder(file_of(i).c_str(), w.x1, w.y1, w.x2, w.y2, w.objs,
                             w.kind == Kind::Good ? kFolderMagic : 0x00);
            nodes_[i] = make_node(w.title.c_str(), file_of(i).c_str());
            // A node's rectangle is whatever it was: the repaint goes by the file's.
            nodes_[i].x1 = static_cast<int16_t>(i * 7);
            nodes_[i].x2 = static_cast<int16_t>(i * 7 + 50);
            order.push_back(&nodes_[i]);
        }
        desk_ = make_node("DeskTop", "MAIN.GRP");
        desk = grp = &desk_;
        link(order);
        objs_.fill(OBJECTE{});
        nobj = 0;
        active = l.active < 0 ? nullptr : l.active == 0 ? desk : &nodes_[l.active - 1];
        selfol = active;
        sel = static_cast<int16_t>(l.sel);
        acfnt = bold;
        planetest::fill_plane(planetest::kBackground);
        for (auto& w : pc::board().video.dirty_rows) w.store(0);

        // Each box for a file that is not a folder file is answered in turn: the windows from
        // the one repainted first, then the remembered folder read again.
        start_clock();
        int boxes = 0;
        const FOLDER* const from = l.from_active && active != nullptr ? active : desk;
        const auto answer = [&](const FOLDER* f) {
            if (f == desk) return;
            const size_t i = static_cast<size_t>(f - nodes_.data());
            if (l.wins[i].kind != Kind::NotAFolder) return;
            char title[kFolderTitleBytes];
            shell::field_set(title, f->txt);
            const auto [x, y] = shelltest::box_button(
                shelltest::BoxAnswer{"This is not a valid folder", title, kOk, nullptr, 1});
            queue_click(static_cast<uint64_t>(300 + 600 * boxes++), x, y);
        };
        std::vector<const FOLDER*> drawn;
        bool past = false;
        // The list as the repaint will walk it: the active folder moved to the top first.
        for (const FOLDER* f = desk; f; f = f->next)
            if (f != active || f == desk) drawn.push_back(f);
        if (active != nullptr && active != desk) drawn.push_back(active);
        for (const FOLDER* f : drawn) {
            past = past || f == from;
            if (past) answer(f);
        }
        if (active != nullptr) answer(active);
        acfnt = bold;

        desktop_cull = cull;
        drwdesktop(const_cast<FOLDER*>(from));
        desktop_cull = true;

        Outcome o;
        const uint8_t* p = pc::video_plane();
        o.plane.assign(p, p + planetest::kPlaneBytes);
        for (int i = 0; i < pc::kDirtyRowWords; ++i) o.rows[i] = pc::board().video.dirty_rows[i];
        o.gc_mode = pc::board().video.gc_write_mode;
        o.gc_mask = pc::board().video.gc_bit_mask;
        o.hides = pc::mouse_hide_count();
        for (const FOLDER* f = desk; f; f = f->next) {
            o.order.push_back(f->file);
            o.rects.push_back({f->x1, f->y1, f->x2, f->y2});
        }
        o.active_file = active != nullptr ? active->file : "";
        o.nobj = nobj;
        o.objects.assign(reinterpret_cast<const uint8_t*>(obj),
                         reinterpret_cast<const uint8_t*>(obj) + nobj * kObjecteBytes);
        o.wa = wa;
        o.g1 = g1;
        o.g2 = g2;
        o.g3 = g3;
        o.bold_active = acfnt == bold;
        for (size_t i = 0; i < l.wins.size(); ++i)
            o.files.push_back(std::filesystem::exists(file_of(i)) ? shelltest::host_file(file_of(i))
                                                                  : "");
        EXPECT_EQ(pc::events_pending(), 0u) << "every box came and was answered";
        return o;
    }

    // Repaints l both ways and compares everything they left.
    void same_both_ways(const Layout& l) {
        const Outcome plain = run(l, false);
        const Outcome culled = run(l, true);
        size_t first = 0;
        while (first < plain.plane.size() && plain.plane[first] == culled.plane[first]) ++first;
        EXPECT_EQ(first, plain.plane.size())
            << "first differing pixel at " << first % 640 << "," << first / 640 << ": "
            << int{plain.plane[first]} << " drawn whole, " << int{culled.plane[first]} << " culled";
        EXPECT_EQ(plain.rows, culled.rows);
        EXPECT_EQ(plain.gc_mode, culled.gc_mode);
        EXPECT_EQ(plain.gc_mask, culled.gc_mask);
        EXPECT_EQ(plain.hides, culled.hides);
        EXPECT_EQ(plain.order, culled.order);
        EXPECT_EQ(plain.rects, culled.rects);
        EXPECT_EQ(plain.active_file, culled.active_file);
        EXPECT_EQ(plain.nobj, culled.nobj);
        EXPECT_EQ(plain.objects, culled.objects);
        EXPECT_EQ(bytes_of(&plain.wa, sizeof plain.wa), bytes_of(&culled.wa, sizeof culled.wa));
        EXPECT_EQ(bytes_of(&plain.g1, sizeof plain.g1), bytes_of(&culled.g1, sizeof culled.g1));
        EXPECT_EQ(bytes_of(&plain.g2, sizeof plain.g2), bytes_of(&culled.g2, sizeof culled.g2));
        EXPECT_EQ(bytes_of(&plain.g3, sizeof plain.g3), bytes_of(&culled.g3, sizeof culled.g3));
        EXPECT_EQ(plain.bold_active, culled.bold_active);
        EXPECT_EQ(plain.files, culled.files);
        reading_again_changes_nothing(l, culled);
    }

    // The repaint leaves the folder active before it, when that is a folder file, as reading its
    // file once more would: the screen (its panels), the objects and their count.
    void reading_again_changes_nothing(const Layout& l, const Outcome& o) {
        if (l.active < 0) return;
        if (l.active > 0 && l.wins[static_cast<size_t>(l.active - 1)].kind == Kind::NotAFolder)
            return;
        FOLDER* const was = l.active == 0 ? desk : &nodes_[static_cast<size_t>(l.active - 1)];
        ASSERT_EQ(active, was);
        ASSERT_EQ(loadfolder(active), 0);
        EXPECT_EQ(active, was);
        const uint8_t* p = pc::video_plane();
        EXPECT_TRUE(std::equal(o.plane.begin(), o.plane.end(), p)) << "the panels as they were";
        EXPECT_EQ(nobj, o.nobj);
        EXPECT_TRUE(
            std::equal(o.objects.begin(), o.objects.end(), reinterpret_cast<const uint8_t*>(obj)));
    }

    std::vector<FOLDER> nodes_;
    uint8_t normal_bold_[kFontBytes];
    uint8_t normal_tiny_[kFontBytes];
};

// Windows of a cascade of n, each with a grid of 25 objects.
std::vector<Win> cascade(int n, int dx, int dy) {
    std::mt19937 rng(static_cast<uint32_t>(n * 31 + dx));
    std::vector<Win> wins;
    for (int i = 0; i < n; ++i) {
        Win w{10 + dx * i, 10 + dy * i, 430 + dx * i, 310 + dy * i, {}, "Folder"};
        for (int k = 0; k < kMaxObjects; ++k)
            w.objs.push_back(object(rng, 10 + (k % 5) * 80, 10 + (k / 5) * 60));
        wins.push_back(w);
    }
    return wins;
}

TEST_F(CullTest, EveryLayoutOfTheTableRepaintsTheSameAsDrawingEveryFolderWhole) {
    std::mt19937 rng(7);
    const auto with = [](std::vector<Win> wins, int active, int sel = -1) {
        Layout l;
        l.wins = std::move(wins);
        l.active = active;
        l.sel = sel;
        return l;
    };
    struct Case {
        const char* name;
        Layout l;
    };
    std::vector<Case> cases = {
        {"the desktop alone", with({}, 0)},
        {"a single window", with(cascade(1, 20, 20), 1)},
        {"a cascade of 8, the top one active", with(cascade(8, 20, 20), 8)},
        {"a cascade of 8, a lower one active and its selection framed",
         with(cascade(8, 20, 20), 3, 0)},
        {"more windows than are held back", with(cascade(20, 8, 6), 20)},
        {"windows of equal rectangles", with(cascade(4, 0, 0), 2)},
        {"no folder active", with(cascade(3, 30, 10), -1)},
    };
    {
        Layout l = with(cascade(5, 20, 20), 5);
        l.wins[1].kind = Kind::NotAFolder; // its box comes between the windows below and above
        l.wins[3].kind = Kind::Missing;
        cases.push_back({"a file that is no folder file and a missing one", l});
    }
    {
        Layout l = with(cascade(3, 25, 25), 2);
        l.wins.push_back({-200, -100, 300, 200, {}, "Off the top left"});
        l.wins.push_back({500, 380, 900, 479, {}, "Over the status bar"});
        l.wins.push_back({60, 400, 260, 479, {object(rng, 10, 10)}, "Over the count panel"});
        l.wins.push_back({300, 300, 302, 303, {}, "Tiny"});
        l.wins.push_back({400, 400, 100, 100, {}, "Inverted"});
        cases.push_back({"windows off the screen, over the panels, tiny and inverted", l});
    }
    {
        // The box comes over the windows held below it; the window above it lies elsewhere.
        Layout l = with(cascade(4, 20, 20), 6);
        l.wins.push_back({0, 0, 100, 80, {}, "Broken", Kind::NotAFolder});
        l.wins.push_back({460, 330, 630, 450, {object(rng, 10, 10)}, "Above"});
        cases.push_back({"a box over the windows held below it", l});
    }
    {
        // The panels of the loads after a window over them come over it, and no folder is
        // read again at the end to paint them over once more.
        Layout l = with({}, -1);
        l.wins.push_back({0, 380, 300, 479, {object(rng, 10, 10)}, "Low"});
        l.wins.push_back({300, 20, 600, 200, {}, "High"});
        l.wins.push_back({320, 40, 620, 220, {}, "Higher"});
        cases.push_back({"the panels over a window, no folder active", l});
        l.active = 3;
        l.wins[2].kind = Kind::NotAFolder;
        cases.push_back({"the panels over a window, the active folder no folder file", l});
    }
    {
        // Nothing of a plain window passes its bottom edge but the lines of its lowest objects
        // in a font that drops: here over the count panel, which the next load paints.
        Layout l = with({}, -1);
        l.wide_fonts = true;
        OBJECTE low = object(rng, 40, 160 - 56);
        shell::field_set(low.des2, "####"); // the glyph that drops 15 rows
        l.wins.push_back({150, 300, 350, 460, {low}, "Low"});
        l.wins.push_back({400, 20, 600, 200, {}, "Elsewhere"});
        cases.push_back({"lines that drop below their window over the count panel", l});
    }
    {
        Layout l = with(cascade(6, 15, 15), 6);
        l.wide_fonts = true;
        l.desk_objs = {object(rng, 20, 400), object(rng, 200, 403), object(rng, 584, 40)};
        cases.push_back({"fonts that drop and ink all their columns, desktop objects low down", l});
    }
    {
        Layout l = with(cascade(4, 40, 30), 4);
        l.from_active = true;
        cases.push_back({"a repaint of the top window alone", l});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        same_both_ways(c.l);
    }
}

TEST_F(CullTest, ManyGeneratedLayoutsRepaintTheSameAsDrawingEveryFolderWhole) {
    constexpr uint32_t kLayouts = 300;
    for (uint32_t seed = 1; seed <= kLayouts; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        same_both_ways(generated(seed));
        if (HasFailure()) break; // the first layout that differs is the one to look at
    }
}

} // namespace
