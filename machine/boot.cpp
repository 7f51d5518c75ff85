// Booting the virtual PC.
#include "machine/boot.h"

#include "machine/built_files.h"
#include "machine/demo_drive.h"
#include "machine/launcher.h"
#include "machine/system_paths.h"
#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "pc/mouse.h"
#include "pc/video.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace machine {

namespace {

constexpr int kDriveC = 2;
constexpr int kDriveD = 3;
constexpr uint32_t kBytesPerKib = 1024;
constexpr size_t kMemoryLineBytes = 64; // the memory count line, with room to spare
// The most of a --launch path handed on: longer than any object's path, so a longer one is
// still refused by the shell as too long rather than cut into another one.
constexpr size_t kLaunchMaxBytes = 127;

// A restart leaves the hardware as a reset does: no keys waiting, no memory held by the
// processes that were ended, the mouse driver reloaded. The reset flag word stays: the BIOS
// reads it to tell a warm start from a cold one. No process of the session is left running,
// so the board is the machine's alone while it does this.
void reset_hardware(BootKind kind) {
    pc::Board& b = pc::board();
    b.restart = 0;
    b.host_ask.state = pc::kHostAskNone; // its asker was ended with the session
    if (kind == BootKind::Cold) b.reset_flag = 0;
    std::memset(&b.kbd, 0, sizeof b.kbd);
    std::memset(&b.con_in, 0, sizeof b.con_in);
    b.arena.used = 0;
    std::memset(b.arena.procs, 0, sizeof b.arena.procs);
    b.mouse.buttons = 0;
    std::memset(b.mouse.presses, 0, sizeof b.mouse.presses);
    b.mouse.custom_shape = 0;
    std::memset(b.env.bytes, 0, sizeof b.env.bytes);
    for (int d = 0; d < pc::kDriveCount; ++d) pc::drive_unmap(d);
}

// The demo PC's D:, a folder of the build with a few programs the application search knows,
// for a command line that maps no D: of its own.
void map_default_d(const Options& opt) {
    for (const DriveOption& d : opt.drives)
        if (d.drive == kDriveD) return;
    struct stat st {};
    const std::string d_dir = demo_d_drive_dir();
    const char* dir = d_dir.c_str();
    if (!*dir || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return; // not built: no D:
    if (!pc::drive_map(kDriveD, dir, pc::DriveType::Fixed))
        std::fprintf(stderr, "vpc: cannot map D: to %s\n", dir);
}

bool map_drives(const Options& opt) {
    map_default_d(opt);
    bool c_ok = false;
    for (const DriveOption& d : opt.drives) {
        if (!pc::drive_map(d.drive, d.host_dir.c_str(), d.type)) {
            std::fprintf(stderr, "vpc: cannot map %c: to %s\n", 'A' + d.drive, d.host_dir.c_str());
            continue;
        }
        c_ok = c_ok || d.drive == kDriveC;
    }
    if (!c_ok) std::fprintf(stderr, "vpc: there is no C: drive\n");
    return c_ok;
}

// The host directory of C:, as the options give it.
std::string c_dir(const Options& opt) {
    for (const DriveOption& d : opt.drives)
        if (d.drive == kDriveC) return d.host_dir;
    return "";
}

void set_environment() {
    pc::dos_setenv("COMSPEC", kBootComspec);
    pc::dos_setenv("PATH", kBootPath);
    pc::dos_setenv("PROMPT", kBootPrompt);
    pc::dos_setdrive(kDriveC);
}

// The object --launch names, for the shell's first start (a restart does not ask again).
void set_launch(const std::string& path) {
    std::string dos = utf8_to_cp437(path);
    if (dos.size() > kLaunchMaxBytes) dos.resize(kLaunchMaxBytes);
    if (pc::dos_setenv(pc::kLaunchEnvName, dos.c_str()) != 0)
        std::fprintf(stderr, "vpc: no room for the --launch path in the environment\n");
}

} // namespace

bool power_on(const Options& opt, Monitor& mon, Terminal& t) {
    if (!boot_board(opt)) return false;
    // The session's programs may ask for the host desktop (WIN.COM) before the window is up:
    // a machine with a window says so from its power-on.
    if (!opt.headless) pc::board().monitor_window = 1;
    // The interpreter and what it starts run in processes of their own: they come up while
    // this thread sets the window up (which stays on it, as SDL wants, to serve its events).
    if (!boot(opt, BootKind::PowerOn, t) || !mon.ops->open(mon)) {
        term_close(t);
        pc::board_close();
        return false;
    }
    return true;
}

std::string memory_count_line(uint32_t budget_bytes) {
    char line[kMemoryLineBytes];
    std::snprintf(line, sizeof line, "Memory test: %u bytes OK\r\n", budget_bytes);
    return line;
}

bool boot_board(const Options& opt) {
    pc::BoardOptions bo;
    bo.mouse_driver = true;
    bo.virtual_clock = opt.headless;
    bo.mem_budget_bytes = opt.mem_kib * kBytesPerKib;
    if (!pc::board_create(bo)) {
        std::fprintf(stderr, "vpc: cannot create the board: %s\n", std::strerror(errno));
        return false;
    }
    pc::board().machine = 1; // restarts asked through the board are served
    return true;
}

bool boot(const Options& opt, BootKind kind, Terminal& t) {
    if (kind != BootKind::PowerOn) reset_hardware(kind);
    if (!map_drives(opt)) return false;
    std::string c = c_dir(opt);
    if (kind == BootKind::PowerOn && opt.fresh)
        demo_drive_layout(c, DesktopFiles::WriteOver);
    else if (!drive_has_command(c))
        demo_drive_layout(c, DesktopFiles::KeepTheUsers);
    if (!system_files_refresh(c) && !drive_has_command(c)) return false;
    set_environment();
    if (kind == BootKind::PowerOn && !opt.launch.empty()) set_launch(opt.launch);
    pc::video_set_mode(pc::kModeText);
    pc::mouse_reset();

    std::string command = host_entry(c, "COMMAND.COM");
    char arg0[] = "C:\\COMMAND.COM";
    char arg1[] = "/P";
    char* argv[] = {arg0, arg1, nullptr};
    if (!term_open(t, command.c_str(), argv)) {
        std::fprintf(stderr, "vpc: cannot start %s: %s\n", command.c_str(), std::strerror(errno));
        return false;
    }
    if (kind != BootKind::Warm) {
        std::string line = memory_count_line(pc::board().arena.budget);
        term_feed(t, line.data(), line.size());
    }
    return true;
}

} // namespace machine
