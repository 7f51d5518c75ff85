// The built interpreter run as a child on a private board with C: over a temporary
// directory: command lines, batch files (the shell's own batch loop among them), redirection,
// the file commands, the program search, and the prompt read from standard input.
#include "command/internal.h"
#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "pc/exec.h"
#include "pc/lastrun.h"
#include "pc/video.h"
#include "tests/command/command_child.h"
#include "tests/pc/dos_fixture.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using commandtest::Outcome;

// Runs the interpreter as a child process, one command line or one stretch of standard input at a
// time, and compares its output, exit code and effects. A test first puts files, programs and
// environment variables in place, then starts the child through c() or run(). Directory,
// environment, video mode and the note on the last program live on the board that test and child
// share, so they outlast a child: one can change the directory and the next starts there. For that
// reason the steps of several tables depend on their order.
class CommandRun : public commandtest::CommandChild {
  protected:
    // Puts the fixture program on the drive under a DOS name.
    void install(const std::string& rel) {
        // Creates the directories on the way, so a test can install BIN/X.EXE without making BIN
        // first.
        fs::create_directories(host(rel).parent_path());
        fs::copy_file(COMMAND_FIXTURE_PROG, host(rel), fs::copy_options::overwrite_existing);
        // The host needs the execute bit to start the copy, whatever permissions the build gave
        // the original.
        fs::permissions(host(rel), fs::perms::owner_all);
    }
    std::string cwd() {
        // Asks the board from the test's own process, which is how a directory change made by a
        // child that has already ended can be seen.
        char buf[pc::kDosPathBytes];
        EXPECT_EQ(0, pc::dos_getcwd(buf, sizeof buf));
        return buf;
    }
    void SetUp() override {
        // The base set-up has to come first, since install() writes to the drive it prepares.
        dostest::DosTest::SetUp();
        install("PROG.EXE");
    }
};

