// OBJEDIT.VLM, the properties module: binds its entries of the shell's routine table, reads
// the object and its menu's place from "OBJEDIT.DAT", shows the menu of the object's
// properties, runs the editor chosen and ends: 0 with the edited record written back, 4 when
// nothing changed, 3 without memory for the small font (or when the record cannot be written
// back), 6 or 5 from binding (before anything is drawn). Each run makes one change at most;
// the shell starts it again for the next one.
#include "modules/objedit/objedit.h"

#include "modules/objedit/rules.h"
#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/video.h"
#include "shell/message.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace objedit {

OBJEDIT ed;

namespace {

using herencia::Entry;

// The entries this module binds: its row of the table, and closepar, which closes the
// parameter files it opens through openpar.
constexpr std::initializer_list<Entry> kEntries = {
    Entry::igraph,   Entry::loadfont,   Entry::acfnt,      Entry::bold,    Entry::box,
    Entry::rectagle, Entry::bony,       Entry::text,       Entry::winset,  Entry::windrw,
    Entry::tbtnset,  Entry::tbtndrw,    Entry::ipresstbtn, Entry::ipress,  Entry::gbtnset,
    Entry::gbtndrw,  Entry::ipressgbtn, Entry::settpar,    Entry::asktpar, Entry::setipar,
    Entry::askipar,  Entry::tboxset,    Entry::tboxdrw,    Entry::tboxask, Entry::ipresstbox,
    Entry::loadicn,  Entry::icodrw,     Entry::opset,      Entry::opdrw,   Entry::ipressop,
    Entry::mouse,    Entry::mb,         Entry::openpar,    Entry::xline,   Entry::missatge,
    Entry::elog,     Entry::helpmsg,    Entry::sayerror,   Entry::popmenu, Entry::split,
    Entry::closepar,
};
constexpr size_t kBoundEntries = 41;
static_assert(kEntries.size() == kBoundEntries);

constexpr const char* kTinyFontFile = "tiny.fnt";

// The menu: its entries, and the help line of the last one.
constexpr int kEntriesAll = 5;
constexpr int kEntriesFolder = 2; // a folder object: "Icon" and "Description" only
constexpr const char* kMenu[kEntriesAll] = {"Icon", "Description", "File", "Arguments", "Options"};
constexpr const char* kOptionsHelp = "Diverses opcions";
// des1, a blank, des2.
constexpr size_t kDesHelpBytes = 2 * kObjDesBytes;

// Reads the hand-off: false when "OBJEDIT.DAT" is missing or does not hold a whole one.
bool readdat() {
    const int fd = pc::dos_open(kHandOffFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return false;
    uint8_t b[kHandOffBytes];
    const uint32_t n = pc::dos_read_full(fd, b, sizeof b);
    pc::dos_close(fd);
    return handoff_parse(b, n, &ed.ob, &ed.x0, &ed.y0);
}

// The menu, then the editor chosen: the exit code.
int menu() {
    char des[kDesHelpBytes];
    std::snprintf(des, sizeof des, "%s %s", ed.ob.des1, ed.ob.des2);
    const char* help[kEntriesAll] = {ed.ob.icn, des, ed.ob.pth, ed.ob.par, kOptionsHelp};
    const int16_t n = (ed.ob.st & kStFolder) ? kEntriesFolder : kEntriesAll;
    switch (vlm::popmenu(ed.x0, ed.y0, kMenu, help, kMenuWidthPx, n)) {
    case 0: return chgico();
    case 1: return chgdsc();
    case 2: return chgpth();
    case 3: return chgpar();
    case 4: return chgopt();
    default: return kExitNothing; // dismissed
    }
}

int run() {
    vlm::init_sys(kEntries);
    vlm::igraph(pc::kModeGraphics);
    vlm::elog(".Begining properties");

    ed.tiny = static_cast<uint8_t*>(pc::farmalloc(kTinyBytes));
    if (!ed.tiny) {
        vlm::missatge("Not enough memory", "", kOk, nullptr);
        adeu(kExitFailed);
    }
    std::memset(ed.tiny, 0, kTinyBytes);
    ed.small = ed.tiny;
    if (vlm::loadfont(kTinyFontFile, ed.tiny) != 0) {
        vlm::missatge("I can't find", "TINY font type", kOk, nullptr);
        ed.small = vlm::bold;
    }
    // The shell always writes the whole hand-off just before it starts the module; without
    // one there is no object to edit, and nothing is changed.
    if (!readdat()) {
        vlm::missatge("I can't read OBJEDIT.DAT", "The object is left as it was", kOk, nullptr);
        adeu(kExitNothing);
    }
    menu_place(&ed.x0, &ed.y0);
    *vlm::acfnt = vlm::bold;
    return menu();
}

} // namespace

void adeu(int code) {
    pc::farfree(ed.tiny);
    ed.tiny = nullptr;
    // Written whole under a scratch name and then put in its place: the shell never reads a
    // record cut short, and a write that fails is no success.
    if (code == kExitChanged &&
        pc::dos_save(kHandOffFile, &ed.ob, kObjecteBytes, "OBJEDIT.TMP") != 0)
        code = kExitFailed;
    vlm::elog(".Quit properties");
    vlm::leave(code);
}

} // namespace objedit

VLM_ENTRY {
    objedit::adeu(objedit::run());
}
