// The DOS window end to end: what boxterm.vps (replayed by vpc, the test
// modules.script.boxterm) left behind. Pixels are read at known points of the snapshots: the
// grid's cells (x 100 + 6 col, y 100 + 9 row), the window's title bar, the status line, the
// desktop behind.
#include "shell/history.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

constexpr int kX0 = 100, kY0 = 100, kCellW = 6, kCellH = 9;
constexpr uint8_t kGridBack = 1, kGridText = 15, kTitleBar = 1, kDesk = 3, kStatusInk = 1;
constexpr int kTitleX = 300, kTitleY = 80; // the window's title bar
constexpr int kDeskX = 320, kDeskY = 400;  // the desktop, below the window and its status
constexpr Rect kStatusArea{120, 336, 470, 344};

// Text-colour pixels in a cell of the grid.
int ink(const pc::Picture& p, int col, int row) {
    int n = 0;
    for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x)
            n += at(p, kX0 + col * kCellW + x, kY0 + row * kCellH + y) == kGridText;
    return n;
}

// Cells with ink in a row, from column 0 to the last one inked.
int inked_cells(const pc::Picture& p, int row) {
    int last = -1;
    for (int c = 0; c < 80; ++c)
        if (ink(p, c, row) > 0) last = c;
    return last + 1;
}

int count(const pc::Picture& p, const Rect& r, uint8_t c) {
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) n += at(p, x, y) == c;
    return n;
}

TEST(BoxtermScript, AProgramsLinesStayInTheWindowUntilItsX) {
    const pc::Picture hello = kRun.snap("hello");
    EXPECT_EQ(at(hello, kTitleX, kTitleY), kTitleBar);
    EXPECT_EQ(at(hello, kX0 + 200, kY0 + 150), kGridBack);
    // "Hello from the Volpane PC!" on row 0, "argument 1: in a window" on row 1.
    EXPECT_EQ(inked_cells(hello, 0), 26);
    EXPECT_EQ(inked_cells(hello, 1), 23);
    EXPECT_EQ(inked_cells(hello, 2), 0);
    EXPECT_GT(count(hello, kStatusArea, kStatusInk), 100);
    // A right click on the X leaves the window; the left one closes it.
    EXPECT_EQ(at(kRun.snap("hello_right"), kTitleX, kTitleY), kTitleBar);
    const pc::Picture closed = kRun.snap("hello_closed");
    EXPECT_NE(at(closed, kTitleX, kTitleY), kTitleBar);
    EXPECT_EQ(at(closed, kDeskX, kDeskY), kDesk);
}

TEST(BoxtermScript, ThePromptTakesDirTypedIntoTheWindow) {
    // The prompt alone on row 0 (an object's program gets no banner), then dir's listing.
    const pc::Picture prompt = kRun.snap("prompt");
    EXPECT_GT(inked_cells(prompt, 0), 3);
    EXPECT_EQ(inked_cells(prompt, 1), 0);
    const pc::Picture dir = kRun.snap("dir");
    int rows = 0;
    for (int r = 0; r < 25; ++r) rows += inked_cells(dir, r) > 0;
    EXPECT_GT(rows, 10);
    // The copy: the window's text, a line a row, one row a line (no doubled line ends).
    const std::string clip = read_all(kRun.work / "snaps" / "clipboard.txt");
    EXPECT_EQ(clip.rfind("C:\\>dir\n", 0), 0u) << clip;
    EXPECT_NE(clip.find(" Directory of C:\\\n\n"), std::string::npos) << clip;
    EXPECT_NE(clip.find("\nFIX          <DIR>"), std::string::npos) << clip;
    EXPECT_NE(clip.find("file(s)"), std::string::npos) << clip;
    EXPECT_EQ(clip.find("\n\n\n"), std::string::npos) << clip;
    EXPECT_EQ(clip.substr(clip.size() - 5), "C:\\>\n") << clip;
    // exit ends the interpreter: the window waits for its X.
    EXPECT_EQ(at(kRun.snap("prompt_ended"), kTitleX, kTitleY), kTitleBar);
}

TEST(BoxtermScript, WholeScreenProgramsGiveUpAndTheDesktopComesBack) {
    const pc::Picture full = kRun.snap("fullscr"); // the text screen: 80x25 cells of 8x16
    EXPECT_EQ(full.width_px, 640);
    EXPECT_EQ(full.height_px, 400);
    EXPECT_EQ(kRun.snap("less").height_px, 400);
    for (const char* back : {"less_back", "fullscr_back", "edit_back"}) {
        const pc::Picture p = kRun.snap(back);
        EXPECT_NE(at(p, kTitleX, kTitleY), kTitleBar) << back;
        EXPECT_EQ(at(p, kDeskX, kDeskY), kDesk) << back;
    }
    EXPECT_EQ(
        read_all(
            on_drive(kRun.drive() / "FIX", "NOTE.TXT").value_or(kRun.drive() / "FIX" / "NOTE.TXT")),
        "typed in the editor first line\r\n");
}

