// Launchers for the host (machine/launcher.cpp): hostile object texts never become keys or
// arguments of their own (each read back as a desktop reads it, and validated), file names,
// the host's folders from user-dirs.dirs, the icon's PNG, and the writer's refusals.
#include "machine/launcher.h"
#include "pc/snapshot.h"
#include "tests/machine/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Object paths and names as a hostile folder file could hold them (code page 437 bytes).
struct Hostile {
    const char* what;
    // Raw code page 437 bytes ending at the first NUL; both tests that loop over the table convert
    // them with utf8() before use.
    const char* text;
};
// Two tests walk this table, so a new row is checked as a lone argument and as a whole entry. A
// hex escape takes every hex digit that follows it, so a row must not put a digit or a letter from
// A to F right after one.
constexpr Hostile kHostile[] = {
    {"plain", "C:\\DEMO\\HELLO.EXE"},
    {"blank", "C:\\MY PROGS\\RUN ME.BAT"},
    {"double quote", "C:\\A\"B.EXE"},
    {"single quote", "C:\\IT'S.EXE"},
    {"dollar", "C:\\$HOME.EXE"},
    {"command substitution", "C:\\$(rm -rf ~).EXE"},
    {"backtick", "C:\\`reboot`.EXE"},
    {"field code", "C:\\%f%u%%.EXE"},
    {"lone percent", "C:\\100%"},
    {"separators", "C:\\A;B&C|D>E<F.EXE"},
    {"glob and tilde", "~/*?#.EXE"},
    {"parentheses", "C:\\(X).EXE"},
    {"new line byte", "C:\\A\nExec=evil"},
    {"carriage return and tab", "C:\\A\r\tB"},
    {"trailing backslash", "C:\\DEMO\\"},
    {"leading blank", " C:\\X.EXE"},
    {"code page letters", "C:\\CAF\x82\\\x94\x85.EXE"},
    {"control glyphs", "\x01\x02\x1b\x7f"},
    {"empty", ""},
};

// Expected values go through this same conversion, so the quoting tests compare UTF-8 with UTF-8
// and would not notice a wrong mapping; LauncherCodePage checks the mapping itself.
std::string utf8(const char* cp437) {
    return machine::cp437_to_utf8(cp437);
}

// An argument is wrapped twice: desktop_exec_arg quotes it for the Exec syntax, then desktop_value
// escapes the result for the key file. exec_args undoes both, so the order of the two calls
// matters. C:\X first becomes "C:\\X" in quotes, and the second step doubles each of those
// backslashes again.
TEST(LauncherQuoting, EveryHostileArgumentComesBackWhole) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        const std::string arg = utf8(h.text);
        const std::string value = machine::desktop_value(machine::desktop_exec_arg(arg));
        // A raw line end would cut the Exec line short and let the rest of the text be read as a
        // line of its own.
        EXPECT_EQ(value.find('\n'), std::string::npos);
        EXPECT_EQ(value.find('\r'), std::string::npos);
        const auto back = desktopentry::exec_args("vpc --launch " + value);
        ASSERT_TRUE(back.has_value()) << value;
        // Comparing the whole list also catches an argument split at a blank, which would give
        // more than three elements.
        EXPECT_EQ(*back, (std::vector<std::string>{"vpc", "--launch", arg})) << value;
    }
}

