// The configuration and the saved windows: SETUP.CFG read and its window colours packed, the
// defaults (after the box) without it, a short file; ENVIRON. written byte for byte and read
// back in order, missing, with folders gone, and hostile.
#include "shell/config.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shelltest::read_text;
using shelltest::write_host_file;

constexpr int kLeft = 0;
// A press on the " Ok " of a one-button box (its button spans 292..336 x 220..238).
constexpr int kOkXPx = 310, kOkYPx = 228;
// Well past the last queued event, at 60, so a drain leaves nothing over for the next queue_ok.
constexpr uint32_t kDrainMs = 500;

// SETUP.CFG as the setup module writes it.
std::string cfg_bytes(const CONFIG& c) {
    // The file is the structure's own memory image, so an offset in CONFIG is also an offset in
    // SETUP.CFG.
    return std::string(reinterpret_cast<const char*>(&c), sizeof c);
}

// Each test starts with a window list holding only the desktop. The list is linked both ways
// through next and bef: desk is its bottom and grp its top, and these globals must stay in step
// with the nodes, which come from pc::farmalloc and go back through pc::farfree.
class ConfigTest : public shelltest::ShellTest {
  protected:
    // Closes every window above the desktop, giving their nodes back.
    static void close_windows() {
        // The link is read before the node is freed, since the node can't be used afterwards. The
        // desktop itself stays, so windows can be pushed or loaded again within the same test.
        for (FOLDER* f = desk->next; f;) {
            FOLDER* next = f->next;
            pc::farfree(f);
            f = next;
        }
        desk->next = nullptr;
        grp = desk;
    }
    void SetUp() override {
        shelltest::ShellTest::SetUp();
        desk = node("MAIN.GRP", "DeskTop");
        grp = active = desk;
    }
    // Unlike close_windows this frees the desktop too. The globals are then cleared so that no
    // pointer to a freed node, and no setting, carries over to the next test; the nodes go back
    // before the base fixture is torn down.
    void TearDown() override {
        for (FOLDER* f = desk; f;) {
            FOLDER* next = f->next;
            pc::farfree(f);
            f = next;
        }
        desk = grp = active = nullptr;
        cfg = CONFIG{};
        shelltest::ShellTest::TearDown();
    }
    FOLDER* node(const char* file, const char* txt) {
        auto* f = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
        // Zeroing leaves next and bef null, so a new node ends the list until push links it. The
        // copies below cut a long name to its field and end it with a zero.
        std::memset(f, 0, sizeof *f);
        std::snprintf(f->file, sizeof f->file, "%s", file);
        std::snprintf(f->txt, sizeof f->txt, "%s", txt);
        return f;
    }
    // Puts a window on top of the list as the shell would hold it, but leaves active alone.
    FOLDER* push(const char* file, const char* txt) {
        FOLDER* f = node(file, txt);
        f->bef = grp;
        grp->next = f;
        grp = f;
        return f;
    }
    // The open windows after the desktop, bottom to top, checking the links on the way.
    std::vector<std::pair<std::string, std::string>> windows() {
        std::vector<std::pair<std::string, std::string>> out;
        // This trails one node behind f, so it is what each bef must point to, and after the loop
        // it is the top node that grp must equal (the desktop when no window is open).
        FOLDER* below = desk;
        for (FOLDER* f = desk->next; f; below = f, f = f->next) {
            EXPECT_EQ(f->bef, below);
            EXPECT_EQ(f->txt[kFolderTitleBytes - 1], 0);
            EXPECT_EQ(f->file[kFolderFileBytes - 1], 0);
            out.emplace_back(f->file, f->txt);
        }
        EXPECT_EQ(grp, below);
        return out;
    }
    // Must come before the call under test: a box waits for its answer inside that call, so the
    // move, press and release on its button have to be queued already.
    void queue_ok() {
        start_clock();
        queue_move(10, kOkXPx, kOkYPx);
        queue_button(50, kLeft, true);
        queue_button(60, kLeft, false);
    }
    bool box_answered() {
        // Three events were queued, so fewer than two left means that a box consumed at least the
        // move and the press. Ask after the call under test; the delay then lets unused events run
        // out, so that they can't answer a later box.
        const bool answered = pc::events_pending() < 2;
        pc::delay(kDrainMs);
        return answered;
    }
};

