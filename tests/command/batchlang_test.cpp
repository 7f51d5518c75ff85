// The batch language run through the built interpreter on a fixture drive: FOR, PROMPT,
// exit in the boot's interpreter, device names as file names, copy's joining and /A /B,
// dir's switches, set with a blank in the name, and Ctrl-C at the interpreter's questions.
#include "command/internal.h"
#include "pc/dosenv.h"
#include "tests/command/command_child.h"

#include <string>

namespace {

namespace fs = std::filesystem;
using commandtest::Outcome;

// Runs one command line per call in a new interpreter process and compares the whole console text,
// or the parts that do not vary, with what is expected. Nothing held in the interpreter's memory
// outlasts a call; the files on the drive and the variables read back with pc::dos_getenv do, and
// the tests use them to see what a command left behind. Keys are handed over as the child's
// standard input, so a run whose keys give out sees the end of input. Many tests loop over a table
// of cases on one drive, where the order of the cases can matter.
constexpr int kPageLines = 23; // lines dir /p writes before it waits

class CommandLang : public commandtest::CommandChild {
  protected:
    // The printer file's host path on the fixture drive.
    std::string printed() { return get("DOS/PRINTER.OUT"); }
};

// One run: the command line, the keys typed and the exact text written, with the echo of those
// keys and the error messages in it.
struct Case {
    const char* line;
    const char* input;
    std::string out;
};

TEST_F(CommandLang, ForRunsTheCommandForEveryItem) {
    put("A.TXT");
    put("B.TXT");
    put("C.DAT");
    put("SUB/D.TXT");
    mkdir("SUB/E.TXT"); // a directory is no file of the set
    // Blank, comma, semicolon, equals sign and tab all part the items. A wildcard becomes the
    // matching files with the directory as typed, and none when nothing matches, while a plain
    // word such as x is passed on without a file of that name. The variable's letter is
    // case-sensitive: %V stays as it is when the loop runs over %v.
    const Case cases[] = {
        {"for %v in (a b,c;d=e\tf) do @echo %v", "", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},
        {"for %v in (1) do echo %v", "", "\r\nC:\\>echo 1\r\n1\r\n"},
        {"FOR %f IN (*.txt x) DO @echo [%f]", "", "[A.TXT]\r\n[B.TXT]\r\n[x]\r\n"},
        {"for %f in (sub\\*.*) do @echo %f", "", "sub\\D.TXT\r\n"},
        {"for %f in (*.xyz) do @echo %f", "", ""},
        {"for %v in (a) do @echo %v%V%%", "", "a%V%%\r\n"},
        {"for %v in () do @echo %v", "", ""},
        {"for %v (a) do echo %v", "", "Syntax error\r\n"},
        {"for %v in a do echo %v", "", "Syntax error\r\n"},
        {"for %v in (a) echo %v", "", "Syntax error\r\n"},
        {"for %v in (a) do", "", "Syntax error\r\n"},
        {"for %vw in (a) do echo", "", "Syntax error\r\n"},
        {"for %a in (1) do for %b in (2) do echo %b", "", "FOR cannot be nested\r\n"},
    };
    for (const Case& k : cases) EXPECT_EQ(c(k.line, k.input).out, k.out) << k.line;
}

TEST_F(CommandLang, ForInABatchFileTakesDoublePercentAndCallsInTurn) {
    // Expansion of the batch line comes before the loop: %%f turns into the loop's %f, and %1 into
    // "arg", which then stands as the first item.
    put("F.BAT", "@echo off\r\nfor %%f in (%1 *.TXT) do echo [%%f]\r\n");
    put("ONE.TXT");
    EXPECT_EQ(c("f arg").out, "[arg]\r\n[ONE.TXT]\r\n");
    put("C.BAT", "@echo off\r\nfor %%i in (1 2 3) do call SUB %%i\r\necho end\r\n");
    // SUB.BAT holds a loop of its own, which is not refused as nested because it is a separate
    // line run by the outer loop's command. It has no echo off, so its lines stay hidden under
    // C.BAT and show when SUB is started from the prompt.
    put("SUB.BAT", "echo sub %1\r\nfor %%j in (x) do echo in %%j\r\n");
    EXPECT_EQ(c("c").out, "sub 1\r\nin x\r\nsub 2\r\nin x\r\nsub 3\r\nin x\r\nend\r\n");
    // At the prompt a batch file the loop starts runs before the next item.
    EXPECT_EQ(c("for %i in (1 2) do SUB %i").out,
              "\r\nC:\\>SUB 1\r\n\r\nC:\\>echo sub 1\r\nsub 1\r\n\r\nC:\\>for %j in (x) do echo "
              "in %j\r\n\r\nC:\\>echo in x\r\nin x\r\n\r\nC:\\>SUB 2\r\n\r\nC:\\>echo sub 2\r\nsub "
              "2\r\n\r\nC:\\>for %j in (x) do echo in %j\r\n\r\nC:\\>echo in x\r\nin x\r\n");
}

TEST_F(CommandLang, PromptSetsTheTextAndAloneGoesBackToTheDefault) {
    char value[64];
    EXPECT_EQ(c("prompt $n$g").out, "");
    ASSERT_EQ(0, pc::dos_getenv("PROMPT", value, sizeof value));
    EXPECT_STREQ(value, "$n$g");
    // The equals sign after the command word is dropped, but the blank at the end belongs to the
    // prompt and must be kept.
    EXPECT_EQ(c("prompt=[$p] ").out, "");
    ASSERT_EQ(0, pc::dos_getenv("PROMPT", value, sizeof value));
    EXPECT_STREQ(value, "[$p] ");
    EXPECT_EQ(c("prompt").out, "");
    // A bare prompt removes the variable instead of storing the default text in it.
    EXPECT_NE(0, pc::dos_getenv("PROMPT", value, sizeof value));
    mkdir("GAMES");
    put("AUTO.BAT", "@echo off\r\nprompt $P$G\r\ncd games\r\necho on\r\nrem here\r\n@prompt "
                    "$t$h$h$h$h$h$h$_$$$q$l$b$e\r\nrem x\r\n");
    // The second prompt holds the time, which differs from run to run, so the checks cover only
    // the text up to its leading blank and the part from the line break made by $_ onwards.
    const Outcome r = c("auto");
    ASSERT_EQ(r.out.find("\r\nC:\\GAMES>rem here\r\n\r\n "), 0u) << r.out;
    EXPECT_NE(r.out.find("\r\n$=<|\x1brem x\r\n"), std::string::npos) << r.out;
}

TEST_F(CommandLang, ExitInABatchOfTheBootInterpreterEndsOnlyTheBatch) {
    put("AUTOEXEC.BAT", "@echo off\r\necho one\r\ncall INNER\r\necho two\r\n");
    put("INNER.BAT", "echo inner\r\nexit\r\necho not here\r\n");
    // INNER's exit also ends the AUTOEXEC.BAT that called it, so "two" is missing, yet the
    // interpreter lives on and takes the typed lines.
    Outcome r = run({"/P"}, "echo back\nexit\n");
    EXPECT_EQ(r.out, "one\r\ninner\r\nC:\\>echo back\r\nback\r\n\r\nC:\\>exit\r\n");
    EXPECT_EQ(r.code, 0);
    // A secondary interpreter ends at exit, in a batch file too.
    r = run({}, "inner\necho after\n");
    // INNER's lines are echoed here because no echo off was run, and the typed "echo after" never
    // appears since the interpreter has already ended.
    EXPECT_EQ(r.out, "C:\\>inner\r\n\r\nC:\\>echo inner\r\ninner\r\n\r\nC:\\>exit\r\n");
}

TEST_F(CommandLang, DeviceNamesAreDevicesWhereverAFileNameGoes) {
    // A.TXT has no line end, so "alpha" and the copied count share a line when it is copied to
    // con. The case that tries to rename it comes after the copies that read it.
    put("A.TXT", "alpha");
    const Case cases[] = {
        {"type nul > E.TXT", "", ""},
        {"copy nul E2.TXT", "", "        1 file(s) copied\r\n"},
        {"echo x > prn", "", ""},
        {"echo y >> LPT1:", "", ""},
        {"copy A.TXT lpt2.txt", "", "        1 file(s) copied\r\n"},
        {"type prn", "", ""},
        {"echo x > C:\\SUB\\CON", "", "x \r\n"},
        {"echo x > aux", "", ""},
        {"type com1 > E3.TXT", "", ""},
        {"copy A.TXT nul", "", "        1 file(s) copied\r\n"},
        {"copy A.TXT con", "", "alpha        1 file(s) copied\r\n"},
        {"md con", "", "Unable to create directory\r\n"},
        {"md NUL.TXT", "", "Unable to create directory\r\n"},
        {"del nul", "", "Access denied\r\n"},
        {"ren A.TXT PRN", "", "Duplicate file name or file not found\r\n"},
        {"type con", "hi\rthere\r\x1a", "hi\r\nhi\r\nthere\r\nthere\r\n^Z\r\n"},
        {"copy con NEW.TXT", "ab\bc\r\x1a", "ab\b \bc\r\n^Z\r\n        1 file(s) copied\r\n"},
        {"type con > TYPED.TXT", "q\r", "q\r\n"},
        {"prog < nul", "", "Bad command or file name\r\n"},
    };
    for (const Case& k : cases) EXPECT_EQ(c(k.line, k.input).out, k.out) << k.line;
    // Reading nul, or com1, gives an immediate end of file, so the targets exist but are empty.
    EXPECT_EQ(get("E.TXT"), "");
    EXPECT_EQ(get("E2.TXT"), "");
    EXPECT_EQ(get("E3.TXT"), "");
    // The backspace removed the b before the line was stored, and the Ctrl-Z that ended the typing
    // is not written to the file.
    EXPECT_EQ(get("NEW.TXT"), "ac\r\n");
    EXPECT_EQ(get("TYPED.TXT"), "q\r\n");
    // PRN, LPT1 and LPT2 all end up in one printer file, each output after the one before, even
    // for a plain > or a copy. The blank before the > sign is part of the echoed text, hence "x "
    // and "y ".
    EXPECT_EQ(printed(), "x \r\ny \r\nalpha");
    for (const char* never : {"PRN", "prn", "LPT1", "LPT2.TXT", "CON", "NUL.TXT", "AUX", "COM1"})
        EXPECT_FALSE(exists(never)) << never;
}

TEST_F(CommandLang, CopyJoinsSourcesAsTextUnlessToldBinary) {
    struct Join {
        const char* line;
        const char* out;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"copy a.txt+b.txt c.txt", "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n",
         "C.TXT", "alphabeta\x1a"},
        {"copy a.txt + b.txt c.txt /b", "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n",
         "C.TXT", "alphabeta"},
        {"copy /b a.txt+b.txt d.txt", "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n",
         "D.TXT", std::string("alpha\x1aZZ") + "beta"},
        {"copy /b a.txt g.txt", "        1 file(s) copied\r\n", "G.TXT", "alpha\x1aZZ"},
        {"copy a.txt h.txt /a", "        1 file(s) copied\r\n", "H.TXT", "alpha\x1aZZ\x1a"},
        {"copy /a a.txt i.txt", "        1 file(s) copied\r\n", "I.TXT", "alpha\x1a"},
        {"copy *.txt all.dat", "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n", "ALL.DAT",
         "alphabeta\x1a"},
        {"copy x.txt+y.txt z.txt", "File not found\r\n        0 file(s) copied\r\n", "Z.TXT",
         "<none>"},
        {"copy b.txt+a.txt", "C:\\B.TXT\r\nC:\\A.TXT\r\n        1 file(s) copied\r\n", "B.TXT",
         "betaalpha\x1a"},
        {"copy a.txt b.txt c.txt", "Too many parameters\r\n", "C.TXT", "<none>"},
    };
    for (const Join& k : cases) {
        // The drive is emptied for each case because targets such as C.TXT would match the later
        // *.txt, and one case overwrites B.TXT.
        for (const auto& e : fs::directory_iterator(host(""))) fs::remove_all(e.path());
        put("A.TXT", std::string("alpha\x1aZZ"));
        put("B.TXT", "beta");
        EXPECT_EQ(c(k.line).out, k.out) << k.line;
        EXPECT_EQ(get(k.file), k.bytes) << k.line;
    }
}

