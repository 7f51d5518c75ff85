// The routine table from both sides: what forchildren stores and writes, and a module that
// binds its entries and draws through them on the shell's screen; the pointer file missing,
// short, naming an address that is not mapped or a page that is no table, each ending the
// module with its code before it draws.
#include "shell/taula.h"

#include "modules/lib/vlm.h"
#include "pc/exec.h"
#include "pc/video.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <sys/mman.h>

#ifndef TABLE_FIXTURE_MODULE
#error "TABLE_FIXTURE_MODULE names the test module"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using herencia::Entry;

constexpr const char* kModule = "TABLE.VLM";

class TableTest : public LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        fs::copy_file(TABLE_FIXTURE_MODULE, kModule);
        acfnt = bold;
    }
    void TearDown() override {
        taula_free();
        LaunchDeskTest::TearDown();
    }
    static void pointer_file(const std::string& bytes) {
        write_host_file(herencia::kPointerFile, bytes);
    }
    static std::string address_bytes(uint64_t a) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(a >> (8 * i));
        return s;
    }
    // The module's colour at its box, or -1 when nothing was drawn there.
    static int drawn() {
        const uint8_t c = pc::video_plane()[20 * 640 + 10];
        return c == planetest::kBackground ? -1 : c;
    }
};

// The entries each module binds; a shell fills at least all of them.
const std::set<int> kBound = {1,  2,  3,  4,  5,  7,  8,   9,   10,  13,  15,  16, 17, 20, 21,
                              22, 23, 24, 25, 26, 27, 28,  29,  30,  31,  32,  33, 34, 35, 36,
                              39, 41, 42, 43, 44, 45, 46,  47,  48,  49,  51,  52, 53, 55, 57,
                              58, 59, 60, 61, 62, 64, 109, 114, 115, 116, 117, 119};
const std::set<int> kNotFilled = {50, 54, 103, 113};

TEST_F(TableTest, ForchildrenFillsTheEntriesAndWritesTheAddress) {
    EXPECT_EQ(forchildren(), 0);
    ASSERT_NE(taula, nullptr);
    const auto a = reinterpret_cast<uintptr_t>(taula);
    EXPECT_LT(a, uint64_t{1} << 32);
    EXPECT_EQ(host_file(herencia::kPointerFile), address_bytes(a));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(taula), 4), std::string("VL9\0", 4));
    for (int e : kBound) EXPECT_NE(taula[e], 0u) << "entry " << e;
    for (int e : kNotFilled) EXPECT_EQ(taula[e], 0u) << "entry " << e;
    EXPECT_EQ(taula[63], reinterpret_cast<uintptr_t>(&::saveicn));
    EXPECT_EQ(taula[64], reinterpret_cast<uintptr_t>(&::closepar));
    for (int e = 65; e < 100; ++e) EXPECT_EQ(taula[e], 0u) << "entry " << e;
    EXPECT_EQ(taula[10], reinterpret_cast<uintptr_t>(&::text));
    EXPECT_EQ(taula[3], reinterpret_cast<uintptr_t>(&::acfnt));
    EXPECT_EQ(taula[60], reinterpret_cast<uintptr_t>(&::mb));
    EXPECT_EQ(taula[104], reinterpret_cast<uintptr_t>(&::obj));
    EXPECT_EQ(taula[119], reinterpret_cast<uintptr_t>(&::split));
    EXPECT_EQ(dos_file(kErrorLogFile), ">Creating FunctionPointerTable\r\n");
}

TEST_F(TableTest, AModuleDrawsOnTheShellsScreenThroughItsEntries) {
    forchildren();
    planetest::fill_plane(planetest::kBackground);
    mb = 5;
    acfnt = bold;
    EXPECT_EQ(pc::dos_exec(kModule, nullptr), 0);
    EXPECT_EQ(drawn(), 5 | 8);
    EXPECT_EQ(pc::video_plane()[39 * 640 + 29], 5 | 8);
    EXPECT_EQ(pc::video_plane()[40 * 640 + 30], planetest::kBackground);
}

TEST_F(TableTest, APointerFileThatNamesNoTableEndsTheModuleBeforeItDraws) {
    forchildren();
    const auto a = reinterpret_cast<uintptr_t>(taula);
    // A page of ours below 4 GiB that holds no table.
    void* blank =
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    ASSERT_NE(blank, MAP_FAILED);
    // A table whose mark is there but whose own address is another one (a copy of a table).
    void* copy =
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    ASSERT_NE(copy, MAP_FAILED);
    std::memcpy(copy, taula, herencia::kBytes);
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"empty", "", 5},
        {"short", address_bytes(a).substr(0, 3), 5},
        {"zero", address_bytes(0), 5},
        {"unmapped", address_bytes(0x1000), 5},
        {"no mark", address_bytes(reinterpret_cast<uintptr_t>(blank)), 5},
        {"a copy", address_bytes(reinterpret_cast<uintptr_t>(copy)), 5},
        {"the table, then more", address_bytes(a) + "xyz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        planetest::fill_plane(planetest::kBackground);
        pointer_file(c.bytes);
        EXPECT_EQ(pc::dos_exec(kModule, nullptr), c.code);
        if (c.code != 0) {
            EXPECT_EQ(drawn(), -1);
        }
    }
    munmap(blank, 4096);
    munmap(copy, 4096);
}

TEST_F(TableTest, AMissingPointerFileEndsTheModuleWithCode6) {
    forchildren();
    pc::dos_delete(herencia::kPointerFile);
    planetest::fill_plane(planetest::kBackground);
    EXPECT_EQ(pc::dos_exec(kModule, nullptr), 6);
    EXPECT_EQ(drawn(), -1);
}

TEST_F(TableTest, AModuleStartedWithoutAShellFindsNoTable) {
    // A pointer file left by a run of the shell that has ended: its table is gone.
    forchildren();
    const std::string stale = host_file(herencia::kPointerFile);
    taula_free();
    pointer_file(stale);
    EXPECT_EQ(pc::dos_exec(kModule, nullptr), 5);
}

} // namespace
} // namespace shelltest