TEST(LauncherQuoting, PlainArgumentsStayUnquoted) {
    struct Case {
        const char* arg;
        const char* exec;
    };
    // The exec column is the text before desktop_value, so backslashes are doubled only once here:
    // C:\X becomes seven characters, quotes included. A percent sign is doubled without needing
    // quotes, because a single one starts a field code. The empty argument must become a pair of
    // quotes or it would vanish from the line.
    const Case cases[] = {
        {"--launch", "--launch"},
        {"C=/tmp/drive,floppy", "C=/tmp/drive,floppy"},
        {"GF1.GRP", "GF1.GRP"},
        {"50%", "50%%"},
        {"C:\\X", "\"C:\\\\X\""},
        {"a b", "\"a b\""},
        {"a\"b", "\"a\\\"b\""},
        {"$x", "\"\\$x\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(machine::desktop_exec_arg(c.arg), c.exec) << c.arg;
}

// The entry of a launcher whose path and both lines are the hostile text.
machine::LauncherEntry hostile_entry(const std::string& t) {
    machine::LauncherEntry e;
    e.name = t;
    e.comment = "Runs " + t + " on the Volpane PC";
    // The drive argument has a blank, so each entry holds a quoted host path beside the hostile
    // text. Its index, 2, is relied on by the test of refused host paths, which overwrites it.
    e.exec = {"/usr/bin/vpc", "--drive", "C=/home/me/my pc", "--launch", t};
    e.icon = "/home/me/.local/share/volpane/launchers/x.png";
    return e;
}

// The hostile text sits in Name, Comment and Exec at once, and each is read back through its own
// decoding: unescape for the two plain strings, exec_args for the command line.
TEST(LauncherQuoting, HostileTextsMakeNoKeyOfTheirOwn) {
    const fs::path dir = fs::path(testing::TempDir()) / "launcher_quoting";
    fs::create_directories(dir);
    const bool validator = desktopentry::have_validator();
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        const machine::LauncherEntry e = hostile_entry(utf8(h.text));
        std::string text, why;
        ASSERT_TRUE(machine::launcher_text(e, text, why)) << why;
        const auto k = desktopentry::keys(text);
        ASSERT_TRUE(k.has_value()) << text;
        // A text that broke out of its value into a new key would raise this count; one that
        // changed an expected key fails the comparisons below.
        EXPECT_EQ(k->size(), 8u) << text; // Type Version Name Comment Exec Icon Terminal Categories
        EXPECT_EQ(desktopentry::unescape(k->at("Name")), e.name);
        EXPECT_EQ(desktopentry::unescape(k->at("Comment")), e.comment);
        // exec_args returns an optional, and an empty one never equals a list, so an unreadable
        // Exec fails here as well.
        EXPECT_EQ(desktopentry::exec_args(k->at("Exec")), e.exec);
        // The empty row still has its keys checked above, but an entry with an empty Name is not
        // handed to the validator.
        if (validator && !e.name.empty()) {
            const fs::path p = dir / "x.desktop";
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the validator opens it.
            std::ofstream(p) << text;
            EXPECT_EQ(desktopentry::validate(p.string()), "") << text;
        }
    }
}

// Host paths reach launcher_text as raw bytes, unlike object texts, which are converted first.
// That is why 0x7F is accepted in a row of kHostile but refused here.
TEST(LauncherQuoting, AHostPathThatIsNotCleanUtf8IsRefused) {
    // The first path ends in 0xE9, which opens a three-byte UTF-8 sequence, and the last in 0xC3,
    // which opens a two-byte one; neither has its continuation bytes.
    for (const char* bad : {"/home/me/caf\xe9", "/home/me/a\nb", "/home/me/\x7f", "/x/\xc3"}) {
        machine::LauncherEntry e = hostile_entry("X");
        e.exec[2] = std::string("C=") + bad;
        std::string text, why;
        EXPECT_FALSE(machine::launcher_text(e, text, why)) << bad;
        EXPECT_FALSE(why.empty());
        // A fresh entry restores the good drive argument, so the second refusal can only come from
        // the icon path.
        e = hostile_entry("X");
        e.icon = bad;
        EXPECT_FALSE(machine::launcher_text(e, text, why)) << bad;
    }
}

TEST(LauncherCodePage, UnicodeAndCodePage437BothWays) {
    struct Case {
        const char* cp437;
        const char* utf8;
    };
    const Case cases[] = {
        {"C:\\DEMO\\HELLO.EXE", "C:\\DEMO\\HELLO.EXE"},
        {"CAF\x82", "CAF\xc3\xa9"},       // e-acute
        {"\x94\x85", "\xc3\xb6\xc3\xa0"}, // o-umlaut, a-grave
        {"\x01", "\xe2\x98\xba"},         // the smiling face the PC draws for 0x01
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machine::cp437_to_utf8(c.cp437), c.utf8);
        EXPECT_EQ(machine::utf8_to_cp437(c.utf8), c.cp437);
    }
    // 0xFF can't begin a UTF-8 sequence and the final 0xC3 lacks its second byte; each gives one
    // question mark. The literal is split because B is a hex digit and would otherwise be taken
    // into the escape before it.
    EXPECT_EQ(machine::utf8_to_cp437("A\xff"
                                     "B\xc3"),
              "A?B?")
        << "malformed UTF-8";
}

