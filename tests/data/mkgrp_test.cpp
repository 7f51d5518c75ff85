// mkgrp, the compiler of folder files and SETUP.CFG: a source compiles to the exact bytes of
// the shell's records (grid positions, fields, icon images from a tiny library made here),
// mistakes are reported with their line and write nothing, and the demo desktop the build
// made holds what the demo drive needs.
#include "shell/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR, LF and zero bytes as they are in the file, since callers compare exact
// bytes. A file that can't be opened gives an empty string, so a missing output shows up as a
// failed size check or comparison.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An image whose every pixel depends on seed (16 included: transparent).
std::string image(int seed) {
    std::string b(1024, '\0');
    // Modulo 17 gives values 0 to 16. Seed 1 starts 1, 8, 15, 5 and seed 2 starts 2, 9, 16, 6: the
    // two images differ at every pixel, so a record holding the wrong icon can't compare equal.
    for (int i = 0; i < 1024; ++i) b[i] = static_cast<char>((i * 7 + seed) % 17);
    return b;
}

// Each test gets a fresh directory with icons/ (the library), out/ (what mkgrp writes) and the
// source text beside them. run() may be called many times in one test; it replaces the source and
// the messages but leaves out/ alone.
class Mkgrp : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/mkgrp-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "icons");
        fs::create_directories(dir_ / "out");
        // A library of two icons: "Pen" and an 8-character name with no terminator.
        std::string lib = {char(255), 0, 2, 0};
        // The explicit length 8 keeps the padding zeros; without it the string would end after
        // "Pen" and the image would start five bytes early. A library entry is thus 8 name bytes
        // and 1024 pixels, 1032 bytes in all.
        lib += std::string("Pen\0\0\0\0\0", 8) + image(1);
        // The name fills its eight bytes, and the next byte is the first pixel, 2. A reader that
        // looked for a terminator would run on into the image.
        lib += std::string("LONGNAME", 8) + image(2);
        // The unnamed stream is closed at the end of this statement, so the library is completely
        // on disk before a test starts mkgrp.
        std::ofstream(dir_ / "icons" / "TINY.ICN", std::ios::binary) << lib;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs mkgrp on a source holding text: its exit status, messages in messages_.
    int run(const std::string& text) {
        // The source lies beside out/, not in it, so that a test can check that out/ is still
        // empty.
        const fs::path src = dir_ / "src.txt";
        std::ofstream(src, std::ios::binary | std::ios::trunc) << text;
        // The arguments are the icon directory, the output directory and the source, in that
        // order. popen gives back only standard output, so 2>&1 is what brings error messages into
        // messages_.
        const std::string cmd = std::string("'") + VOLPANE_MKGRP + "' '" +
                                (dir_ / "icons").string() + "' '" + (dir_ / "out").string() +
                                "' '" + src.string() + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        messages_.clear();
        // Reading until fread returns 0 must come before pclose: closing the pipe early could kill
        // mkgrp by a broken pipe while it is still writing, and its status would then be wrong.
        std::array<char, 256> buf;
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) messages_.append(buf.data(), n);
        // pclose returns a wait status, not the exit code itself: on Linux an exit code of 1
        // arrives as 256. It is unpacked here, and an end other than a normal exit becomes -1,
        // which no test takes for success.
        const int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
    std::string messages_;
};

// An object as the shell keeps it.
OBJECTE object(int16_t x, int16_t y, int seed, const char* ico, const char* des1, const char* des2,
               const char* pth, const char* par, uint16_t st) {
    OBJECTE o;
    // Tests compare whole records byte for byte, so the bytes after each text's terminator must be
    // zero as well, not whatever the stack held.
    std::memset(&o, 0, sizeof o);
    o.x = x;
    o.y = y;
    // The temporary string lives until the end of this statement, long enough for the copy. sizeof
    // o.dat must not exceed the 1024 bytes that image() makes.
    std::memcpy(o.dat, image(seed).data(), sizeof o.dat);
    std::snprintf(o.icn, sizeof o.icn, "TINY.ICN");
    std::snprintf(o.ico, sizeof o.ico, "%s", ico);
    std::snprintf(o.des1, sizeof o.des1, "%s", des1);
    std::snprintf(o.des2, sizeof o.des2, "%s", des2);
    std::snprintf(o.pth, sizeof o.pth, "%s", pth);
    std::snprintf(o.par, sizeof o.par, "%s", par);
    o.st = st;
    return o;
}

