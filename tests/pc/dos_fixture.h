// A board with drives over a temporary host directory: C: fixed, A: a floppy with a disk, B: a
// floppy with none, D: a CD-ROM. Helpers make host files and directories and read them back.
#pragma once

#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "tests/support/board_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace dostest {

namespace fs = std::filesystem;

constexpr int kA = 0, kB = 1, kC = 2, kD = 3;

class DosTest : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        testsupport::BoardTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "vpc-dos-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        top_ = tmpl;
        for (const char* d : {"c", "a", "d"}) fs::create_directory(top_ / d);
        ASSERT_TRUE(pc::drive_map(kC, (top_ / "c").c_str(), pc::DriveType::Fixed));
        ASSERT_TRUE(pc::drive_map(kA, (top_ / "a").c_str(), pc::DriveType::Floppy));
        ASSERT_TRUE(pc::drive_map(kB, "", pc::DriveType::Floppy));
        ASSERT_TRUE(pc::drive_map(kD, (top_ / "d").c_str(), pc::DriveType::Cdrom));
        ASSERT_EQ(0, pc::dos_setdrive(kC));
    }
    void TearDown() override {
        // Give back write permission so that everything can be removed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(top_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(top_, ec);
        testsupport::BoardTest::TearDown();
    }

    // The host path of a drive's directory ("c", "a", "d") and a name under it.
    fs::path host(const std::string& rel, const char* drive = "c") const {
        return top_ / drive / rel;
    }
    // Writes a host file (directories on the way are made).
    void put(const std::string& rel, const std::string& bytes = "x",
             const char* drive = "c") const {
        fs::create_directories(host(rel, drive).parent_path());
        std::ofstream out(host(rel, drive), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    void mkdir(const std::string& rel, const char* drive = "c") const {
        fs::create_directories(host(rel, drive));
    }
    // A host file's bytes ("<none>" when it does not exist).
    std::string get(const std::string& rel, const char* drive = "c") const {
        std::ifstream in(host(rel, drive), std::ios::binary);
        if (!in) return "<none>";
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& rel, const char* drive = "c") const {
        std::error_code ec;
        return fs::symlink_status(host(rel, drive), ec).type() != fs::file_type::not_found;
    }
    // Takes the owner's write bit away.
    void read_only(const std::string& rel, const char* drive = "c") const {
        fs::permissions(host(rel, drive),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    fs::path top_;
};

// Reads a whole DOS file through a handle ("<error N>" when it cannot be opened).
inline std::string dos_get(const char* path, pc::FileMode fm = pc::FileMode::Binary) {
    const int h = pc::dos_open(path, pc::OpenMode::Read, fm);
    if (h < 0) return "<error " + std::to_string(pc::dos_error()) + ">";
    std::string out;
    char buf[64];
    int32_t n;
    while ((n = pc::dos_read(h, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    pc::dos_close(h);
    return out;
}

} // namespace dostest
