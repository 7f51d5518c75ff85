// The routine table the shell gives its modules: the addresses of its routines and of some of
// its variables, in fixed entries, found through the file "HERENCIA.PTR". A module runs as a
// forked child of the shell (or of a module), so these addresses are valid in it, and every
// routine reached through the table works on the shell's screen, fonts, mouse and folders.
//
// This header is the one place where an entry's number, its name and its type are written:
// the shell fills the table from VLM_TAULA_ENTRIES and a module binds its pointers from the
// same list, so both sides agree on every signature at compile time. A module includes this
// header and the toolkit's for the records (WINDOW, TBUTTON...), never the shell's privates.
//
// An entry is 8 bytes (a host address); the table is kept below 4 GiB so that its address
// fits the 4 bytes of "HERENCIA.PTR" (offset word, then segment word: the address's low and
// high halves, least significant byte first). Entry 0 holds the mark "VL9" with its zero
// byte, then the table's own 32-bit address, so that a module can tell a table from a stale
// or foreign address.
#pragma once

#include "pc/arena.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/events.h"
#include "shell/execobj.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/message.h"
#include "shell/module.h"
#include "shell/winmove.h"
#include "toolkit/button.h"
#include "toolkit/conv.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/icon.h"
#include "toolkit/icon_save.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/option.h"
#include "toolkit/param.h"
#include "toolkit/tbox.h"
#include "toolkit/window.h"

#include <cstdint>

namespace herencia {
// The parameter-file readers have array forms beside them; the table holds the sized ones.
using NextparFn = int16_t (*)(int16_t fp, char* par, size_t par_size, char* str, size_t str_size);
using AsktparFn = int16_t (*)(int16_t fp, const char* par, char* str, size_t size);
} // namespace herencia

