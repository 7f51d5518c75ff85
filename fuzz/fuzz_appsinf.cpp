// Fuzz target: "APPS.INF" as the application search reads it (loadfiles) and every entry's
// description cut into an object (splitdesc). At most 300 entries are kept, each name a
// non-empty text ended within its 13 bytes and each description ended within its 70; every
// name finds its first slot; the object's des1, des2, icn and ico end within their sizes and
// are exactly the description's first four ";" fields cut to size; st holds only the known
// bits, and the rest of the object is not touched.
//
// Input: the file, as it is.
#include "fuzz/fuzz_appscan.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzdrive::check;
using vlm::apps::g_apps;
using vlm::apps::kDescSlotBytes;
using vlm::apps::kNameSlotBytes;

constexpr uint8_t kUntouched = 0xA5; // what the object holds before splitdesc

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The description's fields as ";" divides it: up to five, the last the rest of the text.
std::vector<std::string> fields_of(const char* desc) {
    std::vector<std::string> out;
    std::string d(desc);
    size_t at = 0;
    while (out.size() < 4) {
        const size_t semi = d.find(';', at);
        if (semi == std::string::npos) {
            out.push_back(d.substr(at));
            return out;
        }
        out.push_back(d.substr(at, semi - at));
        at = semi + 1;
    }
    out.push_back(d.substr(at));
    return out;
}

// A field of N bytes holds exactly want, cut to N - 1 bytes, and zeros after it.
template <size_t N>
bool holds(const char (&field)[N], const std::string& want) {
    const std::string cut = want.substr(0, N - 1);
    if (std::memcmp(field, cut.data(), cut.size()) != 0) return false;
    for (size_t i = cut.size(); i < N; ++i)
        if (field[i] != 0) return false;
    return true;
}

void check_entry(int16_t i) {
    const char* name = g_apps.names + i * kNameSlotBytes;
    const char* desc = g_apps.descs + i * kDescSlotBytes;
    const size_t n = strnlen(name, kNameSlotBytes);
    check(n > 0 && n < static_cast<size_t>(kNameSlotBytes), "a name not ended in its slot",
          std::string(name, kNameSlotBytes));
    check(strnlen(desc, kDescSlotBytes) < static_cast<size_t>(kDescSlotBytes),
          "a description not ended in its slot", std::string(desc, kDescSlotBytes));
    const int16_t first = vlm::apps::app_slot(name);
    check(first >= 0 && first <= i, "a name does not find its slot", name);
    check(upper(g_apps.names + first * kNameSlotBytes) == upper(name),
          "a name finds another name's slot", name);

    OBJECTE o;
    std::memset(&o, kUntouched, sizeof o);
    vlm::apps::splitdesc(desc, o);
    check(fuzzapps::ended(o.des1) && fuzzapps::ended(o.des2) && fuzzapps::ended(o.icn) &&
              fuzzapps::ended(o.ico),
          "a field of the object not ended", desc);
    check((o.st & ~fuzzapps::kKnownSt) == 0, "st holds an unknown bit", desc);
    const std::vector<std::string> f = fields_of(desc);
    const auto at = [&f](size_t k) { return k < f.size() ? f[k] : std::string(); };
    check(holds(o.des1, at(0)) && holds(o.des2, at(1)) && holds(o.icn, at(2)) &&
              holds(o.ico, at(3)),
          "the object's fields are not the description's", desc);
    if (f.size() < 5) check(o.st == 0, "st set without a type field", desc);
    // Nothing beyond the four fields and st is written.
    OBJECTE u;
    std::memset(&u, kUntouched, sizeof u);
    check(o.x == u.x && o.y == u.y && std::memcmp(o.dat, u.dat, sizeof o.dat) == 0 &&
              std::memcmp(o.pth, u.pth, sizeof o.pth) == 0 &&
              std::memcmp(o.par, u.par, sizeof o.par) == 0,
          "splitdesc wrote outside its fields", desc);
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
    fuzzdrive::spill(d.c / vlm::apps::kAppsFile,
                     std::string(reinterpret_cast<const char*>(data), size));
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    fuzzapps::begin(0);
    try {
        vlm::apps::loadfiles();
    } catch (const fuzzapps::Left& left) {
        fuzzdrive::broken("loadfiles ended the module with a file there",
                          std::to_string(left.code));
    }
    check(g_apps.count >= 0 && g_apps.count <= vlm::apps::kMaxApps, "more than 300 entries",
          std::to_string(g_apps.count));
    for (int16_t i = 0; i < g_apps.count; ++i) check_entry(i);
    fuzzapps::end();
    fuzzdrive::watch_end(d, w);
    return 0;
}
