// The application search end to end: APPSCAN.VLM started by the shell (exec_vlm) over test
// drives (C: the shell's directory, D: a folder of the test, fixed or a CD-ROM), every box
// answered by a queued click. What it leaves: "found.app" in the walk's order, the new folder
// file with the confirmed programs, the "Found" / "Applications" object on the desktop, and
// its exit code; and what it must survive: a hostile "APPS.INF", links back up the tree, a
// deep tree, a full desktop.
#include "modules/lib/vlm.h"
#include "pc/dosfind.h"
#include "pc/drives.h"
#include "shell/module.h"
#include "shell/taula.h"
#include "tests/shell/launch_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#ifndef APPSCAN_MODULE
#error "APPSCAN_MODULE names the module"
#endif

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// A relative name: SetUp copies the built module to it, and run() starts the copy by the same
// name.
constexpr const char* kModule = "APPSCAN.VLM";
constexpr int kDriveD = 3; // 0 = A:
constexpr const char* kQuitBtn = " Quit ";

// An entry of "found.app".
using Found = std::pair<std::string, std::string>;

// Icons of the test library "APPS.ICN": EDIT all colour 1, CHART all colour 2.
std::string icon_library() {
    // Built from single characters because a string literal would end at the first zero byte.
    std::string b = {static_cast<char>(0xFF), 0, 2, 0};
    const std::pair<const char*, char> icons[] = {{"EDIT", 1}, {"CHART", 2}};
    for (const auto& [name, colour] : icons) {
        // The name field is always 8 bytes, padded with zeros: EDIT replaces the first four and
        // leaves four zeros, so the image starts at the same place in each record.
        std::string rec(8, '\0');
        rec.replace(0, std::strlen(name), name);
        // One colour for the whole image lets a test tell which icon was loaded by counting pixels
        // of that colour.
        rec.append(kObjImageBytes, colour);
        b += rec;
    }
    return b;
}

// Gives each test an empty desktop, the module, an icon library and an empty host folder for D:.
// The folder is not mapped until map_d is called, so a test can also run without a D: or choose
// its type. The helpers below describe the boxes expected, and run() takes them in the order they
// must appear.
class AppscanTest : public LaunchDeskTest {
  protected:
    void SetUp() override {
        LaunchDeskTest::SetUp();
        fs::copy_file(APPSCAN_MODULE, kModule);
        acfnt = bold;
        forchildren();
        // The desktop starts empty; the installation test relies on this when it expects exactly
        // one object afterwards.
        put_objects({});
        write_host_file("APPS.ICN", icon_library());
        // mkdtemp writes the final name over the six X's, so it needs a buffer it may change. The
        // path is stored only once the folder exists.
        std::string d = (fs::temp_directory_path() / "appscan-d-XXXXXX").string();
        ASSERT_NE(mkdtemp(d.data()), nullptr);
        d_ = d;
    }
    void TearDown() override {
        taula_free();
        LaunchDeskTest::TearDown();
        // remove_all deletes symbolic links without following them, so the links back up the tree
        // that one test makes do no harm here.
        fs::remove_all(d_);
    }
    void map_d(pc::DriveType type = pc::DriveType::Fixed) {
        ASSERT_TRUE(pc::drive_map(kDriveD, d_.c_str(), type));
    }
    // A file of the D: folder (its folders made), path relative to it.
    void d_file(const std::string& rel, const std::string& bytes = "x") {
        fs::create_directories((d_ / rel).parent_path());
        write_host_file(d_ / rel, bytes);
    }
    static void apps_inf(const std::string& text) { write_host_file("APPS.INF", text); }

