// Two faults of the script reader that fuzzing found, kept here until the reader is mended
// (then drop  and set kParserFaultsMended in fuzz/fuzz_script.cpp):
// - a line holding only a vertical tab or a form feed ends vpc with SIGSEGV (bytes 0b 0a are
//   enough): the line is blank once its blanks are taken off, yet it is split into no words;
// - a zero byte in a snapshot's name cuts the picture's path: `snap abc<NUL>def` writes "abc"
//   with no extension, and first deletes a file of that name in the snapshot folder.
#include "machine/script.h"

#include "tests/support/board_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using machine::CommandKind;
using machine::Script;

TEST(ScriptFaults, ALineOfOnlyAVerticalTabOrAFormFeedIsBlank) {
    struct Case {
        std::string source;
        size_t commands;
    } cases[] = {
        {"\v\n", 0},
        {"\f\n", 0},
        {"\v", 0},
        {" \f \v\t\r\n", 0},
        {"wait 10\n\v\nquit\n", 2},
        {"\fwait 10\f\n", 1},
    };
    for (const Case& c : cases) {
        Script script;
        int line = -1;
        std::string reason;
        EXPECT_TRUE(machine::script_parse(c.source, script, line, reason)) << reason;
        EXPECT_EQ(script.commands.size(), c.commands);
    }
}

class ScriptSnapFault : public testsupport::BoardTest {
  protected:
    void SetUp() override {
        testsupport::BoardTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "script-fault-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "abc") << "keep";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        testsupport::BoardTest::TearDown();
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(ScriptSnapFault, AZeroByteInASnapshotNameNeitherCutsItsPathNorDeletesAFile) {
    const std::string source("snap abc\0def\nwait 10\n", 21);
    Script script;
    int line = -1;
    std::string reason;
    if (!machine::script_parse(source, script, line, reason)) {
        // Refusing the name is sound: the line is named and nothing is touched.
        EXPECT_EQ(line, 1);
        EXPECT_EQ(read(dir_ / "abc"), "keep");
        return;
    }
    // Taken: the name is the whole name, and queuing its batch deletes no other file.
    ASSERT_EQ(script.commands.size(), 2u);
    ASSERT_EQ(script.commands[0].kind, CommandKind::Snap);
    EXPECT_EQ(script.commands[0].text.find('\0'), std::string::npos);
    machine::ScriptRun run;
    ASSERT_TRUE(machine::script_start(run, script, dir_.string(), reason)) << reason;
    machine::script_step(run, machine::ConsoleView{});
    EXPECT_EQ(read(dir_ / "abc"), "keep");
}

} // namespace
