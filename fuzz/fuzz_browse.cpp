// Fuzz target: "PARAM.IN" and "BROWSE.APP" as the file chooser reads them (getparams,
// getapps), then its list built from them over a small directory (getfiles), once with the
// quick list and once with the pattern. The title ends within 30 bytes, the pattern within 35
// and holds no drive or directory, the start directory within 66; the corner keeps the window
// on the screen; at most 198 quick-list lines are read, each name ended within 13 bytes and
// each description within 35, and nothing is written past the lines read; the list holds at
// most 198 entries, each line ended within 35 bytes and each file name within 13, every line
// but "[drives]" a known mark and a blank; the list names only entries of the directory.
//
// Input: a flag byte (bit 0: no PARAM.IN, bit 1: no BROWSE.APP), the 16-bit length of
// PARAM.IN, PARAM.IN, then BROWSE.APP (the rest).
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_fonts.h"
#include "fuzz/fuzz_params.h"

#include "modules/browse/browse.h"
#include "pc/dosfile.h"
#include "pc/fnsplit.h"
#include "shell/taula.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using browse::bw;
using fuzzdrive::check;
namespace fs = fuzzdrive::fs;

constexpr size_t kHeadBytes = 1 + 2;
constexpr size_t kLengthAt = 1;
constexpr uint8_t kNoParamIn = 1, kNoApps = 2;

// The module's end, thrown instead of ending the process.
struct Left {
    int code;
};

std::array<char[browse::kFileBytes], browse::kTableSlots> g_file;
std::array<char[browse::kDescBytes], browse::kTableSlots> g_desc;
std::array<browse::DICENTRY, browse::kTableSlots> g_dic;
std::array<uint8_t, browse::kTinyBytes> g_tiny;

// The directory every list is built over: a program, a module, a text, a directory, and a
// hidden file and directory.
const char* const kEntries[] = {"EDIT.EXE", "TOOL.VLM", "A.TXT", ".hidden.txt"};
const std::set<std::string> kDosNames = {"[drives]", "..",       "SUB",   "CACHE~1",
                                         "EDIT.EXE", "TOOL.VLM", "A.TXT", "HIDDEN~1.TXT"};

template <size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

void check_list() {
    check(bw.n >= 0 && bw.n <= browse::kMaxEntries, "more than 198 entries", std::to_string(bw.n));
    for (int i = 0; i < bw.n; ++i) {
        const char* line = bw.desc[i];
        check(ended(bw.desc[i]) && ended(bw.file[i]), "a line or a name not ended", line);
        check(kDosNames.count(bw.file[i]) == 1, "an entry the directory does not hold", bw.file[i]);
        if (std::strcmp(bw.file[i], "[drives]") == 0) continue;
        const unsigned char mark = static_cast<unsigned char>(line[0]);
        check((mark >= 0x91 && mark <= 0x94) || mark == '!', "an unknown mark", line);
        check(line[1] == ' ', "no blank after the mark", line);
    }
}

} // namespace

void vlm::leave(int code) {
    throw Left{code};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(true);
    fuzzfonts::install();
#define BIND(n, name, expr) vlm::name = expr;
    VLM_TAULA_ENTRIES(BIND)
#undef BIND
    fuzzparams::bind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive(true);
    fuzzdrive::clear_drive(d);
    const std::vector<std::string> parts =
        fuzzdrive::cut_parts(data, size, kHeadBytes, kLengthAt, 1);
    const uint8_t flags = size > 0 ? data[0] : 0;
    if (!(flags & kNoParamIn)) fuzzdrive::spill(d.c / "PARAM.IN", parts[0]);
    if (!(flags & kNoApps)) fuzzdrive::spill(d.c / "BROWSE.APP", parts[1]);
    fs::create_directories(d.c / "W" / "SUB");
    fs::create_directories(d.c / "W" / ".cache");
    for (const char* e : kEntries) fuzzdrive::spill(d.c / "W" / e, "x");
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    bw = browse::BROWSE{};
    std::memset(g_file.data(), 0, sizeof g_file);
    std::memset(g_desc.data(), 0, sizeof g_desc);
    std::memset(g_dic.data(), 0, sizeof g_dic);
    bw.file = g_file.data();
    bw.desc = g_desc.data();
    bw.dic = g_dic.data();
    std::memcpy(g_tiny.data(), tiny, kTinyFontBytes);
    bw.tiny = g_tiny.data();
    try {
        char dir[browse::kDirKeyBytes];
        std::memset(dir, 'z', sizeof dir);
        browse::getparams(dir, sizeof dir);
        check(ended(bw.title) && ended(bw.atrib) && std::memchr(dir, 0, sizeof dir),
              "a text of PARAM.IN not ended");
        pc::FnParts p;
        check(!(pc::dos_fnsplit(bw.atrib, &p) & (pc::kFnDrive | pc::kFnDirectory)),
              "a pattern with a place", bw.atrib);
        check(bw.x0 >= 0 && bw.x0 <= 339 && bw.y0 >= 0 && bw.y0 <= 209,
              "the window off the screen");
        browse::getapps();
        check(bw.noapp >= 0 && bw.noapp <= browse::kMaxEntries, "more than 198 quick-list lines");
        check((flags & kNoApps) == 0 || bw.noapp == 0, "a quick list without its file");
        for (int i = 0; i < browse::kTableSlots; ++i) {
            check(ended(bw.dic[i].f) && ended(bw.dic[i].d), "a quick-list field not ended");
            if (i >= bw.noapp)
                check(bw.dic[i].f[0] == 0 && bw.dic[i].d[0] == 0,
                      "a quick-list line past the count");
        }
        check(pc::dos_chdir("W") == 0, "chdir");
        bw.cfg = browse::flags_of("ADPs");
        browse::getfiles();
        check_list();
        bw.cfg.app = 0;
        browse::getfiles();
        check_list();
    } catch (const Left& left) {
        fuzzdrive::broken("the chooser ended while reading", std::to_string(left.code));
    }
    fuzzparams::close_left();
    pc::dos_chdir("C:\\");
    fuzzdrive::watch_end(d, w);
    return 0;
}
