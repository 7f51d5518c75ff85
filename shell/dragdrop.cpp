// Moving, copying and dropping objects. A press on an object drags its icon with the pointer
// (the image's top-left corner at the pointer, the pixels under it saved and put back as it
// moves); over a folder or a program that takes drops the image becomes the target indicator.
// The drop adds the object to a closed folder, launches the program with the object's path,
// or places it on the 10-pixel grid of the window under the pointer.
//
// No drop ever leaves an object in neither folder, nor in both unless it was copied: the
// source folder's file keeps the dragged object for the whole drag (only the objects in
// memory lose it, so that it is neither drawn twice nor its own target), the destination is
// written first and the source without the object only after it, and a destination whose
// source then cannot be written is written back as it was. A refused drop puts a moved object
// at the end of its source folder at its old place, in one save. The wastebasket's window
// gives objects back by a move only (a folder object taking its file back with it) and takes
// none.
#include "shell/dragdrop.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/wastebasket.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/mouse.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

using shell::field_set;

static_assert(kDragImageBytes == kIconBytes, "a drag buffer holds one icon's pixels");

constexpr int16_t kLeftButton = 1; // bit of mb

// Drag images stay left of the screen's right edge and above the status bar.
constexpr int kImageMaxXPx = pc::kScreenWidthPx;
constexpr int kImageMaxYPx = kStatusY1Px;

// The erased place of a moved object: its icon and its two description lines.
constexpr int kWindowFace = 7; // a folder window's client area
constexpr int kIconCentrePx = kIconSidePx / 2;
constexpr int kDes1DyPx = 35, kDes2DyPx = 45;

// An object is a drop target while the pointer lies this close to its top-left corner.
constexpr int kTargetReachPx = 16;

// A free drop: the limits inside the window (from its right, left, bottom and top edges), and
// the grid the position is truncated to.
constexpr int kRightLimitPx = 70;
constexpr int kLeftLimitPx = 15;
constexpr int kBottomLimitPx = 60;
constexpr int kTopLimitDeskPx = 15;
constexpr int kTopLimitWindowPx = 35; // below a window's title bar
constexpr int kGridPx = 10;

// The target indicator, and the one drawn here when its library cannot be opened: the
// pointer's arrow in the corner (the pointer is hidden while dragging) and a frame, black
// round white, with a light red centre, which shows on every background.
constexpr const char* kIndicatorFile = "VL9TMP.ICN";
constexpr const char* kIndicatorName = "1 ";
constexpr int kArrowRows = 12;
constexpr int kFrameFromPx = 10, kFrameToPx = 31;
constexpr int kMarkFromPx = 19, kMarkToPx = 22;
constexpr uint8_t kBlack = 0, kWhite = 15, kLightRed = 12;

// What the copy of a folder dropped freely becomes: a new empty folder.
constexpr const char* kNewFolderDes1 = "Carpeta";

// Help lines and log lines.
constexpr const char* kCopyHelp = "Copy object";
constexpr const char* kMoveHelp = "Move object";
constexpr const char* kLogCopy = ">CopyObject";
constexpr const char* kLogMove = ">MoveObject";
constexpr const char* kLogDrop = ">>Drag&Drop";
constexpr const char* kLogSelf = ">Error! Copying folder over itself";
constexpr const char* kLogDone = ">Correct move/copy operation";
constexpr const char* kLogFull = ">Folder is full";

// Boxes.
constexpr const char* kNoMemory = "Not enough memory";
constexpr const char* kNoFirstBuffer = "Atention !";
constexpr const char* kNoSecondBuffer = "Atention!";
constexpr const char* kSelf1 = "You can't move/copy";
constexpr const char* kSelf2 = "a folder inside itself";
constexpr const char* kFreeFull = "Sorry, the folder is full";
constexpr const char* kOpen1 = "You can't add a folder to";
constexpr const char* kOpen2 = "an open folder";
constexpr const char* kIconFull = "This folder is full";
constexpr const char* kCantAdd = "I can't add to this folder";
constexpr const char* kNotAFolder = "This is not a valid folder";

