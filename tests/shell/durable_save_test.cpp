// Saves that survive: a scratch name in the way (a directory, a read-only file) no longer stops
// savefolder or save_env, a folder that cannot be saved is written to the log, and a child
// that keeps saving a folder and ENVIRON. is killed at random moments a few hundred times:
// every file it leaves is the old version or the new one, whole.
#include "shell/config.h"
#include "shell/folder.h"

#include "pc/arena.h"
#include "shell/globals.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shelltest::read_text;

// Kills of the saving child, and the longest it runs before one.
constexpr int kKills = 300;
constexpr int kKillAfterMaxUs = 4000;
// A child that outlives this is ended by its alarm (the test then fails on its files).
constexpr unsigned kChildAlarmS = 30;

// An object that differs from version to version.
OBJECTE object(int version, int i) {
    OBJECTE o;
    std::memset(&o, 0, sizeof o);
    o.x = static_cast<int16_t>(10 + 40 * i);
    o.y = static_cast<int16_t>(version);
    for (int k = 0; k < kObjImageBytes; ++k)
        o.dat[k] = static_cast<uint8_t>((k + i + version) % 17);
    std::snprintf(o.icn, sizeof o.icn, "VL9.ICN");
    std::snprintf(o.des1, sizeof o.des1, "V%u object %u", unsigned(version) % 10u,
                  unsigned(i) % 100u);
    std::snprintf(o.pth, sizeof o.pth, "C:\\PROG%d.EXE", i);
    return o;
}

class DurableSaveTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        shelltest::ShellTest::SetUp();
        obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
        ASSERT_NE(obj, nullptr);
        desk = node("MAIN.GRP", "DeskTop");
        grp = active = desk;
    }
    void TearDown() override {
        for (FOLDER* f : nodes_) pc::farfree(f);
        nodes_.clear();
        pc::farfree(obj);
        obj = nullptr;
        nobj = 0;
        desk = grp = active = nullptr;
        shelltest::ShellTest::TearDown();
    }
    FOLDER* node(const char* file, const char* txt) {
        auto* f = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
        std::memset(f, 0, sizeof *f);
        std::snprintf(f->file, sizeof f->file, "%s", file);
        std::snprintf(f->txt, sizeof f->txt, "%s", txt);
        f->x2 = kDeskX2;
        f->y2 = kDeskY2;
        nodes_.push_back(f);
        return f;
    }
    // A chain of windows above the desktop, as save_env walks it.
    FOLDER* chain(const std::vector<std::pair<const char*, const char*>>& windows) {
        FOLDER* first = nullptr;
        FOLDER* below = desk;
        for (const auto& [file, txt] : windows) {
            FOLDER* f = node(file, txt);
            f->bef = below;
            if (below != desk) below->next = f;
            if (!first) first = f;
            below = f;
        }
        return first;
    }
    // Puts version v in obj/nobj and its windows above the desktop.
    void version(int v, FOLDER* windows) {
        nobj = static_cast<int16_t>(v == 0 ? 3 : kMaxObjects);
        for (int i = 0; i < nobj; ++i) obj[i] = object(v, i);
        desk->x1 = static_cast<int16_t>(v);
        desk->next = windows;
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename());
        return out;
    }
    std::vector<FOLDER*> nodes_;
};

TEST_F(DurableSaveTest, SavefolderReplacesAScratchNameInTheWay) {
    struct Case {
        const char* what;
        bool dir; // a directory, else a read-only file
    } cases[] = {{"a directory", true}, {"a read-only file", false}};
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "VL9GRP.TMP");
        if (c.dir) {
            fs::create_directories(dir_ / "VL9GRP.TMP" / "inside");
        } else {
            shelltest::write_host_file(dir_ / "VL9GRP.TMP", std::string("stale"));
            fs::permissions(dir_ / "VL9GRP.TMP", fs::perms::owner_read);
        }
        version(1, nullptr);
        ASSERT_EQ(savefolder(desk), 0) << c.what;
        nobj = 0;
        ASSERT_EQ(loadfolder(desk), 0) << c.what;
        EXPECT_EQ(nobj, kMaxObjects) << c.what;
        EXPECT_STREQ(obj[24].des1, "V1 object 24") << c.what;
        // What was in the way is left as it was, and no other scratch file stays behind.
        EXPECT_EQ(c.dir ? fs::exists(dir_ / "VL9GRP.TMP" / "inside")
                        : read_text(dir_ / "VL9GRP.TMP") == "stale",
                  true)
            << c.what;
        EXPECT_EQ(names(), (std::set<std::string>{"MAIN.GRP", "VL9GRP.TMP"})) << c.what;
        fs::permissions(dir_ / "VL9GRP.TMP", fs::perms::owner_all);
    }
}

