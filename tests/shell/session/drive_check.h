// What the end-to-end checkers of the desktop share: the files a script run left on its drive
// (names matched without regard to case, as DOS does), folder files read whole, and the run's
// snapshots with a few pixel tests over them.
#pragma once

#include "pc/snapshot.h"
#include "shell/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <strings.h>

namespace drivecheck {

namespace fs = std::filesystem;

// A rectangle of the screen, corners included.
struct Rect {
    int x1, y1, x2, y2;
};

constexpr int kStatusBarY = 460;

// A host file of a folder of the drive, its name matched without regard to case.
inline std::optional<fs::path> on_drive(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0)
            return e.path();
    }
    return std::nullopt;
}

inline std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder file, whole.
struct Folder {
    uint8_t magic = 0, count = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<OBJECTE> objects;
    size_t bytes = 0;
};

inline Folder read_folder(const fs::path& p) {
    std::string b = read_all(p);
    Folder f;
    f.bytes = b.size();
    if (b.size() < static_cast<size_t>(kFolderHeaderBytes)) return f;
    f.magic = static_cast<uint8_t>(b[0]);
    f.count = static_cast<uint8_t>(b[1]);
    std::memcpy(&f.x1, &b[2], 2);
    std::memcpy(&f.y1, &b[4], 2);
    std::memcpy(&f.x2, &b[6], 2);
    std::memcpy(&f.y2, &b[8], 2);
    for (size_t at = kFolderHeaderBytes; at + kObjecteBytes <= b.size(); at += kObjecteBytes) {
        OBJECTE o;
        std::memcpy(&o, &b[at], sizeof o);
        f.objects.push_back(o);
    }
    return f;
}

// A script run's drive (<work>/c) and snapshots (<work>/snaps).
struct Run {
    fs::path work;
    fs::path drive() const { return work / "c"; }
    // C:\VOLPANE, the shell's directory, and a file in it.
    fs::path volpane_dir() const {
        return on_drive(drive(), "VOLPANE").value_or(drive() / "VOLPANE");
    }
    fs::path volpane_file(const std::string& name) const {
        return on_drive(volpane_dir(), name).value_or(volpane_dir() / name);
    }
    pc::Picture snap(const char* name) const {
        pc::Picture pic;
        EXPECT_TRUE(
            pc::picture_read_png((work / "snaps" / (std::string(name) + ".png")).c_str(), pic))
            << "no snapshot " << name;
        return pic;
    }
};

inline uint8_t at(const pc::Picture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width_px || y >= p.height_px) return 0xFF;
    return p.pixels[static_cast<size_t>(y) * p.width_px + x];
}

// Every pixel of the outline of r has colour c.
inline ::testing::AssertionResult outline_is(const pc::Picture& p, Rect r, uint8_t c) {
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y : {r.y1, r.y2})
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                     << int(at(p, x, y)) << ", not " << int(c);
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x : {r.x1, r.x2})
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                     << int(at(p, x, y)) << ", not " << int(c);
    return ::testing::AssertionSuccess();
}

// The window's resize corner, (x2 - 5, y2 - 5)-(x2 - 1, y2 - 1), all of colour c.
inline ::testing::AssertionResult corner_is(const pc::Picture& p, Rect r, uint8_t c) {
    for (int y = r.y2 - 5; y <= r.y2 - 1; ++y)
        for (int x = r.x2 - 5; x <= r.x2 - 1; ++x)
            if (at(p, x, y) != c)
                return ::testing::AssertionFailure()
                       << "corner pixel (" << x << ", " << y << ") is " << int(at(p, x, y));
    return ::testing::AssertionSuccess();
}

// Pixels of a and b that differ outside rectangle r, above the status bar.
inline int differ_outside(const pc::Picture& a, const pc::Picture& b, Rect r) {
    int n = 0;
    for (int y = 0; y < kStatusBarY; ++y)
        for (int x = 0; x < a.width_px; ++x) {
            const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
            if (!inside && at(a, x, y) != at(b, x, y)) ++n;
        }
    return n;
}

// The slot position of the arrangement grid in a folder of width w.
inline void grid(int w, int k, int& x, int& y) {
    const int cols = w / 80;
    const int col = cols > 0 ? k % cols : k, row = cols > 0 ? k / cols : 0;
    x = (col * 80 + (w - cols * 80) / 2 + 24) / 10 * 10;
    y = (row * 60 + 45) / 10 * 10;
}

} // namespace drivecheck
