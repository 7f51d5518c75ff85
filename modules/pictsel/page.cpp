// The icon chooser's page: the sunken panel, the library's icons of page pi with their names
// under them, the page buttons, and the message that says why nothing (or not everything) is
// shown; and the full redraw of the window around it.
#include "modules/pictsel/pictsel.h"

#include "pc/arena.h"
#include "pc/dosfile.h"

#include <cstring>

namespace pictsel {

namespace {

constexpr int kPanelInsetPx = 10, kPanelTopPx = 65;
constexpr int kPanelColour = 7;
constexpr int kSunken = 1, kPanelDepth = 1;
constexpr int kMessageDxPx = 50, kMessageDyPx = 80;
constexpr int kMessageColour = 8;

// The names under the icons.
constexpr int kNameDyPx = 35;
constexpr int kNameCentrePx = 16, kNameHalfCharPx = 3;
constexpr int kNameColour = 8;

// What the panel says when a library shows nothing, and the help line when it is cut.
const char* message(IcnStatus st) {
    switch (st) {
    case kIcnNotFound: return "File not found";
    case kIcnIncorrect: return "Incorrect ICN file";
    case kIcnEmpty: return "Empty file";
    default: return nullptr;
    }
}
constexpr const char* kCutHelp = "Cut ICN file: whole icons only";

} // namespace

void drwicos() {
    const WINDOW& w = ps.wp;
    vlm::bony(w.x1 + kPanelInsetPx, w.y1 + kPanelTopPx, w.x2 - kPanelInsetPx, w.y2 - kPanelInsetPx,
              kPanelColour, kSunken, kPanelDepth);
    std::memset(ps.name, 0, kNameTableBytes);
    const int16_t first = static_cast<int16_t>(ps.pi * kPageIcons);
    IcnHead h;
    const int fd = icn_open(ps.cicn, first, &h);
    ps.ni = h.ni;
    if (const char* m = message(h.st)) {
        vlm::text(w.x1 + kMessageDxPx, w.y1 + kMessageDyPx, kMessageColour, m);
        return;
    }
    if (h.st == kIcnCut) vlm::helpmsg(kCutHelp);
    if (fd < 0) return;
    if (first >= ps.ni) {
        pc::dos_close(fd);
        return;
    }
    if (first > 0) vlm::gbtndrw(&ps.gup);
    if (first + kPageIcons < ps.ni) vlm::gbtndrw(&ps.gdwn);
    auto* dat = static_cast<uint8_t*>(pc::farmalloc(kIconBytes));
    if (!dat) {
        pc::dos_close(fd);
        adeu(kExitNoMemory);
    }
    vlm::mouse_off();
    *vlm::acfnt = ps.tiny;
    for (int i = 0; i < kPageIcons && first + i < ps.ni; ++i) {
        char* nm = ps.name + i * kIcnNameFieldBytes;
        if (!icn_next(fd, nm, dat)) break;
        const int x = place_x(i), y = place_y(i);
        vlm::icodrw(x, y, dat);
        const int len = static_cast<int>(std::strlen(nm));
        vlm::text(x + kNameCentrePx - kNameHalfCharPx * len, y + kNameDyPx, kNameColour, nm);
    }
    pc::dos_close(fd);
    pc::farfree(dat);
    *vlm::acfnt = vlm::bold;
    vlm::mouse_on();
}

void redraw(const char* label) {
    vlm::winclr(&ps.wp, kClientColour);
    *vlm::acfnt = vlm::bold;
    vlm::tboxdrw(&ps.fpar);
    if (ps.svas) vlm::tbtndrw(&ps.nou);
    vlm::text(ps.wp.x1 + kLabelDxPx, ps.wp.y1 + kLabelDyPx, kLabelColour, label);
    ps.ni = 0;
    ps.pi = 0;
    // The help line is cleared first, so that a cut library's word stays on it.
    vlm::helpmsg("");
    drwicos();
}

} // namespace pictsel