TEST_F(CommandLang, DirSwitches) {
    put("SUB/B.TXT", "abc");
    put("SUB/A.DAT", "0123456789");
    put("SUB/INNER/C.TXT", "c");
    // INNER counts as size 0 and as having no extension, so /os gives INNER, B.TXT (3 bytes),
    // A.DAT (10), and /oe puts it before DAT and TXT. A bare /o lists directories first, then
    // names. Of contradicting switches the last one holds, and letters may share one slash, as in
    // /ba-d.
    const Case cases[] = {
        {"dir /b sub", "", "A.DAT\r\nB.TXT\r\nINNER\r\n"},
        {"dir sub /b /o-n", "", "INNER\r\nB.TXT\r\nA.DAT\r\n"},
        {"dir sub /b/os", "", "INNER\r\nB.TXT\r\nA.DAT\r\n"},
        {"dir sub /b /o:-s", "", "A.DAT\r\nB.TXT\r\nINNER\r\n"},
        {"dir sub /b /oe", "", "INNER\r\nA.DAT\r\nB.TXT\r\n"},
        {"dir sub /o /b", "", "INNER\r\nA.DAT\r\nB.TXT\r\n"},
        {"dir sub /b /a:d", "", "INNER\r\n"},
        {"dir sub /ba-d", "", "A.DAT\r\nB.TXT\r\n"},
        {"dir sub /b /l", "", "a.dat\r\nb.txt\r\ninner\r\n"},
        {"dir /s /b sub", "",
         "C:\\SUB\\A.DAT\r\nC:\\SUB\\B.TXT\r\nC:\\SUB\\INNER\r\nC:\\SUB\\INNER\\C.TXT\r\n"},
        {"dir /s/b sub\\*.txt", "", "C:\\SUB\\B.TXT\r\nC:\\SUB\\INNER\\C.TXT\r\n"},
        {"dir /bs sub\\inner", "", "C:\\SUB\\INNER\\C.TXT\r\n"},
        {"dir /q", "", "Invalid switch - /Q\r\n"},
        {"dir sub /b/-b /w /-w /b", "", "A.DAT\r\nB.TXT\r\nINNER\r\n"},
        {"dir /b *.xyz", "", "File not found\r\n"},
        {"dir /b /s *.xyz", "", "File not found\r\n"},
    };
    for (const Case& k : cases) EXPECT_EQ(c(k.line, k.input).out, k.out) << k.line;
    // The dates and times vary, so the text is matched in pieces around them. The sums are 10 + 3
    // = 13 bytes in SUB, 1 in INNER and 14 in all.
    const Outcome s = c("dir sub /s /a-d");
    EXPECT_EQ(s.out.find(" Volume in drive C has no label\r\n Directory of C:\\SUB\r\n\r\n"
                         "A        DAT        10 "),
              0u)
        << s.out;
    for (const char* part : {"        2 file(s)         13 bytes\r\n\r\n Directory of "
                             "C:\\SUB\\INNER\r\n\r\nC        TXT         1 ",
                             "        1 file(s)          1 bytes\r\n\r\nTotal files listed:\r\n"
                             "        3 file(s)         14 bytes\r\n"})
        EXPECT_NE(s.out.find(part), std::string::npos) << part << "\n" << s.out;
}

