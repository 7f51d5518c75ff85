// What the tests of the shell's desktop parts share: folder files written in the shell's
// format, folder records, and a desktop state with the objects array and the desktop folder
// in the test's own memory (the configuration's colours as the tests choose them).
#pragma once

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/records.h"
#include "tests/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The shell as start-up leaves it: its memory from the far heap (the small font, the objects,
// every folder node), the desktop alone in the list and active, the configuration's colours
// 3, 8 and 0x1F and the double-click time given. TearDown gives it all back.
class HeapDeskTest : public ShellTest {
  protected:
    void set_up_heap_desk(int16_t mspeed_ms, bool with_tiny = true) {
        if (with_tiny) {
            auto* t = static_cast<uint8_t*>(pc::farmalloc(kTinyFontBytes));
            ASSERT_NE(t, nullptr);
            std::memcpy(t, tiny, kTinyFontBytes);
            tiny = t;
            heap_tiny_ = true;
        }
        obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
        ASSERT_NE(obj, nullptr);
        std::memset(obj, 0, kObjArrayBytes);
        nobj = 0;
        desk = grp = active = heap_node(kDeskFile, kDeskTitle, kDeskX1, kDeskY1, kDeskX2, kDeskY2);
        cfg = CONFIG{};
        cfg.col[kColBackground] = 3;
        cfg.col[kColIconText] = 8;
        cfg.col[kColWindowBar] = 0x1F;
        cfg.mspeed = mspeed_ms;
    }
    void TearDown() override {
        release(heap_tiny_);
        ShellTest::TearDown();
    }
    // Gives the shell's memory back: the folder nodes, the objects and (when it came from the
    // far heap) the small font.
    static void release(bool with_tiny = true) {
        for (FOLDER* f = desk; f;) {
            FOLDER* next = f->next;
            pc::farfree(f);
            f = next;
        }
        desk = grp = active = nullptr;
        pc::farfree(obj);
        obj = nullptr;
        if (with_tiny) {
            pc::farfree(tiny);
            tiny = nullptr;
        }
    }
    // A folder node from the far heap, as folderset makes them, not linked.
    static FOLDER* heap_node(const char* file, const char* txt, int x1, int y1, int x2, int y2) {
        auto* f = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
        std::memset(f, 0, sizeof *f);
        shell::field_set(f->file, file);
        shell::field_set(f->txt, txt);
        f->x1 = static_cast<int16_t>(x1);
        f->y1 = static_cast<int16_t>(y1);
        f->x2 = static_cast<int16_t>(x2);
        f->y2 = static_cast<int16_t>(y2);
        return f;
    }
    // A node on top of the list, made grp and active.
    static FOLDER* push_node(const char* file, const char* txt, int x1, int y1, int x2, int y2) {
        FOLDER* f = heap_node(file, txt, x1, y1, x2, y2);
        f->bef = grp;
        grp->next = f;
        grp = active = f;
        return f;
    }

    bool heap_tiny_ = false;
};

} // namespace shelltest