// A drag: the object as it was taken, where from, and how the drop went.
struct DRAG {
    OBJECTE o;        // the dragged object, as its source folder's file holds it
    FOLDER* src;      // the folder it was taken from
    int16_t n;        // its index there; the file keeps it there until the drop is done
    bool move;        // the drop takes it out of the source (not a copy)
    bool repaint_all; // a box or a launch showed: the whole desktop is repainted at the end
    FOLDER* bad;      // the last window under the pointer whose file did not read
};

// What became of a drop on a folder icon.
enum class Drop { Done, Refused, Failed };

// Shows a one-button box and notes it for the repaint.
void say(DRAG& d, const char* txt1, const char* txt2) {
    missatge(txt1, txt2, kOk, nullptr);
    d.repaint_all = true;
}

// say with a folder's title (read within its field) as the second line.
void say_folder(DRAG& d, const char* txt1, const FOLDER* f) {
    char title[kFolderTitleBytes];
    field_set(title, f->txt);
    say(d, txt1, title);
}

// Draws text t of a fixed field (read no further than its bytes) centred on cx, pen at y.
template <size_t N>
void centred(int cx, int y, int c, const char (&t)[N]) {
    char s[N];
    field_set(s, N, t);
    text(cx - txtlen(s) / 2, y, c, s);
}

// Paints over a moved object's icon and description lines at (x, y) of the active folder.
void erase(const OBJECTE& o, int x, int y) {
    const int bg = active == desk ? cfg.col[kColBackground] : kWindowFace;
    box(x, y, x + kIconSidePx, y + kIconSidePx, bg);
    acfnt = tiny;
    centred(x + kIconCentrePx, y + kDes1DyPx, bg, o.des1);
    centred(x + kIconCentrePx, y + kDes2DyPx, bg, o.des2);
    acfnt = bold;
}

// The indicator used when its library cannot be opened.
void default_indicator(uint8_t* dat) {
    std::memset(dat, kIconTransparent, kIconBytes);
    for (int r = 0; r < kArrowRows; ++r)
        for (int c = 0; c <= r; ++c)
            dat[r * kIconSidePx + c] = (c == 0 || c == r || r == kArrowRows - 1) ? kBlack : kWhite;
    for (int i = kFrameFromPx; i <= kFrameToPx; ++i) {
        for (int edge : {kFrameFromPx, kFrameToPx}) {
            dat[edge * kIconSidePx + i] = kBlack;
            dat[i * kIconSidePx + edge] = kBlack;
        }
        if (i > kFrameFromPx && i < kFrameToPx) {
            for (int edge : {kFrameFromPx + 1, kFrameToPx - 1}) {
                dat[edge * kIconSidePx + i] = kWhite;
                dat[i * kIconSidePx + edge] = kWhite;
            }
        }
    }
    for (int r = kMarkFromPx; r <= kMarkToPx; ++r)
        for (int c = kMarkFromPx; c <= kMarkToPx; ++c) dat[r * kIconSidePx + c] = kLightRed;
}

// Takes the dragged object out of obj when obj holds its source folder and the drop is to
// take it out of there: true when it was in its place.
bool take_out(const DRAG& d) {
    if (!d.move || active != d.src || !obj || d.n < 0 || d.n >= nobj) return false;
    if (std::memcmp(&obj[d.n], &d.o, sizeof d.o) != 0) return false;
    std::memmove(&obj[d.n], &obj[d.n + 1], (nobj - d.n - 1) * sizeof(OBJECTE));
    --nobj;
    return true;
}

// Saves folder f from obj: true, or false after the box that says it could not.
bool save_or_say(DRAG& d, FOLDER* f) {
    if (savefolder(f) == 0) return true;
    folder_not_saved(f);
    d.repaint_all = true;
    return false;
}