TEST_F(ConfigTest, GetconfigReadsTheFileAndPacksTheWindowColours) {
    CONFIG file{};
    // The window bar is 4 and the window text 14, packed as 4 * 16 + 14 = 0x4E; the other colours
    // come through unchanged.
    const uint8_t col[kCfgColours] = {3, 8, 4, 14, 0, 7};
    std::memcpy(file.col, col, sizeof col);
    file.mspeed = 450;
    file.chk[0] = 1;
    file.chk[3] = -1;
    std::snprintf(file.dir, sizeof file.dir, "C:\\VOLPANE");
    std::snprintf(file.dos, sizeof file.dos, "D:\\DOS");
    std::snprintf(file.win, sizeof file.win, "D:\\WINDOWS");
    write_host_file(dir_ / "SETUP.CFG", cfg_bytes(file));

    queue_ok(); // a safety: no box is expected
    EXPECT_EQ(getconfig(), 0);
    EXPECT_FALSE(box_answered());
    EXPECT_EQ(cfg.col[kColWindowBar], 0x4E);
    EXPECT_EQ(cfg.col[kColBackground], 3);
    EXPECT_EQ(cfg.col[kColIconText], 8);
    EXPECT_EQ(cfg.col[kColDosBack], 0);
    EXPECT_EQ(cfg.col[kColDosText], 7);
    EXPECT_EQ(cfg.mspeed, 450);
    EXPECT_EQ(cfg.chk[0], 1);
    EXPECT_EQ(cfg.chk[1], 0);
    EXPECT_EQ(cfg.chk[3], -1);
    EXPECT_STREQ(cfg.dir, "C:\\VOLPANE");
    EXPECT_STREQ(cfg.dos, "D:\\DOS");
    EXPECT_STREQ(cfg.win, "D:\\WINDOWS");

    // Colours out of range keep their low four bits only, and the sum stays a byte.
    file.col[kColWindowBar] = 0xF4;
    // The low halves are 4 and 14 again, hence the same 0x4E. Without the masks the sum would be
    // 0xF7E, which a byte would keep as 0x7E.
    file.col[kColWindowText] = 0x3E;
    write_host_file(dir_ / "SETUP.CFG", cfg_bytes(file));
    EXPECT_EQ(getconfig(), 0);
    EXPECT_EQ(cfg.col[kColWindowBar], 0x4E);
}

TEST_F(ConfigTest, WithoutSetupCfgTheBoxThenTheDefaults) {
    // The filler shows which fields the defaults really write: a field left out would still hold
    // 0x55. The 9 is set apart because the window text has no default; the bar's default is
    // already packed.
    std::memset(&cfg, 0x55, sizeof cfg);
    cfg.col[kColWindowText] = 9;
    queue_ok();
    EXPECT_EQ(getconfig(), 0);
    EXPECT_TRUE(box_answered());
    EXPECT_EQ(cfg.col[kColBackground], 3);
    EXPECT_EQ(cfg.col[kColIconText], 8);
    EXPECT_EQ(cfg.col[kColWindowBar], 0x1F);
    EXPECT_EQ(cfg.col[kColWindowText], 9) << "left as it was";
    EXPECT_EQ(cfg.col[kColDosBack], 0);
    EXPECT_EQ(cfg.col[kColDosText], 7);
    EXPECT_EQ(cfg.mspeed, 700);
    for (int16_t c : cfg.chk) EXPECT_EQ(c, 0);
    // The whole field is compared, not just its first byte, so no filler may remain behind an
    // empty text.
    EXPECT_EQ(std::string(cfg.dir, sizeof cfg.dir), std::string(kCfgDirBytes, '\0'));
    EXPECT_STREQ(cfg.dos, "C:\\DOS");
    EXPECT_STREQ(cfg.win, "C:\\WIN");
    EXPECT_EQ(cfg.dos[kCfgDirBytes - 1], 0);
    EXPECT_FALSE(fs::exists(dir_ / "SETUP.CFG")) << "the shell never writes it";
}