TEST_F(CommandRun, RunsOneLineAndEndsWithItsErrorlevel) {
    Outcome r = c("echo hello");
    EXPECT_EQ(r.out, "hello\r\n");
    EXPECT_EQ(r.code, 0);
    // The words after /C come as separate arguments and are joined with blanks into one line. The
    // switch may also be in lower case with the command stuck to it, as in the last check.
    r = run({"/C", "prog", "exit", "7"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(run({"/cecho", "joined", "words"}).out, "joined words\r\n");
}

TEST_F(CommandRun, RunsTheShellsBatchLoopUntilTheShellEndsWithFour) {
    // VL9.BAT exactly as the installation writes it, for a shell in C:\VL and the batch file
    // in C:\DOS; the stand-in shell rewrites EXECPROG.BAT before every exit with 0.
    install("VL/VOLPANE.EXE");
    mkdir("DOS");
    put("DOS/VL9.BAT", "@echo off\r\n:BEG\r\nC:\r\ncd C:\\VL\r\nvolpane vl\r\nif errorlevel 4 goto "
                       "FIBAT\r\ncall execprog.bat\r\ngoto BEG\r\n:FIBAT\r\nmode 80\r\ncls\r\nC:"
                       "\r\ncd C:\\DOS\r\necho Thanks for using Volpane 9\r\necho.\r\necho Read "
                       "VL9.DOC for help\r\necho.\r\n");
    // vl9 is not in the current directory, so the batch file is found only through this PATH.
    ASSERT_EQ(0, pc::dos_setenv("PATH", "C:\\DOS"));
    // Starts in graphics mode so that the batch file's "mode 80" has something to change; the last
    // check of the test looks for text mode.
    pc::video_set_mode(pc::kModeGraphics);
    const Outcome r = c("vl9");
    EXPECT_EQ(r.out, "launch 1\r\nlaunch 2\r\n\x1b[0m\x1b(B\x1b)B\x1b[2J\x1b[H"
                     "Thanks for using Volpane 9\r\n\r\n"
                     "Read VL9.DOC for help\r\n\r\n");
    // Three starts but only two launches: the first two end with 0 and call EXECPROG.BAT, the
    // third ends with a level of at least 4 and jumps to FIBAT.
    EXPECT_EQ(get("VL/RUNS"), "3\n");
    EXPECT_EQ(cwd(), "C:\\DOS");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
}

// Only programs are noted, not built-in commands, batch files or names that were not found.
// TWO.BAT therefore moves the count on by 2 and leaves code 5 from its second program, although an
// echo follows it. A program ended by signal 11 is noted as kExitCritical with the signal number
// in it, one ended by signal 15 as kExitCtrlC.
TEST_F(CommandRun, EachProgramsEndIsNotedOnTheBoardForTheProgramAfterIt) {
    struct Case {
        const char* line;
        uint32_t notes;   // programs noted by the line
        int16_t code;     // the last one's code
        const char* path; // and its path
    };
    const Case cases[] = {
        {"prog exit 3", 1, 3, "C:\\PROG.EXE"},
        {"prog signal 11", 1, static_cast<int16_t>(pc::kExitCritical | 11), "C:\\PROG.EXE"},
        {"prog signal 15", 1, pc::kExitCtrlC, "C:\\PROG.EXE"},
        {"echo no program", 0, 0, nullptr},
        {"nosuch", 0, 0, nullptr},
        {"two", 2, 5, "C:\\PROG.EXE"},
    };
    put("TWO.BAT", "@echo off\r\nprog exit 2\r\nprog exit 5\r\necho after\r\n");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const pc::LastRunInfo before = pc::lastrun_get();
        c(k.line);
        const pc::LastRunInfo after = pc::lastrun_get();
        EXPECT_EQ(after.seq, before.seq + k.notes);
        // With no program run, the note still describes an earlier case's program, so its code and
        // path say nothing about this line.
        if (k.notes == 0) continue;
        EXPECT_EQ(after.code, k.code);
        EXPECT_STREQ(after.path, k.path);
        EXPECT_GE(after.end_ms, after.start_ms);
    }
}

// A program killed by a signal must leave a high errorlevel, here 255. If it counted as 0, "if
// errorlevel 4" would not hold and the batch would go round forever.
TEST_F(CommandRun, ALoopOverACrashingProgramEnds) {
    put("LOOP.BAT", "@echo off\r\n:BEG\r\nprog signal 9\r\nif errorlevel 4 goto END\r\necho "
                    "again\r\ngoto BEG\r\n:END\r\nif errorlevel 255 echo stopped\r\n");
    const Outcome r = c("loop");
    EXPECT_EQ(r.out, "stopped\r\n");
    EXPECT_EQ(r.code, 255);
}

// For code 3, "if errorlevel 4" fails and "if errorlevel 0" holds, as it does for every code in
// the table. Neither the if nor the echo lines touch the level, so the batch ends with the
// program's own code.
TEST_F(CommandRun, IfErrorlevelHoldsForThatLevelAndAbove) {
    put("LEVEL.BAT", "@echo off\r\nprog exit %1\r\nif errorlevel 4 echo ge4\r\nif not errorlevel 4 "
                     "echo lt4\r\nif errorlevel 0 echo ge0\r\n");
    struct Case {
        const char* code;
        const char* out;
        int rc;
    } cases[] = {
        {"0", "lt4\r\nge0\r\n", 0},
        {"3", "lt4\r\nge0\r\n", 3},
        {"4", "ge4\r\nge0\r\n", 4},
        {"200", "ge4\r\nge0\r\n", 200},
    };
    for (const Case& k : cases) {
        const Outcome r = c(std::string("level ") + k.code);
        EXPECT_EQ(r.out, k.out) << k.code;
        EXPECT_EQ(r.code, k.rc) << k.code;
    }
}

TEST_F(CommandRun, IfExistAndIfEqual) {
    put("A.TXT");
    mkdir("SUB");
    // SUB\NUL is the DOS way to ask for a directory: the device seems to exist in every directory
    // that does. The dot in "%1.==x." keeps the left side from vanishing when %1 is empty, so that
    // line is merely false, where the last one has nothing left to compare.
    put("T.BAT", "@echo off\r\nif exist *.TXT echo txt\r\nif not exist NOPE.* echo nope\r\nif "
                 "exist SUB\\NUL echo dir\r\nif exist NODIR\\NUL echo bad\r\nif \"%1\"==\"\" echo "
                 "empty\r\nif %1.==x. echo x\r\nif %1 == x echo spaced\r\n");
    // With %1 empty the last line reads "if  == x": a syntax error, as in DOS.
    EXPECT_EQ(c("t").out, "txt\r\nnope\r\ndir\r\nempty\r\nSyntax error\r\n");
    EXPECT_EQ(c("t x").out, "txt\r\nnope\r\ndir\r\nx\r\nspaced\r\n");
    EXPECT_EQ(c("if errorlevel").out, "Syntax error\r\n");
}

// The label is written :SKIP and the jump says skip, so labels match in any case.
TEST_F(CommandRun, GotoJumpsAndAMissingLabelEndsTheBatch) {
    put("G.BAT", "@echo off\r\ngoto skip\r\necho no\r\n:SKIP\r\necho yes\r\ngoto nowhere\r\necho "
                 "never\r\n");
    EXPECT_EQ(c("g").out, "yes\r\nLabel not found\r\n");
}

TEST_F(CommandRun, BatchErrorsAreNotHiddenByARedirection) {
    // Like every other message of the interpreter, they go to standard error.
    put("G.BAT", "@echo off\r\ngoto nowhere > NUL\r\n");
    // The batch calls itself with its output sent away each time, so the message about the depth
    // comes from inside many nested redirections.
    put("R.BAT", "@call r > NUL\r\n");
    // The batch deletes itself while running. The interpreter goes back to the file for the next
    // line, finds it gone and reports that instead of carrying on from memory.
    put("M.BAT", "@echo off\r\ndel M.BAT > NUL\r\necho never\r\n");
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"g", command::kMsgLabelNotFound},
        {"r", command::kMsgNestedTooDeep},
        {"m", command::kMsgBatchMissing},
    };
    for (const auto& k : cases)
        EXPECT_NE(c(k.line).out.find(k.message), std::string::npos) << k.line;
}

