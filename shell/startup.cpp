// Start-up and shutdown. vlmain checks, on the DOS console, that the shell runs in its own
// directory with a mouse driver and a known argument, then starts the graphics screen, the
// fonts, the error log, the object array and the desktop folder, reads the configuration and
// the windows of the last run, draws the desktop and enters the event loop. adeuvl is the one
// way out: it saves the open windows, asks where the code calls for it, goes back to text mode,
// releases the memory, keeps the run's log as "elog.txt" and ends the process (or restarts the
// machine).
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
#include "shell/internal.h"
#include "shell/message.h"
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
constexpr const char* kScreenFile = "SCREEN.BAK";
constexpr const char* kOldLogFile = "elog.txt";
constexpr const char* kLogRenameFrom = "error.log"; // the log, named as the rename names it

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
// The installation is not part of this build: said on the console, then the shell stops.
constexpr const char* kNoInstallText =
    "\nThe installation of Volpane is not available in this build.\n";

// The log lines of a run.
constexpr const char* kLogFirstLine = "**** VL9 ErrorLog ****";
constexpr const char* kLogQuitLine = ">Quit";

// The boxes of start-up and shutdown.

// The reset flag's values (BIOS data area 0040:0072).
constexpr uint16_t kResetWarm = 0x1234;
constexpr uint16_t kResetCold = 0x0000;

// Ends the process with code, the console output flushed first.
[[noreturn]] void leave(int code) {
    std::fflush(stdout);
    std::exit(code);
}

// Prints a start-up refusal on the console, waits for one key and stops.
[[noreturn]] void refuse_with_key(const char* text) {
    pc::console_print(text);
    pc::console_print(kPressKeyText);
    pc::getch();
    leave(kExitStop);
}

// Repaints the whole desktop after a declined box, when there is one to repaint.
void redraw_desktop() {
    if (desk) drwdesktop(desk);
}

// Releases the fonts, the object array and the folder nodes, from the top window down to the
// desktop and then the desktop itself.
void release_memory() {
    if (acfnt == tiny) acfnt = bold;
    pc::farfree(tiny);
    tiny = nullptr;
    pc::farfree(obj);
    obj = nullptr;
    nobj = 0;
    // The routine table (taula) would be released here too once modules are started.
    while (grp && grp != desk) {
        FOLDER* const below = grp->bef;
        pc::farfree(grp);
        grp = below;
    }
    pc::farfree(desk);
    desk = grp = active = nullptr;
}

// Text mode with the adapter's plain write state, for the console.
void text_screen() {
    txtbios();
    igraph(pc::kModeText);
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
        leave(kExitStop);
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

    // 7: the run's log.
    elog(kLogFirstLine);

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

    // 10: the routine table and "HERENCIA.PTR" for the modules (forchildren) come here once
    // modules are started.

    // 11: the installation (firsttime) is not part of this build: the shell says so and stops,
    // leaving ENVIRON. and the logs as they are.
    if (install) {
        text_screen();
        pc::console_print(kNoInstallText);
        leave(kExitStop);
    }
    getconfig();

    // 12-15: the windows of the last run, the desktop, the event loop.
    load_env();
    active = grp;
    drwdesktop(desk);
    helpmsg(kHelpIdle);
    mouse_on();
    mouse_movie();
    waitaction();
}

int16_t adeuvl(int16_t bye) {
    // The open windows are saved first, whatever the answer to the boxes below; before the
    // desktop record exists there is no list.
    if (desk) save_env();

    if (bye == kByeQuit) {
        if (missatge("Quit to DOS", "are you sure?", kYes, kNo) == 0) {
            redraw_desktop();
            return -1;
        }
    } else if (bye == kByeReset) {
        const bool warm = missatge("Select reset type", "", "Ctrl+Alt+Del", "Reset") == 1;
        if (missatge("Shutdown the system", "are you sure?", kYes, kNo) == 0) {
            redraw_desktop();
            return -1;
        }
        // The reset flag tells the BIOS whether to skip its memory test; machine_restart
        // stores it again itself and, on a board a machine serves, never comes back. Without
        // a machine nothing would restart the shell: the user is told and the shell goes on.
        pc::board().reset_flag = warm ? kResetWarm : kResetCold;
        pc::machine_restart(warm);
        missatge("The system can't be restarted", "No machine serves this session", kOk, nullptr);
        redraw_desktop();
        return -1;
    }

    text_screen();
    release_memory();
    text_screen();

    elog(kLogQuitLine);
    pc::dos_delete(kOldLogFile);
    pc::dos_rename(kLogRenameFrom, kOldLogFile);
    leave(bye == kByeLaunch ? kExitLaunch : kExitStop);
}

int16_t getscr() {
    const int fd = pc::dos_create(kScreenFile, pc::FileMode::Binary);
    if (fd < 0) return 0;
    pc::dos_write(fd, pc::video_text(), pc::kTextScreenBytes);
    pc::dos_close(fd);
    return 0;
}
