// What the tests of the shell's desktop parts share: folder files written and read in the
// shell's format, objects with a patterned icon, folder records, and a desktop state with the
// objects array and the desktop folder in the test's own memory (the configuration's colours
// as the tests choose them).
#pragma once

#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/records.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/whole_files.h"
#include "toolkit/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {

// The bytes of a folder file holding objs, as the shell writes it: magic, count, the
// rectangle as words, then the records.
inline std::string folder_bytes(int x1, int y1, int x2, int y2, const std::vector<OBJECTE>& objs,
                                uint8_t magic = kFolderMagic) {
    std::string b{static_cast<char>(magic), static_cast<char>(objs.size())};
    for (int v : {x1, y1, x2, y2}) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    }
    for (const OBJECTE& o : objs) b.append(reinterpret_cast<const char*>(&o), kObjecteBytes);
    return b;
}

// Writes a folder file into the current directory.
inline void write_folder(const char* name, int x1, int y1, int x2, int y2,
                         const std::vector<OBJECTE>& objs, uint8_t magic = kFolderMagic) {
    write_host_file(name, folder_bytes(x1, y1, x2, y2, objs, magic));
}

// A folder file as it lies on disk: n -1 and no objects when it is shorter than its header.
struct Folder {
    int n = -1;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<OBJECTE> objs;
    size_t bytes = 0;
};

// Reads the folder file p: its count, its rectangle and every whole record after the header.
inline Folder read_folder(const std::filesystem::path& p) {
    const Bytes b = read_file(p);
    Folder f;
    f.bytes = b.size();
    if (b.size() < kFolderHeaderBytes) return f;
    const auto word = [&b](size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); };
    f.n = b[1];
    f.x1 = word(2);
    f.y1 = word(4);
    f.x2 = word(6);
    f.y2 = word(8);
    for (size_t off = kFolderHeaderBytes; off + kObjecteBytes <= b.size(); off += kObjecteBytes) {
        OBJECTE o;
        std::memcpy(&o, &b[off], kObjecteBytes);
        f.objs.push_back(o);
    }
    return f;
}

// An object at (x, y) with status st, path pth and first description line d1, its icon
// patterned: every step-th pixel transparent, the others of colours 1 to colours in turn.
inline OBJECTE patterned_obj(int x, int y, uint16_t st, const char* pth, const char* d1, int step,
                             int colours) {
    OBJECTE o{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    for (int i = 0; i < kObjImageBytes; ++i)
        o.dat[i] = static_cast<uint8_t>(i % step == 0 ? kIconTransparent : 1 + i % colours);
    o.st = st;
    shell::field_set(o.des1, d1);
    shell::field_set(o.pth, pth);
    return o;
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