// B.BAT prints without its line being echoed, so echo off carries over into a called batch. Its %1
// is x, while A.BAT has its own q again after the return. C.BAT is started without call, so
// nothing comes back to print "never".
TEST_F(CommandRun, CallReturnsAndABatchStartedWithoutCallReplacesTheRunningOne) {
    put("A.BAT", "@echo off\r\necho a1\r\ncall b x\r\necho a2 %1\r\nc\r\necho never\r\n");
    put("B.BAT", "echo b %1\r\n");
    put("C.BAT", "echo c\r\n");
    EXPECT_EQ(c("a q").out, "a1\r\nb x\r\na2 q\r\nc\r\n");
}

TEST_F(CommandRun, CallNestingHasALimit) {
    put("R.BAT", "@echo off\r\ncall r\r\necho back\r\n");
    const Outcome r = c("r");
    // Equal first and last positions mean the message appears once. They are also equal when it
    // does not appear at all, both being npos, so the next check is needed too.
    EXPECT_EQ(r.out.find(command::kMsgNestedTooDeep), r.out.rfind(command::kMsgNestedTooDeep));
    EXPECT_NE(r.out.find(command::kMsgNestedTooDeep), std::string::npos);
    // Every batch but the innermost comes back to its next line.
    size_t backs = 0;
    for (size_t at = r.out.find("back"); at != std::string::npos; at = r.out.find("back", at + 1))
        ++backs;
    EXPECT_EQ(backs, static_cast<size_t>(command::kCallDepthMax));
}

TEST_F(CommandRun, EchoStatesAndShiftedArguments) {
    EXPECT_EQ(c("echo").out, "ECHO is on\r\n");
    EXPECT_EQ(c("echo.").out, "\r\n");
    // After the shift every argument moves down by one, so %0 is "one" and %1 is "two". The "echo
    // on" line itself is still silent; the line after it is shown with the prompt in front.
    put("E.BAT", "@echo off\r\necho\r\necho.\r\nshift\r\necho %0 %1\r\necho on\r\necho x\r\n");
    EXPECT_EQ(c("e one two").out, "ECHO is off\r\n\r\none two\r\n\r\nC:\\>echo x\r\nx\r\n");
}

