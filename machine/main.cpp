// vpc, the virtual PC: reads the command line and runs the machine from power on to power off.
#include "machine/options.h"
#include "machine/session.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    machine::Options opt;
    std::string error;
    if (!machine::options_parse(argc, argv, opt, error)) {
        std::fprintf(stderr, "vpc: %s\n%s", error.c_str(), machine::options_usage());
        return machine::kExitUsage;
    }
    if (opt.help || opt.version) {
        if (opt.help)
            std::fputs(machine::options_usage(), stdout);
        else
            std::printf("%s\n", machine::options_version().c_str());
        return std::fflush(stdout) == 0 ? 0 : machine::kExitFailed;
    }
    if (!machine::options_finish(opt, error)) {
        std::fprintf(stderr, "vpc: %s\n", error.c_str());
        return machine::kExitFailed;
    }
    return machine::session_run(opt);
}
