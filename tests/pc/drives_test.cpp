// The drive table: mapping, the current drive, a current directory per drive, the removable
// query and the BIOS floppy test.
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "tests/pc/dos_fixture.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dostest::DosTest;
using dostest::kA, dostest::kB, dostest::kC, dostest::kD;
namespace fs = dostest::fs;

std::string cwd() {
    char buf[pc::kDosPathBytes];
    return pc::dos_getcwd(buf, sizeof buf) == 0 ? buf : "error " + std::to_string(pc::dos_error());
}

std::string curdir(int dos_drive) {
    char buf[pc::kDosPathBytes];
    return pc::dos_getcurdir(dos_drive, buf, sizeof buf) == 0
               ? buf
               : "error " + std::to_string(pc::dos_error());
}

TEST_F(DosTest, EveryDriveKeepsItsOwnCurrentDirectory) {
    mkdir("Dir/Sub");
    mkdir("FLOPPY", "a");
    EXPECT_EQ("C:\\", cwd());
    ASSERT_EQ(0, pc::dos_chdir("dir\\sub"));
    ASSERT_EQ(0, pc::dos_chdir("A:\\floppy"));
    EXPECT_EQ("C:\\DIR\\SUB", cwd()); // changing A:'s directory leaves the current drive
    EXPECT_EQ("DIR\\SUB", curdir(kC + 1));
    EXPECT_EQ("DIR\\SUB", curdir(0));
    EXPECT_EQ("FLOPPY", curdir(kA + 1));
    EXPECT_EQ("", curdir(kD + 1));
    EXPECT_EQ("error 15", curdir(5 + 1));
    ASSERT_EQ(0, pc::dos_setdrive(kA));
    EXPECT_EQ(kA, pc::dos_getdrive());
    EXPECT_EQ("A:\\FLOPPY", cwd());
    put("Dir/Sub/here.txt", "here");
    EXPECT_EQ("here", dostest::dos_get("C:HERE.TXT")); // C:'s own directory
    ASSERT_EQ(0, pc::dos_chdir("C:.."));
    EXPECT_EQ("DIR", curdir(kC + 1));
    EXPECT_EQ("A:\\FLOPPY", cwd());
}

TEST_F(DosTest, ChdirRefusesWhatIsNoDirectory) {
    put("FILE.TXT");
    mkdir("DIR");
    struct Case {
        const char* path;
        const char* want;
    } cases[] =
        {
            {"NODIR", "error 3"},     {"FILE.TXT", "error 3"},
            {"..", "error 3"}, // the root has no parent
            {"\\..\\DIR", "error 3"}, {"E:\\", "error 15"},
            {"B:\\", "error 21"},     {"DI?", "error 3"},
        };
    for (const Case& c : cases) {
        const int r = pc::dos_chdir(c.path);
        EXPECT_EQ(c.want, r == 0 ? "ok" : "error " + std::to_string(pc::dos_error())) << c.path;
    }
    EXPECT_EQ("C:\\", cwd());
    EXPECT_EQ(0, pc::dos_chdir("DIR"));
    EXPECT_EQ(0, pc::dos_chdir(".."));
    EXPECT_EQ(-1, pc::dos_chdir("..")); // a walk up the tree ends at the root
    EXPECT_EQ("C:\\", cwd());
}

TEST_F(DosTest, TheCurrentDriveIsAMappedOne) {
    EXPECT_EQ(-1, pc::dos_setdrive(5));
    EXPECT_EQ(pc::kErrInvalidDrive, pc::dos_error());
    EXPECT_EQ(-1, pc::dos_setdrive(-1));
    EXPECT_EQ(-1, pc::dos_setdrive(26));
    EXPECT_EQ(kC, pc::dos_getdrive());
    EXPECT_EQ(0, pc::dos_setdrive(kB)); // an empty floppy may be selected
    EXPECT_EQ("B:\\", cwd());
}

TEST_F(DosTest, DriveMapChecksWhatItIsGiven) {
    put("FILE.TXT");
    EXPECT_FALSE(pc::drive_map(-1, top_.c_str(), pc::DriveType::Fixed));
    EXPECT_FALSE(pc::drive_map(26, top_.c_str(), pc::DriveType::Fixed));
    EXPECT_FALSE(pc::drive_map(5, (top_ / "none").c_str(), pc::DriveType::Fixed));
    EXPECT_FALSE(pc::drive_map(5, host("FILE.TXT").c_str(), pc::DriveType::Fixed));
    EXPECT_FALSE(pc::drive_map(5, "", pc::DriveType::Fixed));
    EXPECT_FALSE(pc::drive_map(5, top_.c_str(), pc::DriveType::None));
    EXPECT_EQ(pc::DriveType::None, pc::drive_type(5));
    // The host directory is kept absolute, through any link.
    fs::create_directory_symlink(top_ / "c", top_ / "clink");
    ASSERT_TRUE(pc::drive_map(5, (top_ / "clink/.").c_str(), pc::DriveType::Fixed));
    EXPECT_STREQ(fs::canonical(top_ / "c").c_str(), pc::board().drives.drive[5].host);
    // Mapping again brings the current directory back to the root.
    mkdir("SUB");
    ASSERT_EQ(0, pc::dos_chdir("F:\\SUB"));
    ASSERT_TRUE(pc::drive_map(5, (top_ / "c").c_str(), pc::DriveType::Fixed));
    EXPECT_EQ("", curdir(5 + 1));
    pc::drive_unmap(5);
    EXPECT_EQ(pc::DriveType::None, pc::drive_type(5));
    EXPECT_EQ("error 15", curdir(5 + 1));
}

