// What the benchmarks that run the whole shell share: a C: drive in a temporary host folder
// with COMMAND.COM, the batch loop C:\DOS\VL9.BAT and the shell with its files in C:\VOLPANE
// (a desktop of the objects given, a configuration that asks nothing and does not pause), a
// private board with that drive as C:, and the processes whose program lies on that drive, to
// end them all.
#pragma once

#include "machine/demo_drive.h"
#include "pc/board.h"
#include "pc/dosenv.h"
#include "pc/drives.h"
#include "shell/internal.h"
#include "shell/records.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

namespace benchdrive {

namespace fs = std::filesystem;

// Writes a host file, making its folder.
inline void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Copies a program of the build onto the drive, executable.
inline void copy_exe(const char* from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all);
}

// Lays the drive out in a new folder /tmp/<prefix>-XXXXXX from the programs and data files of
// the build given, with the objects on the desktop: its host folder.
inline fs::path lay_out(const char* prefix, const char* command_exe, const char* volpane_exe,
                        const char* data_dir, const std::vector<OBJECTE>& desktop) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path dir = tmpl;
    copy_exe(command_exe, dir / "COMMAND.COM");
    put(dir / "DOS" / "VL9.BAT", machine::vl9_bat_text("C:\\VOLPANE", "C:\\DOS"));
    copy_exe(volpane_exe, dir / "VOLPANE" / "VOLPANE.EXE");
    for (const char* f : {"helvbld.fnt", "tiny.fnt", "VL9TMP.ICN"})
        fs::copy_file(fs::path(data_dir) / f, dir / "VOLPANE" / f);

    std::string grp(kFolderHeaderBytes, '\0');
    grp[0] = static_cast<char>(kFolderMagic);
    grp[1] = static_cast<char>(desktop.size());
    const int16_t rect[4] = {0, 0, 639, 459};
    std::memcpy(&grp[2], rect, sizeof rect);
    for (const OBJECTE& o : desktop) grp.append(reinterpret_cast<const char*>(&o), sizeof o);
    put(dir / "VOLPANE" / "MAIN.GRP", grp);

    CONFIG cfg{};
    const uint8_t col[kCfgColours] = {3, 8, 1, 15, 0, 7};
    std::memcpy(cfg.col, col, sizeof col);
    cfg.mspeed = 700;
    for (int16_t& c : cfg.chk) c = 1; // no questions, no pause
    shell::field_set(cfg.dos, "C:\\DOS");
    shell::field_set(cfg.win, "C:\\WIN");
    put(dir / "VOLPANE" / "SETUP.CFG",
        std::string(reinterpret_cast<const char*>(&cfg), sizeof cfg));
    return dir;
}

// A private board with a mouse driver on the virtual or the real clock, its C: the drive at
// dir, made current, with COMSPEC and PATH as the machine sets them.
inline void set_up_board(const fs::path& dir, bool virtual_clock) {
    constexpr int kDriveC = 2;
    pc::BoardOptions opt;
    opt.virtual_clock = virtual_clock;
    opt.mouse_driver = true;
    if (!pc::board_create(opt)) std::abort();
    pc::drive_map(kDriveC, dir.c_str(), pc::DriveType::Fixed);
    pc::dos_setdrive(kDriveC);
    pc::dos_setenv("COMSPEC", "C:\\COMMAND.COM");
    pc::dos_setenv("PATH", "C:\\DOS");
}

// The processes whose executable lies under prefix (the drive's programs).
inline std::vector<pid_t> processes_under(const std::string& prefix) {
    std::vector<pid_t> pids;
    DIR* d = opendir("/proc");
    if (!d) return pids;
    while (dirent* e = readdir(d)) {
        const std::string link = std::string("/proc/") + e->d_name + "/exe";
        char target[4096];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (std::strncmp(target, prefix.c_str(), prefix.size()) == 0)
            pids.push_back(std::atoi(e->d_name));
    }
    closedir(d);
    return pids;
}

} // namespace benchdrive
