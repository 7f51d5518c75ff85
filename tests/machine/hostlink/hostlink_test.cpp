// Launchers end to end: what send.vps (Ctrl+L on two objects of the demo desktop, the test
// machine.script.hostlink) left in the scratch home: the desktop entries (valid, their Exec
// running vpc with this PC's drive and --launch, their names, their icons as PNGs of the
// objects' icons), and the launcher's own command line run headless with launched.vps, which
// shows the program ran.
#include "pc/snapshot.h"
#include "tests/machine/desktop_entry.h"
#include "tests/shell/session/drive_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using drivecheck::at;

const drivecheck::Run kRun{HOSTLINK_WORK};
const fs::path kHome = fs::path(HOSTLINK_WORK) / "home";
const fs::path kDesktop = kHome / "Bureau";
const fs::path kMenu = kHome / ".local/share/applications";
const fs::path kIcons = kHome / ".local/share/volpane/launchers";

constexpr int kIconPx = 64;
constexpr int kIconSide = 32;
constexpr uint8_t kTransparent = 16;

// The one desktop entry of a folder.
fs::path entry_in(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".desktop") found.push_back(e.path());
    EXPECT_EQ(found.size(), 1u) << dir;
    return found.empty() ? fs::path() : found[0];
}

std::map<std::string, std::string> keys_of(const fs::path& p) {
    const auto k = desktopentry::keys(drivecheck::read_all(p));
    EXPECT_TRUE(k.has_value()) << p;
    return k.value_or(std::map<std::string, std::string>{});
}

std::vector<std::string> exec_of(const std::map<std::string, std::string>& k) {
    const auto it = k.find("Exec");
    if (it == k.end()) return {};
    const auto args = desktopentry::exec_args(it->second);
    EXPECT_TRUE(args.has_value()) << it->second;
    return args.value_or(std::vector<std::string>{});
}

// An object of the demo desktop (MAIN.GRP on the run's drive) by its path.
OBJECTE desktop_object(const char* pth) {
    const drivecheck::Folder f = drivecheck::read_folder(kRun.volpane_file("MAIN.GRP"));
    for (const OBJECTE& o : f.objects)
        if (std::string(o.pth) == pth) return o;
    ADD_FAILURE() << "no object " << pth;
    return OBJECTE{};
}

TEST(HostLauncher, OnTheDesktopFolderTheUserDirsName) {
    const fs::path p = entry_in(kDesktop);
    ASSERT_FALSE(p.empty());
    if (desktopentry::have_validator()) {
        EXPECT_EQ(desktopentry::validate(p), "");
    }
    const auto k = keys_of(p);
    EXPECT_EQ(k.at("Type"), "Application");
    EXPECT_EQ(k.at("Name"), "Hello Program");
    const std::vector<std::string> exec = exec_of(k);
    const std::vector<std::string> want{fs::canonical(VPC_PATH).string(), "--drive",
                                        "C=" + kRun.drive().string(), "--launch",
                                        "C:\\DEMO\\HELLO.EXE"};
    EXPECT_EQ(exec, want);
    EXPECT_EQ(fs::path(k.at("Icon")).parent_path(), kIcons);
    EXPECT_TRUE(fs::exists(k.at("Icon")));
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "a desktop runs only launchers marked executable";
}

TEST(HostLauncher, AFolderGoesToTheMenuAndOpensByItsFile) {
    const fs::path p = entry_in(kMenu);
    ASSERT_FALSE(p.empty());
    if (desktopentry::have_validator()) {
        EXPECT_EQ(desktopentry::validate(p), "");
    }
    const auto k = keys_of(p);
    EXPECT_EQ(k.at("Name"), "Demo Folder");
    const std::vector<std::string> exec = exec_of(k);
    ASSERT_GE(exec.size(), 2u);
    EXPECT_EQ(exec[exec.size() - 2], "--launch");
    EXPECT_EQ(exec.back(), "GF1.GRP");
}

TEST(HostLauncher, TheIconIsTheObjectsImageDoubled) {
    const auto k = keys_of(entry_in(kDesktop));
    pc::Picture icon;
    ASSERT_TRUE(pc::picture_read_png(k.at("Icon").c_str(), icon));
    ASSERT_EQ(icon.width_px, kIconPx);
    ASSERT_EQ(icon.height_px, kIconPx);
    const OBJECTE o = desktop_object("C:\\DEMO\\HELLO.EXE");
    int drawn = 0;
    for (int y = 0; y < kIconPx; ++y)
        for (int x = 0; x < kIconPx; ++x) {
            const uint8_t want = o.dat[(y / 2) * kIconSide + x / 2];
            ASSERT_EQ(at(icon, x, y), want) << "(" << x << ", " << y << ")";
            drawn += want != kTransparent;
        }
    EXPECT_GT(drawn, 0);
    // The corner of the round "i" is see-through, its middle is not.
    EXPECT_EQ(at(icon, 0, 0), kTransparent);
    EXPECT_NE(at(icon, kIconPx / 2, kIconPx / 2), kTransparent);
}

TEST(HostLauncher, TheBoxesSayWhatWasWritten) {
    // The menu over the desktop, then the box with the file's name (its title bar red while
    // it waits), then the desktop alone again.
    const pc::Picture menu = kRun.snap("menu"), box = kRun.snap("desktop-written");
    EXPECT_EQ(at(menu, 100, 20), 7) << "the menu's face";
    EXPECT_EQ(at(box, 320, 127), 4) << "the box's title bar";
    const pc::Picture after = kRun.snap("after");
    EXPECT_EQ(at(after, 320, 127), at(after, 320, 300)) << "no box left";
}

// Runs argv with HOME at the scratch home; the exit status.
int run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", kHome.c_str(), 1);
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execv(a[0], a.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostLauncher, ItsCommandLineRunsTheObject) {
    std::vector<std::string> argv = exec_of(keys_of(entry_in(kDesktop)));
    ASSERT_FALSE(argv.empty());
    const fs::path snaps = fs::path(HOSTLINK_WORK) / "launched";
    fs::remove_all(snaps);
    fs::create_directories(snaps);
    for (const std::string& a :
         {std::string("--headless"), std::string("--script"), std::string(LAUNCHED_SCRIPT),
          std::string("--snap-dir"), snaps.string()})
        argv.push_back(a);
    // The script waits for the program's own lines: exit 0 means they came.
    ASSERT_EQ(run(argv), 0);
    pc::Picture asked, ran;
    ASSERT_TRUE(pc::picture_read_png((snaps / "asked.png").c_str(), asked));
    ASSERT_TRUE(pc::picture_read_png((snaps / "ran.png").c_str(), ran));
    EXPECT_EQ(at(asked, 320, 127), 4) << "\"Launch this object ?\" as for a double click";
    EXPECT_EQ(ran.height_px, 400) << "the program at the text screen";
    EXPECT_NE(at(ran, 4, 6), 0) << "its first line's H";
}

} // namespace