TEST_F(CommandRun, RedirectsToNulFilesAndFromFiles) {
    mkdir("SUB");
    // NUL is the device with a colon, behind a path or with an extension, and in any case. None of
    // these forms may create a file or print anything.
    for (const char* nul :
         {"echo hi > NUL", "echo hi >nul:", "echo hi > c:\\sub\\nul", "echo hi > NUL.TXT"})
        EXPECT_EQ(c(nul).out, "") << nul;
    EXPECT_EQ(c("nosuch > NUL").out, "Bad command or file name\r\n");
    EXPECT_EQ(c("echo one > out.txt").out, "");
    EXPECT_EQ(get("OUT.TXT"), "one \r\n"); // the blank before ">" is echoed, as in DOS
    EXPECT_EQ(c("echo one> out.txt").out, "");
    EXPECT_EQ(c("echo two>>OUT.TXT").out, "");
    EXPECT_EQ(get("OUT.TXT"), "one\r\ntwo\r\n");
    EXPECT_EQ(c("prog cat < OUT.TXT").out, "one\r\ntwo\r\n");
    // If the input file is missing the program is not started, so the message is all that comes
    // out.
    EXPECT_EQ(c("prog cat < missing.txt").out, "File not found\r\n");
    EXPECT_EQ(c("echo x > NODIR\\F.TXT").out, "Path not found\r\n");
    EXPECT_EQ(c("echo x >").out, "Syntax error\r\n");
    EXPECT_EQ(c("echo piped| prog cat").out, "piped\r\n");
    // rem takes the rest of its line as text, the > and | included: no file is created and nosuch
    // is never looked for.
    EXPECT_EQ(c("rem > NOT.TXT | nosuch").out, "");
    EXPECT_FALSE(exists("NOT.TXT"));
}

TEST_F(CommandRun, RedirectionsAndPipesLeaveNoExtraDescriptorsToAProgram) {
    // The saved standard handles and a pipe's temporary files are the interpreter's own: a
    // program that inherited them would hold the console open after it.
    const std::string plain = c("prog fds").out;
    // The list printed without any redirection is the reference. The same program must print
    // exactly that with its output in a file, behind one or two pipes, and with its input from a
    // file.
    EXPECT_EQ(c("prog fds > FDS.TXT").out, "");
    EXPECT_EQ(get("FDS.TXT"), plain);
    EXPECT_EQ(c("echo x | prog fds").out, plain);
    EXPECT_EQ(c("echo x | prog cat | prog fds").out, plain);
    EXPECT_EQ(c("prog fds < FDS.TXT").out, plain);
}