    // Box texts that must outlive the calls that make them.
    const char* keep(std::string s) { return texts_.emplace_back(std::move(s)).c_str(); }
    // The number is the button to click, counted from 1: 1 chooses C: and 2 chooses D:.
    static BoxAnswer drive(int which) {
        return {"Which disk drive do you", "want VL9 to search in ?", "C:", "D:", which};
    }
    // Button 1 goes on to the offers, button 2 leaves the module with "found.app" still in place.
    static BoxAnswer found_some(int which) {
        return {"I've found some applications", "in your hard disk", " Install them ", kQuitBtn,
                which};
    }
    // The two texts are put together at run time, so they go through keep(); the other boxes use
    // literals, which live as long as the program.
    BoxAnswer offer(const char* dir, const char* name, bool install) {
        return {keep(std::string("I've found ") + name + " in"), keep(dir), " Install it ",
                " Next App ", install ? 1 : 2};
    }
    // A box with one button has a null second label, and its answer can only be 1.
    static BoxAnswer all_installed() {
        return {"All the applications have been installed", "in Found Applications folder",
                kQuitBtn, nullptr, 1};
    }
    static BoxAnswer nothing_found() {
        return {"I have not found any application", "in your hard disk", kQuitBtn, nullptr, 1};
    }
    // Runs the module with the boxes answered in order: its exit code.
    int run(const std::vector<BoxAnswer>& boxes) {
        // A value no test expects, so a module that never ran cannot pass for one that ended with
        // 0.
        int code = -100;
        run_answered(boxes, [&] { code = exec_vlm(kModule); });
        return code;
    }
    // "found.app" as the module left it, entry by entry.
    static std::vector<Found> found_app() {
        std::vector<Found> out;
        const std::string t = host_file("FOUND.APP");
        size_t at = 0;
        while (at < t.size()) {
            size_t end = t.find("\r\n", at);
            // A last line without its line end runs to the end of the text; adding 2 then puts the
            // position past the end and stops the loop.
            if (end == std::string::npos) end = t.size();
            const std::string line = t.substr(at, end - at);
            // The line "D:\BIN=HTOP" gives the directory "D:\BIN" and the program "HTOP". A line
            // without "=" is kept whole as the directory, so that damaged output shows up in the
            // comparison.
            const size_t eq = line.find('=');
            out.emplace_back(line.substr(0, eq),
                             eq == std::string::npos ? "" : line.substr(eq + 1));
            at = end + 2;
        }
        return out;
    }
    // The folder files the search made (every GF*.GRP of the shell's directory).
    static std::vector<std::string> new_folders() {
        std::vector<std::string> out;
        // The order of a directory iterator is unspecified, so the tests check that there is
        // exactly one folder file before they use the first.
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind("GF", 0) == 0)
                out.push_back(e.path().filename());
        return out;
    }

    fs::path d_;
    // A deque, because adding at its end leaves the strings already there where they are. A vector
    // could move them, and the pointers keep() gave out for short strings would dangle.
    std::deque<std::string> texts_;
};

// The search as it has always walked a drive: a counter per level, the current directory
// listed again at every step, the files of each directory entered recorded at once.
std::vector<Found> reference_walk(char letter, const std::vector<std::string>& names) {
    std::vector<Found> out;
    const int drive = letter - 'A';
    // Kept so that the walk can give back the current drive: it changes to the drive it searches.
    const int here = pc::dos_getdrive();
    pc::dos_setdrive(drive);
    const std::string root = std::string(1, letter) + ":\\";
    // The walk must start at the root, whatever directory was current on that drive before.
    pc::dos_chdir(root.c_str());
    // The files are the outer loop and the names the inner one, so entries follow the directory's
    // order, and a name listed twice in "APPS.INF" records its file twice.
    const auto search = [&] {
        char cwd[pc::kDosPathBytes];
        pc::dos_getcwd(cwd, sizeof cwd);
        pc::DosFind f;
        for (int r = pc::dos_findfirst("*.*", pc::kAttrArchive, &f); r == 0;
             r = pc::dos_findnext(&f))
            for (const std::string& n : names)
                if (strcasecmp(n.c_str(), f.name) == 0) out.emplace_back(cwd, f.name);
    };
    // One counter for each level from the root, so the tree walked here may be at most nine
    // directories deep. The tree a/b/c/d/e/f/g/h/i uses the last one, counter[9].
    constexpr int kLevels = 10;
    int counter[kLevels] = {};
    int level = 0;
    // Makes one step: enters the next directory not yet visited, or goes up when none is left. It
    // returns -1 only when it can't go up, which is the end of the walk at the root. With A and
    // LIB.D in the root, counter[0] is 0 and A is entered; back at the root it is 1, so A is
    // counted past and LIB.D is entered.
    const auto nextdir = [&]() -> int {
        pc::DosFind f;
        int count = 0;
        for (int r = pc::dos_findfirst("*.*", pc::kAttrDirectory, &f); r == 0;
             r = pc::dos_findnext(&f)) {
            // A search for directories returns ordinary files too, so the attribute is compared.
            // The test for a dot leaves out "." and "..", which would make the walk go round for
            // ever, and also names such as ".git".
            if (f.attrib != pc::kAttrDirectory || f.name[0] == '.') continue;
            if (count == counter[level]) {
                // The counter has to move before the level does: it belongs to the directory being
                // left, not to the one being entered.
                ++counter[level];
                pc::dos_chdir(f.name);
                ++level;
                search();
                return 0;
            }
            ++count;
        }
        // The next directory entered at this depth is another one, so its count must start again
        // at 0.
        counter[level] = 0;
        if (pc::dos_chdir("..") != 0) return -1;
        --level;
        return 0;
    };
    // The root is searched on its own, because nextdir searches a directory only when it enters
    // it.
    search();
    while (nextdir() == 0) {
    }
    pc::dos_setdrive(here);
    return out;
}

