// The installation end to end: what install.vps (replayed by vpc, the test
// shell.script.install) left behind: VL9.BAT in the PATH directory chosen, byte for byte the
// loop the machine lays on a new drive for that directory, and the line added to
// C:\autoexec.bat.
#include "machine/demo_drive.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using namespace drivecheck;

const Run kRun{SCRIPT_WORK};

TEST(Install, VL9BatIsWrittenIntoTheChosenDirectory) {
    const std::optional<fs::path> util = on_drive(kRun.drive(), "UTIL");
    ASSERT_TRUE(util);
    const std::optional<fs::path> bat = on_drive(*util, "VL9.BAT");
    ASSERT_TRUE(bat);
    EXPECT_EQ(read_all(*bat), machine::vl9_bat_text("C:\\VOLPANE", "C:\\UTIL"));
    EXPECT_FALSE(on_drive(kRun.volpane_dir(), "VL9.BAT"));
}

TEST(Install, TheAutoexecLineIsAppended) {
    const std::optional<fs::path> autoexec = on_drive(kRun.drive(), "AUTOEXEC.BAT");
    ASSERT_TRUE(autoexec);
    const std::string text = read_all(*autoexec);
    const std::string line = "\r\nC:\\UTIL\\vl9.bat\r\n";
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
}

} // namespace