// Makes the source folder active again with its objects, and for a move puts the object back
// at the end of its objects at its old place, in one save of the source (its file held it
// all along): true when the source holds it as it should.
bool put_back(DRAG& d) {
    if (loadfolder(d.src) != 0) return false;
    if (!d.move) return true;
    if (!take_out(d)) return false; // the file no longer holds it where it was: left as it is
    obj[nobj++] = d.o;
    return save_or_say(d, d.src);
}

// Adds rec at the end of the active folder (obj holds its objects, with room for one more).
// The destination is saved first; for a move from another folder the source without the
// object only after it, and when that fails the destination is written back as it was. The
// destination ends active. True when the object is stored.
bool store(DRAG& d, const OBJECTE& given) {
    FOLDER* const into = active;
    OBJECTE rec = given;
    // The wastebasket takes objects only by a delete and gives them back only by a move: a
    // folder object moved out of it takes its file back with it.
    if (into != d.src && (waste_is(into->file) || (waste_is(d.src->file) && !d.move))) {
        say(d, kCantAdd, kWasteTitle);
        return false;
    }
    if (into != d.src && waste_is(d.src->file)) waste_out(rec);
    obj[nobj++] = rec;
    // A copy adds one; a move within its own folder: obj lacks the object already.
    if (!d.move || into == d.src) return save_or_say(d, into);
    if (!save_or_say(d, into)) return false;
    const bool out = loadfolder(d.src) == 0 && take_out(d) && savefolder(d.src) == 0;
    if (!out) {
        if (loadfolder(into) == 0 && nobj > 0 &&
            std::memcmp(&obj[nobj - 1], &rec, sizeof rec) == 0) {
            --nobj;
            savefolder(into);
        }
        folder_not_saved(d.src);
        d.repaint_all = true;
    }
    loadfolder(into);
    return out;
}

// The drop on object base of the active folder: a program gets the dragged object's path as
// its extra argument; a closed folder gets the object at its next grid slot.
Drop drop_on(DRAG& d, int16_t base) {
    const OBJECTE& t = obj[base];
    if (!(t.st & kStFolder)) {
        char arg[kObjPthBytes];
        field_set(arg, d.o.pth);
        exec_dos(base, arg);
        d.repaint_all = true; // whatever the launch showed on its way back
        return Drop::Done;
    }
    char file[kFolderFileBytes];
    if (!folder_file_of(t.pth, file)) {
        say(d, kCantAdd, kNotInShellDirText);
        return Drop::Refused;
    }
    if (folder_find(file)) {
        say(d, kOpen1, kOpen2);
        return Drop::Refused;
    }

    FOLDER* const remembered = active;
    FOLDER* const below = grp;
    folderset(base);
    if (grp == below) { // no memory for the record: folder_push has said so
        d.repaint_all = true;
        return Drop::Refused;
    }
    FOLDER* const tmp = grp;
    Drop result = Drop::Refused;
    if (folder_load_quiet(tmp) != 0) {
        say_folder(d, kNotAFolder, tmp);
    } else if (nobj < kMaxObjects) {
        int16_t x = 0, y = 0;
        getposavail(&x, &y, nobj);
        OBJECTE rec = d.o;
        rec.x = x;
        rec.y = y;
        result = store(d, rec) ? Drop::Done : Drop::Failed;
    } else {
        say(d, kIconFull, "");
    }

    grp = tmp->bef;
    grp->next = nullptr;
    pc::farfree(tmp);
    active = remembered;
    loadfolder(remembered);
    return result;
}

