// VL9SETUP.VLM, the setup module: binds its entries of the shell's routine table, reads
// "setup.cfg", runs the page the selector names until the close button ends it, and writes the
// record back whole. Exit codes: 6 or 5 from binding (before anything is drawn), 7 without
// memory for the small font, 3 when "setup.cfg" could not be written, 9 after a normal end.
#include "modules/setup/setup.h"

#include "pc/dosfile.h"
#include "pc/video.h"
#include "toolkit/font.h"

#include <cstring>
#include <initializer_list>

namespace vl9setup {

SETUP su;

namespace {

using herencia::Entry;

// Exactly the entries this module binds. The table's own names are kept: igraph, farmalloc,
// farfree and xline are the routines the module's history calls initgraph, gmem, fmem, line.
constexpr std::initializer_list<Entry> kEntries = {
    Entry::igraph,   Entry::loadfont,   Entry::acfnt,       Entry::bold,       Entry::txtbios,
    Entry::box,      Entry::rectagle,   Entry::bony,        Entry::text,       Entry::winset,
    Entry::windrw,   Entry::winclr,     Entry::tbtnset,     Entry::tbtndrw,    Entry::ipresstbtn,
    Entry::ipress,   Entry::gbtnset,    Entry::gbtndrw,     Entry::ipressgbtn, Entry::settpar,
    Entry::asktpar,  Entry::setipar,    Entry::askipar,     Entry::tboxset,    Entry::tboxdrw,
    Entry::tboxask,  Entry::ipresstbox, Entry::loadicn,     Entry::icodrw,     Entry::opset,
    Entry::opdrw,    Entry::ipressop,   Entry::farmalloc,   Entry::farfree,    Entry::mouse_beg,
    Entry::mouse_on, Entry::mouse,      Entry::mouse_click, Entry::mx,         Entry::my,
    Entry::mb,       Entry::openpar,    Entry::xline,       Entry::helpmsg,    Entry::popmenu,
};
constexpr size_t kBoundEntries = 45;
static_assert(kEntries.size() == kBoundEntries);

constexpr const char* kTinyFontFile = "tiny.fnt";
constexpr const char* kTitle = "Volpane Setup";

// The close button's glyph, a diagonal cross, and where it sits from the window's corner.
constexpr uint8_t kCross[kGlyphBytes] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};
constexpr int kCloseDxPx = 25;
constexpr int kCloseDyPx = 6;

// The page routine of page r.
int16_t run_page(int16_t r) {
    switch (r) {
    case kPageColors: return setcol();
    case kPageDirs: return setpth();
    case kPageChecks: return setchk();
    case kPageMouse: return setmouse();
    default: return kPageEnd;
    }
}

int run() {
    vlm::init_sys(kEntries);
    vlm::igraph(pc::kModeGraphics);
    vlm::mouse_beg();
    vlm::mouse_on();

    su.tiny = static_cast<uint8_t*>(vlm::farmalloc(kFontBytes));
    if (!su.tiny) return kExitNoMemory;
    // A missing font file leaves a blank font, not whatever the heap held.
    std::memset(su.tiny, 0, kFontBytes);
    vlm::loadfont(kTinyFontFile, su.tiny);
    *vlm::acfnt = vlm::bold;

    cfg_read(&su.cfg);

    su.r = kPageColors;
    su.rc = 0;
    vlm::winset(&su.wp, kWinX1, kWinY1, kWinX2, kWinY2, kWinColours, kTitle);
    vlm::gbtnset(&su.gret, su.wp.x2 - kCloseDxPx, su.wp.y1 + kCloseDyPx, kCross, kBtnRaised);
    vlm::windrw(&su.wp);
    vlm::gbtndrw(&su.gret);
    redrw();
    while (su.r != kPageEnd) su.r = run_page(su.r);

    vlm::farfree(su.tiny);
    su.tiny = nullptr;
    return cfg_write(su.cfg) ? kExitConfigChanged : kExitFailed;
}

} // namespace
} // namespace vl9setup

VLM_ENTRY {
    return vl9setup::run();
}
