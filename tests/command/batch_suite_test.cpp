// The suite of batch files in tests/command/batches: each NAME.BAT that has a NAME.out runs
// through the interpreter ("command /C NAME") on a fresh fixture drive holding every batch
// file of the suite and the fixture program as C:\PROG.EXE, with NAME.in (when there is one)
// as the keys typed, and must write exactly NAME.out (its lines ending in CR LF).
#include "tests/command/command_child.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected output with its line ends as the console writes them.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class CommandSuite : public commandtest::CommandChild {
  protected:
    // Empties the drive and puts the suite's batch files and the program on it.
    void fresh_drive() {
        for (const auto& e : fs::directory_iterator(host(""))) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(COMMAND_BATCHES_DIR))
            if (e.path().extension() == ".BAT")
                fs::copy_file(e.path(), host(e.path().filename().string()));
        fs::copy_file(COMMAND_FIXTURE_PROG, host("PROG.EXE"));
        fs::permissions(host("PROG.EXE"), fs::perms::owner_all);
    }
};

TEST_F(CommandSuite, EveryBatchFileWritesItsExpectedOutput) {
    std::vector<fs::path> outs;
    for (const auto& e : fs::directory_iterator(COMMAND_BATCHES_DIR))
        if (e.path().extension() == ".out") outs.push_back(e.path());
    std::sort(outs.begin(), outs.end());
    ASSERT_GE(outs.size(), 7u);
    for (const fs::path& expected : outs) {
        fs::path bat = expected, keys = expected;
        bat.replace_extension(".BAT");
        keys.replace_extension(".in");
        ASSERT_TRUE(fs::exists(bat)) << bat;
        fresh_drive();
        const std::string input = fs::exists(keys) ? read_file(keys) : std::string();
        const commandtest::Outcome r = c(bat.stem().string(), input);
        EXPECT_EQ(r.out, crlf(read_file(expected))) << bat.filename();
    }
}

} // namespace