// The drop where no target is: the object placed in the active folder on the grid near
// (x, y), unless it is a folder moved into its own window or the folder is full.
void free_drop(DRAG& d, int x, int y) {
    FOLDER* const a = active;
    const bool folder = (d.o.st & kStFolder) != 0;
    char own[kFolderFileBytes];
    if (folder && d.move && folder_file_of(d.o.pth, own) && shell::same_name(own, a->file)) {
        say(d, kSelf1, kSelf2);
        put_back(d);
        elog(kLogSelf);
        return;
    }
    if (nobj >= kMaxObjects) {
        say_folder(d, kFreeFull, a);
        elog(kLogFull);
        put_back(d);
        return;
    }
    if (x >= a->x2 - kRightLimitPx) x = a->x2 - kRightLimitPx;
    if (x <= a->x1 + kLeftLimitPx) x = a->x1 + kLeftLimitPx;
    if (y >= a->y2 - kBottomLimitPx) y = a->y2 - kBottomLimitPx;
    const int top = a == desk ? kTopLimitDeskPx : kTopLimitWindowPx;
    if (y <= a->y1 + top) y = a->y1 + top;
    OBJECTE rec = d.o;
    rec.x = static_cast<int16_t>((x - a->x1) / kGridPx * kGridPx);
    rec.y = static_cast<int16_t>((y - a->y1) / kGridPx * kGridPx);
    if (folder && !d.move) {
        const char* const name = rndfile();
        field_set(rec.pth, name);
        field_set(rec.des1, kNewFolderDes1);
        field_set(rec.des2, name);
    }
    if (store(d, rec)) elog(kLogDone);
}

// Makes the topmost window under (x, y) whose file reads as a folder the active one and loads
// its objects (the source of a move without the dragged object). A window whose file does not
// read is passed over: the repaint left it undrawn.
void follow(DRAG& d, int x, int y) {
    for (FOLDER* from = grp; from != nullptr;) {
        FOLDER* const before = active;
        if (!folderman(from, static_cast<int16_t>(x), static_cast<int16_t>(y))) return;
        FOLDER* const found = active;
        if (found != d.bad && folder_load_quiet(found) == 0) {
            take_out(d);
            return;
        }
        d.bad = found;
        active = before;
        from = found->bef;
    }
}

// The first object of the active folder that takes drops or is a folder and whose top-left
// corner lies within kTargetReachPx of (x, y), or -1.
int16_t target_under(int x, int y) {
    if (!obj || !active) return -1;
    for (int16_t i = 0; i < nobj && i < kMaxObjects; ++i) {
        const int ox = active->x1 + obj[i].x, oy = active->y1 + obj[i].y;
        if (x < ox - kTargetReachPx || x > ox + kTargetReachPx) continue;
        if (y < oy - kTargetReachPx || y > oy + kTargetReachPx) continue;
        if (obj[i].st & (kStDragDrop | kStFolder)) return i;
    }
    return -1;
}

// Ends a drag whose drop was refused before it began: the source active again (a moved object
// back at its end) and the whole desktop repainted.
int16_t refuse(DRAG& d) {
    put_back(d);
    drwdesktop(desk);
    mouse_on();
    return 0;
}

// Calls at(i, x, y) for each pixel of the icon dat drawn with its corner at (xx, yy) that is
// not transparent and lies on the drag images' part of the screen: i the pixel's index in the
// icon, (x, y) its place.
template <typename At>
void for_each_drawn(int xx, int yy, const uint8_t* dat, At at) {
    for (int r = 0; r < kIconSidePx; ++r) {
        const int y = yy + r;
        if (y < 0 || y >= kImageMaxYPx) continue;
        for (int k = 0; k < kIconSidePx; ++k) {
            const int i = r * kIconSidePx + k, x = xx + k;
            if (dat[i] == kIconTransparent || x < 0 || x >= kImageMaxXPx) continue;
            at(i, x, y);
        }
    }
}

} // namespace

