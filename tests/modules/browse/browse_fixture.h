// What the file chooser's tests share: a shell as start-up leaves it with its routine table
// written, the module copied in as BROWSE.VLM, the small font file, a work tree on C: whose
// names cover every mark, A: a floppy with a disk and B: one without, presses queued on the
// board's clock, and the list's lines read back from the board's plane.
#pragma once

#include "pc/drives.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/module.h"
#include "shell/taula.h"
#include "tests/shell/launch_fixture.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace browsetest {

namespace fs = std::filesystem;

// The window at its default corner, and points on its parts.
constexpr int kX0 = 200, kY0 = 50;
constexpr int kListX = kX0 + 25, kListY = kY0 + 80;
constexpr int kRowPx = 10;
constexpr int kCloseX = kX0 + 275 + 6, kCloseY = kY0 + 6 + 6;
constexpr int kBoxX = kX0 + 40, kBoxY = kY0 + 58;
constexpr int kCheckX = kX0 + 25 + 6, kCheckY = kY0 + 250 - 30 + 6;
constexpr int kYesX = kX0 + 50 + 10, kYesY = kY0 + 120 + 9;
constexpr int kNoX = kX0 + 140 + 10, kNoY = kY0 + 120 + 9;
// The list's colours: blue on white.
constexpr uint8_t kInk = 1, kPaper = 15;

constexpr uint64_t kStartMs = 500;
constexpr uint64_t kClickStepMs = 600;
constexpr uint64_t kKeyStepMs = 20;

inline uint8_t at(int x, int y) {
    return pc::video_plane()[y * pc::kScreenWidthPx + x];
}

class BrowseTest : public shelltest::LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        fs::copy_file(BROWSE_MODULE, "BROWSE.VLM");
        shelltest::write_host_file("tiny.fnt", tiny_, sizeof tiny_);
        put_objects({});
        acfnt = bold;
        forchildren();
        std::string a = (fs::temp_directory_path() / "browse-a-XXXXXX").string();
        ASSERT_NE(mkdtemp(a.data()), nullptr);
        floppy_ = a;
        ASSERT_TRUE(pc::drive_map(0, floppy_.c_str(), pc::DriveType::Floppy));
        ASSERT_TRUE(pc::drive_map(1, "", pc::DriveType::Floppy));
        // C:\WORK: a directory, a hidden one, programs, a module, texts hidden and not, and a
        // long name shown through its alias.
        for (const char* d : {"WORK/DOCS", "WORK/.cache"}) fs::create_directories(d);
        for (const char* f : {"WORK/DOCS/LETTER.TXT", "WORK/DOCS/REPORT.DOC", "WORK/EDIT.EXE",
                              "WORK/GAME.COM", "WORK/RUN.BAT", "WORK/TOOL.VLM", "WORK/NOTES.TXT",
                              "WORK/.hidden.txt", "WORK/.secret.exe", "WORK/Annual report.txt"})
            shelltest::write_host_file(f, "x");
        shelltest::write_host_file(floppy_ / "DISK.TXT", "x");
        restart();
    }
    void TearDown() override {
        taula_free();
        fs::remove_all(floppy_);
        LaunchDeskTest::TearDown();
    }
    void restart() {
        start_clock();
        at_ = kStartMs;
    }
    void click(int x, int y) {
        queue_click(at_, x, y);
        at_ += kClickStepMs;
    }
    // Row i of the list pressed once (it is selected) or twice (it is opened or picked).
    void row(int i) { click(kListX + 15, kListY + 8 + kRowPx * i + 5); }
    void open(int i) {
        row(i);
        row(i);
    }
    void close() { click(kCloseX, kCloseY); }
    void key(uint16_t code) {
        queue_key(at_, code);
        at_ += kKeyStepMs;
    }
    // The file-name box edited: text typed over it, blanks over the rest of the field (the box
    // overwrites), then Enter, which drops the trailing blanks.
    void type_box(const std::string& s) {
        click(kBoxX, kBoxY);
        const std::string typed = s + std::string(s.size() < 34 ? 34 - s.size() : 0, ' ');
        for (char c : typed) key(static_cast<unsigned char>(c));
        key(pc::kKeyEnter);
        at_ += kClickStepMs;
    }
    // Writes "PARAM.IN" from its lines.
    static void param_in(const std::vector<std::string>& lines) {
        std::string b;
        for (const std::string& l : lines) b += l + "\r\n";
        shelltest::write_host_file("PARAM.IN", b);
    }
    // Runs the module as the shell does on a plane of kBackground: its exit code. left_over:
    // the events it leaves (a button still held when it picked), taken off the queue here.
    int16_t run(size_t left_over = 0) {
        planetest::fill_plane(planetest::kBackground);
        const int16_t r = exec_vlm("BROWSE.VLM");
        EXPECT_EQ(pc::events_pending(), left_over) << "every press was taken";
        if (left_over) pc::delay(kClickStepMs);
        while (pc::events_pending() > 0) pc::clock_poll();
        return r;
    }
    static std::string param_out() { return shelltest::dos_file("PARAM.OUT"); }
    static std::string reply(const std::string& file, const std::string& dir,
                             const std::string& path) {
        return "FILE=" + file + "\r\nDIR=" + dir + "\r\nPATH=" + path + "\r\n";
    }
    // True when row i of the list shows exactly line (blue on white) in the small font: the
    // pixels of the row are compared with line drawn in their place, then put back.
    bool row_shows(int i, const std::string& line, int x = kListX, int y = kListY) const {
        return text_shows(x + 8, y + 8 + kRowPx * i, line, 220);
    }
    // Every row of lines shown, but row skip (the one picked, drawn on its bar).
    void expect_rows(const std::vector<std::string>& lines, int skip = -1) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (static_cast<int>(i) == skip) continue;
            EXPECT_TRUE(row_shows(static_cast<int>(i), lines[i]))
                << "row " << i << ": " << lines[i];
        }
    }
    // The same for a text drawn with its pen at (x, y) in ink on paper, over width_px.
    bool text_shows(int x, int y, const std::string& s, int width_px, uint8_t ink = kInk,
                    uint8_t paper = kPaper, const uint8_t* font = nullptr) const {
        const int h = kGlyphRows;
        std::vector<uint8_t> was(static_cast<size_t>(width_px * h));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < width_px; ++c) was[r * width_px + c] = at(x + c, y + r);
        uint8_t* const saved = acfnt;
        acfnt = const_cast<uint8_t*>(font ? font : tiny_);
        box(x, y, x + width_px - 1, y + h - 1, paper);
        text(x, y, ink, s.c_str());
        acfnt = saved;
        bool same = true;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < width_px; ++c) {
                const bool want = at(x + c, y + r) == ink, got = was[r * width_px + c] == ink;
                same = same && want == got;
                pc::video_plane()[(y + r) * pc::kScreenWidthPx + x + c] = was[r * width_px + c];
            }
        return same;
    }

    fs::path floppy_;
    uint64_t at_ = 0;
};

} // namespace browsetest
