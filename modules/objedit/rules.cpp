// The properties module's rules that need no screen (rules.h).
#include "modules/objedit/rules.h"

#include "pc/field.h"
#include "pc/fileword.h"

#include <cstring>

namespace objedit {
namespace {

using pc::word_at;

// Taking the array by reference gives N, so the terminator lands on the field's own last byte; a
// plain pointer would not compile here.
template <size_t N>
void end_field(char (&field)[N]) {
    field[N - 1] = 0;
}

} // namespace

bool handoff_parse(const uint8_t* b, size_t n, OBJECTE* ob, int16_t* x0, int16_t* y0) {
    if (!b || n < kHandOffBytes) return false;
    // A raw copy, so OBJECTE's memory layout must match the file's byte for byte; adeu writes the
    // record back the same way.
    std::memcpy(ob, b, kObjecteBytes);
    end_field(ob->icn);
    end_field(ob->ico);
    end_field(ob->des1);
    end_field(ob->des2);
    end_field(ob->pth);
    end_field(ob->par);
    *x0 = word_at(b + kObjecteBytes);
    *y0 = word_at(b + kObjecteBytes + 2);
    return true;
}

void menu_place(int16_t* x0, int16_t* y0) {
    int x = *x0, y = *y0; // in int: x0 + 150 must not wrap
    // x = 488 stays (638), while 489 reaches 639 and moves to 339.
    if (x + kMenuWidthPx >= kScreenRightPx) x -= kMenuWidthPx;
    if (y + kMenuHeightPx >= kMenuBottomPx) y = kMenuLowestY;
    if (y <= 0) y = 0;
    // A position the shell never hands over (off the screen): the menu still lies on it.
    if (x < 0) x = 0;
    // Needed after the shift too: 700 drops to 550, then to 488.
    if (x > kMenuRightmostX) x = kMenuRightmostX;
    *x0 = static_cast<int16_t>(x);
    *y0 = static_cast<int16_t>(y);
}

int16_t dsc_panel_x(int16_t x0) {
    // x0 = 358 opens at 503; 359 opens on the left at 229.
    return static_cast<int16_t>(x0 + kDscFitPx < kScreenRightPx ? x0 + kDscRightPx
                                                                : x0 - kDscPanelWPx);
}

int16_t par_panel_x(int16_t x0) {
    return static_cast<int16_t>(x0 + kParFitPx < kScreenRightPx ? x0 + kParRightPx
                                                                : x0 - kParPanelWPx);
}

int prog_type(uint16_t st) {
    if (st & kStWindowed) return kTypeWindowed;
    if (st & kStMsWindows) return kTypeMsWindows;
    return kTypeDos;
}

uint16_t st_rebuild(int type, const bool checked[kChecks]) {
    // Built from zero, so a flag outside the type and the check boxes is dropped; menu() lists
    // "Options" only for objects without kStFolder.
    uint16_t st = type == kTypeWindowed ? kStWindowed : type == kTypeMsWindows ? kStMsWindows : 0;
    for (int i = 0; i < kChecks; ++i)
        if (checked[i]) st |= kCheckBits[i];
    return st;
}

int path_dir(const char* path, char* dir, size_t size) {
    if (size == 0) return -1;
    dir[0] = 0;
    if (!path) return 0;
    const char* slash = std::strrchr(path, '\\');
    if (!slash) return 0;
    const size_t n = static_cast<size_t>(slash - path);
    // Equality fails too, as the terminator needs a byte: "C:\GAMES\X.EXE" has n = 8 and needs 9.
    if (n >= size) return -1;
    std::memcpy(dir, path, n);
    dir[n] = 0;
    return 0;
}

bool fit_text(char* field, size_t size, const char* value) {
    if (size == 0) return false;
    if (value && strnlen(value, size) >= size) return false;
    pc::field_set(field, size, value);
    return true;
}

} // namespace objedit