TEST_F(ConfigTest, AShortOrUnendedSetupCfgKeepsWhatItDoesNotHold) {
    // The lengths stop at different places: nothing at all, between the two window colours, inside
    // the first and second texts, at the end of the third (76 + 30 = 106), and beyond it. An empty
    // file still counts as present, so no box comes up.
    for (size_t len : {size_t{0}, size_t{3}, size_t{20}, size_t{50}, size_t{106}, size_t{200}}) {
        SCOPED_TRACE(len);
        std::memset(&cfg, 'Q', sizeof cfg);
        const std::string bytes(len, 'R');
        write_host_file(dir_ / "SETUP.CFG", bytes);
        queue_ok();
        EXPECT_EQ(getconfig(), 0);
        EXPECT_FALSE(box_answered());
        const auto* got = reinterpret_cast<const uint8_t*>(&cfg);
        for (size_t i = 0; i < sizeof cfg; ++i) {
            if (i == 2) continue; // the packed colour
            // The last byte of each 30-byte text is zero whatever the file held. With 50 bytes,
            // for example, offsets 46 to 49 are 'R', 50 to 74 keep 'Q' and 75 is zero.
            const bool text_end = i == 16 + 29 || i == 46 + 29 || i == 76 + 29;
            const uint8_t want = text_end ? 0 : i < len ? 'R' : 'Q';
            ASSERT_EQ(got[i], want) << "byte " << i;
        }
        // The colours are packed even when the file did not reach them. 'R' is 0x52 and 'Q' 0x51,
        // so three bytes give 2 * 16 + 1 = 0x21, and an empty file gives 0x11.
        const uint8_t bar = len > 2 ? 'R' : 'Q', txt = len > 3 ? 'R' : 'Q';
        EXPECT_EQ(cfg.col[kColWindowBar], ((bar & 15) << 4) + (txt & 15));
    }
}

TEST_F(ConfigTest, SaveEnvWritesOneEntryPerWindowBottomToTop) {
    // The desktop is open here, yet it gets no entry of its own.
    ASSERT_EQ(save_env(), 0);
    EXPECT_EQ(read_text(dir_ / "ENVIRON"), "") << "no window: an empty file";

    push("GF1234.GRP", "New Folder");
    ASSERT_EQ(save_env(), 0);
    EXPECT_EQ(read_text(dir_ / "ENVIRON"), "GF1234.GRP=New Folder\r\n");

    push("GF7.GRP", "Games");
    FOLDER* full = push("GF595999.GRP", "");
    std::memset(full->txt, 'T', sizeof full->txt); // no zero byte: cut at its field
    ASSERT_EQ(save_env(), 0);
    EXPECT_EQ(read_text(dir_ / "ENVIRON"), "GF1234.GRP=New Folder\r\nGF7.GRP=Games\r\n"
                                           "GF595999.GRP=" +
                                               std::string(31, 'T') + "\r\n");
}

TEST_F(ConfigTest, ASaveThatCannotFinishKeepsTheOldListAndSaysSo) {
    push("GF1.GRP", "One");
    ASSERT_EQ(save_env(), 0);
    const std::string old = read_text(dir_ / "ENVIRON");
    // The old list takes 13 bytes and fits the limit of 20 below; this window adds 31, so the new
    // list of 44 can't be written whole.
    push("GF22.GRP", std::string(20, 'T').c_str());

    // (A scratch name taken by a directory no longer stops the save: durable_save_test.cpp.)
    // A full disk: the host refuses to grow a file past a few bytes.
    int16_t r = 0;
    ASSERT_NO_FATAL_FAILURE(shelltest::with_file_size_limit(20, [&] {
        queue_ok();
        r = save_env();
    }));
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(box_answered());
    EXPECT_EQ(read_text(dir_ / "ENVIRON"), old);
    EXPECT_FALSE(fs::exists(dir_ / "ENVIRON.TMP"));
}

TEST_F(ConfigTest, LoadEnvBringsTheWindowsBackInOrderAndDropsTheGoneOnes) {
    for (const char* f : {"GF1.GRP", "GF22.GRP", "GF333.GRP"}) write_host_file(dir_ / f, "x");
    push("GF1.GRP", "One");
    // This folder has no file on the disk. The save lists it all the same, and it is the load that
    // drops it.
    push("GF2.GRP", "Gone");
    push("GF22.GRP", "Two");
    push("GF333.GRP", "Three");
    ASSERT_EQ(save_env(), 0);
    // The load has to start from the bare desktop, since a folder that is already open is not
    // opened a second time.
    close_windows();

    queue_ok(); // a safety: no box for the folder that is gone
    EXPECT_EQ(load_env(), 0);
    EXPECT_FALSE(box_answered());
    using W = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(windows(), (W{{"GF1.GRP", "One"}, {"GF22.GRP", "Two"}, {"GF333.GRP", "Three"}}));
    EXPECT_EQ(active, desk) << "the caller makes the last one active";
}

TEST_F(ConfigTest, WithoutEnvironNothingIsReopened) {
    // A missing list answers -1, while an empty one answers 0, as the table of hostile files
    // shows.
    EXPECT_EQ(load_env(), -1);
    EXPECT_EQ(desk->next, nullptr);
    EXPECT_EQ(grp, desk);
}