// Ten bytes: the magic, the object count, then four corners as 16-bit values, low byte first. 639
// is 0x027F and becomes 7F 02. Callers that check only the corners skip the first two bytes with
// substr(2).
std::string header(uint8_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::string b = {char(kFolderMagic), char(n)};
    for (int16_t v : {x1, y1, x2, y2}) {
        // Going through uint16_t gives negative values a defined bit pattern before they are
        // split: -5 is 0xFFFB and becomes FB FF.
        b += char(static_cast<uint16_t>(v) & 0xFF);
        b += char(static_cast<uint16_t>(v) >> 8);
    }
    return b;
}

// The length is passed explicitly because a record is full of zero bytes, and a C string would
// stop at the first one.
std::string bytes_of(const OBJECTE& o) {
    return std::string(reinterpret_cast<const char*>(&o), sizeof o);
}

// One source exercises three ways to place an object: by its order, by "at" and by "slot". It also
// mixes quoted text with escapes, bare text whose trailing blanks are dropped, and a folder
// without "object" lines of its own until the loop below adds them.
TEST_F(Mkgrp, CompilesFoldersAndTheirObjectsToTheShellsBytes) {
    std::string src = "; a comment\n"
                      "folder MAIN.GRP 0 0 639 459\r\n" // a DOS line end is fine
                      "object\n"
                      "  icon TINY.ICN pen\n"
                      "  des1 \"Caf\\x82 \\\"A\\\"\"\n"
                      "  des2 Two words  \n"
                      "  path C:\\DEMO\\HELLO.EXE\n"
                      "  args -v 1\n"
                      "  flags windowed dynamic\n"
                      "\n"
                      "object\n"
                      "  icon TINY.ICN LONGNAME\n"
                      "  des1 \"\"\n"
                      "  path GF1.GRP\n"
                      "  flags folder\n"
                      "  at -5 470\n"
                      "object\n"
                      "  icon TINY.ICN Pen\n"
                      "  slot 7\n"
                      "folder GF1.GRP 120 80 440 300\n";
    // Five objects are one more than the 320-wide folder has columns, so the last one must wrap.
    // They also combine one launch kind with two other flags.
    for (int i = 0; i < 5; ++i)
        src += "object\n  icon TINY.ICN Pen\n  flags mswindows pause drop\n";
    // Slots count from 0, 80 apart in x. Slot 2 in this narrow folder therefore lies at x 200, far
    // outside its 50 pixels: the slots go on to the right instead of wrapping.
    src += "folder NARROW.GRP 10 10 60 100\nobject\n icon TINY.ICN Pen\n slot 2\n";
    ASSERT_EQ(run(src), 0) << messages_;
    EXPECT_EQ(messages_, "");

    // The first object keeps "pen" as the source spells it although the library says "Pen": the
    // search ignores case, the record does not change it. "at -5 470" is stored unchanged even
    // outside the corners. Slot 7 comes out under the first object, at 60,100, because a 639-wide
    // folder has seven columns, slots 0 to 6, in its first row.
    EXPECT_EQ(read_all(dir_ / "out" / "MAIN.GRP"),
              header(3, 0, 0, 639, 459) +
                  bytes_of(object(60, 40, 1, "pen", "Caf\x82 \"A\"", "Two words",
                                  "C:\\DEMO\\HELLO.EXE", "-v 1", kStWindowed | kStDynamicArgs)) +
                  bytes_of(object(-5, 470, 2, "LONGNAME", "", "", "GF1.GRP", "", kStFolder)) +
                  bytes_of(object(60, 100, 1, "Pen", "", "", "", "", 0)));
    // 320 wide: four columns from x 20, no margin; the fifth object starts the second row.
    std::string gf1 = header(5, 120, 80, 440, 300);
    const int16_t xs[] = {20, 100, 180, 260, 20}, ys[] = {40, 40, 40, 40, 100};
    for (int i = 0; i < 5; ++i)
        gf1 += bytes_of(object(xs[i], ys[i], 1, "Pen", "", "", "", "",
                               kStMsWindows | kStPauseAtExit | kStDragDrop));
    EXPECT_EQ(read_all(dir_ / "out" / "GF1.GRP"), gf1);
    // 50 wide: no whole column, the slots run along one row from the margin of 25.
    EXPECT_EQ(read_all(dir_ / "out" / "NARROW.GRP"),
              header(1, 10, 10, 60, 100) + bytes_of(object(200, 40, 1, "Pen", "", "", "", "", 0)));
}

