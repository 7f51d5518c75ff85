// The file chooser's list: the entries of the current directory (the drives entry, the
// sub-directories, then the files of the pattern or of the quick list, each group in the order
// the directory search answers it), their marks, the directory line and the help line.
//
// The list holds at most 198 entries. A directory with more is listed up to there and the help
// line says that the list is cut; one that fits is listed whole.
#include "modules/browse/browse.h"

#include "pc/dosfind.h"
#include "pc/doslong.h"
#include "pc/drives.h"
#include "toolkit/font.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace browse {

BROWSE bw;

namespace {

constexpr const char* kDrivesLine = "[drives]";
constexpr const char* kParentLine = "[Directori anterior]";
constexpr const char* kCutHelp = "List cut: only the first 198 entries are shown";
constexpr uint8_t kAllAttribs = 0xFF;
constexpr uint8_t kDirAttrib = 0x10;
constexpr uint8_t kVolumeAttrib = 0x08;
constexpr uint8_t kArchiveAttrib = 0x20;
constexpr uint8_t kHiddenAttrib = 0x02;

// The list's place and look, from the window's corner.
constexpr int kListDxPx = 25, kListDyPx = 80, kListRows = 12;
constexpr unsigned char kListCharPx = 6, kListRowPx = 10;
// The directory line's band.
constexpr int kDirDxPx = 25, kDirDyPx = 70, kDirX2Px = 230, kDirY2Px = 78;
constexpr int kDirBandColour = 7, kDirColour = 0;
constexpr const char* kEllipsis = "...";
// The help line's text has this many pixels (its panel's width).
constexpr int kHelpTextPx = 250;

// Adds an entry: its file name, its mark (0 for none: the text is the whole line) and text.
// False when the list is full, which marks it cut: an entry was left out.
bool add(const char* name, char mark, const char* text) {
    if (bw.n >= kMaxEntries) {
        bw.cut = true;
        return false;
    }
    pc::field_set(bw.file[bw.n], kFileBytes, name);
    char* line = bw.desc[bw.n];
    if (mark) {
        line[0] = mark;
        line[1] = ' ';
        pc::field_set(line + 2, kLineTextChars + 1, text);
    } else {
        pc::field_set(line, kDescBytes, text);
    }
    ++bw.n;
    return true;
}

bool is_dos_entry_file(uint8_t attrib) {
    return attrib != kDirAttrib && attrib != kVolumeAttrib;
}

// The sub-directories of the current directory, ".." as the way up: false once the list is
// full.
bool add_dirs() {
    pc::DosFind f;
    for (int r = pc::dos_findfirst(kAllFiles, kAllAttribs, &f); r == 0; r = pc::dos_findnext(&f)) {
        if (f.attrib != kDirAttrib || std::strcmp(f.name, ".") == 0) continue;
        if (!add(f.name, kMarkDir, std::strcmp(f.name, "..") == 0 ? kParentLine : f.name))
            return false;
    }
    return true;
}

// A quick-list line's text for a file found: the description, or for one that begins with
// "#" the rest of it, a blank and the file's name.
void app_text(const DICENTRY& e, const char* found, char* out, size_t size) {
    char d[kAppDescBytes];
    pc::field_set(d, sizeof d, e.d);
    if (d[0] == '#')
        std::snprintf(out, size, "%s %s", d + 1, found);
    else
        std::snprintf(out, size, "%s", d);
}

// True for a quick-list name that can be looked up in the current directory: not empty, with
// no drive or directory.
bool bare_name(const char* name) {
    return name[0] && !std::strpbrk(name, ":\\/");
}

// The files of the quick list: false once the list is full.
bool add_apps() {
    for (int16_t i = 0; i < bw.noapp; ++i) {
        const DICENTRY& e = bw.dic[i];
        char name[kAppNameBytes];
        pc::field_set(name, sizeof name, e.f);
        if (!bare_name(name)) continue;
        pc::DosFind f;
        for (int r = pc::dos_findfirst(name, kDirAttrib, &f); r == 0; r = pc::dos_findnext(&f)) {
            if (!is_dos_entry_file(f.attrib)) continue;
            char text[kAppDescBytes + kFileBytes + 1];
            app_text(e, f.name, text, sizeof text);
            if (!add(f.name, mark_of(f.name, f.attrib), text)) return false;
        }
    }
    return true;
}

// The files the pattern names.
void add_pattern() {
    pc::DosFind f;
    for (int r = pc::dos_findfirst(bw.atrib, kAllAttribs, &f); r == 0; r = pc::dos_findnext(&f)) {
        if (!is_dos_entry_file(f.attrib)) continue;
        if (!add(f.name, mark_of(f.name, f.attrib), f.name)) return;
    }
}

// The glyph of a character code: 32..159 their own, 160..165 the last six, the rest a space;
// -1 for a control code, which is not drawn.
int glyph_of(uint8_t c) {
    if (c < 32) return -1;
    if (c < 160) return c - 32;
    if (c < 166) return c - 160 + 122;
    return 0;
}

// The number of bytes of txt, from its start, that fit in px pixels of font f.
size_t fitting(const uint8_t* f, const char* txt, int px) {
    int w = 0;
    size_t i = 0;
    for (; txt[i]; ++i) {
        const int g = glyph_of(static_cast<uint8_t>(txt[i]));
        const int adv = g < 0 ? 0 : f[kFontMetricsOffset + g] & 0x0F;
        if (w + adv > px) break;
        w += adv;
    }
    return i;
}

} // namespace

