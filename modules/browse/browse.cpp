// BROWSE.VLM, the file chooser: binds its entries of the shell's routine table, reads
// "PARAM.IN" and "BROWSE.APP", shows its window over the caller's screen and lets the user walk
// drives and directories until a file is picked (exit code 0, "PARAM.OUT" written) or the close
// button is pressed (4). 6 (or 5) comes from binding, 7 when its memory cannot be had.
#include "modules/browse/browse.h"

#include "pc/arena.h"
#include "pc/clock.h"
#include "pc/drives.h"
#include "toolkit/font.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace browse {

namespace {

using herencia::Entry;

// Exactly the entries the chooser binds.
constexpr std::initializer_list<Entry> kBound = {
    Entry::loadfont,   Entry::acfnt,    Entry::bold,       Entry::txtbios,    Entry::box,
    Entry::rectagle,   Entry::bony,     Entry::text,       Entry::winset,     Entry::windrw,
    Entry::winclr,     Entry::tbtnset,  Entry::tbtndrw,    Entry::ipresstbtn, Entry::ipress,
    Entry::gbtnset,    Entry::gbtndrw,  Entry::ipressgbtn, Entry::settpar,    Entry::nextpar,
    Entry::asktpar,    Entry::askipar,  Entry::tboxset,    Entry::tboxdrw,    Entry::tboxask,
    Entry::ipresstbox, Entry::menuset,  Entry::menudrw,    Entry::ipressmenu, Entry::menufont,
    Entry::opset,      Entry::opdrw,    Entry::ipressop,   Entry::mouse,      Entry::mb,
    Entry::openpar,    Entry::closepar, Entry::missatge,   Entry::helpmsg};
static_assert(kBound.size() == 39, "the chooser binds 39 entries");

constexpr const char* kTinyFontFile = "tiny.fnt";
constexpr const char* kQuickList = "Llista r\x85pida";
constexpr const char* kFileLabel = "Fitxer";

// The window and its parts, from its corner.
constexpr int kWinWidthPx = 300, kWinHeightPx = 250, kWinColours = 0x1F;
constexpr int kCloseDxPx = 275, kCloseDyPx = 6;
constexpr uint8_t kCross[kGlyphBytes] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};
constexpr int kBoxDxPx = 25, kBoxDyPx = 50, kBoxCharPx = 6;
constexpr int kCheckDxPx = 25, kCheckUpPx = 30;
constexpr unsigned char kCheckColours = 0xF1;
constexpr int kLabelDxPx = 25, kLabelDyPx = 40, kLabelColour = 8;
constexpr uint32_t kCheckSettleMs = 100;

void bell() {
    std::fputc(7, stdout);
    std::fflush(stdout);
}

void fitxer() {
    use_bold();
    vlm::text(bw.wp.x1 + kLabelDxPx, bw.wp.y1 + kLabelDyPx, kLabelColour, kFileLabel);
}

// Gets the four blocks; ends the module with 7 when one cannot be had.
void allocate() {
    bw.file = static_cast<char(*)[kFileBytes]>(pc::farmalloc(kTableSlots * kFileBytes));
    bw.desc = bw.file ? static_cast<char(*)[kDescBytes]>(pc::farmalloc(kTableSlots * kDescBytes))
                      : nullptr;
    bw.dic =
        bw.desc ? static_cast<DICENTRY*>(pc::farmalloc(kTableSlots * sizeof(DICENTRY))) : nullptr;
    bw.tiny = bw.dic ? static_cast<uint8_t*>(pc::farmalloc(kTinyBytes)) : nullptr;
    if (!bw.tiny) {
        pc::farfree(bw.dic);
        pc::farfree(bw.desc);
        pc::farfree(bw.file);
        vlm::leave(kExitNoMemory);
    }
    std::memset(bw.file, 0, kTableSlots * kFileBytes);
    std::memset(bw.desc, 0, kTableSlots * kDescBytes);
    std::memset(bw.dic, 0, kTableSlots * sizeof(DICENTRY));
    std::memset(bw.tiny, 0, kTinyBytes);
}