int16_t moveobj(int16_t n) {
    mouse();
    if (!(mb & kLeftButton)) return 0;
    if (!obj || !active || n < 0 || n >= nobj || n >= kMaxObjects) return 0;
    mouse_off();

    DRAG d{};
    d.o = obj[n];
    d.src = active;
    d.n = n;
    d.move = (pc::key_shift() & pc::kShiftCtrl) == 0;
    int x = active->x1 + d.o.x, y = active->y1 + d.o.y;
    if (!d.move) {
        shell::bell();
        helpmsg(kCopyHelp);
        elog(kLogCopy);
    } else {
        erase(d.o, x, y);
        take_out(d);
        helpmsg(kMoveHelp);
        elog(kLogMove);
    }

    auto* const under = static_cast<uint8_t*>(pc::farmalloc(kDragImageBytes));
    if (!under) {
        say(d, kNoFirstBuffer, kNoMemory);
        return refuse(d);
    }
    auto* const indicator = static_cast<uint8_t*>(pc::farmalloc(kDragImageBytes));
    if (!indicator) {
        pc::farfree(under);
        say(d, kNoSecondBuffer, kNoMemory);
        return refuse(d);
    }
    default_indicator(indicator);
    loadicn(kIndicatorFile, kIndicatorName, indicator); // a missing library keeps the default

    const uint8_t* image = d.o.dat;
    int16_t target = -1;
    const FOLDER* target_in = nullptr; // the folder whose objects target counts
    mouse_pos(x, y);
    mouse();
    getico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
    while (mb & kLeftButton) {
        mouse();
        if (mx != x || my != y) {
            putico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
            x = mx;
            y = my;
            getico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
        }
        follow(d, x, y);
        const int16_t hit = target_under(x, y);
        if (hit >= 0) {
            if (target < 0) {
                putico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
                image = indicator;
                getico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
            }
            // The first target entered stays while the indicator shows; in another window
            // the index would name another object, so the one found there is taken.
            if (target < 0 || target_in != active) {
                target = hit;
                target_in = active;
            }
        } else if (target >= 0) {
            putico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
            image = d.o.dat;
            getico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
            target = -1;
            target_in = nullptr;
        }
    }
    // The image goes before the repaint, which may cover only the active window.
    putico(under, static_cast<int16_t>(x), static_cast<int16_t>(y), image);
    pc::farfree(indicator);
    pc::farfree(under);

    if (target >= 0 && target < nobj) {
        const bool program = !(obj[target].st & kStFolder);
        bool go = true;
        if (program && d.move) {
            // A program keeps nothing: the object goes back to the end of its source first.
            FOLDER* const drop = active;
            go = put_back(d);
            loadfolder(drop);
        }
        if (go) {
            elog(kLogDrop);
            if (drop_on(d, target) == Drop::Refused) put_back(d);
        }
    } else {
        free_drop(d, x, y);
    }

    if (active == d.src && !d.repaint_all)
        drwdesktop(active);
    else
        drwdesktop(desk);
    mouse_on();
    return 0;
}

int16_t dragdrop(OBJECTE* obak, int16_t base) {
    if (!obak || !obj || !active || base < 0 || base >= nobj || base >= kMaxObjects) return 0;
    DRAG d{};
    d.o = *obak;
    d.src = active;
    d.n = -1;
    d.move = false; // nothing to take out of a source: the object is only added
    drop_on(d, base);
    return 0;
}

int16_t getico(uint8_t* p, int16_t xx, int16_t yy, const uint8_t* dat) {
    if (!p || !dat) return 0;
    for_each_drawn(xx, yy, dat, [p, dat](int i, int x, int y) {
        p[i] = pc::video_read_pixel(x, y);
        ppixel(x, y, dat[i]);
    });
    return 0;
}

int16_t putico(const uint8_t* p, int16_t xx, int16_t yy, const uint8_t* dat) {
    if (!p || !dat) return 0;
    for_each_drawn(xx, yy, dat, [p](int i, int x, int y) { ppixel(x, y, p[i]); });
    return 0;
}
