// The batch reader: lines by offset with the file opened afresh for each, CR LF and LF line
// ends, Ctrl-Z, overlong lines, a file that goes away, and finding labels.
#include "command/internal.h"
#include "tests/pc/dos_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives the batch reader over small files put on the fixture's drive. A BatchFrame carries the
// path and the reader's place from one batch_read_line call to the next, so a test keeps one frame
// per file and calls in order. The reader answers 1 for a line, 0 at the end and -1 once the file
// is gone; lines() stops at whatever is not 1, so tests that must tell 0 from -1 call the reader
// themselves.
class CommandBatch : public dostest::DosTest {
  protected:
    // Every line of a batch file as the reader gives them.
    std::vector<std::string> lines(const char* path) {
        command::BatchFrame f{};
        std::snprintf(f.path, sizeof f.path, "%s", path);
        std::vector<std::string> out;
        std::string line;
        while (command::batch_read_line(f, &line) == 1) out.push_back(line);
        return out;
    }
};

TEST_F(CommandBatch, ReadsLinesEndedEitherWay) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"one\r\ntwo\x1Athree\r\n", {"one", "two"}},
        {"\x1A\r\nafter", {}},
        {"", {}},
        {"tab\there\r", {"tab\there"}},
    };
    // Ctrl-Z ends the file even within a line, so "two" is still given but "three" is not; at the
    // start of a line it yields no line at all, not an empty one.
    for (const Case& c : cases) {
        put("T.BAT", c.bytes);
        EXPECT_EQ(lines("C:\\T.BAT"), c.lines) << c.bytes;
    }
}

TEST_F(CommandBatch, MarksAnOverlongLineAndGoesOnAtTheNext) {
    put("LONG.BAT", std::string(1000, 'x') + "\r\nnext\r\n" + std::string(command::kLineMax, 'y'));
    command::BatchFrame f{};
    std::snprintf(f.path, sizeof f.path, "%s", "C:\\LONG.BAT");
    std::string line;
    ASSERT_EQ(command::batch_read_line(f, &line), 1);
    EXPECT_EQ(line, std::string(command::kLineMax, 'x'));
    EXPECT_TRUE(f.too_long);
    ASSERT_EQ(command::batch_read_line(f, &line), 1);
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(f.too_long);
    ASSERT_EQ(command::batch_read_line(f, &line), 1); // exactly the limit fits
    EXPECT_EQ(line.size(), static_cast<size_t>(command::kLineMax));
    EXPECT_FALSE(f.too_long);
}

TEST_F(CommandBatch, ReadsAFileRewrittenBetweenTwoLinesAsItIsNow) {
    put("RUN.BAT", "first\r\nsecond\r\n");
    command::BatchFrame f{};
    std::snprintf(f.path, sizeof f.path, "%s", "C:\\RUN.BAT");
    std::string line;
    ASSERT_EQ(command::batch_read_line(f, &line), 1);
    EXPECT_EQ(line, "first");
    // The new first line takes 7 bytes with its CR LF, as the old one did, so the kept offset
    // falls exactly on the start of "changed".
    put("RUN.BAT", "FIRST\r\nchanged\r\n");
    ASSERT_EQ(command::batch_read_line(f, &line), 1);
    EXPECT_EQ(line, "changed");
    put("RUN.BAT", "x\r\n"); // now shorter than where the reader stands
    EXPECT_EQ(command::batch_read_line(f, &line), 0);
    std::remove(host("RUN.BAT").c_str());
    EXPECT_EQ(command::batch_read_line(f, &line), -1);
}

TEST_F(CommandBatch, FindsLabelsFromTheTop) {
    put("L.BAT", "@echo off\r\n:BEG\r\necho\r\n  :fibat  \r\n:Longlabel1\r\n");
    // The answer is the offset of the line after the label: 11 bytes for the echo line and 6 for
    // ":BEG" make 17. LONGLABEL9 finds Longlabel1 because only eight characters count.
    EXPECT_EQ(command::batch_find_label("C:\\L.BAT", "beg"), 17);
    EXPECT_EQ(command::batch_find_label("C:\\L.BAT", "FIBAT"), 35);
    EXPECT_EQ(command::batch_find_label("C:\\L.BAT", "LONGLABEL9"), 48);
    EXPECT_EQ(command::batch_find_label("C:\\L.BAT", "NONE"), -1);
    EXPECT_EQ(command::batch_find_label("C:\\MISSING.BAT", "BEG"), -1);
}

} // namespace
