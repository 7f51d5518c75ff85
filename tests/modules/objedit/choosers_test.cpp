// The two editors that start a chooser, with stand-ins for the choosers (fixtures/
// chooser_stub.cpp): what "PARAM.IN" hands them, what is taken from "PARAM.OUT" on code 0 (a
// PARAM.OUT that is missing, keys that are missing, values too long for their fields), the
// box for each failure code, and the log of each run.
#include "tests/modules/objedit/objedit_fixture.h"

#include <string>
#include <vector>

namespace shelltest {
namespace {

// An icon library of our own: version 0x00FF, the count, then each name and its pixels, icon k
// all of colour k + 1.
std::string icn_bytes(const std::vector<std::string>& names) {
    // The braces build the string from single chars, so the zero bytes stay in; a string literal
    // would end at the first one. The count fills one byte with a zero high byte, so the list must
    // stay below 256 names.
    std::string b{'\xFF', '\0', static_cast<char>(names.size()), '\0'};
    for (size_t k = 0; k < names.size(); ++k) {
        std::string name = names[k];
        // Cuts or zero-pads the name to exactly 8 bytes, so a name of 8 letters such as LONGNAME
        // has no zero after it.
        name.resize(8, '\0');
        b += name + std::string(kObjImageBytes, static_cast<char>(k + 1));
    }
    return b;
}

// The orders of a stand-in chooser: its code, and PARAM.OUT's bytes (null: none written).
void chooser_orders(const char* chooser, const std::string& code, const char* out) {
    // The code stands on the first line and the answer follows the newline. An empty out still
    // writes that newline, so it is not the same order as null.
    write_host_file(std::string(chooser) + ".ORD", code + (out ? std::string("\n") + out : ""));
}

std::string got(const char* chooser) {
    return host_file(std::string(chooser) + ".GOT");
}

class ChooserTest : public ObjeditTest {
  protected:
    void SetUp() override {
        ObjeditTest::SetUp();
        write_host_file("VL9.ICN", icn_bytes({"1", "2", "LONGNAME", "ZED"}));
        o_ = program("C:\\GAMES\\PLAY.EXE", "-x");
        shell::field_set(o_.icn, "OLD.ICN");
        shell::field_set(o_.ico, "OLD");
    }
    // The module run on o_ with the menu at (100, 100) and entry i chosen.
    int16_t run_entry(int i) {
        // The press must be queued before the run, which returns when the module has ended. The
        // corner given here has to match the one in the hand-off, or the press misses the entry.
        choose(100, 100, i);
        return run(o_, 100, 100);
    }
    OBJECTE o_;
};

TEST_F(ChooserTest, AnIconChosenBringsItsFileNameAndPixels) {
    struct Case {
        const char* out;
        const char* icn;
        const char* ico;
        int colour; // of every pixel; 16 transparent
    };
    // The colour follows from the place in the library: ZED is fourth, so 4, and LONGNAME12345 is
    // cut to its first 8 letters, the third icon, so 3. The keys may come in either order and NUM
    // may be absent. A name not in the library gives a transparent icon, and a missing FILE
    // empties the file name but keeps the pixels.
    const Case cases[] = {
        {"FILE=VL9.ICN\r\nICON=ZED\r\nNUM=4\r\n", "VL9.ICN", "ZED", 4},
        {"ICON=2\r\nFILE=vl9.icn\r\n", "vl9.icn", "2", 2},
        {"FILE=VL9.ICN\r\nICON=LONGNAME12345\r\n", "VL9.ICN", "LONGNAME", 3},
        {"FILE=VL9.ICN\r\nICON=NOSUCH\r\n", "VL9.ICN", "NOSUCH", kIconTransparent},
        {"FILE=ABCDEFGH.ICN\r\nICON=1\r\n", "ABCDEFGH.ICN", "1", -1},
        {"ICON=1\r\n", "", "1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Without this the record of the case before could satisfy the check of what the chooser
        // was handed.
        fs::remove("PICTSEL.GOT");
        chooser_orders("PICTSEL", "0", c.out);
        restart();
        EXPECT_EQ(run_entry(kIcon), kModDone);
        // The expected record starts as a copy of the object, so a change to any other field fails
        // the comparison too.
        OBJECTE want = o_;
        shell::field_set(want.icn, c.icn);
        shell::field_set(want.ico, c.ico);
        // A file that cannot be opened leaves the pixels as they were.
        if (c.colour >= 0) std::memset(want.dat, c.colour, sizeof want.dat);
        // After a change the file holds the record alone, without the four bytes of x and y that
        // the shell's hand-off ends with.
        EXPECT_TRUE(hand_off_file() == bytes_of(want));
        EXPECT_EQ(got("PICTSEL"), "run C:\\PICTSEL.VLM\n"
                                  "TITLE=Choose an icon\r\nFILE=OLD.ICN\r\nX0=100\r\nY0=100\r\n");
        EXPECT_EQ(module_log(), ".Begining properties\r\n.ChangeIcon\r\n.Spawning pictsel.vlm\r\n"
                                ".End of spawning pictsel.vlm\r\n.pictsel result ok!\r\n"
                                ".Quit properties\r\n");
    }
}

TEST_F(ChooserTest, APathChosenBecomesTheProgramsPathAndTheDirectoryIsHandedOver) {
    const std::string deep = "C:\\" + std::string(30, 'D') + "\\PROG.EXE"; // 42 characters
    // 3 + 32 + 9 = 44 characters, the longest path an object takes.
    const std::string path44 = "C:\\" + std::string(32, 'Q') + "\\PROG.EXE";
    struct Case {
        std::string pth, dir, out, want;
    };
    // The directory is the path up to its last backslash, which is left out: C:\X.EXE gives C: and
    // a bare COMMAND.COM gives an empty DIR. The last case has no PATH key in its answer, and the
    // object's path becomes empty.
    const Case cases[] = {
        {"C:\\GAMES\\PLAY.EXE", "C:\\GAMES", "PATH=D:\\BIN\\NEW.EXE\r\n", "D:\\BIN\\NEW.EXE"},
        {"COMMAND.COM", "", "PATH=C:\\HELLO.EXE\r\n", "C:\\HELLO.EXE"},
        {"C:\\X.EXE", "C:", "PATH=" + path44 + "\r\n", path44},
        {deep, deep.substr(0, 33), "NUM=2\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pth);
        fs::remove("BROWSE.GOT");
        shell::field_set(o_.pth, c.pth.c_str());
        chooser_orders("BROWSE", "0", c.out.c_str());
        restart();
        EXPECT_EQ(run_entry(kFile), kModDone);
        OBJECTE want = o_;
        shell::field_set(want.pth, c.want.c_str());
        EXPECT_TRUE(hand_off_file() == bytes_of(want));
        EXPECT_EQ(got("BROWSE"), "run C:\\BROWSE.VLM\nTITLE=Choose a file\r\nATRIB=*.*\r\nDIR=" +
                                     c.dir + "\r\nFLAGS=ADPs\r\nX0=100\r\nY0=100\r\n");
        // A path without a backslash is not split, so its log lacks this line.
        const std::string split = c.pth.find('\\') == std::string::npos ? "" : ">SplitFileName\r\n";
        EXPECT_EQ(module_log(), ".Begining properties\r\n.ChangePath\r\n" + split +
                                    ".Spawning browse.vlm\r\n.End of spawning browse.vlm\r\n"
                                    ".Quit properties\r\n");
    }
}

TEST_F(ChooserTest, AnAnswerTooLongForItsFieldIsRefusedAndTheObjectKeepsItsOwn) {
    struct Case {
        int entry;
        const char* chooser;
        std::string out;
        const char* t1;
        const char* t2;
    };
    // Each of the first two values is one character over the limit: ABCDEFGHI.ICN has 13 where 12
    // fit, and the path has 3 + 33 + 9 = 45 where 44 fit. The third is far beyond it.
    const Case cases[] = {
        {kIcon, "PICTSEL", "FILE=ABCDEFGHI.ICN\r\nICON=1\r\n", "The icon file's name is too long",
         "Nothing was changed"},
        {kFile, "BROWSE", "PATH=C:\\" + std::string(33, 'Q') + "\\PROG.EXE\r\n",
         "This path is too long", "for an object (44 characters)"},
        {kFile, "BROWSE", "PATH=" + std::string(300, 'P') + "\r\n", "This path is too long",
         "for an object (44 characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        chooser_orders(c.chooser, "0", c.out.c_str());
        restart();
        // The choice is queued before the box's answer because both take their time from at_,
        // which each call moves on.
        choose(100, 100, c.entry);
        ok(c.t1, c.t2);
        EXPECT_EQ(run(o_, 100, 100), kModClosed);
        // The file still ends with x and y, just as the shell wrote it.
        EXPECT_TRUE(hand_off_file() == hand_off(o_, 100, 100)) << "nothing written back";
    }
}

TEST_F(ChooserTest, EachFailureOfAChooserHasItsBoxAndChangesNothing) {
    struct Case {
        const char* code; // "none": the chooser's file missing
        const char* pictsel1;
        const char* pictsel2; // null: no box
        const char* browse1;
        const char* browse2;
    };
    // A null first text means that no box is expected, while the empty second text of code 7 is a
    // box with a blank second line.
    const Case cases[] = {
        {"none", "DOS Error", "No such file or directory", "DOS Error or", "I can't find Browser"},
        {"2", "I can't find one", "or more files", "I can't find on or more", "files of Browser"},
        {"3", "Unknown error", "executing PictureChooser", "Unknown error", "launching Browser"},
        {"5", "Error launching", "PictureChooser", "Error trying to launch", "Browser module"},
        {"6", "Error launching", "PictureChooser", "Error trying to launch", "Browser module"},
        {"7", "Not enough memory", "", "Not enough memory", ""},
        {"1", nullptr, nullptr, nullptr, nullptr},
        {"4", nullptr, nullptr, nullptr, nullptr},
        {"8", nullptr, nullptr, nullptr, nullptr},
        {"9", nullptr, nullptr, nullptr, nullptr},
        {"12", nullptr, nullptr, nullptr, nullptr},
        {"sig", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        for (const bool icon : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.code << (icon ? " pictsel" : " browse"));
            const char* chooser = icon ? "PICTSEL" : "BROWSE";
            const std::string file = std::string(chooser) + ".VLM";
            // Removed in every round: copy_file fails on a file that exists, and the "none" case
            // needs it gone.
            fs::remove(file);
            if (std::string(c.code) != "none") {
                fs::copy_file(STUB_MODULE, file);
                // A PARAM.OUT that says otherwise is not read after a failure.
                chooser_orders(chooser, c.code, "FILE=VL9.ICN\r\nICON=1\r\nPATH=C:\\NEW.EXE\r\n");
            }
            restart();
            choose(100, 100, icon ? kIcon : kFile);
            const char* t1 = icon ? c.pictsel1 : c.browse1;
            if (t1) ok(t1, icon ? c.pictsel2 : c.browse2);
            EXPECT_EQ(run(o_, 100, 100), kModClosed);
            EXPECT_TRUE(hand_off_file() == hand_off(o_, 100, 100));
            // The end of spawning is logged even when the chooser's file is missing, and the
            // module still quits in the usual way.
            const std::string log = module_log();
            EXPECT_EQ(log.find(".pictsel result ok!"), std::string::npos);
            EXPECT_NE(log.find(icon ? ".End of spawning pictsel.vlm\r\n"
                                    : ".End of spawning browse.vlm\r\n"),
                      std::string::npos)
                << log;
            EXPECT_TRUE(log.ends_with(".Quit properties\r\n")) << log;
        }
    }
}

TEST_F(ChooserTest, CodeZeroWithoutAParamOutOfItsOwnChangesNothingWithoutABox) {
    for (const int entry : {kIcon, kFile}) {
        SCOPED_TRACE(entry);
        // An answer an earlier run left: not this chooser's, so not read.
        write_host_file("PARAM.OUT", "FILE=VL9.ICN\r\nICON=1\r\nPATH=C:\\OLD.EXE\r\n");
        chooser_orders(entry == kIcon ? "PICTSEL" : "BROWSE", "0 NOTHING.TXT", nullptr);
        restart();
        EXPECT_EQ(run_entry(entry), kModClosed);
        EXPECT_TRUE(hand_off_file() == hand_off(o_, 100, 100));
        // The old answer is deleted, not just ignored.
        EXPECT_EQ(dos_file("PARAM.OUT"), "<none>");
    }
}

TEST_F(ChooserTest, AParamInThatCannotBeWrittenStartsNoChooser) {
    // A directory of that name keeps a file PARAM.IN from being created.
    fs::create_directory("PARAM.IN");
    for (const int entry : {kIcon, kFile}) {
        SCOPED_TRACE(entry);
        restart();
        choose(100, 100, entry);
        ok("I can't write PARAM.IN", "Nothing was changed");
        EXPECT_EQ(run(o_, 100, 100), kModClosed);
        EXPECT_EQ(got("PICTSEL"), "<none>");
        EXPECT_EQ(got("BROWSE"), "<none>");
    }
}

} // namespace
} // namespace shelltest
