// Icons and icon buttons: reading ".ICN" libraries record by record through the DOS handles,
// drawing icon images pixel by pixel, and the icon push button with its press.
#include "toolkit/icon.h"

#include "pc/clock.h"
#include "pc/dosfile.h"
#include "pc/fileword.h"
#include "toolkit/button.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kCountOffset = 2; // the count follows the 2-byte version in the header
constexpr int kBevelDepthPx = 2;
constexpr int kFaceColour = 7;
constexpr int kOutlineColour = 0;

using toolkit_detail::ascii_upper;

// Whether the record's 8-byte name is nm, case aside, on at most kIcnNameBytes characters.
// The comparison ends where both end; nm is never read past its terminator.
bool name_matches(const uint8_t* name, const char* nm) {
    const auto* want = reinterpret_cast<const unsigned char*>(nm);
    for (int i = 0; i < kIcnNameBytes; ++i) {
        if (ascii_upper(name[i]) != ascii_upper(want[i])) return false;
        if (want[i] == 0) return true; // both end here
    }
    return true;
}

} // namespace

int16_t loadicn(const char* fle, const char* nm, uint8_t* dest) {
    if (fle == nullptr || dest == nullptr) return -1;
    const int handle = pc::dos_open(fle, pc::OpenMode::Read, pc::FileMode::Binary);
    if (handle < 0) return -1;

    uint8_t header[kIcnHeaderBytes];
    int16_t count = 0; // a file shorter than its header holds no records
    if (pc::dos_read_full(handle, header, kIcnHeaderBytes) == kIcnHeaderBytes)
        count = pc::word_at(header + kCountOffset);

    uint8_t record[kIcnRecordBytes];
    bool found = false;
    for (int k = 0; k < count && nm != nullptr; ++k) {
        // The end of the file ends the search, whatever the count said; a cut record is no record.
        if (pc::dos_read_full(handle, record, kIcnRecordBytes) <
            static_cast<uint32_t>(kIcnRecordBytes))
            break;
        if (name_matches(record, nm)) {
            found = true;
            break;
        }
    }
    pc::dos_close(handle);

    if (found)
        std::memcpy(dest, record + kIcnNameBytes, kIconBytes);
    else
        std::memset(dest, kIconTransparent, kIconBytes);
    return 0;
}

void icodrw(int x, int y, const uint8_t* dat) {
    pimage(x, y, kIconSidePx, kIconSidePx, dat, kIconTransparent);
}

void ibtnset(IBUTTON* b, int x1, int y1, const char* fle, const char* nm) {
    if (b == nullptr) return;
    b->x1 = static_cast<int16_t>(x1);
    b->y1 = static_cast<int16_t>(y1);
    b->st = kBtnRaised;
    loadicn(fle, nm, b->dat);
}

void ibtndrw(IBUTTON* b) {
    if (b == nullptr) return;
    const int x1 = b->x1, y1 = b->y1;
    rectagle(x1, y1, x1 + kIbtnSizePx, y1 + kIbtnSizePx, kOutlineColour);
    bony(x1 + 1, y1 + 1, x1 + kIbtnSizePx - 1, y1 + kIbtnSizePx - 1, kFaceColour, b->st,
         kBevelDepthPx);
    mouse_off();
    // A sunken or pressed button shows its picture one pixel right and down.
    const int offset = kIbtnIconOffsetPx + (b->st == kBtnRaised ? 0 : 1);
    icodrw(x1 + offset, y1 + offset, b->dat);
    if (b->st == kBtnPressed) {
        pc::delay(kIbtnPressMs);
        b->st = kBtnRaised;
        ibtndrw(b);
    }
    mouse_on();
}

int16_t ipressibtn(IBUTTON* b) {
    if (b == nullptr) return 0;
    if (!ipress(b->x1, b->y1, b->x1 + kIbtnHitWidthPx, b->y1 + kIbtnSizePx)) return 0;
    b->st = kBtnPressed;
    ibtndrw(b); // the press, after which st is raised again
    b->st = kBtnRaised;
    return -1;
}