TEST_F(DurableSaveTest, SaveEnvReplacesAScratchNameInTheWay) {
    fs::create_directories(dir_ / "ENVIRON.TMP");
    version(0, chain({{"GF1.GRP", "One"}, {"GF22.GRP", "Two"}}));
    // No box is expected: one answered would leave fewer events than queued.
    start_clock();
    queue_move(10, 310, 228);
    queue_button(50, 0, true);
    queue_button(60, 0, false);
    EXPECT_EQ(save_env(), 0);
    EXPECT_EQ(pc::events_pending(), 3u);
    EXPECT_EQ(read_text(dir_ / "ENVIRON"), "GF1.GRP=One\r\nGF22.GRP=Two\r\n");
    EXPECT_TRUE(fs::is_directory(dir_ / "ENVIRON.TMP"));
    EXPECT_EQ(names(), (std::set<std::string>{"ENVIRON", "ENVIRON.TMP"}));
    pc::delay(500);
}

TEST_F(DurableSaveTest, AFolderThatCannotBeSavedIsWrittenToTheLog) {
    version(0, nullptr);
    ASSERT_EQ(savefolder(desk), 0);
    const std::string old = read_text(dir_ / "MAIN.GRP");
    fs::permissions(dir_ / "MAIN.GRP", fs::perms::owner_read);
    version(1, nullptr);
    EXPECT_EQ(savefolder(desk), -1);
    EXPECT_EQ(read_text(dir_ / "MAIN.GRP"), old);
    EXPECT_EQ(shelltest::dos_file("Error.LOG"), ">>I can't save the folder MAIN.GRP\r\n");
    EXPECT_EQ(names(), (std::set<std::string>{"ERROR.LOG", "MAIN.GRP"}));
    fs::permissions(dir_ / "MAIN.GRP", fs::perms::owner_all);
}

TEST_F(DurableSaveTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    FOLDER* const windows[2] = {
        chain({{"GF1.GRP", "One"}}),
        chain({{"GF2.GRP", "Two"}, {"GF3.GRP", "Three"}, {"GF44.GRP", "Forty-four"}})};
    // Each version's files as a save writes them whole.
    std::string grp_file[2], env_file[2];
    for (int v : {1, 0}) {
        version(v, windows[v]);
        ASSERT_EQ(savefolder(desk), 0);
        ASSERT_EQ(save_env(), 0);
        grp_file[v] = read_text(dir_ / "MAIN.GRP");
        env_file[v] = read_text(dir_ / "ENVIRON");
    }
    ASSERT_NE(grp_file[0].size(), grp_file[1].size());
    ASSERT_NE(env_file[0], env_file[1]);

    std::mt19937 rng(19);
    std::uniform_int_distribution<int> after_us(0, kKillAfterMaxUs);
    int seen_grp[2] = {0, 0}, seen_env[2] = {0, 0};
    for (int k = 0; k < kKills; ++k) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(kChildAlarmS);
            for (int v = 1;; v ^= 1) {
                version(v, windows[v]);
                savefolder(desk);
                save_env();
            }
        }
        usleep(static_cast<useconds_t>(after_us(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << k;

        const std::string g = read_text(dir_ / "MAIN.GRP"), e = read_text(dir_ / "ENVIRON");
        const int gv = g == grp_file[0] ? 0 : g == grp_file[1] ? 1 : -1;
        const int ev = e == env_file[0] ? 0 : e == env_file[1] ? 1 : -1;
        ASSERT_NE(gv, -1) << "kill " << k << ": MAIN.GRP of " << g.size() << " bytes";
        ASSERT_NE(ev, -1) << "kill " << k << ": ENVIRON. is \"" << e << "\"";
        ++seen_grp[gv];
        ++seen_env[ev];
        // Only the scratch names themselves may be left; none piles up.
        for (const std::string& n : names())
            EXPECT_TRUE(n == "MAIN.GRP" || n == "ENVIRON" || n == "VL9GRP.TMP" ||
                        n == "ENVIRON.TMP")
                << n;
    }
    // The kills met both versions of both files, so the checks above saw saves in flight.
    EXPECT_GT(seen_grp[0], 0);
    EXPECT_GT(seen_grp[1], 0);
    EXPECT_GT(seen_env[0], 0);
    EXPECT_GT(seen_env[1], 0);
}

} // namespace