TEST(LauncherName, OneFileAPathWhateverItsCase) {
    // The readable part is lower-cased, and the colon and backslash after the drive letter
    // together give one dash. What follows the last dash of this prefix is left open, as the test
    // does not fix its form.
    const std::string a = machine::launcher_base("C:\\DEMO\\HELLO.EXE");
    EXPECT_EQ(a.rfind("volpane-c-demo-hello-exe-", 0), 0u) << a;
    EXPECT_EQ(machine::launcher_base("c:\\demo\\hello.exe"), a);
    std::set<std::string> seen;
    // The first three paths differ only in a dash, an underscore and a blank, so a name made of
    // just letters and dashes would be the same for them; the rest of the name must tell them
    // apart. The empty path has to get a usable name too.
    for (const char* p : {"C:\\A-B.EXE", "C:\\A_B.EXE", "C:\\A B.EXE", "C:\\AB.EXE", "", "\x94\x85",
                          "C:\\$(X)\n", "GF1.GRP"}) {
        const std::string b = machine::launcher_base(p);
        EXPECT_TRUE(seen.insert(b).second) << p << " shares " << b;
        // The cast is needed because isalnum is undefined for negative values, which a byte above
        // 0x7F has where char is signed.
        for (char c : b) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-') << b;
        EXPECT_LE(b.size(), 60u);
    }
}

// HOME and the XDG variables of a test, put back after it.
class HostDirs : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // The optional keeps an unset variable apart from one set to an empty string, so that
            // TearDown can restore either state.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        // The process id keeps test programs running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id may have left.
        home_ = fs::path(testing::TempDir()) / ("launcher_home_" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / ".config");
        setenv("HOME", home_.c_str(), 1);
        // With both variables unset, the functions under test fall back to folders below the
        // scratch HOME instead of the real user's.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // saved_[i] belongs to kNames[i]: SetUp fills the list in that order, once for each name.
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
        fs::remove_all(home_);
    }
    void user_dirs(const std::string& text) {
        std::ofstream(home_ / ".config/user-dirs.dirs") << text;
    }
    static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::vector<std::optional<std::string>> saved_;
    fs::path home_;
};

