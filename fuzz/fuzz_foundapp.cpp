// Fuzz target: "found.app" through the application search's install, after "APPS.INF" was
// read into its tables, over a desktop file "MAIN.GRP" as the input gives it (or none). Each
// offer of a program is answered by a bit of the input, every other box at once. Whatever
// the install came to, the new folder file is either gone or a valid folder file of 10 +
// 1147 * n bytes whose count is n, at most 25, one object for every " Install it ", every text
// field ended within its size and st from the known bits only; MAIN.GRP is either exactly as
// it was or whole with exactly one more object (its whole records kept, the new one the folder
// object naming the new file), never more than 25; no scratch file is left.
//
// Input: a flag byte (bit 0: no MAIN.GRP), a little-endian 32-bit mask of answers (bit k for
// the k-th offer, 1 installs), the 16-bit lengths of APPS.INF and MAIN.GRP, then those parts
// in that order, then found.app (the rest).
#include "fuzz/fuzz_appscan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzdrive::check;
using fuzzdrive::slurp;
using fuzzdrive::spill;

constexpr size_t kHeadBytes = 1 + 4 + 2 + 2;
constexpr size_t kLengthsAt = 1 + 4; // after the flags and the answers
constexpr uint8_t kNoDesk = 1;
constexpr const char* kDeskHost = "MAIN.GRP";

// The input cut into its parts.
struct Parts {
    bool desk = true;
    uint32_t answers = 0;
    std::string apps, main_grp, found;
};

Parts cut(const uint8_t* data, size_t size) {
    Parts p;
    auto v = fuzzdrive::cut_parts(data, size, kHeadBytes, kLengthsAt, 2);
    if (size >= kHeadBytes) {
        p.desk = !(data[0] & kNoDesk);
        p.answers =
            data[1] | uint32_t{data[2]} << 8 | uint32_t{data[3]} << 16 | uint32_t{data[4]} << 24;
    }
    p.apps = std::move(v[0]);
    p.main_grp = std::move(v[1]);
    p.found = std::move(v[2]);
    return p;
}

// A record's text fields all end within their sizes and its st holds known bits only.
void check_object(const OBJECTE& o, const char* what) {
    check(fuzzapps::ended(o.icn) && fuzzapps::ended(o.ico) && fuzzapps::ended(o.des1) &&
              fuzzapps::ended(o.des2) && fuzzapps::ended(o.pth) && fuzzapps::ended(o.par),
          what, "a text field not ended");
    check((o.st & ~fuzzapps::kKnownSt) == 0, what, "an unknown st bit");
}

OBJECTE record_at(const std::string& file, size_t i) {
    OBJECTE o;
    std::memcpy(&o, file.data() + kFolderHeaderBytes + i * kObjecteBytes, sizeof o);
    return o;
}

// The new folder file's name: the one GF*.GRP in C:, or "" when there is none.
std::string new_folder(const fuzzdrive::Drive& d) {
    std::string name;
    for (const std::string& n : fuzzdrive::names_in(d.c)) {
        if (n.size() < 6 || n.compare(0, 2, "GF") != 0 || n.compare(n.size() - 4, 4, ".GRP") != 0)
            continue;
        check(name.empty(), "more than one folder file written", n);
        name = n;
    }
    return name;
}

// The folder file is a valid one of n objects, one for every install answered.
void check_folder(const std::string& file) {
    check(file.size() >= static_cast<size_t>(kFolderHeaderBytes) &&
              (file.size() - kFolderHeaderBytes) % kObjecteBytes == 0,
          "the folder file is not whole records");
    const size_t n = (file.size() - kFolderHeaderBytes) / kObjecteBytes;
    check(static_cast<uint8_t>(file[0]) == kFolderMagic, "the folder file's magic");
    check(static_cast<uint8_t>(file[1]) == n, "the folder file's count is not its records");
    check(n <= static_cast<size_t>(kMaxObjects), "more than 25 objects in the folder");
    check(n == static_cast<size_t>(fuzzapps::g_boxes.installs),
          "the folder's objects are not the installs answered");
    for (size_t i = 0; i < n; ++i) check_object(record_at(file, i), "a folder object");
}

// MAIN.GRP as it was, or whole with exactly one more object, the folder object of file.
void check_desk(const Parts& p, const std::string& now, bool had, const std::string& file) {
    if (had && now == p.main_grp) return;
    check(!now.empty() || !had, "MAIN.GRP gone");
    if (now.empty()) return; // there was none and none was made
    check(now.size() >= static_cast<size_t>(kFolderHeaderBytes) &&
              (now.size() - kFolderHeaderBytes) % kObjecteBytes == 0,
          "MAIN.GRP is not whole records");
    const size_t n = (now.size() - kFolderHeaderBytes) / kObjecteBytes;
    check(static_cast<uint8_t>(now[0]) == kFolderMagic, "MAIN.GRP's magic");
    check(static_cast<uint8_t>(now[1]) == n, "MAIN.GRP's count is not its records");
    check(n >= 1 && n <= static_cast<size_t>(kMaxObjects), "MAIN.GRP holds more than 25");
    if (had) {
        check(p.main_grp.size() >= static_cast<size_t>(kFolderHeaderBytes), "a short desk grew");
        const size_t kept = (p.main_grp.size() - kFolderHeaderBytes) / kObjecteBytes;
        check(n == std::min<size_t>(kept, static_cast<uint8_t>(p.main_grp[1])) + 1,
              "MAIN.GRP did not gain exactly one object");
        check(now.compare(2, 8, p.main_grp, 2, 8) == 0, "MAIN.GRP's rectangle changed");
        check(now.compare(kFolderHeaderBytes, (n - 1) * kObjecteBytes, p.main_grp,
                          kFolderHeaderBytes, (n - 1) * kObjecteBytes) == 0,
              "MAIN.GRP's objects changed");
    } else {
        check(n == 1, "a new MAIN.GRP holds more than the folder");
    }
    const OBJECTE f = record_at(now, n - 1);
    check_object(f, "the desktop's new object");
    check(f.st == kStFolder && !file.empty() && file == f.pth,
          "the desktop's new object is not the new folder", f.pth);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    fuzzapps::bind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    const Parts p = cut(data, size);
    spill(d.c / "APPS.INF", p.apps);
    spill(d.c / "FOUND.APP", p.found);
    if (p.desk) spill(d.c / kDeskHost, p.main_grp);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    fuzzapps::begin(p.answers);
    bool finished = false;
    try {
        vlm::apps::loadfiles();
        check(vlm::apps::install() == vlm::apps::kExitDone, "install gave another code");
        finished = true;
    } catch (const fuzzapps::Left& left) {
        check(left.code == vlm::apps::kExitFailed, "the install ended with another code",
              std::to_string(left.code));
    }
    fuzzapps::end();

    const std::string file = new_folder(d);
    if (!file.empty()) check_folder(slurp(d.c / file));
    check(!finished || !file.empty(), "a finished install left no folder file");
    const bool has_desk = fuzzdrive::names_in(d.c).count(kDeskHost) != 0;
    check_desk(p, has_desk ? slurp(d.c / kDeskHost) : std::string(), p.desk, file);
    check(fuzzdrive::names_in(d.c).count("APPSCAN.TMP") == 0, "the scratch desktop was left");
    fuzzdrive::watch_end(d, w);
    return 0;
}