TEST_F(CommandLang, DirPagesCountingItsHeader) {
    // Thirty files overflow one page but not two: 20 go on the first and 10 remain, so a single
    // key finishes the listing.
    for (int i = 0; i < 30; ++i) put("P/F" + std::to_string(100 + i) + ".TXT");
    const Outcome r = c("dir p /p", "x");
    const size_t pause = r.out.find("Press any key to continue . . .");
    ASSERT_NE(pause, std::string::npos) << r.out;
    int lines = 0;
    for (size_t i = 0; i < pause; ++i) lines += r.out[i] == '\n';
    EXPECT_EQ(lines, kPageLines); // 3 header lines and 20 entries
    // 54 characters are the 31 of the question, two line ends, the 17 of the continuing line and
    // its line end.
    EXPECT_EQ(r.out.substr(pause, 54),
              "Press any key to continue . . .\r\n\r\n(continuing C:\\P)\r\n");
    EXPECT_EQ(c("dir p /p", "\x03").out.find("Press any key to continue . . .^C\r\n"), pause);
}

TEST_F(CommandLang, SetKeepsTheBlankBeforeTheEqualsSignInTheName) {
    EXPECT_EQ(c("set A = B").out, "");
    char value[16];
    // The name is "A" with a blank and the value starts with a blank, so both %A % and the plain
    // name A have to be looked up to show they differ.
    ASSERT_EQ(0, pc::dos_getenv("A ", value, sizeof value));
    EXPECT_STREQ(value, " B");
    EXPECT_NE(0, pc::dos_getenv("A", value, sizeof value));
    put("S.BAT", "@echo [%A %][%A%]\r\n");
    EXPECT_EQ(c("s").out, "[ B][]\r\n");
}