TEST_F(HostDirs, TheDesktopFolderComesFromUserDirs) {
    struct Case {
        const char* file; // user-dirs.dirs, or null for none
        std::string want; // after HOME
    };
    // Each want is appended to HOME. A closing slash is dropped and escaped quotes are decoded,
    // while a relative path or a line that can't be read falls back to /Desktop. None of these
    // folders is created, so the function names a folder without requiring it to exist.
    const Case cases[] = {
        {nullptr, "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/Bureau"},
        {"# c\nXDG_MUSIC_DIR=\"$HOME/M\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n",
         "/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", "/My \"Desk\""},
        {"XDG_DESKTOP_DIR=\"relative/no\"\n", "/Desktop"},
        {"garbage without an equals sign\n\n", "/Desktop"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous case, so that the row with a null file really has none;
        // removing a missing file is no error.
        fs::remove(home_ / ".config/user-dirs.dirs");
        if (c.file) user_dirs(c.file);
        EXPECT_EQ(machine::host_desktop_dir(), home_.string() + c.want) << (c.file ? c.file : "");
    }
    user_dirs("XDG_DESKTOP_DIR=\"/srv/desk\"\n");
    EXPECT_EQ(machine::host_desktop_dir(), "/srv/desk");
    // The file in .config still says /srv/desk at this point, so getting /Other proves that
    // XDG_CONFIG_HOME replaces that folder.
    const fs::path cfg = home_ / "elsewhere";
    fs::create_directories(cfg);
    std::ofstream(cfg / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Other\"\n";
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    EXPECT_EQ(machine::host_desktop_dir(), home_.string() + "/Other");
}

TEST_F(HostDirs, TheMenuAndIconsFollowXdgDataHome) {
    EXPECT_EQ(machine::host_menu_dir(), home_.string() + "/.local/share/applications");
    EXPECT_EQ(machine::host_icon_dir(), home_.string() + "/.local/share/volpane/launchers");
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(machine::host_menu_dir(), "/srv/data/applications");
    setenv("XDG_DATA_HOME", "not/absolute", 1); // ignored, as the XDG rules say
    EXPECT_EQ(machine::host_menu_dir(), home_.string() + "/.local/share/applications");
}

// Builds the smallest launcher the writer can work on: a path that may be empty, a first line of
// text and a second of blanks only. The icon is see-through (16) but for index 33, which is column
// 1 of row 1 in a 32-pixel-wide image.
pc::HostLauncher launcher(pc::HostPlace place, const char* pth) {
    pc::HostLauncher l{};
    l.place = place;
    std::snprintf(l.pth, sizeof l.pth, "%s", pth);
    std::snprintf(l.des1, sizeof l.des1, "Hello");
    std::snprintf(l.des2, sizeof l.des2, "  ");
    std::memset(l.icon, 16, sizeof l.icon);
    l.icon[33] = 4;
    return l;
}

// SetUp creates only .config, so the default Desktop folder is missing. Unlike the menu folder, it
// is not made on demand.
TEST_F(HostDirs, NoDesktopFolderIsSaidAndNothingIsWritten) {
    machine::Options opt;
    std::string answer;
    EXPECT_EQ(machine::launcher_write(opt, launcher(pc::HostPlace::Desktop, "C:\\X.EXE"), answer),
              -1);
    EXPECT_EQ(answer, "The host has no desktop folder");
    // The refusal has to come before the icon is stored, or a failed launcher would leave its
    // picture behind.
    EXPECT_FALSE(fs::exists(home_ / ".local/share/volpane"));
    EXPECT_EQ(machine::launcher_write(opt, launcher(pc::HostPlace::Menu, ""), answer), -1);
    EXPECT_EQ(answer, "The object has no path");
}

TEST_F(HostDirs, TheMenuFolderIsMadeAndTheEntryNamedAfterTheLine) {
    machine::Options opt;
    machine::DriveOption d;
    // Drive numbers count from 0 for A:. With host_dir left empty, this drive must come out as
    // "A=,floppy".
    d.drive = 0;
    d.type = pc::DriveType::Floppy;
    opt.drives.push_back(d); // a floppy with no disk, given on the command line
    machine::DriveOption c;
    c.host_dir = "/not/given";
    c.given = false; // the default C: is not repeated
    opt.drives.push_back(c);
    opt.mem_kib = 256;
    std::string answer;
    ASSERT_EQ(machine::launcher_write(opt, launcher(pc::HostPlace::Menu, "C:\\X.EXE"), answer), 0)
        << answer;
    // On success the answer holds the file name of the entry, without its folder; on a refusal it
    // holds the reason.
    const fs::path p = home_ / ".local/share/applications" / answer;
    ASSERT_TRUE(fs::exists(p)) << p;
    std::ifstream in(p);
    const auto k = desktopentry::keys(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->at("Name"), "Hello") << "the blank second line adds nothing";
    const auto exec = desktopentry::exec_args(k->at("Exec"));
    ASSERT_TRUE(exec.has_value());
    ASSERT_EQ(exec->size(), 7u);
    // The first of the seven arguments, the program itself, is counted but not compared; the six
    // after it must match in order.
    EXPECT_EQ((std::vector<std::string>(exec->begin() + 1, exec->end())),
              (std::vector<std::string>{"--drive", "A=,floppy", "--mem", "256", "--launch",
                                        "C:\\X.EXE"}));
    if (desktopentry::have_validator()) {
        EXPECT_EQ(desktopentry::validate(p.string()), "");
    }
}

TEST(LauncherIcon, EachPixelDoubledAndTransparentKept) {
    uint8_t image[1024];
    // 17 does not divide the row length of 32, so neighbouring rows differ and a mix-up of rows or
    // columns shows.
    for (int i = 0; i < 1024; ++i) image[i] = static_cast<uint8_t>(i % 17); // 16: see-through
    image[0] = 0xEE; // out of range: written as see-through
    const fs::path p = fs::path(testing::TempDir()) / "launcher_icon.png";
    ASSERT_TRUE(machine::icon_write_png(image, machine::kLauncherIconPx, p.string()));
    pc::Picture pic;
    ASSERT_TRUE(pc::picture_read_png(p.c_str(), pic));
    ASSERT_EQ(pic.width_px, 64);
    ASSERT_EQ(pic.height_px, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Halving both coordinates finds the source pixel: x = 9, y = 3 gives 1 * 32 + 4 = 36,
            // whose value is 36 % 17 = 2. Index 0 covers the four pixels of the top left corner,
            // where 0xEE must read back as 16.
            const int i = (y / 2) * 32 + x / 2;
            const uint8_t want = i == 0 ? 16 : image[i];
            ASSERT_EQ(pic.pixels[static_cast<size_t>(y) * 64 + x], want) << x << "," << y;
        }
    // 48 is one and a half times the 32-pixel side.
    EXPECT_FALSE(machine::icon_write_png(image, 48, p.string())) << "not a whole scale";
    EXPECT_FALSE(machine::icon_write_png(image, 64, "/nonexistent/dir/icon.png"));
    fs::remove(p);
}

TEST(LauncherPackaging, TheMenuEntryOfThePackageIsValid) {
    if (!desktopentry::have_validator()) GTEST_SKIP() << "no desktop-file-validate";
    // The macro must be a string literal, since the compiler joins it with the path.
    EXPECT_EQ(desktopentry::validate(VOLPANE_SOURCE_DIR "/packaging/volpane.desktop"), "");
}

} // namespace
