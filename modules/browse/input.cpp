// The file chooser's inputs: "PARAM.IN" (title, first pattern, start directory, corner and
// switches) and "BROWSE.APP" (the quick list). Both may be short, cut or hostile: every text is
// cut to its field and zero-ended, a corner is kept on the screen, a pattern or quick-list name
// that carries a drive or directory is kept to its file part (the list holds the names of the
// directory shown, and PATH is made from that directory), and at most 198 quick-list lines are
// read. The files are read through the shell's handles, which end with the module.
#include "modules/browse/browse.h"

#include "pc/fnsplit.h"
#include "toolkit/param.h"

#include <cstdio>
#include <cstring>

namespace browse {

namespace {

constexpr const char* kParamIn = "PARAM.IN";
constexpr const char* kAppsFile = "BROWSE.APP";
constexpr const char* kTitleNoFile = "Browse v4.0";
constexpr const char* kTitleNoKey = "Browse 4.0";
constexpr const char* kDefaultFlags = "ADps";
constexpr int16_t kDefaultX0 = 200, kDefaultY0 = 50;
// The window is 300 x 250 and stays above the status bar.
constexpr int16_t kMaxX0 = 639 - 300, kMaxY0 = 459 - 250;

int16_t clamp(int16_t v, int16_t lo, int16_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// The pattern kept to its name and extension ("*.*" when it has none). A name that itself
// reads as a place again (":::A", a second colon) is cut again: each pass takes at least the
// two bytes of a drive off, so the loop ends.
void file_part(char* atrib) {
    pc::FnParts p;
    while (pc::dos_fnsplit(atrib, &p) & (pc::kFnDrive | pc::kFnDirectory)) {
        char kept[kAtribBytes];
        std::snprintf(kept, sizeof kept, "%s%s", p.name, p.ext);
        pc::field_set(atrib, kAtribBytes, kept[0] ? kept : kAllFiles);
    }
}

} // namespace

FLAGS flags_of(const char* v) {
    const size_t n = strnlen(v, 4);
    const auto on = [&](size_t at, char letter) -> int16_t { return at < n && v[at] == letter; };
    return FLAGS{on(0, 'A'), on(1, 'D'), on(2, 'P'), on(3, 'S')};
}

void getparams(char* dir, size_t dir_size) {
    dir[0] = 0;
    pc::field_set(bw.atrib, sizeof bw.atrib, kAllFiles);
    bw.x0 = kDefaultX0;
    bw.y0 = kDefaultY0;
    const int16_t fp = vlm::openpar(kParamIn, kParRead);
    if (fp < 0) {
        pc::field_set(bw.title, sizeof bw.title, kTitleNoFile);
        bw.cfg = flags_of(kDefaultFlags);
        return;
    }
    if (!vlm::asktpar(fp, "TITLE", bw.title, sizeof bw.title))
        pc::field_set(bw.title, sizeof bw.title, kTitleNoKey);
    if (!vlm::asktpar(fp, "ATRIB", bw.atrib, sizeof bw.atrib) || !bw.atrib[0])
        pc::field_set(bw.atrib, sizeof bw.atrib, kAllFiles);
    file_part(bw.atrib);
    // A directory longer than the key's field is not a place to go to, cut or not.
    char d[kDirKeyBytes + 1];
    if (vlm::asktpar(fp, "DIR", d, sizeof d) && std::strlen(d) < kDirKeyBytes)
        pc::field_set(dir, dir_size, d);
    const int16_t x0 = vlm::askipar(fp, "X0"), y0 = vlm::askipar(fp, "Y0");
    bw.x0 = x0 == -1 ? kDefaultX0 : clamp(x0, 0, kMaxX0);
    bw.y0 = y0 == -1 ? kDefaultY0 : clamp(y0, 0, kMaxY0);
    char flags[8];
    bw.cfg = flags_of(vlm::asktpar(fp, "FLAGS", flags, sizeof flags) ? flags : kDefaultFlags);
    vlm::closepar(fp);
}

void getapps() {
    bw.noapp = 0;
    const int16_t fp = vlm::openpar(kAppsFile, kParRead);
    if (fp < 0) {
        bw.cfg.app = 0;
        return;
    }
    vlm::txtbios();
    int16_t r = 0;
    while (r == 0 && bw.noapp < kMaxEntries) {
        DICENTRY& e = bw.dic[bw.noapp];
        r = vlm::nextpar(fp, e.f, sizeof e.f, e.d, sizeof e.d);
        ++bw.noapp;
    }
    vlm::closepar(fp);
}

} // namespace browse