// The directory "PARAM.IN" asks for, with its drive: both or neither.
void go_to(const char* dir) {
    if (!dir[0]) return;
    if (dir[1] == ':' && !select_letter(dir[0])) return;
    if (pc::dos_chdir(dir) != 0) pc::dos_setdrive(bw.start_drive);
}

// Opens entry e: a directory is entered, the drives entry runs the drive list, a file is
// picked.
void open_entry(int16_t e) {
    if (bw.desc[e][0] == kMarkDir) {
        pc::dos_chdir(bw.file[e]);
    } else if (bw.desc[e][0] == '[') {
        canvidrive();
    } else {
        adeu(kExitPicked, bw.file[e]);
    }
    getcwd_shown();
    getfiles();
    vlm::menudrw(&bw.fles);
    showdir();
}

// The file-name box edited and applied (Esc leaves it as it was).
void edit_box() {
    char before[kAtribBytes];
    std::memcpy(before, bw.atrib, sizeof before);
    if (vlm::tboxask(&bw.fpar) != 0) {
        std::memcpy(bw.atrib, before, sizeof before);
        vlm::tboxdrw(&bw.fpar);
        return;
    }
    chgdir();
    vlm::tboxdrw(&bw.fpar);
    getfiles();
    vlm::menudrw(&bw.fles);
    vlm::opdrw(&bw.prgs);
    fitxer();
    showdir();
}

// The quick list switched on or off by its check box.
void toggle_apps() {
    bell();
    if (bw.cfg.app) {
        bw.cfg.app = 0;
        pc::field_set(bw.atrib, sizeof bw.atrib, kAllFiles);
    } else {
        bw.cfg.app = 1;
        bw.atrib[0] = 0;
    }
    getfiles();
    vlm::tboxdrw(&bw.fpar);
    vlm::menudrw(&bw.fles);
    showdir();
    pc::delay(kCheckSettleMs);
}

[[noreturn]] void run() {
    vlm::init_sys(kBound);
    allocate();
    if (vlm::loadfont(kTinyFontFile, bw.tiny) != 0)
        std::memcpy(bw.tiny, vlm::bold, kFontBytes); // without its file, the bold font
    use_bold();
    char dir[kDirKeyBytes];
    getparams(dir, sizeof dir);
    getapps();
    bw.start_drive = pc::dos_getdrive();
    if (pc::dos_getcwd(bw.start, sizeof bw.start) != 0) bw.start[0] = 0;
    go_to(dir);
    getcwd_shown();

    const int16_t x0 = bw.x0, y0 = bw.y0;
    vlm::winset(&bw.wp, x0, y0, x0 + kWinWidthPx, y0 + kWinHeightPx, kWinColours, bw.title);
    vlm::gbtnset(&bw.gret, x0 + kCloseDxPx, y0 + kCloseDyPx, kCross, kBtnRaised);
    use_bold();
    vlm::tboxset(&bw.fpar, x0 + kBoxDxPx, y0 + kBoxDyPx, kAtribChars, kBoxCharPx, bw.atrib);
    vlm::opset(&bw.prgs, x0 + kCheckDxPx, bw.wp.y2 - kCheckUpPx, kCheckColours, kQuickList,
               bw.cfg.app ? 0 : 1);
    vlm::windrw(&bw.wp);
    vlm::gbtndrw(&bw.gret);
    getfiles();
    vlm::menudrw(&bw.fles);
    vlm::tboxdrw(&bw.fpar);
    vlm::opdrw(&bw.prgs);
    fitxer();
    showdir();

    for (;;) {
        vlm::mouse();
        if (*vlm::mb == 0) continue;
        const int16_t e = press_list();
        if (e >= 0 && e != bw.remembered) {
            bw.remembered = e;
            show_help(e);
        } else if (e >= 0) {
            open_entry(e);
        } else if (vlm::ipressgbtn(&bw.gret)) {
            adeu(kExitClosed);
        } else if (!bw.cfg.app && vlm::ipresstbox(&bw.fpar)) {
            edit_box();
        } else if (bw.cfg.atr && vlm::ipressop(&bw.prgs)) {
            toggle_apps();
        }
    }
}

} // namespace
} // namespace browse

VLM_ENTRY {
    browse::run();
}
