// PICTSEL.VLM, the icon chooser: shows the icons of an ".ICN" library fourteen at a time and
// answers the one picked in "PARAM.OUT" (FILE, ICON, NUM), or in save-as mode the place under
// which a caller is to save an icon and the name typed for it. The module never writes a
// library itself: callers save with saveicn (entry 63 of the routine table).
//
// This file holds the start-up, "PARAM.IN", the main loop and the ends; page.cpp draws the
// page, dialogs.cpp holds the file list and the save-as dialogs.
#include "modules/pictsel/pictsel.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/field.h"
#include "pc/video.h"
#include "toolkit/font.h"
#include "toolkit/param.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace pictsel {

PICTSEL ps;

namespace {

using herencia::Entry;

// Exactly the entries the chooser binds.
constexpr std::initializer_list<Entry> kEntries = {
    Entry::igraph,    Entry::loadfont,   Entry::acfnt,      Entry::bold,       Entry::txtbios,
    Entry::box,       Entry::rectagle,   Entry::bony,       Entry::text,       Entry::winset,
    Entry::windrw,    Entry::winclr,     Entry::tbtnset,    Entry::tbtndrw,    Entry::ipresstbtn,
    Entry::ipress,    Entry::gbtnset,    Entry::gbtndrw,    Entry::ipressgbtn, Entry::settpar,
    Entry::nextpar,   Entry::asktpar,    Entry::setipar,    Entry::askipar,    Entry::tboxset,
    Entry::tboxdrw,   Entry::tboxask,    Entry::ipresstbox, Entry::icodrw,     Entry::menuset,
    Entry::menudrw,   Entry::ipressmenu, Entry::menufont,   Entry::mouse_beg,  Entry::mouse_on,
    Entry::mouse_off, Entry::mouse,      Entry::mb,         Entry::openpar,    Entry::missatge,
    Entry::helpmsg,   Entry::popmenu,    Entry::closepar,
};
constexpr size_t kBoundEntries = 43;
static_assert(kEntries.size() == kBoundEntries);

constexpr const char* kParamOut = "PARAM.OUT";
constexpr int kNumBytes = 6; // an unsigned 16-bit number in decimal

// The glyphs of the close and page buttons.
constexpr uint8_t kCross[kGlyphBytes] = {0x82, 0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0x82};
constexpr uint8_t kUp[kGlyphBytes] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
constexpr uint8_t kDown[kGlyphBytes] = {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18};

// Where the window's parts lie from its corners.
constexpr int kCloseDxPx = 25, kCloseDyPx = 6;
constexpr int kPageBtnDxPx = 26, kPageUpDyPx = 66, kPageDownDyPx = 80;
constexpr int kFileBoxDxPx = 70, kFileBoxDyPx = 40, kFileBoxCharPx = 6;
constexpr int kSaveAsDxPx = 270, kSaveAsDyPx = 40;
constexpr const char* kSaveAsLabel = "  Save as  ";
constexpr int kWinColours = 0x1F;

constexpr int kFrameColour = 12;

// The place of the page under the pointer that holds an icon, or -1.
int16_t place_at() {
    for (int16_t p = 0; p < kPageIcons && ps.pi * kPageIcons + p < ps.ni; ++p) {
        const int x = place_x(p), y = place_y(p);
        if (vlm::ipress(x, y, x + kPlaceSidePx, y + kPlaceSidePx)) return p;
    }
    return -1;
}

// Frames place p of the page.
void frame(int16_t p) {
    const int x = place_x(p), y = place_y(p);
    vlm::rectagle(x, y, x + kPlaceSidePx, y + kPlaceSidePx, kFrameColour);
}

// Allocates the module's three blocks in order, releasing what it has when one fails.
bool allocate() {
    ps.file = static_cast<char*>(pc::farmalloc(kFileTableBytes));
    ps.name = ps.file ? static_cast<char*>(pc::farmalloc(kNameTableBytes)) : nullptr;
    ps.tiny = ps.name ? static_cast<uint8_t*>(pc::farmalloc(kTinyBytes)) : nullptr;
    if (ps.tiny) {
        std::memset(ps.file, 0, kFileTableBytes);
        std::memset(ps.name, 0, kNameTableBytes);
        // A missing font file leaves a blank font, not whatever the heap held.
        std::memset(ps.tiny, 0, kTinyBytes);
        return true;
    }
    pc::farfree(ps.name);
    pc::farfree(ps.file);
    ps.name = ps.file = nullptr;
    return false;
}

[[noreturn]] void run() {
    vlm::init_sys(kEntries);
    if (!allocate()) vlm::leave(kExitNoMemory);
    vlm::loadfont(kTinyFile, ps.tiny);
    vlm::igraph(pc::kModeGraphics);
    vlm::mouse_beg();
    vlm::mouse_on();

    Args a;
    read_args(&a);
    set_cicn(a.file);
    ps.svas = a.saveas;
    ps.x0 = a.x0;
    ps.y0 = a.y0;

    vlm::winset(&ps.wp, ps.x0, ps.y0, ps.x0 + kWinWidthPx, ps.y0 + kWinHeightPx, kWinColours,
                a.title);
    vlm::gbtnset(&ps.gret, ps.wp.x2 - kCloseDxPx, ps.wp.y1 + kCloseDyPx, kCross, kBtnRaised);
    vlm::gbtnset(&ps.gup, ps.wp.x2 - kPageBtnDxPx, ps.wp.y1 + kPageUpDyPx, kUp, kBtnRaised);
    vlm::gbtnset(&ps.gdwn, ps.wp.x2 - kPageBtnDxPx, ps.wp.y1 + kPageDownDyPx, kDown, kBtnRaised);
    *vlm::acfnt = vlm::bold;
    vlm::tboxset(&ps.fpar, ps.wp.x1 + kFileBoxDxPx, ps.wp.y1 + kFileBoxDyPx, kFileBoxChars,
                 kFileBoxCharPx, ps.cicn);
    vlm::tbtnset(&ps.nou, ps.wp.x1 + kSaveAsDxPx, ps.wp.y1 + kSaveAsDyPx, kSaveAsLabel, kBtnRaised);

    vlm::windrw(&ps.wp);
    vlm::gbtndrw(&ps.gret);
    vlm::tboxdrw(&ps.fpar);
    if (ps.svas) vlm::tbtndrw(&ps.nou);
    vlm::text(ps.wp.x1 + kLabelDxPx, ps.wp.y1 + kLabelDyPx, kLabelColour, kLabelFile);
    ps.pi = 0;
    drwicos();
    run_loop();
}

} // namespace

