// The command line of vpc: drives, memory, the monitor and the script.
#pragma once

#include "pc/drives.h"

#include <cstdint>
#include <string>
#include <vector>

namespace machine {

constexpr uint32_t kMinMemKib = 64;  // less than this cannot hold a program
constexpr uint32_t kMaxMemKib = 640; // conventional memory ends at 640 KiB
constexpr int kExitUsage = 2;        // vpc's exit status for a bad command line
constexpr uint32_t kDefaultMemKib = 600;

// One --drive L=DIR[,TYPE].
struct DriveOption {
    int drive = 2; // 0 = A:
    std::string host_dir;
    pc::DriveType type = pc::DriveType::Fixed;
    bool given = true; // on the command line (the default C: is not)
};

// What the command line asked for.
struct Options {
    std::vector<DriveOption> drives; // C: is added by options_finish when not given
    bool fresh = false;              // lay out the demo drive on C: again
    uint32_t mem_kib = kDefaultMemKib;
    bool headless = false;
    std::string script;
    std::string snap_dir = "."; // where snapshots go
    bool full_screen = false;
    std::string launch;   // --launch: the object to open or launch, a DOS path in UTF-8
    bool help = false;    // --help: print the usage and stop
    bool version = false; // --version: print the version and stop
};

// Reads the arguments (argv[1] on); false with a reason in error for a bad one.
bool options_parse(int argc, const char* const* argv, Options& opt, std::string& error);
// The default C: drive, $XDG_DATA_HOME/volpane/c (XDG_DATA_HOME defaults to
// ~/.local/share); empty when neither XDG_DATA_HOME nor HOME is set.
std::string default_c_dir();
// Adds the default C: when none was given and creates its directory (and its parents) when
// missing; false with a reason when it cannot.
bool options_finish(Options& opt, std::string& error);
// The usage text (--help, and the page of the manual made from it).
const char* options_usage();
// The line --version prints: "vpc (Volpane) VERSION".
std::string options_version();

} // namespace machine
