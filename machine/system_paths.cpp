// Where vpc finds the files it puts on the PC's drives. An installed vpc lives in PREFIX/bin;
// its programs are in PREFIX/libexec/volpane and its data in PREFIX/share/volpane, so the
// installation can move as a whole. The build's own paths are the fallback, for ./run and the
// tests.
#include "machine/system_paths.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

constexpr const char* kProgramsDir = "/libexec/volpane"; // below the prefix
constexpr const char* kShareDir = "/share/volpane";      // below the prefix
constexpr const char* kMarkFile = "/data/VL9.ICN";       // below kShareDir: a complete install

bool is_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder above the one holding the running executable, when it holds an installation.
std::string find_prefix() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string path(exe, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    std::string bin = path.substr(0, slash);
    slash = bin.rfind('/');
    if (slash == std::string::npos || bin.substr(slash + 1) != "bin") return "";
    std::string prefix = bin.substr(0, slash);
    return is_file(prefix + kShareDir + kMarkFile) ? prefix : "";
}

} // namespace

const std::string& install_prefix() {
    static const std::string prefix = find_prefix();
    return prefix;
}

std::string system_program_path(const built::BuiltFile& f) {
    if (!*f.host_path) return "";
    if (install_prefix().empty()) return f.host_path;
    return install_prefix() + kProgramsDir + "/" + f.installed_name;
}

std::string command_path() {
    if (install_prefix().empty()) return built::kCommandPath;
    return install_prefix() + kProgramsDir + "/" + built::kCommandName;
}

std::string data_dir() {
    if (install_prefix().empty()) return built::kDataDir;
    return install_prefix() + kShareDir + "/data";
}

std::string demo_source_dir() {
    if (install_prefix().empty()) return built::kDemoSourceDir;
    return install_prefix() + kShareDir + "/demo";
}

std::string demo_d_drive_dir() {
    if (install_prefix().empty()) return built::kDemoDDriveDir;
    return install_prefix() + kProgramsDir + "/ddrive";
}

} // namespace machine
