// Shutdown. adeuvl saves the open windows, asks where the code calls for it, goes back to text
// mode, releases the memory, keeps the run's log as "elog.txt" and ends the process (or
// restarts the machine).
#include "shell/shutdown.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "shell/config.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/globals.h"
#include "shell/internal.h"
#include "shell/message.h"
#include "shell/taula.h"
#include "toolkit/font.h"

namespace {

// The log's names at shutdown: the run's log is kept as elog.txt.
constexpr const char* kOldLogFile = "elog.txt";
constexpr const char* kLogRenameFrom = "error.log"; // the log, named as the rename names it
constexpr const char* kLogQuitLine = ">Quit";

// The reset flag's values (BIOS data area 0040:0072).
constexpr uint16_t kResetWarm = 0x1234;
constexpr uint16_t kResetCold = 0x0000;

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
    taula_free();
    while (grp && grp != desk) {
        FOLDER* const below = grp->bef;
        pc::farfree(grp);
        grp = below;
    }
    pc::farfree(desk);
    desk = grp = active = nullptr;
}

} // namespace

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

    shell::text_screen();
    release_memory();
    shell::text_screen();

    elog(kLogQuitLine);
    pc::dos_delete(kOldLogFile);
    pc::dos_rename(kLogRenameFrom, kOldLogFile);
    shell::leave(bye == kByeLaunch ? kExitLaunch : kExitStop);
}