TEST_F(CommandRun, DirListsEntriesAndCountsThem) {
    put("SUB/A.TXT", "abc");
    put("SUB/LONGNAME.BAT", "12345");
    mkdir("SUB/INNER");
    // The five entries counted are ".", "..", A.TXT, INNER and LONGNAME.BAT, and the 8 bytes are 3
    // + 5 from the two files. The free space depends on the host, so only its label is checked.
    const Outcome r = c("dir c:\\sub");
    EXPECT_EQ(r.out.find(" Volume in drive C has no label\r\n Directory of C:\\SUB\r\n\r\n"), 0u)
        << r.out;
    for (const char* line :
         {".            <DIR>     ", "..           <DIR>     ", "A        TXT         3 ",
          "INNER        <DIR>     ", "LONGNAME BAT         5 ",
          "        5 file(s)          8 bytes\r\n", " bytes free\r\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    const Outcome bat = c("dir sub\\*.bat");
    EXPECT_EQ(bat.out.find("A        TXT"), std::string::npos);
    EXPECT_NE(bat.out.find("        1 file(s)          5 bytes"), std::string::npos);
    // The switch may stand right after the name without a blank. Entries take 16 columns each, and
    // directories are put in brackets.
    const Outcome wide = c("dir sub/w");
    EXPECT_NE(wide.out.find("A.TXT           [INNER]         LONGNAME.BAT"), std::string::npos)
        << wide.out;
    EXPECT_NE(c("dir *.XYZ").out.find("File not found"), std::string::npos);
    EXPECT_EQ(c("dir Q:").out, "Invalid drive\r\n");
}

TEST_F(CommandRun, CopiesDeletesRenamesAndMakesDirectories) {
    put("A.TXT", "alpha");
    put("B.TXT", "beta");
    // Each step works on what the ones before it left. NEW holds A.TXT from the plain copy and
    // three .BAK files from the pattern, later renamed to .OLD, so rd fails until both del lines
    // have run. Only a copy with a pattern lists the names it takes.
    struct Step {
        const char* line;
        const char* out;
    } steps[] = {
        {"md NEW", ""},
        {"md NEW", "Unable to create directory\r\n"},
        {"copy A.TXT NEW", "        1 file(s) copied\r\n"},
        {"copy a.txt C.TXT", "        1 file(s) copied\r\n"},
        {"copy *.TXT NEW\\*.BAK",
         "C:\\A.TXT\r\nC:\\B.TXT\r\nC:\\C.TXT\r\n        3 file(s) copied\r\n"},
        {"copy A.TXT A.TXT", "File cannot be copied onto itself\r\n        0 file(s) copied\r\n"},
        {"copy NONE.TXT X.TXT", "File not found\r\n        0 file(s) copied\r\n"},
        {"ren C.TXT D.TXT", ""},
        {"ren D.TXT A.TXT", "Duplicate file name or file not found\r\n"},
        {"ren NONE.TXT X.TXT", "File not found\r\n"},
        {"ren NEW\\*.BAK *.OLD", ""},
        {"del D.TXT", ""},
        {"del D.TXT", "File not found\r\n"},
        {"rd NEW", "Invalid path, not directory,\r\nor directory not empty\r\n"},
        {"del NEW\\*.OLD", ""},
        {"del NEW\\A.TXT", ""},
        {"rd NEW", ""},
        {"rd NEW", "Invalid path, not directory,\r\nor directory not empty\r\n"},
        {"md", "Required parameter missing\r\n"},
    };
    for (const Step& s : steps) EXPECT_EQ(c(s.line).out, s.out) << s.line;
    // A.TXT was the target of a copy onto itself and of a rename that had to be refused; its
    // contents must have come through both.
    EXPECT_EQ(get("A.TXT"), "alpha");
    EXPECT_FALSE(exists("D.TXT"));
    EXPECT_FALSE(exists("NEW"));
    EXPECT_TRUE(exists("B.TXT"));
}

TEST_F(CommandRun, CopyIntoADirectoryAndDelWithTheQuestion) {
    put("A.TXT", "alpha");
    mkdir("NEW");
    EXPECT_EQ(c("copy A.TXT NEW").out, "        1 file(s) copied\r\n");
    EXPECT_EQ(get("NEW/A.TXT"), "alpha");
    put("NEW/B.TXT", "b");
    // Naming a directory means all files in it, so del asks first, and n leaves them there. The
    // same question guards *.* below, where y lets the deletion go ahead.
    EXPECT_EQ(c("del NEW", "n\r").out, "All files in directory will be deleted!\r\nAre you sure "
                                       "(Y/N)?n\r\n");
    EXPECT_TRUE(exists("NEW/B.TXT"));
    c("del NEW\\*.*", "y\r");
    EXPECT_FALSE(exists("NEW/A.TXT"));
    EXPECT_FALSE(exists("NEW/B.TXT"));
    put("RO.TXT");
    read_only("RO.TXT");
    EXPECT_EQ(c("del RO.TXT").out, "Access denied\r\n");
}

TEST_F(CommandRun, UnknownCommandsAreBadCommands) {
    for (const char* bad : {"nosuchprog-x", "C:\\NOPE\\X.EXE", "NOPE.COM", "\\"}) {
        const Outcome r = c(bad);
        EXPECT_EQ(r.out, "Bad command or file name\r\n") << bad;
        // No program ran, so there is no exit code to pass on and the interpreter ends with 0.
        EXPECT_EQ(r.code, 0) << bad;
    }
}

TEST_F(CommandRun, FindsProgramsInOrderAlongThePath) {
    install("BIN/X.EXE");
    put("BIN/X.BAT", "@echo batch x\r\n");
    put("BIN/Y.BAT", "@echo batch y %1\r\n");
    install("BIN/BARE");
    put("TOOL.BAT", "@echo tool here\r\n");
    install("BIN/TOOL.EXE");
    // The first entry does not exist and the second is empty; the search has to pass over both and
    // still reach C:\BIN.
    ASSERT_EQ(0, pc::dos_setenv("PATH", "C:\\NOWHERE;;C:\\BIN"));
    // In one directory the .EXE goes before the .BAT, so x runs the program unless .bat is typed.
    // The directory counts before the extension, though: TOOL.BAT in the current directory wins
    // over BIN\TOOL.EXE. A file without an extension is found as well, and quotes keep "a b"
    // together as one argument.
    struct Case {
        const char* line;
        const char* out;
    } cases[] = {
        {"x args a", "[a]\n"},      {"x.bat", "batch x\r\n"},
        {"y 1", "batch y 1\r\n"},   {"bare args z", "[z]\n"},
        {"tool", "tool here\r\n"},  {"c:\\bin\\tool args t", "[t]\n"},
        {"bin\\x args b", "[b]\n"}, {"prog args \"a b\" c", "[a b]\n[c]\n"},
        {"PROG.EXE args", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(c(k.line).out, k.out) << k.line;
}

// Neither name is on the DOS drive, so both must come from the host's own PATH, with their exit
// codes 0 and 1 passed through.
TEST_F(CommandRun, BareNamesFallBackToTheHostPath) {
    EXPECT_EQ(c("true").code, 0);
    EXPECT_EQ(c("false").code, 1);
}

TEST_F(CommandRun, ThePromptReadsLinesUntilExit) {
    // Input is not a terminal here, yet each line is echoed after its prompt, and an empty line
    // separates a command's output from the next prompt. Nothing after exit is read.
    Outcome r = run({}, "echo hi\nexit\nnever\n");
    EXPECT_EQ(r.out, "C:\\>echo hi\r\nhi\r\n\r\nC:\\>exit\r\n");
    EXPECT_EQ(r.code, 0);
    // Ctrl-C shows ^C and drops "abc"; a new prompt follows. The literal is split because \x03
    // followed by the e of exit would be read as one longer hex escape.
    r = run({}, "abc\x03"
                "exit\n");
    EXPECT_EQ(r.out, "C:\\>abc^C\r\n\r\nC:\\>exit\r\n");
    r = run({}, "prog exit 5\n"); // the end of input ends it, as exit does
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(0, pc::dos_setenv("PROMPT", "[$n]$g"));
    EXPECT_EQ(run({}, "exit\n").out, "[C]>exit\r\n");
}

TEST_F(CommandRun, ALineLongerThanTheInterpreterHoldsIsRefusedNotCut) {
    // The value alone is as long as a whole line may be, so with the 9 characters of "set LONG="
    // in front the line is too long by 9.
    const std::string value(command::kLineMax, 'v');
    // At the prompt: the keys past the limit are lost, so the line is not run.
    Outcome r = run({}, "set LONG=" + value + "\nexit\n");
    EXPECT_NE(r.out.find("\a"), std::string::npos);
    EXPECT_NE(r.out.find(std::string(command::kMsgLineTooLong) + "\r\n"), std::string::npos);
    char buf[8];
    EXPECT_EQ(pc::dos_getenv("LONG", buf, sizeof buf), -1);
    // Through /C.
    r = c("set LONG=" + value);
    // Here the refusal also sets the exit code to 1, so that whoever started the interpreter with
    // /C can tell that nothing was run.
    EXPECT_EQ(r.out, std::string(command::kMsgLineTooLong) + "\r\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(pc::dos_getenv("LONG", buf, sizeof buf), -1);
    // In a batch file, read or once expanded: the line is not run, the next one is.
    put("LONG.BAT", "@echo off\r\necho " + value + "\r\nset V=%LONGV%%LONGV%\r\necho next\r\n");
    // The set line in the batch is short as written but grows to 6 + 200 + 200 = 406 characters
    // once expanded. The echo line is too long already when read, so the message appears twice
    // before "next".
    ASSERT_EQ(0, pc::dos_setenv("LONGV", std::string(200, 'w').c_str()));
    r = c("long");
    EXPECT_EQ(r.out, std::string(command::kMsgLineTooLong) + "\r\n" + command::kMsgLineTooLong +
                         "\r\nnext\r\n");
    EXPECT_EQ(pc::dos_getenv("V", buf, sizeof buf), -1);
    // A line that just fits runs.
    const std::string fits = "set LONG=" + std::string(command::kLineMax - 9, 'v');
    // Nine characters of "set LONG=" and kLineMax - 9 of value make exactly kLineMax, which must
    // still be accepted both through /C and at the prompt.
    EXPECT_EQ(c(fits).code, 0);
    EXPECT_EQ(run({}, fits + "\nexit\n").out.find(command::kMsgLineTooLong), std::string::npos);
}

TEST_F(CommandRun, AHostProgramGetsExistingDosPathsAsHostPaths) {
    put("DOC/NOTE.TXT");
    const std::string note = host("DOC/NOTE.TXT").string(), doc = host("DOC").string();
    struct Case {
        const char* arg;
        std::string got;
    } cases[] = {
        {"C:\\DOC\\NOTE.TXT", note},                // drive and backslashes
        {"c:\\doc\\note.txt", note},                // any case
        {"DOC\\NOTE.TXT", note},                    // a backslash without a drive
        {"C:\\DOC", doc},                           // a directory
        {"C:\\DOC\\NONE.TXT", "C:\\DOC\\NONE.TXT"}, // nothing there: as it was
        {"C:\\DOC\\*.TXT", "C:\\DOC\\*.TXT"},       // a pattern
        {"NOTE.TXT", "NOTE.TXT"},                   // no drive, no backslash
        {"/w", "/w"},
        {"-x", "-x"},
        {"Q:\\X", "Q:\\X"}, // a drive that is not there
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c(std::string("prog args ") + k.arg).out, "[" + k.got + "]\n") << k.arg;
        // Calls the translation directly as well, so a failure here points to the translation
        // itself and a failure only above points to the way arguments reach the program.
        EXPECT_EQ(command::host_argument(k.arg), k.got) << k.arg;
    }
    // A batch file still gets its arguments as typed.
    put("SHOW.BAT", "@echo %1\r\n");
    EXPECT_EQ(c("show C:\\DOC\\NOTE.TXT").out, "C:\\DOC\\NOTE.TXT\r\n");
}

TEST_F(CommandRun, TopLevelRunsAutoexecFirst) {
    put("AUTOEXEC.BAT", "@echo off\r\necho booted\r\n");
    // The echo off in AUTOEXEC.BAT ends with that batch: the prompt and the typed line are shown
    // again afterwards.
    const Outcome r = run({"/P"}, "exit\n");
    EXPECT_EQ(r.out, "booted\r\nC:\\>exit\r\n");
    EXPECT_EQ(run({"/P"}, "").code, 0);
}

// Every drive keeps its own current directory. "cd A:\X" changes the one of A: and leaves the
// shell on C:, "cd a:" shows it, and only "a:" goes there. The steps run in separate children, so
// each one also proves that the place reached before was kept.
TEST_F(CommandRun, ChangesDrivesAndDirectories) {
    mkdir("SUB/DEEP");
    mkdir("X", "a");
    struct Step {
        const char* line;
        const char* out;
        const char* cwd;
    } steps[] = {
        {"cd SUB", "", "C:\\SUB"},
        {"cd", "C:\\SUB\r\n", "C:\\SUB"},
        {"cd..", "", "C:\\"},
        {"chdir sub\\deep", "", "C:\\SUB\\DEEP"},
        {"cd\\", "", "C:\\"},
        {"cd NOPE", "Invalid directory\r\n", "C:\\"},
        {"cd A:\\X", "", "C:\\"},
        {"cd a:", "A:\\X\r\n", "C:\\"},
        {"a:", "", "A:\\X"},
        {"c:", "", "C:\\"},
        {"Q:", "Invalid drive\r\n", "C:\\"},
        {"cd Q:\\", "Invalid drive\r\n", "C:\\"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(c(s.line).out, s.out) << s.line;
        EXPECT_EQ(cwd(), s.cwd) << s.line;
    }
}

TEST_F(CommandRun, SetAndPathChangeTheDosEnvironment) {
    char buf[pc::kDosEnvBytes];
    // Everything after the = belongs to the value, blanks included. An empty value removes the
    // variable, while a name without = is a syntax error.
    EXPECT_EQ(c("set FOO=bar baz").out, "");
    ASSERT_EQ(0, pc::dos_getenv("FOO", buf, sizeof buf));
    EXPECT_STREQ(buf, "bar baz");
    EXPECT_NE(c("set").out.find("FOO=bar baz\r\n"), std::string::npos);
    EXPECT_EQ(c("set FOO=").out, "");
    EXPECT_EQ(pc::dos_getenv("FOO", buf, sizeof buf), -1);
    EXPECT_EQ(c("set FOO").out, "Syntax error\r\n");
    EXPECT_EQ(c("path").out, "No Path\r\n");
    // path stores the list in upper case, and a single semicolon empties it.
    EXPECT_EQ(c("path c:\\bin;c:\\dos").out, "");
    EXPECT_EQ(c("path").out, "PATH=C:\\BIN;C:\\DOS\r\n");
    EXPECT_EQ(c("path ;").out, "");
    EXPECT_EQ(c("path").out, "No Path\r\n");
}

TEST_F(CommandRun, ScreenCommands) {
    // The colours and character sets go back to normal before the screen is cleared.
    EXPECT_EQ(c("cls").out, "\x1b[0m\x1b(B\x1b)B\x1b[2J\x1b[H");
    // Graphics mode is set first, or the check after "mode co80" would hold even if the command
    // did nothing.
    pc::video_set_mode(pc::kModeGraphics);
    EXPECT_EQ(c("mode co80").out, "");
    EXPECT_EQ(pc::video_mode(), pc::kModeText);
    EXPECT_EQ(c("mode 40").out, "Invalid parameter\r\n");
    EXPECT_EQ(c("ver").out, std::string("\r\n") + command::kVersionText + "\r\n\r\n");
}

TEST_F(CommandRun, PauseWaitsForOneKeyAndTypeStopsAtCtrlZ) {
    put("P.BAT", "@echo off\r\npause\r\necho after\r\n");
    // The x only ends the wait; it is not echoed.
    EXPECT_EQ(c("p", "x").out, "Press any key to continue . . .\r\nafter\r\n");
    // Ctrl-Z, 0x1A, marks the end of a text file: type stops before it and adds no line end of its
    // own.
    put("F.TXT", "line1\r\nline2\x1Agarbage");
    EXPECT_EQ(c("type f.txt").out, "line1\r\nline2");
    EXPECT_EQ(c("type none.txt").out, "File not found\r\n");
}

TEST_F(CommandRun, ABrokenOffProgramAsksWhetherToEndTheBatch) {
    // Signal 2 is the interrupt a Ctrl-C sends, so the interpreter prints ^C and asks. With n the
    // batch goes on to its next line; with y it stops there and the interpreter ends with 255.
    put("B.BAT", "@echo off\r\nprog signal 2\r\necho after\r\n");
    Outcome r = c("b", "n");
    EXPECT_EQ(r.out, "^C\r\nTerminate batch job (Y/N)? n\r\nafter\r\n");
    r = c("b", "y");
    EXPECT_EQ(r.out, "^C\r\nTerminate batch job (Y/N)? y\r\n");
    EXPECT_EQ(r.code, 255);
}

} // namespace
