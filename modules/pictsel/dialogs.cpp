// The icon chooser's passing states: the list of the current directory's libraries, the
// creation menu of save-as mode, the icon-name dialog and the new-file dialog. Each ends in a
// full redraw or in the end of the module.
#include "modules/pictsel/pictsel.h"

#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"

#include <cstring>

namespace pictsel {

namespace {

// The file list: below the file box, 14 characters wide, 10 rows, in the small font.
constexpr int kListDyPx = 18;
constexpr int kListChars = kFileStrideBytes;
constexpr int kListRows = 10;
constexpr unsigned char kListCharPx = 6, kListRowPx = 10;
constexpr uint32_t kListSettleMs = 200;
constexpr int kMenuExtraChars = 3; // a list's box is 3 characters wider than its items
constexpr int kScrollHitPx = 16;   // a glyph button answers on its 16 pixels and one more
constexpr const char* kPattern = "*.ICN";
constexpr uint8_t kAllEntries = 0xFF;
constexpr const char* kChooseHelp = "Choose file";
constexpr const char* kChooseCutHelp = "Choose file (the first 100 only)";

// The creation menu.
constexpr int16_t kCreateMenuWidthPx = 120;
constexpr int16_t kNewIcon = 0, kNewFile = 1;
const char* const kCreateEntries[] = {"New icon", "New file"};
const char* const kCreateHelp[] = {"Create new icon", "Create new ICN file"};
constexpr int16_t kCreateEntryCount = 2;

// The dialogs' panel, its title and its box.
constexpr int kDlgDxPx = 50, kDlgDyPx = 90, kDlgBottomDyPx = 135;
constexpr int kDlgColour = 7, kRaised = 0, kDlgDepth = 2, kOutline = 0;
constexpr int kDlgTitleDxPx = 80, kDlgTitleDyPx = 110, kDlgTitleColour = 1;
constexpr int kDlgBoxDxPx = 200, kDlgBoxDyPx = 107, kDlgBoxCharPx = 8;
constexpr int kIconNameChars = kIcnNameBytes;
constexpr int kNewFileChars = kFileBoxChars;
constexpr int kHintDxPx = 90, kHintDyPx = 122, kHintColour = 8;
constexpr const char* kIconNameTitle = "Nom de la icona";
constexpr const char* kFileNameTitle = "File name";
constexpr const char* kExtensionHint = "(extension: .ICN)";

// Puts the names of the directory's libraries into the file table: true when there were more
// than it holds.
bool list_files() {
    ps.nfile = 0;
    std::memset(ps.file, 0, kFileTableBytes);
    pc::DosFind f;
    for (int r = pc::dos_findfirst(kPattern, kAllEntries, &f); r == 0; r = pc::dos_findnext(&f)) {
        // A directory or a volume label of that name is no library.
        if (f.attrib & (pc::kAttrDirectory | pc::kAttrVolume)) continue;
        if (ps.nfile == kMaxFiles) return true;
        char* row = ps.file + ps.nfile * kFileStrideBytes;
        std::memcpy(row, f.name, strnlen(f.name, kFileStrideBytes - 1));
        ++ps.nfile;
    }
    return false;
}

// Whether the pointer lies in the list's box (its rows below the last name included).
bool in_list_box(const MENU& m) {
    const int w = (m.w + kMenuExtraChars) * m.chrw;
    return vlm::ipress(m.x, m.y, m.x + w, m.y + (m.h + 1) * m.chrh) != 0;
}

bool on_glyph(const GBUTTON& g) {
    return vlm::ipress(g.x, g.y, g.x + kScrollHitPx, g.y + kScrollHitPx) != 0;
}

// The panel of a dialog with its title.
void dialog_panel(const char* title) {
    const WINDOW& w = ps.wp;
    const int x1 = w.x1 + kDlgDxPx, y1 = w.y1 + kDlgDyPx;
    const int x2 = w.x2 - kDlgDxPx, y2 = w.y1 + kDlgBottomDyPx;
    vlm::bony(x1, y1, x2, y2, kDlgColour, kRaised, kDlgDepth);
    vlm::rectagle(x1, y1, x2, y2, kOutline);
    *vlm::acfnt = vlm::bold;
    vlm::text(w.x1 + kDlgTitleDxPx, w.y1 + kDlgTitleDyPx, kDlgTitleColour, title);
}

// Edits an empty text of lng characters in the dialog's box: true after Enter.
bool ask(char* buf, int lng) {
    std::memset(buf, 0, static_cast<size_t>(lng) + 1);
    TBOX t;
    *vlm::acfnt = vlm::bold;
    vlm::tboxset(&t, ps.wp.x1 + kDlgBoxDxPx, ps.wp.y1 + kDlgBoxDyPx, lng, kDlgBoxCharPx, buf);
    vlm::tboxdrw(&t);
    return vlm::tboxask(&t) == 0;
}

bool blank(const char* s) {
    for (; *s; ++s)
        if (*s != ' ') return false;
    return true;
}

} // namespace

void chgfile() {
    const bool cut = list_files();
    vlm::menuset(&ps.fles, ps.fpar.x, ps.fpar.y + kListDyPx, kListChars, kListRows, ps.nfile,
                 ps.file);
    vlm::menufont(&ps.fles, ps.tiny, kListCharPx, kListRowPx);
    ps.fles.active = -1;
    vlm::menudrw(&ps.fles);
    vlm::helpmsg(cut ? kChooseCutHelp : kChooseHelp);
    *vlm::mb = 0;
    pc::delay(kListSettleMs);
    // A press counts once the button has been let go since the one before, so that one long
    // press never both selects an entry and takes it.
    bool released = false;
    for (;;) {
        vlm::mouse();
        if (*vlm::mb == 0) released = true;
        if (*vlm::mb != 1 || !released) continue;
        released = false;
        if (on_glyph(ps.fles.tbu) || on_glyph(ps.fles.tbd)) {
            vlm::ipressmenu(&ps.fles);
            continue;
        }
        if (!in_list_box(ps.fles)) break;
        const int16_t was = ps.fles.active;
        ps.fles.active = -1;
        if (vlm::ipressmenu(&ps.fles) != 1 || ps.fles.active == -1) {
            // A row that holds no name: the selection stays as it was.
            ps.fles.active = was;
            vlm::menudrw(&ps.fles);
            continue;
        }
        if (ps.fles.active == was) {
            set_cicn(ps.file + was * kFileStrideBytes);
            break;
        }
    }
    redraw(kLabelFitxer);
}

void crear() {
    const int16_t r = vlm::popmenu(ps.nou.x, ps.nou.y, kCreateEntries, kCreateHelp,
                                   kCreateMenuWidthPx, kCreateEntryCount);
    if (r == kNewIcon) {
        crearico(static_cast<int16_t>(ps.ni - ps.pi * kPageIcons));
    } else if (r == kNewFile) {
        crearicn();
        return;
    }
    redraw(kLabelFitxer);
}

void crearico(int16_t place) {
    dialog_panel(kIconNameTitle);
    char nm[kIconNameChars + 1];
    if (ask(nm, kIconNameChars)) answer(nm, static_cast<int16_t>(ps.pi * kPageIcons + place + 1));
}

void crearicn() {
    char was[sizeof ps.cicn];
    std::memcpy(was, ps.cicn, sizeof was);
    dialog_panel(kFileNameTitle);
    *vlm::acfnt = ps.tiny;
    vlm::text(ps.wp.x1 + kHintDxPx, ps.wp.y1 + kHintDyPx, kHintColour, kExtensionHint);
    char typed[kNewFileChars + 1];
    // An empty name names no file: it is taken as Esc.
    if (!ask(typed, kNewFileChars) || blank(typed)) {
        redraw(kLabelFile);
        return;
    }
    set_cicn(typed);
    const int fd = pc::dos_open(ps.cicn, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd >= 0) {
        pc::dos_close(fd);
        redraw(kLabelFitxer);
        return;
    }
    ps.pi = 0;
    crearico(-1);
    set_cicn(was);
    redraw(kLabelFitxer);
}

} // namespace pictsel
