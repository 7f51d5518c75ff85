// Fuzz target: font files and icon libraries, and the drawing of what they loaded. The font is
// loaded into a buffer of exactly its size and every code is drawn with it; the icon named by
// the input is looked up in the library into a buffer of exactly one image, compared with what
// the library holds (read here on its own), and drawn. Every pixel the drawing changed must lie
// in the box the text or icon covers and carry the colour it was drawn in.
//
// Input: a 16-bit font length, an 8-byte icon name (cut at a zero), the drawing position as two
// 16-bit words (signed), then the font file, then the icon library (the rest).
#include "fuzz/fuzz_drive.h"

#include "pc/video.h"
#include "toolkit/font.h"
#include "toolkit/icon.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fuzzdrive::check;

constexpr size_t kHeadBytes = 14;
constexpr int kScreenWPx = 640, kScreenHPx = 480;
constexpr int kMaxDropRows = 15; // the drop is 4 bits
constexpr int kGlyphWPx = 8;
constexpr uint8_t kColourMask = 15;
constexpr uint8_t kTextColour = 14;
constexpr uint8_t kClearColour = 0;
// Texts are drawn round the given point and at places that clip.
constexpr int kTextRows = 4;

int16_t word(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

// Every pixel that differs from the clear screen lies in [x1, x2] x [y1, y2] with colour c
// (0xFF: any colour). Rows outside the box are compared whole.
void only_in(int x1, int y1, int x2, int y2, uint8_t c, const char* what) {
    static const uint8_t clear_row[kScreenWPx] = {};
    const uint8_t* plane = pc::video_plane();
    for (int y = 0; y < kScreenHPx; ++y) {
        const uint8_t* row = plane + y * kScreenWPx;
        if (y < y1 || y > y2) {
            check(std::memcmp(row, clear_row, kScreenWPx) == 0, what, "drew outside its box");
            continue;
        }
        for (int x = 0; x < kScreenWPx; ++x) {
            const uint8_t v = row[x] & kColourMask;
            if (v == kClearColour) continue;
            check(x >= x1 && x <= x2, what, "drew outside its box");
            if (c != 0xFF) check(v == c, what, "drew in another colour");
        }
    }
}

void clear_screen() {
    std::memset(pc::video_plane(), kClearColour, size_t{kScreenWPx} * kScreenHPx);
}

// The record a library holds for a name as loadicn documents it, or null: the first whole
// record among those its count claims whose name matches (a-z without regard to case).
const uint8_t* find_icon(const std::string& lib, const char* nm) {
    if (lib.size() < static_cast<size_t>(kIcnHeaderBytes)) return nullptr;
    const auto* b = reinterpret_cast<const uint8_t*>(lib.data());
    const int16_t count = word(b + 2);
    const size_t whole = (lib.size() - kIcnHeaderBytes) / kIcnRecordBytes;
    for (size_t i = 0; count > 0 && i < whole && i < static_cast<size_t>(count); ++i) {
        const uint8_t* rec = b + kIcnHeaderBytes + i * kIcnRecordBytes;
        bool same = true;
        for (int k = 0; k < kIcnNameBytes && same; ++k) {
            auto fold = [](uint8_t ch) {
                return static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
            };
            const uint8_t want = static_cast<uint8_t>(nm[k]);
            same = fold(want) == fold(rec[k]);
            if (same && want == 0) break;
        }
        if (same) return rec + kIcnNameBytes;
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeadBytes) return 0;
    fuzzdrive::Drive& d = fuzzdrive::drive();
    fuzzdrive::clear_drive(d);
    size_t font_len = data[0] | size_t{data[1]} << 8;
    char name[kIcnNameBytes + 1] = {};
    std::memcpy(name, data + 2, kIcnNameBytes);
    const int x = word(data + 10) % 700 - 30, y = word(data + 12) % 540 - 30;
    const size_t rest = size - kHeadBytes;
    if (font_len > rest) font_len = rest;
    const std::string font(reinterpret_cast<const char*>(data + kHeadBytes), font_len);
    const std::string lib(reinterpret_cast<const char*>(data + kHeadBytes + font_len),
                          rest - font_len);
    fuzzdrive::spill(d.c / "T.FNT", font);
    fuzzdrive::spill(d.c / "T.ICN", lib);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    // The font, in a buffer of exactly its size; every code from 1 to 255 drawn with it.
    auto table = std::make_unique<uint8_t[]>(kFontBytes);
    std::memset(table.get(), 0, kFontBytes);
    check(loadfont("T.FNT", table.get()) == 0, "a font file that exists does not load");
    check(acfnt == table.get(), "the loaded font is not active");
    char all[256];
    for (int i = 0; i < 255; ++i) all[i] = static_cast<char>(i + 1);
    all[255] = 0;
    for (int row = 0; row < kTextRows; ++row) {
        // Slices of the codes, so that a text ends within the screen now and then.
        const char* t = all + row * 64;
        const int tx = x + row * 7, ty = y + row * 60;
        const int16_t len = txtlen(t);
        check(len >= 0, "a negative text length");
        clear_screen();
        text(tx, ty, kTextColour, t);
        only_in(tx, ty, tx + len + kGlyphWPx, ty + kGlyphRows + kMaxDropRows, kTextColour, "text");
    }
    acfnt = nullptr;

    // The icon, in a buffer of exactly one image.
    auto image = std::make_unique<uint8_t[]>(kIconBytes);
    std::memset(image.get(), 0xAA, kIconBytes);
    check(loadicn("T.ICN", name, image.get()) == 0, "a library that exists does not open");
    const uint8_t* want = find_icon(lib, name);
    for (int i = 0; i < kIconBytes; ++i)
        check(image[i] == (want ? want[i] : kIconTransparent), "loadicn gave another image");
    clear_screen();
    icodrw(x, y, image.get());
    only_in(x, y, x + kIconSidePx - 1, y + kIconSidePx - 1, 0xFF, "icon");
    for (int r = 0; r < kIconSidePx; ++r)
        for (int c = 0; c < kIconSidePx; ++c) {
            const int px = x + c, py = y + r;
            if (px < 0 || py < 0 || px >= kScreenWPx || py >= kScreenHPx) continue;
            const uint8_t v = image[r * kIconSidePx + c];
            const uint8_t got = pc::video_plane()[py * kScreenWPx + px] & kColourMask;
            check(got == (v == kIconTransparent ? kClearColour : (v & kColourMask)),
                  "icodrw drew another pixel");
        }
    check(loadicn("MISSING.ICN", name, image.get()) == -1, "a missing library opened");
    fuzzdrive::watch_end(d, w);
    return 0;
}
