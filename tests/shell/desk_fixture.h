// What the tests of the shell's desktop parts share: folder files written in the shell's
// format, folder records, and a desktop state with the objects array and the desktop folder
// in the test's own memory (the configuration's colours as the tests choose them).
#pragma once

#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/records.h"
#include "tests/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace shelltest {

// Writes a folder file into the current directory: magic, count, the rectangle as words, then
// the records.
inline void write_folder(const char* name, int x1, int y1, int x2, int y2,
                         const std::vector<OBJECTE>& objs, uint8_t magic = kFolderMagic) {
    std::vector<uint8_t> b{magic, static_cast<uint8_t>(objs.size())};
    for (int v : {x1, y1, x2, y2}) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    for (const OBJECTE& o : objs) {
        const auto* p = reinterpret_cast<const uint8_t*>(&o);
        b.insert(b.end(), p, p + kObjecteBytes);
    }
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
}

// A folder record with its title and file, not linked.
inline FOLDER make_node(const char* title, const char* file) {
    FOLDER f{};
    shell::field_set(f.txt, title);
    shell::field_set(f.file, file);
    return f;
}

// The desktop alone in the list and active, obj the test's empty array, the colours given.
class DeskStateTest : public ShellTest {
  protected:
    void set_up_desk(uint8_t background, uint8_t icon_text, uint8_t window_clr) {
        objs_.fill(OBJECTE{});
        obj = objs_.data();
        nobj = 0;
        desk_ = make_node("DeskTop", "MAIN.GRP");
        desk = grp = active = &desk_;
        cfg = CONFIG{};
        cfg.col[kColBackground] = background;
        cfg.col[kColIconText] = icon_text;
        cfg.col[kColWindowBar] = window_clr;
    }
    void TearDown() override {
        obj = nullptr;
        nobj = 0;
        desk = grp = active = nullptr;
        cfg = CONFIG{};
        ShellTest::TearDown();
    }
    // Links the nodes after the desktop in the order given; grp is the last.
    void link(std::vector<FOLDER*> nodes) {
        FOLDER* below = &desk_;
        desk_.next = nullptr;
        for (FOLDER* f : nodes) {
            below->next = f;
            f->bef = below;
            f->next = nullptr;
            below = f;
        }
        grp = below;
    }

    std::array<OBJECTE, kMaxObjects> objs_;
    FOLDER desk_;
};

} // namespace shelltest