// The programs of the main tests: found in this order on D:, their APPS.INF entries.
constexpr const char* kAppsInf = "VIM=Vim;Text editor;APPS.ICN;EDIT;1p\r\n"
                                 "htop=Htop;Processes;APPS.ICN;CHART;2d\r\n"
                                 "LESS=Less;Pager;APPS.ICN;EDIT;1d\r\n"
                                 "BC=Bc;Calculator;APPS.ICN;NOPE;0x\r\n"
                                 "MC=Midnight Commander;Files;MISSING.ICN;EDIT;0d\r\n"
                                 "NANO=Nano;Editor;APPS.ICN;EDIT;0p\r\n";

// The offers come in the order of the walk, a directory's own files before those of its
// subdirectories. "other" has no entry in "APPS.INF" and so gets no box. LESS is declined, and the
// objects that follow close up: BC takes the third place, not the fourth.
TEST_F(AppscanTest, InstallsTheConfirmedProgramsIntoANewFolderOnTheDesktop) {
    apps_inf(kAppsInf);
    map_d();
    d_file("vim");
    d_file("BIN/htop");
    d_file("BIN/less");
    d_file("usr/bc");
    d_file("usr/bin/mc");
    d_file("usr/bin/nano");
    d_file("usr/bin/other");
    const std::string desk_before = host_file(kDeskFile);

    const int code = run({drive(2), found_some(1), offer("D:\\", "VIM", true),
                          offer("D:\\BIN", "HTOP", true), offer("D:\\BIN", "LESS", false),
                          offer("D:\\USR", "BC", true), offer("D:\\USR\\BIN", "MC", true),
                          offer("D:\\USR\\BIN", "NANO", true), all_installed()});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(host_file("FOUND.APP"), "<none>") << "deleted after the installation";

    const std::vector<std::string> made = new_folders();
    ASSERT_EQ(made.size(), 1u);
    const Folder f = read_folder(made[0]);
    EXPECT_EQ(f.n, 5);
    // 10 bytes of header, then one record for each object, with nothing after them.
    EXPECT_EQ(f.bytes, 10u + 5u * kObjecteBytes);
    EXPECT_EQ(std::vector<int>({f.x1, f.y1, f.x2, f.y2}), std::vector<int>({50, 50, 400, 400}));
    struct Want {
        const char* pth;
        const char* des1;
        const char* des2;
        const char* icn;
        const char* ico;
        uint16_t st;
        int x, y;
        uint8_t colour; // every pixel of the icon
    };
    // The state comes from the last field of "APPS.INF": the digit times 8, plus 1 for "p" or 4
    // for "d". So "1p" is 8 + 1 = 0x0009, "2d" is 16 + 4 = 0x0014 and "0x" is 0. Places go 80
    // pixels apart, four in a row: x is 40, 120, 200, 280, and the fifth object returns to 40 with
    // y 60 lower. "Midnight Commander" is cut to 14 characters.
    const Want want[] = {
        {"D:\\VIM", "Vim", "Text editor", "APPS.ICN", "EDIT", 0x0009, 40, 45, 1},
        {"D:\\BIN\\HTOP", "Htop", "Processes", "APPS.ICN", "CHART", 0x0014, 120, 45, 2},
        {"D:\\USR\\BC", "Bc", "Calculator", "APPS.ICN", "NOPE", 0x0000, 200, 45, kIconTransparent},
        // The library is missing: the image of the object before stays.
        {"D:\\USR\\BIN\\MC", "Midnight Comma", "Files", "MISSING.ICN", "EDIT", 0x0004, 280, 45,
         kIconTransparent},
        {"D:\\USR\\BIN\\NANO", "Nano", "Editor", "APPS.ICN", "EDIT", 0x0001, 40, 105, 1},
    };
    // An ASSERT, because the loop below indexes the objects by the rows of the table.
    ASSERT_EQ(f.objs.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].pth);
        const OBJECTE& o = f.objs[i];
        EXPECT_STREQ(o.pth, want[i].pth);
        EXPECT_STREQ(o.des1, want[i].des1);
        EXPECT_STREQ(o.des2, want[i].des2);
        EXPECT_STREQ(o.icn, want[i].icn);
        EXPECT_STREQ(o.ico, want[i].ico);
        EXPECT_STREQ(o.par, "");
        EXPECT_EQ(int{o.st}, want[i].st);
        EXPECT_EQ(int{o.x}, want[i].x);
        EXPECT_EQ(int{o.y}, want[i].y);
        EXPECT_EQ(std::count(o.dat, o.dat + kObjImageBytes, want[i].colour), kObjImageBytes);
    }

    // The desktop gained the folder object, and the shell loaded it after the module.
    const Folder desk_now = read_folder(kDeskFile);
    ASSERT_EQ(desk_now.n, 1);
    ASSERT_EQ(desk_now.objs.size(), 1u);
    // Bytes 2 to 9 hold the rectangle; the two bytes before it are left out of the comparison.
    EXPECT_EQ(host_file(kDeskFile).substr(2, 8), desk_before.substr(2, 8)) << "same rectangle";
    const OBJECTE& fo = desk_now.objs[0];
    EXPECT_STREQ(fo.des1, "Found");
    EXPECT_STREQ(fo.des2, "Applications");
    EXPECT_STREQ(fo.pth, made[0].c_str());
    EXPECT_STREQ(fo.icn, "folders.icn");
    EXPECT_STREQ(fo.ico, "12");
    EXPECT_EQ(int{fo.x}, 304);
    EXPECT_EQ(int{fo.y}, 240);
    EXPECT_EQ(int{fo.st}, 0x0020);
    EXPECT_EQ(nobj, 1);
    EXPECT_EQ(pc::dos_getdrive(), 2) << "back on the shell's drive";
}