TEST_F(Mkgrp, CompilesAConfiguration) {
    ASSERT_EQ(run("config SETUP.CFG\n"
                  "  colours 3 8 1 15 0 7\n"
                  "  mspeed 700\n"
                  "  switches 0 1 -1 0\n"
                  "  dir \"\"\n"
                  "  dos C:\\DOS\n"
                  "  win \"C:\\\\WINDOWS\"\n"),
              0)
        << messages_;
    // Starting from zeros, only fields with a value are filled in below. The switches given as 0
    // and the empty "dir" are checked too, since the comparison covers the whole struct.
    CONFIG want{};
    const uint8_t col[] = {3, 8, 1, 15, 0, 7};
    std::memcpy(want.col, col, sizeof col);
    want.mspeed = 700;
    want.chk[1] = 1;
    want.chk[2] = -1;
    std::snprintf(want.dos, sizeof want.dos, "C:\\DOS");
    // The source writes this path in quotes with a doubled backslash, while the one for dos is
    // bare with a single one. Both must give one backslash: escapes count inside quotes only.
    std::snprintf(want.win, sizeof want.win, "C:\\WINDOWS");
    EXPECT_EQ(read_all(dir_ / "out" / "SETUP.CFG"),
              std::string(reinterpret_cast<const char*>(&want), sizeof want));
}

