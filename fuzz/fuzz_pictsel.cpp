// Fuzz target: the icon chooser's inputs, "PARAM.IN" as read_args reads it and an ".ICN"
// library as its page reader reads it (icn_open for every page, icn_next for every icon).
// The arguments: every text ended within its field (the title at most 29 characters, the file
// at most 12), each exactly the file's value cut (or the default when the key is missing), the
// corner within 0..239 x 0..259. The library: at most 254 icons offered, never more than the
// count nor than the whole records the file holds, "cut" exactly when the records run out
// before the count (or 254); every icon of every page read whole, its name the record's bytes
// up to the first zero (at most 8) and its image the record's 1024 bytes; nothing offered for
// a bad version word, a count of 0 or below, or a file without a whole record.
//
// Input: 2 bytes, the length of "PARAM.IN"; a flag byte (bit 0: no "PARAM.IN", bit 1: no
// library); "PARAM.IN"; the rest is the library "LIB.ICN" (named by FILE when it has none).
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_params.h"

#include "modules/pictsel/icn_page.h"
#include "modules/pictsel/pictsel.h"
#include "pc/dosfile.h"
#include "toolkit/param.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzdrive::check;

constexpr uint8_t kNoParamIn = 1, kNoLibrary = 2;
constexpr const char* kLibrary = "LIB.ICN";

bool ended(const char* s, size_t bytes) {
    return std::memchr(s, 0, bytes) != nullptr;
}

// The value of key in "PARAM.IN" as the shell reads it into a large buffer, cut to max
// characters; dflt when the key is missing or the file is not there.
std::string value(const char* key, size_t max, const char* dflt) {
    const int16_t fp = ::openpar("PARAM.IN", kParRead);
    if (fp < 0) return dflt;
    char v[1024];
    const bool found = ::asktpar(fp, key, v, sizeof v) != 0;
    pc::dos_close(fp);
    return found ? std::string(v).substr(0, max) : dflt;
}

void check_args() {
    pictsel::Args a;
    std::memset(&a, 0xA5, sizeof a);
    pictsel::read_args(&a);
    check(fuzzparams::g_open.empty(), "a parameter file left open");
    fuzzparams::close_left();
    check(ended(a.title, sizeof a.title) && std::strlen(a.title) <= 29, "the title not ended");
    check(ended(a.file, sizeof a.file) && std::strlen(a.file) <= pictsel::kCicnChars,
          "the file not ended");
    check(a.title == value("TITLE", 29, "PictChooser"), "the title is not TITLE cut", a.title);
    check(a.file == value("FILE", pictsel::kCicnChars, "VL9.ICN"), "the file is not FILE cut",
          a.file);
    check(a.x0 >= 0 && a.x0 <= pictsel::kMaxX0 && a.y0 >= 0 && a.y0 <= pictsel::kMaxY0,
          "the window leaves the screen");
}

int16_t word(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

void check_library(const std::string& lib, bool present) {
    using namespace pictsel;
    IcnHead h;
    int fd = icn_open(kLibrary, 0, &h);
    if (!present) {
        check(fd < 0 && h.st == kIcnNotFound && h.ni == 0, "a missing library read");
        return;
    }
    const int64_t whole =
        lib.size() < 4 ? 0 : (static_cast<int64_t>(lib.size()) - 4) / kIcnRecordBytes;
    const bool head = lib.size() >= 4;
    const int16_t count = head ? word(lib, 2) : 0;
    const bool version = head && word(lib, 0) == kIcnVersion;
    const int64_t want = count > kIcnMaxOffered ? kIcnMaxOffered : count;
    if (!version || count < 0 || (count > 0 && whole == 0)) {
        check(h.st == kIcnIncorrect && h.ni == 0 && fd < 0, "a bad library offers icons");
        return;
    }
    if (count == 0) {
        check(h.st == kIcnEmpty && h.ni == 0 && fd < 0, "an empty library offers icons");
        return;
    }
    const int64_t ni = whole < want ? whole : want;
    check(h.ni == ni, "the icons offered are not the whole ones", std::to_string(h.ni));
    check(h.st == (whole < want ? kIcnCut : kIcnWhole), "cut is not said exactly");
    check(fd >= 0, "a library that offers icons was not left open");
    pc::dos_close(fd);
    for (int16_t first = 0; first < h.ni; first = static_cast<int16_t>(first + kPageIcons)) {
        IcnHead again;
        fd = icn_open(kLibrary, first, &again);
        check(fd >= 0 && again.ni == h.ni, "a page's library not opened again");
        for (int i = 0; i < kPageIcons && first + i < h.ni; ++i) {
            char name[kIcnNameFieldBytes + 4];
            std::memset(name, 0x5A, sizeof name);
            uint8_t dat[kIconBytes];
            check(icn_next(fd, name, dat), "an offered icon not read");
            check(name[kIcnNameBytes] == 0 && name[kIcnNameFieldBytes] == 0x5A,
                  "a name not ended in its field");
            const size_t at = 4 + static_cast<size_t>(first + i) * kIcnRecordBytes;
            const std::string rec = lib.substr(at, kIcnRecordBytes);
            check(std::strcmp(name, rec.substr(0, kIcnNameBytes).c_str()) == 0,
                  "a name is not the record's");
            check(std::memcmp(dat, rec.data() + kIcnNameBytes, kIconBytes) == 0,
                  "an image is not the record's");
        }
        pc::dos_close(fd);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    fuzzparams::bind();
    vlm::asktpar = static_cast<herencia::AsktparFn>(&::asktpar);
    vlm::askipar = &::askipar;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    const uint8_t flags = data[2];
    const std::vector<std::string> parts = fuzzdrive::cut_parts(data, size, 3, 0, 1);
    if (!(flags & kNoParamIn)) fuzzdrive::spill(d.c / "PARAM.IN", parts[0]);
    if (!(flags & kNoLibrary)) fuzzdrive::spill(d.c / kLibrary, parts[1]);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();
    check_args();
    check_library(parts[1], !(flags & kNoLibrary));
    fuzzdrive::watch_end(d, w);
    return 0;
}
