// The file chooser's file-name box applied: a drive, a directory and a name pattern typed in
// it, and in save-as mode a file name given back after "Desar com...".
//
// A drive and a directory are gone to together or not at all: a drive that is not there or a
// directory that cannot be entered leaves both as they were. Save-as asks only for a text with
// a name and no wildcards (an empty text or a bare directory is no file to save as); a name
// typed with a drive or a directory is asked about once that place is current, and it is the
// name alone that goes back, with that place as its directory.
#include "modules/browse/browse.h"

#include "pc/drives.h"
#include "pc/fnsplit.h"

#include <cstdio>
#include <cstring>

namespace browse {

namespace {

constexpr const char* kSaveAs = "Desar com...";
constexpr const char* kYes = " Si ";
constexpr const char* kNo = " No ";
constexpr int kClientColour = 7, kHeadColour = 1, kNameColour = 0;
constexpr int kTextDxPx = 50, kHeadDyPx = 80, kNameDyPx = 100, kButtonsDyPx = 120;
constexpr int kNoDxPx = 140;

// Goes to the drive and directory of p (those the flags f say are there): true when both
// were reached, else false with the drive and directory as they were.
bool go(const pc::FnParts& p, int16_t f) {
    const int was = pc::dos_getdrive();
    if ((f & pc::kFnDrive) && !select_letter(p.drive[0])) return false;
    if (f & pc::kFnDirectory) {
        char dir[pc::kFnDirBytes];
        pc::field_set(dir, sizeof dir, p.dir);
        const size_t n = std::strlen(dir);
        if (n > 1 && (dir[n - 1] == '\\' || dir[n - 1] == '/')) dir[n - 1] = 0;
        if (pc::dos_chdir(dir) != 0) {
            pc::dos_setdrive(was);
            return false;
        }
    }
    return true;
}

// "Desar com..." with the typed text: true for " Si ", false for " No "; the close button
// ends the module.
bool confirm() {
    const int x1 = bw.wp.x1, y1 = bw.wp.y1;
    vlm::winclr(&bw.wp, kClientColour);
    use_bold();
    vlm::text(x1 + kTextDxPx, y1 + kHeadDyPx, kHeadColour, kSaveAs);
    vlm::text(x1 + kTextDxPx, y1 + kNameDyPx, kNameColour, bw.atrib);
    TBUTTON yes, no;
    vlm::tbtnset(&yes, x1 + kTextDxPx, y1 + kButtonsDyPx, kYes, kBtnRaised);
    vlm::tbtndrw(&yes);
    vlm::tbtnset(&no, x1 + kNoDxPx, y1 + kButtonsDyPx, kNo, kBtnRaised);
    vlm::tbtndrw(&no);
    for (;;) {
        vlm::mouse();
        if (*vlm::mb != kLeftAlone) continue;
        if (vlm::ipresstbtn(&no)) return false;
        if (vlm::ipressgbtn(&bw.gret)) adeu(kExitClosed);
        if (vlm::ipresstbtn(&yes)) return true;
    }
}

} // namespace

bool select_letter(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' && pc::dos_setdrive(letter - 'A') == 0;
}

void chgdir() {
    pc::FnParts p;
    const int16_t f = pc::dos_fnsplit(bw.atrib, &p);
    const bool placed = (f & (pc::kFnDrive | pc::kFnDirectory)) != 0;
    char name[kAtribBytes];
    std::snprintf(name, sizeof name, "%s%s", p.name, p.ext);
    bool gone = false;
    if (bw.cfg.sav && !(f & pc::kFnWildcards) && (f & pc::kFnFilename)) {
        gone = placed && go(p, f);
        if (!placed || gone) {
            if (gone) getcwd_shown();
            if (confirm()) adeu(kExitPicked, name);
        }
    }
    if (placed && !gone) go(p, f);
    pc::field_set(bw.atrib, sizeof bw.atrib,
                  (f & (pc::kFnFilename | pc::kFnExtension)) ? name : kAllFiles);
    getcwd_shown();
    showdir();
}

} // namespace browse
