// Durable saves: dos_replace flushes the new file before the rename and the directory after
// it (seen through a probe on fsync and rename), dos_save writes a whole file through a
// scratch file, a scratch name in the way is replaced by another, a save that cannot be made
// says so and leaves the old file, and dos_create_new never empties a file.
#include "tests/pc/dos_fixture.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the probe saw while it was on: "fsync PATH" and "rename FROM TO", host paths.
std::mutex g_probe_lock;
bool g_probe_on = false;
std::vector<std::string> g_probe;

std::string fd_path(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n < 0 ? "?" : std::string(path, static_cast<size_t>(n));
}

void note(const std::string& what) {
    std::lock_guard<std::mutex> hold(g_probe_lock);
    if (g_probe_on) g_probe.push_back(what);
}

} // namespace

// The probe: this program's fsync and rename note what they are asked, then do it.
extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    note("fsync " + fd_path(fd));
    return real(fd);
}
extern "C" int rename(const char* from, const char* to) noexcept {
    using Fn = int (*)(const char*, const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    note(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace {

namespace fs = std::filesystem;

class DosSave : public dostest::DosTest {
  protected:
    void probe(bool on) {
        std::lock_guard<std::mutex> hold(g_probe_lock);
        g_probe_on = on;
        if (on) g_probe.clear();
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> hold(g_probe_lock);
        return g_probe;
    }
    // The names of a host directory of C:.
    std::vector<std::string> names(const std::string& rel = "") const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(host(rel))) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DosSave, ReplaceFlushesTheFileBeforeTheRenameAndTheDirectoryAfter) {
    put("DIR/NEW.TMP", "new");
    put("DIR/OLD.DAT", "old");
    probe(true);
    ASSERT_EQ(pc::dos_replace("C:\\DIR\\NEW.TMP", "C:\\DIR\\OLD.DAT"), 0);
    probe(false);
    const std::string dir = fs::canonical(host("DIR")).string();
    const std::vector<std::string> want = {
        "fsync " + dir + "/NEW.TMP",
        "rename " + host("DIR/NEW.TMP").string() + " " + host("DIR/OLD.DAT").string(),
        "fsync " + dir,
    };
    EXPECT_EQ(seen(), want);
    EXPECT_EQ(get("DIR/OLD.DAT"), "new");
    EXPECT_FALSE(exists("DIR/NEW.TMP"));
}

TEST_F(DosSave, SaveWritesTheWholeFileThroughAScratchFileAndFlushesIt) {
    struct Case {
        const char* path;
        std::string old_bytes; // "<none>": no file before
        std::string bytes;
        pc::FileMode fm;
        std::string on_disk;
    } cases[] = {
        {"C:\\MAIN.GRP", "old folder", std::string("\xFE\0\1\2", 4), pc::FileMode::Binary,
         std::string("\xFE\0\1\2", 4)},
        {"ENVIRON.", "<none>", "GF1.GRP=A\nGF2.GRP=B\n", pc::FileMode::Text,
         "GF1.GRP=A\r\nGF2.GRP=B\r\n"},
        {"C:\\SETUP.CFG", "x", "", pc::FileMode::Binary, ""},
        {"sub\\param.out", "old", std::string(70000, 'p'), pc::FileMode::Binary,
         std::string(70000, 'p')},
    };
    mkdir("SUB");
    for (const Case& c : cases) {
        const std::string rel = c.path == std::string("sub\\param.out") ? "SUB/PARAM.OUT"
                                : c.path == std::string("ENVIRON.")     ? "ENVIRON"
                                                                        : std::string(c.path + 3);
        if (c.old_bytes != "<none>") put(rel, c.old_bytes);
        probe(true);
        ASSERT_EQ(pc::dos_save(c.path, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()),
                               nullptr, c.fm),
                  0)
            << c.path;
        probe(false);
        EXPECT_EQ(get(rel), c.on_disk) << c.path;
        const std::vector<std::string> s = seen();
        ASSERT_EQ(s.size(), 3u) << c.path;
        EXPECT_EQ(s[0].rfind("fsync ", 0), 0u) << c.path;
        EXPECT_EQ(s[1].rfind("rename ", 0), 0u) << c.path;
        EXPECT_EQ(s[2].rfind("fsync ", 0), 0u) << c.path;
    }
    // Nothing but the files themselves is left.
    EXPECT_EQ(names(), (std::vector<std::string>{"ENVIRON", "MAIN.GRP", "SETUP.CFG", "SUB"}));
    EXPECT_EQ(names("SUB"), (std::vector<std::string>{"PARAM.OUT"}));
}

TEST_F(DosSave, AScratchNameInTheWayIsReplacedByAnother) {
    // What is in the way: under VL9GRP.TMP, and under the first other name.
    enum Block { kNone, kDir, kReadOnly };
    struct Case {
        const char* what;
        Block scratch, first_other;
    } cases[] = {
        {"a directory", kDir, kNone},
        {"a read-only file", kReadOnly, kNone},
        {"a directory, and the first other name a read-only file", kDir, kReadOnly},
        {"both directories", kDir, kDir},
    };
    auto block = [this](Block b, const char* name) {
        if (b == kDir) mkdir(name);
        if (b == kReadOnly) {
            put(name, "stale");
            read_only(name);
        }
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        block(c.scratch, "VL9GRP.TMP");
        block(c.first_other, "VL9GR001.TMP");
        const std::vector<std::string> before = names();
        put("GF1.GRP", "old");
        ASSERT_EQ(pc::dos_save("GF1.GRP", "new", 3, "VL9GRP.TMP"), 0) << c.what;
        EXPECT_EQ(get("GF1.GRP"), "new") << c.what;
        std::vector<std::string> after = names();
        after.erase(std::find(after.begin(), after.end(), "GF1.GRP"));
        EXPECT_EQ(after, before) << c.what; // what was in the way is as it was, nothing left
    }
}

TEST_F(DosSave, AScratchNameThatIsTheFileItselfIsNeverUsed) {
    put("DATA.TMP", "old");
    ASSERT_EQ(pc::dos_save("DATA.TMP", "new", 3), 0); // the derived scratch name is DATA.TMP
    EXPECT_EQ(get("DATA.TMP"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"DATA.TMP"}));
}

TEST_F(DosSave, ASaveThatCannotBeMadeFailsAndLeavesTheOldFile) {
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"D:\\FILE.DAT", pc::kErrAccessDenied},        // a CD-ROM
        {"C:\\NODIR\\FILE.DAT", pc::kErrPathNotFound}, // no such directory
        {"B:\\FILE.DAT", pc::kErrNotReady},            // no disk in the drive
        {"C:\\RO.DAT", pc::kErrAccessDenied},          // the file is read-only
        {"C:\\ADIR", pc::kErrAccessDenied},            // a directory of that name
    };
    put("FILE.DAT", "cd", "d");
    put("RO.DAT", "keep");
    read_only("RO.DAT");
    mkdir("ADIR");
    for (const Case& c : cases) {
        pc::dos_set_error(0);
        EXPECT_EQ(pc::dos_save(c.path, "new", 3), -1) << c.path;
        EXPECT_EQ(pc::dos_error(), c.error) << c.path;
    }
    EXPECT_EQ(get("FILE.DAT", "d"), "cd");
    EXPECT_EQ(get("RO.DAT"), "keep");
    EXPECT_EQ(names(), (std::vector<std::string>{"ADIR", "RO.DAT"}));
}

TEST_F(DosSave, CreateNewNeverEmptiesWhatIsThere) {
    put("OLD.TXT", "keep");
    mkdir("DIR.X");
    for (const char* p : {"OLD.TXT", "old.txt", "DIR.X"}) {
        EXPECT_EQ(pc::dos_create_new(p), -1) << p;
        EXPECT_EQ(pc::dos_error(), pc::kErrFileExists) << p;
    }
    EXPECT_EQ(get("OLD.TXT"), "keep");
    const int h = pc::dos_create_new("new.txt", pc::FileMode::Text);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(pc::dos_write_full(h, "a\n", 2));
    EXPECT_EQ(pc::dos_close(h), 0);
    EXPECT_EQ(get("NEW.TXT"), "a\r\n");
}

} // namespace