TEST(BoxtermScript, AnEndlessProgramScrollsAndEndsWithTheWindow) {
    const pc::Picture endless = kRun.snap("endless");
    for (int r = 0; r < 24; ++r) EXPECT_GT(inked_cells(endless, r), 30) << r;
    const pc::Picture closed = kRun.snap("endless_closed");
    EXPECT_NE(at(closed, kTitleX, kTitleY), kTitleBar);
    EXPECT_EQ(at(closed, kDeskX, kDeskY), kDesk);
}

TEST(BoxtermScript, TheCursorLineFollowsThePrompt) {
    // "C:\\>" and the cursor after it: a 7-pixel line on row 7 of cell (4, 0).
    const pc::Picture prompt = kRun.snap("prompt");
    for (int x = 0; x < 7; ++x) EXPECT_EQ(at(prompt, kX0 + 4 * kCellW + x, kY0 + 7), kGridText);
    EXPECT_EQ(at(prompt, kX0 + 4 * kCellW, kY0 + 6), kGridBack);
    EXPECT_EQ(at(prompt, kX0 + 4 * kCellW, kY0 + 8), kGridBack);
}

TEST(BoxtermScript, ColoursAreTheCellsOwn) {
    // The chart: row 1 + bg, columns 3 fg .. 3 fg + 1 hold "BF" in text colour fg on bg.
    const pc::Picture p = kRun.snap("colours");
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const int x = kX0 + 3 * fg * kCellW, y = kY0 + (1 + bg) * kCellH;
            EXPECT_EQ(at(p, x, y + kCellH - 1), bg) << bg << " " << fg; // a cell's last row
            int ink = 0;
            for (int dy = 0; dy < 8; ++dy)
                for (int dx = 0; dx < 2 * kCellW; ++dx) ink += at(p, x + dx, y + dy) == fg;
            if (fg != bg) {
                EXPECT_GT(ink, 4) << bg << " " << fg;
            }
        }
    }
}

TEST(BoxtermScript, ProgramsEndedBySignalsAreSaidOnTheStatusLine) {
    const pc::Picture sleepy = kRun.snap("sleepy");
    const pc::Picture signal = kRun.snap("signal");
    const pc::Picture hello = kRun.snap("hello");
    // Each says something else than the plain "Fes click a la X per tancar la finestra".
    EXPECT_NE(count(sleepy, kStatusArea, kStatusInk), count(hello, kStatusArea, kStatusInk));
    EXPECT_NE(count(signal, kStatusArea, kStatusInk), count(hello, kStatusArea, kStatusInk));
    EXPECT_NE(count(signal, kStatusArea, kStatusInk), count(sleepy, kStatusArea, kStatusInk));
    EXPECT_EQ(inked_cells(sleepy, 0), 8);  // "sleeping"
    EXPECT_EQ(inked_cells(signal, 0), 18); // "about to be killed"
}

// The run history the shell kept of the window runs: each run's end as the window noted it on
// the board (its program's exit code or signal, not the window's own code) and the screen the
// window left.
const RUNENTRY* run_of(const RUNS& r, int16_t pos) {
    for (int16_t i = 0; i < r.n; ++i)
        if (r.e[i].pos == pos && std::strcmp(r.e[i].folder, "MAIN.GRP") == 0) return &r.e[i];
    return nullptr;
}

std::string screen_text(const RUNENTRY& e) {
    std::string t;
    for (size_t i = 0; i < sizeof e.screen; i += 2) t += static_cast<char>(e.screen[i]);
    return t;
}

TEST(BoxtermScript, TheHistoryKeepsEachWindowRunsEndAndScreen) {
    const std::string file = read_all(kRun.volpane_file("HISTORY.DAT"));
    static RUNS runs;
    ASSERT_EQ(history_parse(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &runs), 0);
    struct Case {
        int16_t pos;
        const char* what;
        int16_t code;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Hello", 0, "Hello"},
        {5, "Sleepy, Ctrl+C", 0x0100, "sleeping"},
        {6, "Signal, SIGUSR1", 0x0200 | 10, "about to be killed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RUNENTRY* e = run_of(runs, c.pos);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, kRunWindow);
        EXPECT_EQ(e->state, kRunEnded);
        EXPECT_EQ(e->code, c.code);
        ASSERT_EQ(e->has_screen, 1);
        EXPECT_NE(screen_text(*e).find(c.shown), std::string::npos) << screen_text(*e);
    }
    // The whole-screen program gave up: its screen is the text screen it ended on.
    const RUNENTRY* full = run_of(runs, 2);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->state, kRunEnded);
    EXPECT_EQ(full->has_screen, 1);
}

} // namespace