void use_tiny() {
    *vlm::acfnt = bw.tiny;
}
void use_bold() {
    *vlm::acfnt = vlm::bold;
}

int text_px(const uint8_t* f, const char* txt) {
    int w = 0;
    for (; *txt; ++txt) {
        const int g = glyph_of(static_cast<uint8_t>(*txt));
        if (g >= 0) w += f[kFontMetricsOffset + g] & 0x0F;
    }
    return w;
}

char mark_of(const char* name, uint8_t attrib) {
    const char* dot = std::strrchr(name, '.');
    if (dot) {
        for (const char* ext : {".COM", ".EXE", ".BAT"})
            if (strcasecmp(dot, ext) == 0) return kMarkProgram;
        if (strcasecmp(dot, ".VLM") == 0) return kMarkModule;
    }
    // Every file of our drives carries the archive bit, so it is not looked at.
    if ((attrib & ~kArchiveAttrib) == kHiddenAttrib) return kMarkHidden;
    return kMarkFile;
}

void list_setup() {
    vlm::menuset(&bw.fles, bw.wp.x1 + kListDxPx, bw.wp.y1 + kListDyPx, kDescBytes, kListRows, bw.n,
                 &bw.desc[0][0]);
    vlm::menufont(&bw.fles, bw.tiny, kListCharPx, kListRowPx);
    bw.fles.active = -1;
}

void getfiles() {
    bw.n = 0;
    bw.cut = false;
    bool room = true;
    if (bw.cfg.dir) {
        add(kDrivesLine, 0, kDrivesLine);
        room = add_dirs();
    }
    if (room) {
        if (bw.cfg.app)
            add_apps();
        else
            add_pattern();
    }
    list_setup();
    bw.remembered = -1;
    show_help(-1);
}

void show_help(int16_t entry) {
    char help[kFileBytes + 2 + pc::kDosPathBytes] = "";
    const bool named = entry >= 0 && entry < bw.n && bw.desc[entry][0] != '[' &&
                       std::strcmp(bw.file[entry], "..") != 0;
    char host[pc::kDosPathBytes] = "";
    if (named) {
        char path[pc::kDosPathBytes + kFileBytes + 1];
        join_path(bw.cwd, bw.file[entry], path, sizeof path);
        if (pc::dos_long_name(path, host, sizeof host) != 0 ||
            strcasecmp(host, bw.file[entry]) == 0)
            host[0] = 0;
    }
    if (host[0])
        std::snprintf(help, sizeof help, "%s: %s", bw.file[entry], host);
    else if (bw.cut)
        pc::field_set(help, sizeof help, kCutHelp);
    help[fitting(bw.tiny, help, kHelpTextPx)] = 0;
    vlm::helpmsg(help);
}

int16_t press_list() {
    const int16_t was = bw.fles.active;
    const int16_t top = bw.fles.p;
    bw.fles.active = -1;
    const int16_t hit = vlm::ipressmenu(&bw.fles);
    const int16_t got = bw.fles.active;
    if (got >= 0) return got;
    bw.fles.active = was;
    if (was >= 0 && (hit || bw.fles.p != top)) vlm::menudrw(&bw.fles);
    return -1;
}

void getcwd_shown() {
    if (pc::dos_getcwd(bw.cwd, sizeof bw.cwd) != 0) bw.cwd[0] = 0;
}

void showdir() {
    use_tiny();
    const int x1 = bw.wp.x1, y1 = bw.wp.y1;
    vlm::box(x1 + kDirDxPx, y1 + kDirDyPx, x1 + kDirX2Px, y1 + kDirY2Px, kDirBandColour);
    const int band = kDirX2Px - kDirDxPx;
    char shown[pc::kDosPathBytes + 4];
    if (text_px(bw.tiny, bw.cwd) <= band) {
        pc::field_set(shown, sizeof shown, bw.cwd);
    } else {
        // The end of a long path is what tells where one is: "..." and the tail that fits.
        const int room = band - text_px(bw.tiny, kEllipsis);
        const char* tail = bw.cwd;
        while (*tail && text_px(bw.tiny, tail) > room) ++tail;
        std::snprintf(shown, sizeof shown, "%s%s", kEllipsis, tail);
    }
    vlm::text(x1 + kDirDxPx, y1 + kDirDyPx, kDirColour, shown);
    use_bold();
}

} // namespace browse
