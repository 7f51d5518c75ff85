// The command line of vpc.
#include "machine/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Takes the list by value, so putting the program name in front leaves the caller's row unchanged.
// No null pointer follows the last argument; the count alone marks the end.
bool parse(std::vector<const char*> args, machine::Options& opt, std::string& error) {
    args.insert(args.begin(), "vpc");
    return machine::options_parse(static_cast<int>(args.size()), args.data(), opt, error);
}

TEST(Options, ReadsEveryOption) {
    machine::Options opt;
    std::string error;
    // Mixes the two ways to give a value, as the next word and after an equals sign, and leaves
    // the type off C=/tmp/c, which then counts as a fixed disk.
    ASSERT_TRUE(parse({"--drive", "C=/tmp/c", "--drive=a=,floppy", "--drive", "E=/cd,cdrom",
                       "--fresh", "--mem", "512", "--headless", "--script", "s.vps",
                       "--snap-dir=/tmp/snaps", "--full-screen", "--launch", "C:\\DEMO\\HELLO.EXE"},
                      opt, error))
        << error;
    ASSERT_EQ(opt.drives.size(), 3u);
    EXPECT_EQ(opt.drives[0].drive, 2);
    EXPECT_EQ(opt.drives[0].host_dir, "/tmp/c");
    EXPECT_EQ(opt.drives[0].type, pc::DriveType::Fixed);
    // The letter was given in lower case and still maps to 0, with A: as 0 and C: as 2.
    EXPECT_EQ(opt.drives[1].drive, 0);
    EXPECT_EQ(opt.drives[1].host_dir, "");
    EXPECT_EQ(opt.drives[1].type, pc::DriveType::Floppy);
    EXPECT_EQ(opt.drives[2].type, pc::DriveType::Cdrom);
    EXPECT_TRUE(opt.fresh);
    EXPECT_EQ(opt.mem_kib, 512u);
    EXPECT_TRUE(opt.headless);
    EXPECT_EQ(opt.script, "s.vps");
    EXPECT_EQ(opt.snap_dir, "/tmp/snaps");
    EXPECT_TRUE(opt.full_screen);
    EXPECT_EQ(opt.launch, "C:\\DEMO\\HELLO.EXE");
    // launcher_write repeats only drives marked as given, so each one read from the command line
    // needs the mark.
    for (const machine::DriveOption& d : opt.drives) EXPECT_TRUE(d.given);
}

// Letters are compared without regard to case, and the later mapping replaces the earlier one
// instead of adding a second drive.
TEST(Options, TheLastMappingOfALetterCounts) {
    machine::Options opt;
    std::string error;
    ASSERT_TRUE(parse({"--drive", "C=/a", "--drive", "c=/b"}, opt, error));
    ASSERT_EQ(opt.drives.size(), 1u);
    EXPECT_EQ(opt.drives[0].host_dir, "/b");
}

struct BadCase {
    std::vector<const char*> args;
    const char* error_part;
};

TEST(Options, RefusesBadOnesWithAReason) {
    // Some rows are near misses of accepted input: "D=" fails although "a=,floppy" passes, as a
    // fixed disk needs a directory, and "--freshly" shows that names must match whole. A missing
    // value and an empty one get different messages for --launch.
    const BadCase cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--drive"}, "needs a value"},
        {{"--drive", "CC=/x"}, "LETTER=DIR"},
        {{"--drive", "1=/x"}, "LETTER=DIR"},
        {{"--drive", "D=/x,tape"}, "unknown drive type tape"},
        {{"--drive", "D="}, "needs a directory"},
        {{"--mem", "lots"}, "--mem"},
        {{"--mem", "4"}, "--mem"},
        {{"--mem", "1024"}, "--mem"},
        {{"--headless"}, "--headless needs --script"},
        {{"--freshly"}, "unknown option"},
        {{"--launch"}, "needs a value"},
        {{"--launch="}, "--launch needs the path of an object"},
        {{"--launch", ""}, "--launch needs the path of an object"},
    };
    for (const BadCase& c : cases) {
        machine::Options opt;
        std::string error;
        EXPECT_FALSE(parse(c.args, opt, error)) << c.args[0];
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

TEST(Options, TheDefaultDriveFollowsXdgDataHome) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    std::string saved = old_xdg ? old_xdg : "";
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vpc-opt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    setenv("XDG_DATA_HOME", tmpl, 1);
    EXPECT_EQ(machine::default_c_dir(), std::string(tmpl) + "/volpane/c");
    machine::Options opt;
    std::string error;
    // With no drive given, options_finish adds C: itself and creates its folder, which the checks
    // below rely on.
    ASSERT_TRUE(machine::options_finish(opt, error)) << error;
    ASSERT_EQ(opt.drives.size(), 1u);
    EXPECT_EQ(opt.drives[0].drive, 2);
    EXPECT_FALSE(opt.drives[0].given) << "a launcher does not repeat the default C:";
    EXPECT_TRUE(std::filesystem::is_directory(std::string(tmpl) + "/volpane/c"));
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(machine::default_c_dir(), std::string(home) + "/.local/share/volpane/c");
    }
    if (old_xdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    std::filesystem::remove_all(tmpl);
}

// Parsing succeeds because a floppy may lack a directory; that C: must have one is checked only in
// options_finish, so both calls are needed to see the refusal.
TEST(Options, ADiskLessDriveCIsRefusedBeforeAnythingIsLaidOut) {
    machine::Options opt;
    std::string error;
    ASSERT_TRUE(parse({"--drive", "C=,floppy"}, opt, error)) << error;
    EXPECT_FALSE(machine::options_finish(opt, error));
    EXPECT_NE(error.find("C: needs a directory"), std::string::npos) << error;
}

} // namespace

TEST(Options, HelpAndVersionAreAnsweredBeforeTheRestOfTheLine) {
    struct Case {
        std::vector<const char*> args;
        bool help, version;
    };
    // Arguments are read from left to right, and parsing succeeds at the first --help or
    // --version. So "--mem 4", refused on its own, does no harm in the last row, while the bad
    // option placed before --help at the end of this test still fails.
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"--version"}, false, true},
        {{"--headless", "--help"}, true, false}, // --headless alone needs --script
        {{"--version", "--bogus"}, false, true}, // what follows is not read
        {{"--mem", "512", "--help", "--mem", "4"}, true, false},
    };
    for (const Case& c : cases) {
        machine::Options opt;
        std::string error;
        ASSERT_TRUE(parse(c.args, opt, error)) << error;
        EXPECT_EQ(opt.help, c.help) << c.args[0];
        EXPECT_EQ(opt.version, c.version) << c.args[0];
    }
    machine::Options opt;
    std::string error;
    EXPECT_FALSE(parse({"--bogus", "--help"}, opt, error)) << "a bad option before it counts";
}

TEST(Options, TheVersionLineNamesVpc) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the version after it free to change.
    EXPECT_EQ(machine::options_version().rfind("vpc (Volpane) ", 0), 0u);
}