// Declining is not the same as quitting: the module still finishes with code 0 and makes a folder
// file of 10 bytes, the header alone. The program put on the desktop first shows that the new
// object is added after those already there.
TEST_F(AppscanTest, DecliningEveryProgramStillMakesTheEmptyFolderAndItsObject) {
    apps_inf(kAppsInf);
    map_d();
    d_file("vim");
    d_file("usr/bc");
    put_objects({program("C:\\DEMO\\HELLO.EXE")});
    const int code = run({drive(2), found_some(1), offer("D:\\", "VIM", false),
                          offer("D:\\USR", "BC", false), all_installed()});
    EXPECT_EQ(code, 0);
    const std::vector<std::string> made = new_folders();
    ASSERT_EQ(made.size(), 1u);
    const Folder f = read_folder(made[0]);
    EXPECT_EQ(f.n, 0);
    EXPECT_EQ(f.bytes, 10u);
    const Folder desk_now = read_folder(kDeskFile);
    ASSERT_EQ(desk_now.n, 2);
    ASSERT_EQ(desk_now.objs.size(), 2u);
    EXPECT_STREQ(desk_now.objs[0].pth, "C:\\DEMO\\HELLO.EXE");
    EXPECT_STREQ(desk_now.objs[1].pth, made[0].c_str());
    EXPECT_STREQ(desk_now.objs[1].des1, "Found");
}

// Having no programs and quitting at the list both end with code 4 and no folder file. They differ
// in "found.app", which keeps its entries only after quitting.
TEST_F(AppscanTest, NothingToInstallEndsWithCode4AndLeavesTheDesktopAlone) {
    struct Case {
        const char* what;
        pc::DriveType d; // None: no D: at all
        bool programs_on_d;
        std::vector<BoxAnswer> boxes;
    };
    const Case cases[] = {
        {"an empty D:", pc::DriveType::Fixed, false, {drive(2), nothing_found()}},
        // Asked again: the C: that is chosen then (the shell's directory) holds none of them.
        {"a CD-ROM D:",
         pc::DriveType::Cdrom,
         true,
         {drive(2), drive(2), drive(1), nothing_found()}},
        {"no D:", pc::DriveType::None, false, {drive(2), drive(1), nothing_found()}},
        {"found, then Quit", pc::DriveType::Fixed, true, {drive(2), found_some(2)}},
    };
    apps_inf(kAppsInf);
    put_objects({program("C:\\DEMO\\HELLO.EXE")});
    const std::string desk_before = host_file(kDeskFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so D: is unmapped and its folder emptied each time;
        // otherwise the programs of one case would be found in the next.
        pc::drive_unmap(kDriveD);
        fs::remove_all(d_);
        fs::create_directories(d_);
        if (c.programs_on_d) d_file("usr/bin/vim");
        if (c.d != pc::DriveType::None) map_d(c.d);
        EXPECT_EQ(run(c.boxes), 4);
        EXPECT_EQ(host_file(kDeskFile), desk_before);
        EXPECT_TRUE(new_folders().empty());
        const std::vector<Found> found = found_app();
        if (c.programs_on_d && c.d == pc::DriveType::Fixed)
            EXPECT_EQ(found, std::vector<Found>({{"D:\\USR\\BIN", "VIM"}})) << "left for later";
        else
            EXPECT_TRUE(found.empty());
    }
}

