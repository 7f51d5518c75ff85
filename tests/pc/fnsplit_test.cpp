// dos_fnsplit: the parts of paths and their flags, long and hostile texts cut to the parts'
// buffers.
#include "pc/fnsplit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace pc;

// Splits paths with dos_fnsplit and compares the four parts and the returned flags. The first test
// runs a table of ordinary and odd paths, among them dots alone, which count as a directory, and a
// wildcard in the directory, which sets no flag. The second gives texts too long for the parts and
// bytes outside plain ASCII, and checks that each part still ends inside its own buffer.
TEST(FnsplitTest, PartsAndFlags) {
    struct Case {
        const char* path;
        const char *drive, *dir, *name, *ext;
        int16_t flags;
    } cases[] = {
        {"C:\\DOCS\\LETTER.TXT", "C:", "\\DOCS\\", "LETTER", ".TXT",
         kFnDrive | kFnDirectory | kFnFilename | kFnExtension},
        {"LETTER.TXT", "", "", "LETTER", ".TXT", kFnFilename | kFnExtension},
        {"*.TXT", "", "", "*", ".TXT", kFnFilename | kFnExtension | kFnWildcards},
        {"A:", "A:", "", "", "", kFnDrive},
        {"A:\\", "A:", "\\", "", "", kFnDrive | kFnDirectory},
        {"\\", "", "\\", "", "", kFnDirectory},
        {"C:\\DOS", "C:", "\\", "DOS", "", kFnDrive | kFnDirectory | kFnFilename},
        {"SUB\\", "", "SUB\\", "", "", kFnDirectory},
        {"..", "", "..", "", "", kFnDirectory},
        {"C:..\\..", "C:", "..\\..", "", "", kFnDrive | kFnDirectory},
        {"D/S/F?.C", "", "D/S/", "F?", ".C",
         kFnDirectory | kFnFilename | kFnExtension | kFnWildcards},
        {"A.B.C", "", "", "A.B", ".C", kFnFilename | kFnExtension},
        {".TXT", "", "", "", ".TXT", kFnExtension},
        {"NAME.", "", "", "NAME", ".", kFnFilename | kFnExtension},
        {"*\\X.Y", "", "*\\", "X", ".Y", kFnDirectory | kFnFilename | kFnExtension},
        {"", "", "", "", "", 0},
        {"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX", kFnFilename | kFnExtension},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FnParts p;
        EXPECT_EQ(dos_fnsplit(c.path, &p), c.flags);
        EXPECT_STREQ(p.drive, c.drive);
        EXPECT_STREQ(p.dir, c.dir);
        EXPECT_STREQ(p.name, c.name);
        EXPECT_STREQ(p.ext, c.ext);
    }
}

TEST(FnsplitTest, HostileTextsAreCutToThePartsAndEnded) {
    const std::string long_dir =
        "C:\\" + std::string(300, 'D') + "\\" + std::string(50, 'N') + "." + std::string(20, 'E');
    const std::string no_dot_name(5000, '*');
    for (const std::string& s : {long_dir, no_dot_name, std::string("\xff\xfe:\x01\\\x80.\x7f")}) {
        FnParts p;
        // A filler without a zero byte makes a part left unwritten show: strnlen then runs to the
        // buffer's size and the check fails.
        std::memset(&p, 0x55, sizeof p);
        const int16_t f = dos_fnsplit(s.c_str(), &p);
        EXPECT_LT(std::strlen(p.drive), sizeof p.drive);
        EXPECT_LT(strnlen(p.dir, sizeof p.dir), sizeof p.dir);
        EXPECT_LT(strnlen(p.name, sizeof p.name), sizeof p.name);
        EXPECT_LT(strnlen(p.ext, sizeof p.ext), sizeof p.ext);
        // No bit above the low five may be set, whatever the text.
        EXPECT_EQ(f & ~0x1F, 0);
    }
    FnParts p;
    EXPECT_EQ(dos_fnsplit(long_dir.c_str(), &p),
              kFnDrive | kFnDirectory | kFnFilename | kFnExtension);
    // The 300 letters are cut to 64, which with the leading backslash makes 65 characters; the
    // closing backslash is lost with the rest.
    EXPECT_EQ(std::string(p.dir), "\\" + std::string(64, 'D'));
    EXPECT_STREQ(p.name, "NNNNNNNN");
    EXPECT_STREQ(p.ext, ".EEE");
    // A null path answers 0, the same as the empty path in the table.
    EXPECT_EQ(dos_fnsplit(nullptr, &p), 0);
}

} // namespace