TEST_F(ConfigTest, HostileEnvironNeverOverrunsAndTakesOnlyBareNames) {
    fs::create_directories(dir_ / "SUB");
    // These files exist so that an entry refused below is refused for its key, not because its
    // folder is missing. The two long names have 13 characters, one more than a key may have.
    for (const char* f : {"GF1.GRP", "GF2.GRP", "ABCDEFGHI.GRP", "ABCDEFGH.GRPX", "SUB/A.GRP"})
        write_host_file(dir_ / f, "x");
    const std::string v200(200, 'v');
    std::string junk;
    // As 151 is odd, 512 steps go through all 256 byte values twice, so the junk includes zero
    // bytes, '=', line ends and Ctrl-Z.
    for (int i = 0; i < 512; ++i) junk += static_cast<char>((i * 151 + 7) & 0xFF);
    std::string clean_junk = junk; // without the Ctrl-Z that would end the file
    for (char& ch : clean_junk)
        if (ch == '\x1A') ch = 'z';

    using W = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::string bytes;
        W want;
    };
    // A key runs up to the next '=', even across line ends, so a line without one spoils the entry
    // after it. The "=x" line after the junk closes whatever the junk left open, which lets the
    // good entry start afresh. Names are compared without regard to case, so gf1.grp is a repeat
    // of GF1.GRP.
    const Case cases[] = {
        {"keys of 13 characters or more",
         "ABCDEFGHI.GRP=A\r\nABCDEFGH.GRPX=B\r\nGF1.GRP=C\r\n",
         {{"GF1.GRP", "C"}}},
        {"a key longer than its buffer",
         std::string(300, 'K') + "=A\r\nGF2.GRP=B\r\n",
         {{"GF2.GRP", "B"}}},
        {"keys with paths",
         "SUB\\A.GRP=A\r\nC:GF1.GRP=B\r\n..\\GF1.GRP=C\r\nGF2.GRP=D\r\n",
         {{"GF2.GRP", "D"}}},
        {"a value of 200 characters",
         "GF1.GRP=" + v200 + "\r\nGF2.GRP=B\r\n",
         {{"GF1.GRP", std::string(31, 'v')}, {"GF2.GRP", "B"}}},
        {"no = at all", "GF1.GRP\r\nGF2.GRP\r\n", {}},
        {"a line without = runs into the next key", "GF1.GRP\r\nGF2.GRP=B\r\n", {}},
        {"binary junk", junk, {}},
        {"junk then a good entry", clean_junk + "=x\r\nGF2.GRP=B\r\n", {{"GF2.GRP", "B"}}},
        {"a Ctrl-Z ends the file", "GF1.GRP=A\r\n\x1AGF2.GRP=B\r\n", {{"GF1.GRP", "A"}}},
        {"a file open already comes once",
         "GF1.GRP=A\r\ngf1.grp=B\r\nMAIN.GRP=C\r\n",
         {{"GF1.GRP", "A"}}},
        {"a last entry without its line end",
         "GF1.GRP=A\r\nGF2.GRP=B",
         {{"GF1.GRP", "A"}, {"GF2.GRP", "B"}}},
        {"an empty key and an empty value", "=A\r\nGF2.GRP=\r\n", {{"GF2.GRP", ""}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty list, or windows from the case before would count as already
        // open.
        close_windows();
        write_host_file(dir_ / "ENVIRON", c.bytes);
        queue_ok();
        EXPECT_EQ(load_env(), 0);
        EXPECT_FALSE(box_answered());
        EXPECT_EQ(windows(), c.want);
    }
}

TEST_F(ConfigTest, LoadEnvWithoutMemoryRingsTellsAndSkips) {
    write_host_file(dir_ / "GF1.GRP", "x");
    write_host_file(dir_ / "ENVIRON", "GF1.GRP=One\r\n");
    // Taking all the remaining memory makes the load fail to get a node for its window, although
    // the folder's file exists. The desktop's node was allocated earlier and is not affected.
    void* rest = pc::farmalloc(pc::farcoreleft());
    ASSERT_NE(rest, nullptr);
    queue_ok();
    // The bell goes to standard output as "\a", so the capture surrounds just the load. The load
    // still answers 0: a window it has no memory for is skipped after the box, and the list stays
    // as it was.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_env(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_TRUE(box_answered());
    EXPECT_EQ(desk->next, nullptr);
    EXPECT_EQ(grp, desk);
    pc::farfree(rest);
}

} // namespace