// D: does hold a program, so only the missing list can be what ends the module. "found.app" must
// not even have been created.
TEST_F(AppscanTest, AMissingAppsInfEndsWithItsBoxAndCode2) {
    map_d();
    d_file("vim");
    const std::string desk_before = host_file(kDeskFile);
    const int code =
        run({{"APPS.INF", "File not found", kQuitBtn, nullptr, 1},
             {"I can't find one or more files", "running the module", kOk, nullptr, 1}});
    EXPECT_EQ(code, 2);
    EXPECT_EQ(host_file(kDeskFile), desk_before);
    EXPECT_EQ(host_file("FOUND.APP"), "<none>");
}

// The tree is built to bring out differences in order: names shared by files and directories, a
// directory with an extension, mixed case, an empty directory, a read-only file and nine levels.
TEST_F(AppscanTest, FoundAppKeepsTheOrderOfTheWalkThatListsADirectoryAtEveryStep) {
    apps_inf("VIM=a;b;c;d;0\r\nNANO=a;b;c;d;0\r\nless=a;b;c;d;0\r\nVIM=again;b;c;d;0\r\n"
             "GAME.EXE=a;b;c;d;0\r\n");
    map_d();
    for (const char* p : {"vim", "nano", "zz/vim", "zz/a/less", "a/b/c/d/nano", "a/b/game.exe",
                          "a/vim", "lib.d/nano", "a/b/c/d/e/f/g/h/i/vim", "a/b2/less", ".git/vim",
                          "m/n/o/readme", "Game.exe"})
        d_file(p);
    fs::create_directories(d_ / "empty");
    fs::permissions(d_ / "a/vim", fs::perms::owner_read | fs::perms::group_read);
    // Quit is chosen because an installation deletes "found.app", and the list is what this test
    // compares.
    EXPECT_EQ(run({drive(2), found_some(2)}), 4);
    // The same names in the same order as in "APPS.INF", VIM twice included, since each match
    // makes an entry.
    const std::vector<Found> want = reference_walk('D', {"VIM", "NANO", "less", "VIM", "GAME.EXE"});
    // The four vim files outside ".git" count twice, which makes 8; three nano, two less and two
    // game.exe files make 7 more. The read-only "a/vim" has to be among them, and the vim in
    // ".git" must not.
    EXPECT_EQ(want.size(), 15u) << "the reference walk saw the tree";
    EXPECT_EQ(found_app(), want);
}

// One link leads to its own directory and one to the root, so following them blindly would find
// the same vim again and again under longer paths. The expected list is written out because twelve
// levels are more than reference_walk can count.
TEST_F(AppscanTest, ALinkBackUpTheTreeIsWalkedOnceAndADeepTreeWhole) {
    apps_inf("VIM=a;b;c;d;0\r\nNANO=a;b;c;d;0\r\n");
    map_d();
    d_file("a/vim");
    fs::create_directory_symlink(d_ / "a", d_ / "a" / "loop");
    fs::create_directory_symlink(d_, d_ / "a" / "root");
    std::string deep;
    for (int i = 1; i <= 12; ++i) deep += "L" + std::to_string(i) + "/";
    d_file(deep + "nano");
    EXPECT_EQ(run({drive(2), found_some(2)}), 4);
    EXPECT_EQ(
        found_app(),
        std::vector<Found>(
            {{"D:\\A", "VIM"}, {"D:\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9\\L10\\L11\\L12", "NANO"}}));
}