// A process keeps its own copy of the drive table; a change made by any process of the board,
// this one or another, is seen at the next lookup.
TEST_F(DosTest, EveryProcessSeesAChangeOfTheDriveTableAtOnce) {
    put("WHERE.TXT", "c");
    put("SUB/WHERE.TXT", "sub");
    put("WHERE.TXT", "a", "a");
    struct Case {
        const char* name;
        void (*change)(const fs::path& top);
        const char* want; // WHERE.TXT on the current drive after the change
    };
    const Case cases[] = {
        {"C: mapped elsewhere",
         [](const fs::path& top) { pc::drive_map(kC, (top / "a").c_str(), pc::DriveType::Fixed); },
         "a"},
        {"C:'s current directory", [](const fs::path&) { pc::dos_chdir("C:\\SUB"); }, "sub"},
        {"the current drive", [](const fs::path&) { pc::dos_setdrive(kA); }, "a"},
        {"C: unmapped", [](const fs::path&) { pc::drive_unmap(kC); }, "<error 15>"},
    };
    auto where = [] { return dostest::dos_get("WHERE.TXT"); };
    for (bool in_child : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (in_child ? ", by another process" : ""));
            ASSERT_TRUE(pc::drive_map(kC, (top_ / "c").c_str(), pc::DriveType::Fixed));
            ASSERT_EQ(0, pc::dos_setdrive(kC));
            ASSERT_EQ("c", where()); // the table is now this process's copy
            if (in_child) {
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    c.change(top_);
                    _exit(0);
                }
                int status = 0;
                ASSERT_EQ(pid, waitpid(pid, &status, 0));
                ASSERT_TRUE(WIFEXITED(status));
            } else {
                c.change(top_);
            }
            EXPECT_EQ(c.want, where());
        }
    }
}

TEST_F(DosTest, TheRemovableQueryAnswersForEachKindOfDrive) {
    struct Case {
        int dos_drive; // 1 = A:, 0 the current drive
        int want;
        int error;
    } cases[] = {
        {kA + 1, 0, 0},
        {kB + 1, 0, 0},
        {kC + 1, 1, 0},
        {kD + 1, -1, pc::kErrInvalidDrive},
        {5 + 1, -1, pc::kErrInvalidDrive},
        {0, 1, 0},
        {27, -1, pc::kErrInvalidDrive},
        {-3, -1, pc::kErrInvalidDrive},
    };
    for (const Case& c : cases) {
        pc::dos_set_error(0);
        EXPECT_EQ(c.want, pc::dos_ioctl_removable(c.dos_drive)) << c.dos_drive;
        EXPECT_EQ(c.error, pc::dos_error()) << c.dos_drive;
    }
}

// The floppy test of the file chooser: up to four resets and verifies of one sector.
bool floppy_ready(int drive) {
    pc::BiosDiskResult r{true, 0};
    for (int attempt = 0; attempt < 4 && r.carry; ++attempt) {
        pc::bios_disk_reset(drive);
        r = pc::bios_disk_verify(drive, 1);
    }
    return r.ax == 0x0001;
}

TEST_F(DosTest, TheBiosVerifiesOnlyAFloppyWithADisk) {
    struct Case {
        int drive; // 0 = A:
        bool carry;
        uint16_t ax;
    } cases[] = {
        {kA, false, 0x0001}, {kB, true, 0x8000}, {kC, true, 0x0100},
        {kD, true, 0x0100},  {5, true, 0x0100},  {-1, true, 0x0100},
    };
    for (const Case& c : cases) {
        const pc::BiosDiskResult r = pc::bios_disk_verify(c.drive, 1);
        EXPECT_EQ(c.carry, r.carry) << c.drive;
        EXPECT_EQ(c.ax, r.ax) << c.drive;
    }
    EXPECT_EQ(0x0009, pc::bios_disk_verify(kA, 9).ax);
    EXPECT_TRUE(pc::bios_disk_verify(kA, 0).carry);
    EXPECT_FALSE(pc::bios_disk_reset(kA).carry);
    EXPECT_FALSE(pc::bios_disk_reset(kB).carry); // resetting needs no disk
    EXPECT_TRUE(pc::bios_disk_reset(kC).carry);
    EXPECT_TRUE(floppy_ready(kA));
    EXPECT_FALSE(floppy_ready(kB));
    fs::remove_all(top_ / "a"); // the disk taken out
    EXPECT_FALSE(floppy_ready(kA));
}

} // namespace
