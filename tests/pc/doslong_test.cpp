// dos_long_name: the host name behind a DOS name or its short alias, in code page 437, cut
// to the caller's buffer; roots and missing entries refused.
#include "pc/doserror.h"
#include "pc/dosfind.h"
#include "pc/doslong.h"
#include "tests/pc/dos_fixture.h"

#include <string>

namespace {

using dostest::DosTest;

std::string long_name(const char* path, size_t size = 64) {
    // The filler has no zero byte, so a missing terminator makes strnlen return size and fails the
    // check below.
    std::string out(size, '\x55');
    if (pc::dos_long_name(path, out.data(), size) != 0)
        return "error " + std::to_string(pc::dos_error());
    EXPECT_LT(strnlen(out.data(), size), size) << "ended within the buffer";
    // Going through c_str() drops the filler after the terminator.
    return out.c_str();
}

TEST_F(DosTest, LongNamesBehindDosNamesAndAliases) {
    put("Docs/Annual report 2024.txt");
    put("Docs/readme.txt");
    // The two UTF-8 bytes of the accented letter become the single byte 82 in code page 437. The
    // alias drops that letter and the blank, which gives CAFMEN~1.DOC.
    put("Docs/caf\xc3\xa9 menu.doc");
    mkdir("Docs/Old letters");
    put("FLOPPY.TXT", "x", "a");
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\DOCS\\ANNUAL~1.TXT", "Annual report 2024.txt"},
        {"docs\\readme.txt", "readme.txt"},
        {"C:\\DOCS\\CAFMEN~1.DOC", "caf\x82 menu.doc"},
        {"C:\\DOCS\\OLDLET~1", "Old letters"},
        {"C:\\DOCS", "Docs"},
        {"A:\\FLOPPY.TXT", "FLOPPY.TXT"},
        {"C:\\DOCS\\NONE.TXT", "error 2"},
        {"C:\\", "error 2"},
        {"B:\\X.TXT", "error 21"},
        {"Q:\\X.TXT", "error 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(long_name(c.path), c.want);
    }
    // Seven bytes hold six characters and the terminator. A cut name still counts as success, even
    // with room for the terminator alone.
    EXPECT_EQ(long_name("C:\\DOCS\\ANNUAL~1.TXT", 7), "Annual");
    EXPECT_EQ(long_name("C:\\DOCS\\ANNUAL~1.TXT", 1), "");
}

TEST_F(DosTest, EveryAliasASearchAnswersLeadsBackToItsHostName) {
    for (const char* n : {"Long name one.txt", "Long name two.txt", "short.txt", "SHORT.TXT"})
        put(std::string("L/") + n);
    pc::DosFind f;
    std::string got;
    for (int r = pc::dos_findfirst("C:\\L\\*.*", 0, &f); r == 0; r = pc::dos_findnext(&f))
        got +=
            std::string(f.name) + "=" + long_name((std::string("C:\\L\\") + f.name).c_str()) + ";";
    // Aliases are numbered in sorted host order, and upper case sorts before lower. SHORT.TXT
    // therefore keeps its name and short.txt becomes SHORT~1.TXT; each must lead back to its own
    // twin.
    EXPECT_EQ(got, "LONGNA~1.TXT=Long name one.txt;LONGNA~2.TXT=Long name two.txt;"
                   "SHORT.TXT=SHORT.TXT;SHORT~1.TXT=short.txt;");
}

} // namespace
