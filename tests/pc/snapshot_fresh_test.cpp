// A picture of the graphics plane taken into a buffer that is new or of another size: every
// byte is the plane's colour bits (the buffer is not cleared first, so no byte may be left
// as the memory held it), and the picture's bytes still compare and convert as a byte vector.
#include "pc/board.h"
#include "pc/snapshot.h"
#include "pc/video.h"
#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using SnapshotFreshTest = testsupport::BoardTest;

constexpr size_t kPlaneBytes = size_t(pc::kScreenWidthPx) * pc::kScreenHeightPx;

// Fills the plane with every colour in an irregular pattern, some bytes with stray high bits.
std::vector<uint8_t> scribble_plane() {
    pc::video_set_mode(pc::kModeGraphics);
    uint8_t* plane = pc::video_plane();
    std::vector<uint8_t> want(kPlaneBytes);
    for (size_t i = 0; i < kPlaneBytes; ++i) {
        plane[i] =
            uint8_t((i * 7 + i / 641) % 16 | (i % 13 == 0 ? 0xA0 : 0) | (i % 97 == 5 ? 0x10 : 0));
        want[i] = plane[i] & 0x0F;
    }
    return want;
}

TEST_F(SnapshotFreshTest, ANewOrResizedBufferHoldsExactlyThePlanesColours) {
    struct Case {
        const char* name;
        int width_px, height_px; // what the picture held before (0: nothing)
        uint8_t filler;          // its bytes
    };
    const Case cases[] = {
        {"a new picture", 0, 0, 0},
        {"a text screen's picture (smaller)", 640, 400, 0xEE},
        {"a larger picture", 700, 500, 0xEE},
        {"a picture of one pixel", 1, 1, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> want = scribble_plane();
        pc::Picture pic;
        pic.width_px = c.width_px;
        pic.height_px = c.height_px;
        pic.pixels.assign(size_t(c.width_px) * size_t(c.height_px), c.filler);
        pc::snapshot_picture_into(pic);
        EXPECT_EQ(pic.width_px, pc::kScreenWidthPx);
        EXPECT_EQ(pic.height_px, pc::kScreenHeightPx);
        ASSERT_EQ(pic.pixels.size(), kPlaneBytes);
        EXPECT_TRUE(pic.pixels == want);
    }
    const std::vector<uint8_t> want = scribble_plane();
    const pc::Picture fresh = pc::snapshot_picture();
    EXPECT_TRUE(fresh.pixels == want) << "snapshot_picture";
}

TEST_F(SnapshotFreshTest, APictureReusedForFramesFollowsThePlane) {
    scribble_plane();
    pc::Picture pic = pc::snapshot_picture();
    uint8_t* plane = pc::video_plane();
    std::memset(plane, 0x3C, kPlaneBytes / 2); // colour 12 with a stray bit, the top half
    pc::snapshot_picture_into(pic);
    EXPECT_EQ(pic.pixels[0], 0x0C);
    EXPECT_EQ(pic.pixels[kPlaneBytes / 2 - 1], 0x0C);
    EXPECT_EQ(pic.pixels[kPlaneBytes / 2], plane[kPlaneBytes / 2] & 0x0F);
}

TEST_F(SnapshotFreshTest, PictureBytesCompareAndConvertAsAByteVector) {
    pc::Picture a, b;
    a.pixels = {1, 2, 3};
    b.pixels.assign(3, 0);
    const std::vector<uint8_t> same = {1, 2, 3}, other = {1, 2, 4}, shorter = {1, 2};
    EXPECT_TRUE(a.pixels == same);
    EXPECT_FALSE(a.pixels == other);
    EXPECT_FALSE(a.pixels == shorter);
    EXPECT_TRUE(a.pixels != b.pixels);
    b.pixels[2] = 3, b.pixels[1] = 2, b.pixels[0] = 1;
    EXPECT_TRUE(a.pixels == b.pixels);
    const std::vector<uint8_t> plain = a.pixels;
    EXPECT_EQ(plain, same);
    EXPECT_EQ(std::vector<uint8_t>(b.pixels), same);
}

} // namespace
