// Start-up. vlmain checks, on the DOS console, that the shell runs in its own directory with a
// mouse driver and a known argument, then starts the graphics screen, the fonts, the error log,
// the object array and the desktop folder, reads the configuration (or installs) and the
// windows of the last run, draws the desktop and enters the event loop. Every way out is
// adeuvl's (shutdown.cpp).
#include "shell/startup.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/console.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/events.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/history.h"
#include "shell/hostlink.h"
#include "shell/install.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/resident.h"
#include "shell/shutdown.h"
#include "shell/taula.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using shell::field_set;
using shell::same_name;

// The files start-up and shutdown use, all in the shell's directory.
constexpr const char* kOwnProgram = "volpane.exe";
constexpr const char* kTinyFontFile = "tiny.fnt";
constexpr const char* kBoldFontFile = "helvbld.fnt";
constexpr const char* kLogFirstLine = "**** VL9 ErrorLog ****";

// The two arguments the shell knows.
constexpr const char* kArgInstall = "install";
constexpr const char* kArgRun = "vl";

// The console texts of the start-up checks.
constexpr const char* kNotOwnDirText =
    "\nYou must launch volpane from its directory or use VL9.BAT\nTry again, please";
constexpr const char* kNoMouseText = "\nYou must run volpane when a mouse driver is loaded\n"
                                     "Please load your mouse driver and try again.\n";
constexpr const char* kPressKeyText = "[Press a key]\n";
constexpr const char* kBannerText = "\nVolpane 9\n\n";
constexpr const char* kLaunchHelpText =
    "If Volpane has been installed and you want to launch it, please type VL9\n";
constexpr const char* kInstallHelpText = "If you want to install Volpane, you must type:\n\n"
                                         "      volpane install\n\n"
                                         "Read VL9.DOC to get more information about Volpane\n";

// Prints a start-up refusal on the console, waits for one key and stops.
[[noreturn]] void refuse_with_key(const char* text) {
    pc::console_print(text);
    pc::console_print(kPressKeyText);
    pc::getch();
    shell::leave(kExitStop);
}

} // namespace

int vlmain(int narg, char** arg) {
    // 1-3: the checks, on the DOS console.
    if (!shell::file_exists(kOwnProgram)) refuse_with_key(kNotOwnDirText);
    if (mouse_beg() == 0) refuse_with_key(kNoMouseText);
    const char* const first = narg > 1 && arg[1] ? arg[1] : "";
    const bool install = same_name(first, kArgInstall);
    if (!install && !same_name(first, kArgRun)) {
        pc::console_print(kBannerText);
        pc::console_print(kLaunchHelpText);
        pc::console_print(kInstallHelpText);
        shell::leave(kExitStop);
    }

    // 4: the text screen kept, the graphics screen and its pointer.
    getscr();
    igraph(pc::kModeGraphics);
    mouse_beg();
    mouse_on();
    mouse_off();

    // 5-6: the fonts.
    tiny = static_cast<uint8_t*>(pc::farmalloc(kTinyFontBytes));
    if (!tiny) {
        missatge("Atention !", "Not enough memory", kOk, nullptr);
        adeuvl(kByeNoMemory);
    }
    loadfont(kTinyFontFile, tiny);
    loadfont(kBoldFontFile, bold);

    // 7: the run's log; the run history learns how a full-screen launch ended, from the
    // board and the screen just saved.
    elog(kLogFirstLine);
    history_restart();

    // 8-9: the object array and the desktop folder. A desktop record that is not complete is
    // given back at once, so that shutdown finds no list to save.
    obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
    auto* const d = static_cast<FOLDER*>(pc::farmalloc(sizeof(FOLDER)));
    if (!obj || !d) {
        pc::farfree(d);
        desk = nullptr;
        adeuvl(kByeNoMemory);
    }
    nobj = 0;
    std::memset(d, 0, sizeof *d);
    d->x1 = kDeskX1;
    d->y1 = kDeskY1;
    d->x2 = kDeskX2;
    d->y2 = kDeskY2;
    field_set(d->file, kDeskFile);
    field_set(d->txt, kDeskTitle);
    d->bef = d->next = nullptr;
    desk = grp = d;

    // 10: the routine table and "HERENCIA.PTR", before any module can be started.
    forchildren();

    // 11: the installation, which never comes back, or the configuration.
    if (install) firsttime();
    getconfig();

    // 12-15: the windows of the last run, the desktop, the event loop.
    load_env();
    active = grp;
    drwdesktop(desk);
    helpmsg(kHelpIdle);
    mouse_on();
    mouse_movie();
    autolaunch(); // the object vpc --launch names, if any
    waitaction();
}