// NANO is offered before VIM although "APPS.INF" lists VIM first: the directory decides the order.
// LESS and BC are past the limit and MC comes after the end mark 0x1A, so none of the three gets a
// box though their files exist.
TEST_F(AppscanTest, AHostileAppsInfGivesCutFieldsAndNoMoreThan300Entries) {
    std::string inf = "a line with no equals sign\r\n";
    inf += std::string(80, 'K') + "=" + std::string(200, 'V') + "\r\n";
    inf += "VIM=Vim\r\n"; // no ";" at all
    inf += "NANO=Abcdefghijklmnopq;Bcdefghijklmnopq;ABCDEFGHIJKLMN;LONGICONNM;1p\r\n";
    // With VIM and NANO these 298 make 300 entries, so LESS is past the limit however the first
    // two lines are counted.
    for (int i = 0; i < 298; ++i) inf += "F" + std::to_string(i) + ".EXE=x;y;z;w;0\r\n";
    inf += "LESS=Less;Pager;APPS.ICN;EDIT;0\r\n"; // the 301st entry: not kept
    inf += std::string("BC=\x01\x02\xff;\xfe;;;2\r\n\x1a") + "MC=after the end;;;;0\r\n";
    apps_inf(inf);
    map_d();
    for (const char* p : {"vim", "nano", "less", "bc", "mc"}) d_file(p);
    const int code = run({drive(2), found_some(1), offer("D:\\", "NANO", true),
                          offer("D:\\", "VIM", true), all_installed()});
    EXPECT_EQ(code, 0);
    const std::vector<std::string> made = new_folders();
    ASSERT_EQ(made.size(), 1u);
    const Folder f = read_folder(made[0]);
    ASSERT_EQ(f.objs.size(), 2u);
    const OBJECTE& nano = f.objs[0];
    // The 17 letters of each description are cut to 14, the library's name to 12 and the icon's
    // name to 8.
    EXPECT_STREQ(nano.des1, "Abcdefghijklmn");
    EXPECT_STREQ(nano.des2, "Bcdefghijklmno");
    EXPECT_STREQ(nano.icn, "ABCDEFGHIJKL");
    EXPECT_STREQ(nano.ico, "LONGICON");
    EXPECT_EQ(int{nano.st}, 0x0009);
    const OBJECTE& vim = f.objs[1];
    // Without a ";" the whole value is the first description; the other fields are empty and the
    // state is 0.
    EXPECT_STREQ(vim.des1, "Vim");
    EXPECT_STREQ(vim.des2, "");
    EXPECT_STREQ(vim.icn, "");
    EXPECT_STREQ(vim.ico, "");
    EXPECT_EQ(int{vim.st}, 0);
    // Every text field is zero after its text, to its last byte.
    for (const OBJECTE& o : f.objs) {
        // The comparisons above stop at the first zero byte, so they would miss remains of an
        // earlier, longer text behind it. This looks at the rest of each field.
        const std::pair<const char*, size_t> fields[] = {
            {o.icn, sizeof o.icn},   {o.ico, sizeof o.ico}, {o.des1, sizeof o.des1},
            {o.des2, sizeof o.des2}, {o.pth, sizeof o.pth}, {o.par, sizeof o.par}};
        for (const auto& [p, n] : fields)
            for (size_t i = strnlen(p, n); i < n; ++i) EXPECT_EQ(p[i], 0);
    }
}

// The box about the full desktop takes the place of the one that says all is installed, and the
// exit code is still 0. The folder file stays with its program, though no object on the desktop
// leads to it.
TEST_F(AppscanTest, AFullDesktopGetsNo26thObjectAndKeepsTheNewFolder) {
    apps_inf(kAppsInf);
    map_d();
    d_file("vim");
    std::vector<OBJECTE> full;
    // Fills the desktop to its limit, so that one more object would be one too many.
    for (int i = 0; i < kMaxObjects; ++i) full.push_back(program("C:\\DEMO\\HELLO.EXE"));
    put_objects(full);
    const std::string desk_before = host_file(kDeskFile);
    // The box's second line is the folder file's name: shorter than the first, whatever it is.
    const int code = run({drive(2),
                          found_some(1),
                          offer("D:\\", "VIM", true),
                          {"The desktop is full: the folder", "GF.GRP", kQuitBtn, nullptr, 1}});
    EXPECT_EQ(code, 0);
    // The whole file is compared, so neither the count nor any object may have changed.
    EXPECT_EQ(host_file(kDeskFile), desk_before);
    const std::vector<std::string> made = new_folders();
    ASSERT_EQ(made.size(), 1u);
    const Folder f = read_folder(made[0]);
    ASSERT_EQ(f.objs.size(), 1u);
    EXPECT_STREQ(f.objs[0].pth, "D:\\VIM");
}

} // namespace
} // namespace shelltest
