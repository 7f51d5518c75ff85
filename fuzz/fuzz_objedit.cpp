// Fuzz target: the properties hand-off read on both sides, and "PARAM.OUT" as the properties
// module takes a chooser's answer from it.
//
// - The module's side: the hand-off ("OBJEDIT.DAT" as the shell writes it) parsed by
//   handoff_parse: taken only when it holds the 1147-byte record and both words, every text
//   field then ended within itself and every other byte the file's.
// - The chooser's answer: "PARAM.OUT" read by take_icon or take_path (built here from the
//   module's own file) into the record parsed (or a default one): every field ended; a value
//   that fits its field is stored whole (the icon's name cut to 8, its pixels as loadicn gives
//   them), one that does not leaves the record exactly as it was.
// - The shell's side: props with a stand-in for the module's start (pc::dos_exec wrapped) that
//   answers with the input's record once and then ends with 4: the object and its folder file
//   take the answer, its texts ended, only when it is a whole record, and the other object and
//   the file's form never change.
// Message boxes are answered at once (their first button).
//
// Input: a flag byte (bit 0: the answer is the file chooser's, else the icon chooser's), two
// little-endian 16-bit lengths (the hand-off, the module's answer), those parts in that order,
// then PARAM.OUT (the rest).
#include "fuzz/fuzz_desk.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_params.h"

#include "modules/lib/vlm.h"
#include "modules/objedit/objedit.h"
#include "modules/objedit/rules.h"
#include "pc/arena.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/module.h"
#include "shell/records.h"
#include "toolkit/icon.h"
#include "toolkit/param.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzdrive::check;
using fuzzdrive::dos_slurp;
using fuzzdrive::spill;

constexpr uint8_t kFileChooser = 1;
constexpr size_t kHeadBytes = 5;
constexpr size_t kLengthsAt = 1;
constexpr int kParts = 2;
constexpr size_t kValueBytes = 128; // as the module reads a value
constexpr size_t kIconNameBytes = 15;

int16_t answer(const char*, const char*, const char*, const char*) {
    return 1;
}

// The module's answer of this input, and how many starts there were.
std::string g_answer;
int g_starts = 0;

template <size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

bool all_ended(const OBJECTE& o) {
    return ended(o.icn) && ended(o.ico) && ended(o.des1) && ended(o.des2) && ended(o.pth) &&
           ended(o.par);
}

// The record of bytes b as an object whose texts are ended: the last byte of each field 0.
OBJECTE ended_record(const std::string& b) {
    OBJECTE o;
    std::memcpy(&o, b.data(), sizeof o);
    for (char* end :
         {&o.icn[kObjIcnBytes - 1], &o.ico[kObjIcoBytes - 1], &o.des1[kObjDesBytes - 1],
          &o.des2[kObjDesBytes - 1], &o.pth[kObjPthBytes - 1], &o.par[kObjParBytes - 1]})
        *end = 0;
    return o;
}