TEST_F(Mkgrp, MistakesAreReportedWithTheirLineAndWriteNothing) {
    const std::string head = "folder A.GRP 0 0 639 459\n"; // line 1
    const std::string ok_object = "object\n icon TINY.ICN Pen\n";
    std::string many = head;
    for (int i = 0; i < 26; ++i) many += ok_object; // the 26th object is on line 52
    // says is a part of the message, not all of it. A line of 0 stands for a mistake of the whole
    // source, reported without a line number.
    struct Case {
        const char* name;
        std::string src;
        int line;
        const char* says;
    };
    // Lengths go one past the limit: "fifteen chars!!" has 15 characters where 14 fit. A mistake
    // that shows only once an object is complete, such as a missing icon or a folder path with a
    // directory, is reported at its "object" line, 2, not at the last field. "config a.grp" after
    // "folder A.GRP" shows that file names are compared without regard to case.
    const Case cases[] = {
        {"des1 too long", head + ok_object + " des1 fifteen chars!!\n", 4, "longer than 14"},
        {"path too long", head + ok_object + " path " + std::string(45, 'p') + "\n", 4,
         "longer than 44"},
        {"args too long", head + ok_object + " args " + std::string(20, 'a') + "\n", 4,
         "longer than 19"},
        {"a 26th object", many, 52, "at most 25"},
        {"an unknown icon", head + "object\n icon TINY.ICN PENCIL\n", 3, "no icon \"PENCIL\""},
        {"an unknown library", head + "object\n icon NONE.ICN Pen\n", 3, "cannot read"},
        {"an icon name too long", head + "object\n icon TINY.ICN LONGNAMES\n", 3, "1-8"},
        {"no icon", head + "object\n des1 A\nobject\n icon TINY.ICN Pen\n", 2, "no icon"},
        {"an object before any folder", "; x\nobject\n", 2, "must follow a folder"},
        {"an unknown field", head + ok_object + " colour 3\n", 4, "unknown object field"},
        {"an unknown flag", head + ok_object + " flags fast\n", 4, "unknown flag"},
        {"two kinds", head + ok_object + " flags windowed mswindows\n", 4, "not several"},
        {"a folder with flags", head + ok_object + " flags folder drop\n", 4, "no other flag"},
        {"a folder path with a directory", head + ok_object + " flags folder\n path C:\\GF1.GRP\n",
         2, "bare name"},
        {"a field given twice", head + ok_object + " des1 A\n des1 B\n", 5, "given twice"},
        {"a bad corner", "folder A.GRP 0 0 x 459\n", 1, "not a 16-bit number"},
        {"corners the wrong way", "folder A.GRP 100 0 50 459\n", 1, "wrong way"},
        {"a folder name with a path", "folder ..\\A.GRP 0 0 10 10\n", 1, "bare 8.3"},
        {"a file made twice", head + "config a.grp\n", 2, "made already"},
        {"a colour out of range", "config S.CFG\n colours 3 8 16 15 0 7\n", 2, "0 to 15"},
        {"five colours", "config S.CFG\n colours 3 8 1 15 0\n", 2, "expected 6"},
        {"a directory too long", "config S.CFG\n dos " + std::string(30, 'd') + "\n", 2,
         "longer than 29"},
        {"an unclosed quote", head + ok_object + " des1 \"abc\n", 4, "closing quote"},
        {"stray text", "hello\n", 1, "expected folder, config or object"},
        {"nothing at all", "; only a comment\n", 0, "makes no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying out/ before each run keeps a file wrongly written in one case from failing the
        // cases after it.
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        EXPECT_NE(run(c.src), 0);
        const std::string where =
            c.line > 0 ? (dir_ / "src.txt").string() + ":" + std::to_string(c.line) + ": error: "
                       : (dir_ / "src.txt").string() + ": error: ";
        // rfind with position 0 matches only at the very start, so the expected mistake must be
        // the first thing reported, with nothing printed before it.
        EXPECT_EQ(messages_.rfind(where, 0), 0u) << messages_;
        EXPECT_NE(messages_.find(c.says), std::string::npos) << messages_;
        EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "nothing is written";
    }
}

TEST(DemoDesktop, TheBuildMadeTheDesktopItsFolderAndTheConfiguration) {
    const fs::path data = VOLPANE_DATA_DIR;
    const std::string main_grp = read_all(data / "MAIN.GRP");
    // This must stop the test before main_grp[1] is read from a file that is missing or cut short.
    ASSERT_GE(main_grp.size(), size_t{kFolderHeaderBytes});
    // Where char is signed, a count above 127 would turn negative without this cast and become a
    // huge size_t.
    const size_t n = static_cast<uint8_t>(main_grp[1]);
    // The exact size is a precondition of the loop below, which copies n records without further
    // checks.
    ASSERT_EQ(main_grp.size(), kFolderHeaderBytes + n * kObjecteBytes);
    EXPECT_EQ(main_grp.substr(0, kFolderHeaderBytes).substr(2),
              header(0, 0, 0, 639, 459).substr(2));
    std::vector<std::string> paths;
    for (size_t i = 0; i < n; ++i) {
        OBJECTE o;
        std::memcpy(&o, main_grp.data() + kFolderHeaderBytes + i * kObjecteBytes, sizeof o);
        paths.emplace_back(o.pth);
        // Pixel value 16 is transparent, so a record filled with it would show nothing at all;
        // that is what the test takes for a missing icon.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(o.dat), sizeof o.dat),
                  std::string(sizeof o.dat, char(16)))
            << o.pth << ": an icon was found";
        // Equality, not a bit test: a folder object may carry no other flag, the same rule mkgrp
        // enforces on its source.
        if (o.st == kStFolder) {
            EXPECT_STREQ(o.pth, "GF1.GRP");
        }
    }
    // The search doesn't depend on order or on how many objects there are; the next test pins
    // both.
    for (const char* want : {"C:\\DEMO\\HELLO.EXE", "C:\\DEMO\\COLORS.EXE", "C:\\DEMO\\FULLSCR.EXE",
                             "C:\\COMMAND.COM", "GF1.GRP"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), want), paths.end()) << want;

    const std::string gf1 = read_all(data / "GF1.GRP");
    ASSERT_GE(gf1.size(), size_t{kFolderHeaderBytes});
    EXPECT_EQ(gf1.size(), kFolderHeaderBytes + static_cast<uint8_t>(gf1[1]) * kObjecteBytes);
    EXPECT_EQ(gf1.substr(2, 8), header(0, 120, 80, 440, 300).substr(2));

    CONFIG want{};
    const uint8_t col[] = {3, 8, 1, 15, 0, 7};
    std::memcpy(want.col, col, sizeof col);
    want.mspeed = 700;
    std::snprintf(want.dos, sizeof want.dos, "C:\\DOS");
    std::snprintf(want.win, sizeof want.win, "C:\\WIN");
    EXPECT_EQ(read_all(data / "SETUP.CFG"),
              std::string(reinterpret_cast<const char*>(&want), sizeof want));
}

