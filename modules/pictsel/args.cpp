// The icon chooser's arguments: "PARAM.IN" read through the shell's parameter routines, every
// text cut to its field and ended, the window's corner kept where the whole window shows, and
// the defaults for whatever is missing.
#include "modules/pictsel/pictsel.h"

#include "toolkit/param.h"

#include <cstring>

namespace pictsel {

namespace {

constexpr const char* kParamIn = "PARAM.IN";
constexpr const char* kDefaultTitle = "PictChooser";
constexpr const char* kDefaultFile = "VL9.ICN";

int16_t clamp(int16_t v, int16_t lo, int16_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A corner coordinate from "PARAM.IN": the default when it is missing.
int16_t corner(int16_t fp, const char* key, int16_t dflt, int16_t max) {
    const int16_t v = vlm::askipar(fp, key);
    return v == -1 ? dflt : clamp(v, 0, max);
}

} // namespace

// The parameter files are the shell's handles (openpar through the table): the module's own
// DOS services do not know them, so they are closed through the table too (closepar).
void read_args(Args* a) {
    std::strcpy(a->title, kDefaultTitle);
    std::strcpy(a->file, kDefaultFile);
    a->x0 = kDefaultX0;
    a->y0 = kDefaultY0;
    a->saveas = false;
    const int16_t fp = vlm::openpar(kParamIn, kParRead);
    if (fp < 0) return;
    char title[kTitleBytes];
    if (vlm::asktpar(fp, "TITLE", title, sizeof title)) std::memcpy(a->title, title, sizeof title);
    // FILE is cut to a DOS name's 12 characters.
    char file[kCicnChars + 1];
    if (vlm::asktpar(fp, "FILE", file, sizeof file)) std::memcpy(a->file, file, sizeof file);
    a->x0 = corner(fp, "X0", kDefaultX0, kMaxX0);
    a->y0 = corner(fp, "Y0", kDefaultY0, kMaxY0);
    char any[2];
    a->saveas = vlm::asktpar(fp, "SAVEAS", any, sizeof any) != 0;
    vlm::closepar(fp);
}

} // namespace pictsel