bool same(const OBJECTE& a, const OBJECTE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A key's value as the module reads it, read apart.
std::string value_of(const char* key, size_t size) {
    const int16_t fp = ::openpar(objedit::kParamOut, kParRead);
    if (fp < 0) return "";
    std::vector<char> v(size);
    ::asktpar(fp, key, v.data(), size);
    pc::dos_close(fp);
    return v.data();
}

// Copies a text into a field, zero-filled after it.
template <size_t N>
void shell_field(char (&field)[N], const std::string& v) {
    std::memset(field, 0, N);
    std::memcpy(field, v.data(), std::min(v.size(), N - 1));
}

void module_side(const std::string& hand, const std::string& param_out, bool file_chooser,
                 const fuzzdrive::Drive& d) {
    using objedit::ed;
    OBJECTE ob;
    std::memset(&ob, 0x5A, sizeof ob);
    const OBJECTE was = ob;
    int16_t x0 = 1, y0 = 2;
    const bool taken = objedit::handoff_parse(reinterpret_cast<const uint8_t*>(hand.data()),
                                              hand.size(), &ob, &x0, &y0);
    check(taken == (hand.size() >= objedit::kHandOffBytes), "a hand-off taken by the wrong size");
    if (taken) {
        check(same(ob, ended_record(hand)), "the record is not the file's, ended");
        check(x0 == static_cast<int16_t>(static_cast<uint8_t>(hand[1147]) |
                                         static_cast<uint8_t>(hand[1148]) << 8),
              "x0 is not the file's");
    } else {
        check(same(ob, was) && x0 == 1 && y0 == 2, "a refused hand-off changed the record");
        ob = ended_record(std::string(reinterpret_cast<const char*>(&was), sizeof was));
    }
    objedit::menu_place(&x0, &y0);
    check(x0 >= 0 && x0 + objedit::kMenuWidthPx < 639 && y0 >= 0 && y0 <= 349,
          "the menu is off the screen");

    ed.ob = ob;
    spill(d.c / objedit::kParamOut, param_out);
    const int16_t fp = fuzzparams::openpar_kept(objedit::kParamOut, kParRead);
    check(fp >= 0, "PARAM.OUT cannot be opened");
    const int r = file_chooser ? objedit::take_path(fp) : objedit::take_icon(fp);
    check(r == objedit::kEditChanged || r == objedit::kEditNothing, "a result neither 0 nor 4");
    check(all_ended(ed.ob), "a text of the record not ended");
    OBJECTE want = ob;
    if (file_chooser) {
        const std::string path = value_of("PATH", kValueBytes);
        const bool fits = path.size() < sizeof want.pth;
        check((r == objedit::kEditChanged) == fits, "a path taken or refused wrongly", path);
        if (fits) shell_field(want.pth, path);
    } else {
        const std::string file = value_of("FILE", kValueBytes);
        const std::string icon = value_of("ICON", kIconNameBytes);
        const bool fits = file.size() < sizeof want.icn;
        check((r == objedit::kEditChanged) == fits, "an icon file taken or refused wrongly", file);
        if (fits) {
            shell_field(want.icn, file);
            shell_field(want.ico, icon.substr(0, kObjIcoBytes - 1));
            ::loadicn(want.icn, icon.c_str(), want.dat);
        }
    }
    check(same(ed.ob, want), "the record is not what the answer gives");
}

} // namespace

// The module's start, as exec_vlm makes it: the input's answer once, then closed.
extern "C" int16_t __wrap__ZN2pc8dos_execEPKcPKS1_(const char*, const char* const*) {
    if (g_starts++ > 0) return objedit::kExitNothing;
    spill("OBJEDIT.DAT", g_answer);
    return objedit::kExitChanged;
}

objedit::OBJEDIT objedit::ed;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdesk::init();
    fuzzparams::bind();
    vlm::asktpar = static_cast<herencia::AsktparFn>(&::asktpar);
    vlm::loadicn = &::loadicn;
    vlm::missatge = &answer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdrive::Drive& d = fuzzdrive::drive();
    fuzzdrive::clear_drive(d);
    const bool file_chooser = size > 0 && (data[0] & kFileChooser);
    auto p = fuzzdrive::cut_parts(data, size, kHeadBytes, kLengthsAt, kParts);
    // An icon library for the icon chooser's answers to find icons in.
    std::string icn{'\xFF', '\0', '\2', '\0'};
    for (const char* name : {"1\0\0\0\0\0\0\0", "LONGNAME"})
        icn += std::string(name, 8) + std::string(kObjImageBytes, name[0] == '1' ? 1 : 2);
    spill(d.c / "VL9.ICN", icn);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    module_side(p[0], p[2], file_chooser, d);
    fuzzparams::close_left();

    // The shell's side: a desktop of two objects, object 1 edited.
    OBJECTE two[2] = {};
    std::strcpy(two[0].pth, "C:\\A.EXE");
    std::strcpy(two[1].pth, "C:\\B.EXE");
    two[1].x = 40;
    fuzzdesk::desk_alone();
    std::memcpy(obj, two, sizeof two);
    nobj = 2;
    check(savefolder(desk) == 0, "the desktop cannot be saved");
    g_answer = p[1];
    g_starts = 0;
    props(1, 100, 200);
    const bool whole = g_answer.size() >= static_cast<size_t>(kObjecteBytes);
    check(g_starts == (whole ? 2 : 1), "the module started again after a refused answer");
    const OBJECTE want = whole ? ended_record(g_answer) : two[1];
    check(obj && nobj == 2, "the desktop's objects lost");
    check(same(obj[1], want), "the object is not the answer, ended, or as it was");
    check(same(obj[0], two[0]), "the other object changed");
    const std::string m = dos_slurp(kDeskFile);
    check(m.size() == size_t{kFolderHeaderBytes} + 2 * size_t{kObjecteBytes},
          "MAIN.GRP is no folder file of two objects");
    check(std::memcmp(m.data() + kFolderHeaderBytes + kObjecteBytes, &want, kObjecteBytes) == 0,
          "MAIN.GRP does not hold the object");
    fuzzdrive::watch_end(d, w);
    return 0;
}
