// The saved text screen and the resident prompt. A stand-in for the machine hands the keys that
// fall due in text mode to the console (a pipe in place of standard input), looking at the text
// screen at that moment: the saved screen's cells (characters and attributes) while the key is
// awaited, the key used up whole, the desktop and the pointer afterwards; a missing or short
// file showing nothing. The prompt runs a C:\COMMAND.COM of the test's drive (a script that
// prints and exits with a code) with the object array's memory given to it, says its exit code
// (-1 without one), waits for a key and brings the active folder and the desktop back; "R" on
// the desktop opens it, "r" does not.
#include "shell/resident.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/termkeys.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/events.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "tests/shell/console_stand_in.h"
#include "tests/shell/desk_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using shelltest::ConsoleStandIn;
using shelltest::host_file;
using shelltest::write_folder;
using shelltest::write_host_file;

constexpr int kTextBytes = pc::kTextScreenBytes;
constexpr const char* kBanner = "Resident. Escriu EXIT per Tornar\n";

std::vector<uint8_t> plane_copy() {
    return {pc::video_plane(), pc::video_plane() + planetest::kPlaneBytes};
}

// Standard output into a file for the test's span, the children's output with it.
class StdoutToFile {
  public:
    explicit StdoutToFile(const char* name) : name_(name) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~StdoutToFile() { restore(); }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;
    // Puts standard output back and answers what was written.
    std::string text() {
        restore();
        return host_file(name_);
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
    }
    const char* name_;
    int saved_ = -1;
};

// A program object whose icon is patterned with transparent pixels and colours 1 to 9.
OBJECTE make_obj(int x, int y, const char* d1) {
    return shelltest::patterned_obj(x, y, 0, "A.EXE", d1, 4, 9);
}

class ResidentTest : public shelltest::HeapDeskTest {
  protected:
    void SetUp() override {
        shelltest::HeapDeskTest::SetUp();
        set_up_heap_desk(500, false);
        objs_ = {make_obj(20, 20, "One"), make_obj(100, 20, "Two")};
        write_folder(kDeskFile, 0, 0, 639, 459, objs_);
        ASSERT_EQ(loadfolder(desk), 0);
        // The desktop as a repaint leaves it, from a plane of zeros as a mode set gives.
        planetest::fill_plane(0);
        drwdesktop(desk);
        desktop_ = plane_copy();
    }
    // A C:\COMMAND.COM on the test's drive that prints a line and exits with code.
    static void command_com(int code) {
        const std::string script =
            "#!/bin/sh\necho at the prompt\nexit " + std::to_string(code) + "\n";
        write_host_file("COMMAND.COM", script);
        ASSERT_EQ(chmod("COMMAND.COM", 0755), 0);
    }
    std::vector<OBJECTE> objs_;
    std::vector<uint8_t> desktop_;
};

// A saved screen of cells that differ in character and attribute.
std::string known_screen() {
    std::string s(kTextBytes, 0);
    for (int i = 0; i < kTextBytes / 2; ++i) {
        s[2 * i] = static_cast<char>(33 + i % 90);
        s[2 * i + 1] = static_cast<char>((i * 7 + 1) & 0x7F);
    }
    return s;
}

