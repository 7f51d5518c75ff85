// The boot's refresh of the drive puts every command into C:\DOS under its DOS name.
#include "machine/demo_drive.h"
#include "tests/dos/dos_run.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(DosInstall, EveryBootPutsTheCommandsIntoTheDosDirectory) {
    std::string tmpl = (fs::temp_directory_path() / "vpc-dosinst-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path c = tmpl;
    fs::create_directory(c / "dos"); // the folder in another case is the one used
    ASSERT_TRUE(machine::system_files_refresh(c.string()));
    for (const dostest::DosCommand& cmd : dostest::kDosCommands) {
        const fs::path p = c / "dos" / cmd.dos_name;
        ASSERT_TRUE(fs::exists(p)) << cmd.dos_name;
        EXPECT_EQ(fs::file_size(p), fs::file_size(cmd.exe)) << cmd.dos_name;
        EXPECT_NE(fs::status(p).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(c / "DOS"));
    fs::remove_all(c);
}

} // namespace