// The objects of a folder file the build made, in their slots' order.
std::vector<OBJECTE> objects_of(const std::string& file) {
    std::vector<OBJECTE> out;
    // A missing or short file gives an empty list, so callers fail on their size check instead of
    // reading past the end.
    if (file.size() < size_t{kFolderHeaderBytes}) return out;
    const size_t n = static_cast<uint8_t>(file[1]);
    // Stops at the first record that isn't there in full: a count of 5 with three whole records
    // gives three objects. Bytes after the last counted record are ignored, so a caller that cares
    // must check the file size itself.
    for (size_t i = 0; i < n && kFolderHeaderBytes + (i + 1) * kObjecteBytes <= file.size(); ++i) {
        OBJECTE o;
        std::memcpy(&o, file.data() + kFolderHeaderBytes + i * kObjecteBytes, sizeof o);
        out.push_back(o);
    }
    return out;
}

TEST(DemoDesktop, TheDesktopKeepsItsSevenObjectsInTheirOrder) {
    const std::vector<OBJECTE> objs = objects_of(read_all(fs::path(VOLPANE_DATA_DIR) / "MAIN.GRP"));
    const char* const paths[] = {"C:\\DEMO\\HELLO.EXE",
                                 "C:\\DEMO\\COLORS.EXE",
                                 "C:\\DEMO\\FULLSCR.EXE",
                                 "C:\\COMMAND.COM",
                                 "GF1.GRP",
                                 "C:\\VOLPANE\\VL9SETUP.VLM",
                                 "C:\\VOLPANE\\APPSCAN.VLM"};
    // Must stop the test on a difference, since the loop indexes paths by the number of objects
    // found.
    ASSERT_EQ(objs.size(), std::size(paths));
    for (size_t i = 0; i < objs.size(); ++i) EXPECT_STREQ(objs[i].pth, paths[i]) << i;
}

TEST(DemoDesktop, TheDemoFolderShowsEachKindOfLaunchInItsSlot) {
    const std::string gf1 = read_all(fs::path(VOLPANE_DATA_DIR) / "GF1.GRP");
    ASSERT_GE(gf1.size(), size_t{kFolderHeaderBytes});
    EXPECT_EQ(gf1.substr(2, 8), header(0, 120, 80, 440, 300).substr(2));
    struct Slot {
        int16_t x, y;
        const char* pth;
        const char* par;
        uint16_t st;
    };
    // Four columns at x 20, 100, 180, 260; rows at y 40 and 100.
    const Slot want[] = {
        {20, 40, "C:\\DEMO\\HELLO.EXE", "windowed", kStWindowed},
        {100, 40, "C:\\DEMO\\EXITCODE.EXE", "", kStDynamicArgs},
        {180, 40, "C:\\DEMO\\COLORS.EXE", "", kStWindowed},
        {260, 40, "C:\\DEMO\\HELLO.EXE", "then a key", kStPauseAtExit},
        {20, 100, "C:\\DEMO\\EDIT.EXE", "C:\\DEMO\\README.TXT", 0},
        {100, 100, "C:\\DEMO\\ARGS.BAT", "stored", kStDynamicArgs},
        {180, 100, "C:\\DEMO\\DROP.BAT", "", kStDragDrop},
        {260, 100, "C:\\DEMO\\GUIDEMO.EXE", "/DEMO", kStMsWindows},
    };
    const std::vector<OBJECTE> objs = objects_of(gf1);
    ASSERT_EQ(objs.size(), std::size(want));
    // objects_of ignores trailing bytes, so this check is what proves that the file ends with its
    // last record.
    EXPECT_EQ(gf1.size(), kFolderHeaderBytes + objs.size() * kObjecteBytes);
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const OBJECTE& o = objs[i];
        // Copies: the record is packed, its fields may lie at any address.
        const int16_t x = o.x, y = o.y;
        const uint16_t st = o.st;
        EXPECT_EQ(x, want[i].x);
        EXPECT_EQ(y, want[i].y);
        EXPECT_STREQ(o.pth, want[i].pth);
        EXPECT_STREQ(o.par, want[i].par);
        EXPECT_EQ(st, want[i].st);
        // Only that the text isn't empty: the wording of a description may change without touching
        // this test.
        EXPECT_NE(o.des1[0], 0) << "a description";
        EXPECT_NE(std::string(reinterpret_cast<const char*>(o.dat), sizeof o.dat),
                  std::string(sizeof o.dat, char(16)))
            << "an icon was found";
    }
}

} // namespace