TEST_F(CommandLang, DelsQuestionTakesALetterAndEnter) {
    // Letters other than y and n are ignored without an echo, backspace takes the answer back, and
    // a second letter replaces the first on the screen. A y without Enter, when the input ends,
    // does not count as yes.
    const Case cases[] = {
        {"del *.*", "xy\bn\r",
         "All files in directory will be deleted!\r\nAre you sure "
         "(Y/N)?y\b \bn\r\n"},
        {"del *.*", "yn\r",
         "All files in directory will be deleted!\r\nAre you sure "
         "(Y/N)?y\bn\r\n"},
        {"del *.*", "y", "All files in directory will be deleted!\r\nAre you sure (Y/N)?y\r\n"},
        {"del *.*", "\x03", "All files in directory will be deleted!\r\nAre you sure (Y/N)?^C\r\n"},
    };
    for (const Case& k : cases) {
        // Made anew for each case, so that a wrong deletion in one does not show up as a failure
        // in the next.
        put("KEEP.TXT");
        EXPECT_EQ(c(k.line, k.input).out, k.out) << k.input;
        EXPECT_TRUE(exists("KEEP.TXT")) << k.input;
    }
    // Enter without a letter repeats only the question, not the warning above it; the Y that
    // follows does delete.
    EXPECT_EQ(c("del *.*", "\rY\r").out, "All files in directory will be deleted!\r\nAre you "
                                         "sure (Y/N)?\r\nAre you sure (Y/N)?Y\r\n");
    EXPECT_FALSE(exists("KEEP.TXT"));
}

TEST_F(CommandLang, CtrlCAtAQuestionInABatchShowsOneCaretCAndOffersToEnd) {
    // The second question takes its letter without Enter. After n the batch goes on at the line
    // behind the interrupted command, so "after" is written but nothing is deleted; after y that
    // line is not reached.
    const Case cases[] = {
        {"d", "\x03n",
         "All files in directory will be deleted!\r\nAre you sure (Y/N)?^C\r\n"
         "Terminate batch job (Y/N)? n\r\nafter\r\n"},
        {"d", "\x03y",
         "All files in directory will be deleted!\r\nAre you sure (Y/N)?^C\r\n"
         "Terminate batch job (Y/N)? y\r\n"},
        {"p", "\x03y", "Press any key to continue . . .^C\r\nTerminate batch job (Y/N)? y\r\n"},
    };
    put("D.BAT", "@echo off\r\ndel *.*\r\necho after\r\n");
    put("P.BAT", "@echo off\r\npause\r\necho after\r\n");
    for (const Case& k : cases) EXPECT_EQ(c(k.line, k.input).out, k.out) << k.line << k.input;
    // D.BAT itself matches *.*, so its survival shows that the interrupted del removed nothing.
    EXPECT_TRUE(exists("D.BAT"));
}

} // namespace