TEST_F(ResidentTest, TheSavedScreenShowsUntilAKeyThenTheDesktopAgain) {
    struct Case {
        const char* name;
        uint16_t key;
        std::string file; // SCREEN.BAK
    };
    const std::string cells = known_screen();
    const Case cases[] = {
        {"a plain key", 0x2D78, cells},
        {"an extended key, both codes used up", pc::kKeyDelete, cells},
        {"a longer file, its first 4000 bytes", 0x1C0D, cells + std::string(1000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file("SCREEN.BAK", c.file);
        pc::video_set_mode(pc::kModeGraphics);
        planetest::fill_plane(planetest::kBackground);
        mouse_beg();
        mouse_off();
        mouse_off(); // hidden three times: showing it once leaves two
        const uint32_t free_before = pc::farcoreleft();
        {
            ConsoleStandIn console;
            start_clock();
            queue_key(100, c.key);
            EXPECT_EQ(showscr(), 0);
            EXPECT_EQ(console.keys(), 1);
            EXPECT_TRUE(console.screen_at_key() == cells) << "the saved cells while it waits";
        }
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
        EXPECT_TRUE(plane_copy() == desktop_) << "the desktop repainted";
        EXPECT_EQ(pc::board().mouse.hide, -2) << "shown once, the driver not reset";
        EXPECT_EQ(pc::farcoreleft(), free_before) << "the buffer given back";
        EXPECT_FALSE(pc::kbhit()) << "the key is not left for the desktop";
        EXPECT_EQ(pc::events_pending(), 0u);
    }
}

TEST_F(ResidentTest, AMissingOrShortSavedScreenShowsNothing) {
    struct Case {
        const char* name;
        const char* file; // null: no SCREEN.BAK
        size_t bytes;
    };
    for (const Case c : {Case{"missing", nullptr, 0}, Case{"empty", "", 0},
                         Case{"one byte short", "", static_cast<size_t>(kTextBytes - 1)}}) {
        SCOPED_TRACE(c.name);
        std::remove("SCREEN.BAK");
        if (c.file) write_host_file("SCREEN.BAK", std::string(c.bytes, 'A'));
        planetest::fill_plane(planetest::kBackground);
        const std::vector<uint8_t> before = plane_copy();
        const int16_t hide = pc::board().mouse.hide;
        const uint64_t t = pc::clock_ms();
        EXPECT_EQ(showscr(), 0);
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
        EXPECT_TRUE(plane_copy() == before) << "nothing drawn";
        EXPECT_EQ(pc::board().mouse.hide, hide);
        EXPECT_EQ(pc::clock_ms(), t) << "no key waited for";
    }
}

TEST_F(ResidentTest, ThePromptRunsWithTheObjectArraysMemoryAndTheDesktopComesBack) {
    command_com(3);
    std::memset(obj, 0x55, kObjArrayBytes);
    nobj = 0;
    mouse_off();
    mouse_off();
    // Every byte of memory but the object array's is taken: the prompt can start only once the
    // array has been given up, and the array is had again after it.
    void* const taken = pc::farmalloc(pc::farcoreleft());
    ASSERT_NE(taken, nullptr);
    ASSERT_EQ(pc::farcoreleft(), 0u);
    std::string out;
    {
        StdoutToFile capture("console.out");
        ConsoleStandIn console;
        start_clock();
        queue_key(100, 0x2D78);
        EXPECT_EQ(resident(), 0);
        EXPECT_EQ(console.keys(), 1);
        out = capture.text();
    }
    EXPECT_EQ(out, std::string(kBanner) + "at the prompt\nSortida del DOS: 3\n");
    ASSERT_NE(obj, nullptr) << "the array taken back";
    pc::farfree(taken);
    EXPECT_EQ(nobj, 2) << "the active folder loaded again";
    EXPECT_EQ(0, std::memcmp(obj, objs_.data(), 2 * kObjecteBytes));
    EXPECT_EQ(active, desk);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_TRUE(plane_copy() == desktop_) << "the desktop repainted";
    EXPECT_EQ(pc::board().mouse.hide, 0) << "the driver reset and the pointer shown";
    EXPECT_EQ(host_file("ERROR.LOG"), ">MakeResident\r\n>EndResident\r\n");
    EXPECT_FALSE(pc::kbhit());
}

TEST_F(ResidentTest, WithoutCommandComTheExitCodeIsMinusOneAndAKeyComesBack) {
    std::string out;
    {
        StdoutToFile capture("console.out");
        ConsoleStandIn console;
        start_clock();
        queue_key(100, pc::kKeyUp);
        EXPECT_EQ(resident(), 0);
        EXPECT_EQ(console.keys(), 1);
        out = capture.text();
    }
    EXPECT_EQ(out, std::string(kBanner) + "Sortida del DOS: -1\n");
    EXPECT_EQ(nobj, 2);
    EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
    EXPECT_TRUE(plane_copy() == desktop_);
    EXPECT_FALSE(pc::kbhit()) << "both codes of the extended key used up";
    EXPECT_EQ(host_file("ERROR.LOG"), ">MakeResident\r\n>EndResident\r\n");
}

TEST_F(ResidentTest, AnUpperCaseROnTheDesktopOpensThePromptALowerCaseOneDoesNot) {
    command_com(0);
    struct Case {
        uint16_t code;
        const char* out;
    };
    const std::string opened = std::string(kBanner) + "at the prompt\nSortida del DOS: 0\n";
    for (const Case c : {Case{0x1372, ""}, Case{0x1352, opened.c_str()}}) {
        SCOPED_TRACE(c.code);
        std::string out;
        {
            StdoutToFile capture("console.out");
            ConsoleStandIn console;
            ASSERT_TRUE(pc::key_push(c.code));
            start_clock();
            if (*c.out) queue_key(100, 0x2D78); // the key that ends the prompt's last line
            EXPECT_EQ(keyb(), 0);
            out = capture.text();
        }
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(pc::video_mode(), pc::kModeGraphics);
        EXPECT_EQ(pc::events_pending(), 0u);
        EXPECT_FALSE(pc::key_waiting());
    }
}

} // namespace