// Every filled entry: X(number, name, the address the shell stores). Entries not listed are
// zero and never read.
#define VLM_TAULA_ENTRIES(X)                                                                       \
    X(1, igraph, &::igraph)                                                                        \
    X(2, loadfont, &::loadfont)                                                                    \
    X(3, acfnt, &::acfnt)                                                                          \
    X(4, bold, &::bold[0])                                                                         \
    X(5, txtbios, &::txtbios)                                                                      \
    X(6, ppixel, &::ppixel)                                                                        \
    X(7, box, &::box)                                                                              \
    X(8, rectagle, &::rectagle)                                                                    \
    X(9, bony, &::bony)                                                                            \
    X(10, text, &::text)                                                                           \
    X(11, txtlen, &::txtlen)                                                                       \
    X(12, a2i, &::a2i)                                                                             \
    X(13, i2a, &::i2a)                                                                             \
    X(14, l2a, &::l2a)                                                                             \
    X(15, winset, &::winset)                                                                       \
    X(16, windrw, &::windrw)                                                                       \
    X(17, winclr, &::winclr)                                                                       \
    X(18, wintype, &::wintype)                                                                     \
    X(19, winttl, &::winttl)                                                                       \
    X(20, tbtnset, &::tbtnset)                                                                     \
    X(21, tbtndrw, &::tbtndrw)                                                                     \
    X(22, ipresstbtn, &::ipresstbtn)                                                               \
    X(23, ipress, &::ipress)                                                                       \
    X(24, gbtnset, &::gbtnset)                                                                     \
    X(25, gbtndrw, &::gbtndrw)                                                                     \
    X(26, ipressgbtn, &::ipressgbtn)                                                               \
    X(27, settpar, &::settpar)                                                                     \
    X(28, nextpar, static_cast<herencia::NextparFn>(&::nextpar))                                   \
    X(29, asktpar, static_cast<herencia::AsktparFn>(&::asktpar))                                   \
    X(30, setipar, &::setipar)                                                                     \
    X(31, askipar, &::askipar)                                                                     \
    X(32, tboxset, &::tboxset)                                                                     \
    X(33, tboxdrw, &::tboxdrw)                                                                     \
    X(34, tboxask, &::tboxask)                                                                     \
    X(35, ipresstbox, &::ipresstbox)                                                               \
    X(36, loadicn, &::loadicn)                                                                     \
    X(37, ibtnset, &::ibtnset)                                                                     \
    X(38, ibtndrw, &::ibtndrw)                                                                     \
    X(39, icodrw, &::icodrw)                                                                       \
    X(40, ipressibtn, &::ipressibtn)                                                               \
    X(41, menuset, &::menuset)                                                                     \
    X(42, menudrw, &::menudrw)                                                                     \
    X(43, ipressmenu, &::ipressmenu)                                                               \
    X(44, menufont, &::menufont)                                                                   \
    X(45, opset, &::opset)                                                                         \
    X(46, opdrw, &::opdrw)                                                                         \
    X(47, ipressop, &::ipressop)                                                                   \
    X(48, farmalloc, &pc::farmalloc)                                                               \
    X(49, farfree, &pc::farfree)                                                                   \
    X(51, mouse_beg, &::mouse_beg)                                                                 \
    X(52, mouse_on, &::mouse_on)                                                                   \
    X(53, mouse_off, &::mouse_off)                                                                 \
    X(55, mouse, &::mouse)                                                                         \
    X(56, mouse_fig, &::mouse_fig)                                                                 \
    X(57, mouse_click, &::mouse_click)                                                             \
    X(58, mx, &::mx)                                                                               \
    X(59, my, &::my)                                                                               \
    X(60, mb, &::mb)                                                                               \
    X(61, openpar, &::openpar)                                                                     \
    X(62, xline, &::xline)                                                                         \
    X(63, saveicn, &::saveicn)                                                                     \
    X(64, closepar, &::closepar)                                                                   \
    X(100, desk, &::desk)                                                                          \
    X(101, active, &::active)                                                                      \
    X(102, grp, &::grp)                                                                            \
    X(104, obj, &::obj)                                                                            \
    X(105, drwdesktop, &::drwdesktop)                                                              \
    X(106, folderset, &::folderset)                                                                \
    X(107, folderman, &::folderman)                                                                \
    X(108, loadfolder, &::loadfolder)                                                              \
    X(109, missatge, &::missatge)                                                                  \
    X(110, movefolder, &::movefolder)                                                              \
    X(111, sizefolder, &::sizefolder)                                                              \
    X(112, execobj, &::execobj)                                                                    \
    X(114, elog, &::elog)                                                                          \
    X(115, helpmsg, &::helpmsg)                                                                    \
    X(116, sayerror, &::sayerror)                                                                  \
    X(117, popmenu, &::popmenu)                                                                    \
    X(118, keyb, &::keyb)                                                                          \
    X(119, split, &::split)

namespace herencia {

constexpr int kEntries = 120;
constexpr uint32_t kEntryBytes = sizeof(uint64_t);
constexpr uint32_t kBytes = kEntries * kEntryBytes;
// The file that names the table, in the shell's directory (every module's current directory).
constexpr const char* kPointerFile = "HERENCIA.PTR";
constexpr uint32_t kPointerFileBytes = 4;
// Entry 0: the mark, then the table's own address (its low 32 bits).
constexpr uint8_t kMark[4] = {'V', 'L', '9', 0};

// The entries' numbers, by name: Entry::split is 119.
enum class Entry : uint8_t {
#define VLM_TAULA_NUMBER(n, name, expr) name = n,
    VLM_TAULA_ENTRIES(VLM_TAULA_NUMBER)
#undef VLM_TAULA_NUMBER
};

} // namespace herencia

// The table of this run of the shell (null before forchildren and after shutdown).
extern uint64_t* taula;

// Builds the routine table and writes "HERENCIA.PTR"; ends the shell when there is no memory
// for the table. Returns 0.
int16_t forchildren();
// Gives the table's memory back (at shutdown).
void taula_free();