void set_cicn(const char* s) {
    pc::field_set_n(ps.cicn, sizeof ps.cicn, s, strnlen(s, kCicnChars));
}

void run_loop() {
    for (;;) {
        vlm::mouse();
        if (*vlm::mb != 1) continue;
        if (vlm::ipressgbtn(&ps.gret)) adeu(kExitClosed);
        if (ps.pi * kPageIcons + kPageIcons < ps.ni && vlm::ipressgbtn(&ps.gdwn)) {
            ++ps.pi;
            drwicos();
            continue;
        }
        if (ps.pi > 0 && vlm::ipressgbtn(&ps.gup)) {
            --ps.pi;
            drwicos();
            continue;
        }
        const int16_t p = place_at();
        if (p >= 0) {
            frame(p);
            if (!ps.svas)
                answer(ps.name + p * kIcnNameFieldBytes,
                       static_cast<int16_t>(ps.pi * kPageIcons + p + 1));
            crearico(p);
            redraw(kLabelFitxer);
            continue;
        }
        if (vlm::ipresstbox(&ps.fpar)) {
            chgfile();
            continue;
        }
        if (ps.svas && vlm::ipresstbtn(&ps.nou)) crear();
    }
}

void answer(const char* icon, int16_t num) {
    const int16_t fp = vlm::openpar(kParamOut, kParWrite);
    bool ok = fp >= 0;
    if (ok) {
        // NUM as setipar writes it, through settpar, whose answer tells a short write.
        char n[kNumBytes];
        std::snprintf(n, sizeof n, "%u", static_cast<unsigned>(static_cast<uint16_t>(num)));
        ok = vlm::settpar(fp, "FILE", ps.cicn) == 0 && vlm::settpar(fp, "ICON", icon) == 0 &&
             vlm::settpar(fp, "NUM", n) == 0;
        ok = vlm::closepar(fp) == 0 && ok;
    }
    adeu(ok ? kExitPicked : kExitFailed);
}

void adeu(int code) {
    pc::farfree(ps.file);
    pc::farfree(ps.tiny);
    pc::farfree(ps.name);
    ps.file = ps.name = nullptr;
    ps.tiny = nullptr;
    vlm::leave(code);
}

} // namespace pictsel

VLM_ENTRY {
    pictsel::run();
}
