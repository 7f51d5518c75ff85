// "setup.cfg" read into a CONFIG and written back whole through a scratch file.
#include "modules/setup/config_file.h"

#include "pc/dosfile.h"

#include <cstring>

namespace vl9setup {

namespace {

constexpr const char* kScratchFile = "SETUP.NEW";

} // namespace

void cfg_read(CONFIG* c) {
    std::memset(c, 0, sizeof *c);
    const int fd = pc::dos_open(kConfigFile, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return;
    pc::dos_read_full(fd, c, kConfigBytes);
    pc::dos_close(fd);
    // Each text field ends within itself, whatever the file held.
    c->dir[kCfgDirBytes - 1] = '\0';
    c->dos[kCfgDirBytes - 1] = '\0';
    c->win[kCfgDirBytes - 1] = '\0';
}

bool cfg_write(const CONFIG& c) {
    const int fd = pc::dos_create(kScratchFile, pc::FileMode::Binary);
    if (fd < 0) return false;
    const bool written = pc::dos_write_full(fd, &c, kConfigBytes);
    const bool closed = pc::dos_close(fd) == 0;
    if (written && closed && pc::dos_replace(kScratchFile, kConfigFile) == 0) return true;
    pc::dos_delete(kScratchFile);
    return false;
}

} // namespace vl9setup
