// Fuzz target: DOS paths. A path is put in canonical form into a buffer of exactly the size the
// input asks for, must stay canonical when resolved again, and its host path must lie inside
// the drive's directory; then the file and directory calls the input picks are made on it
// (create, make and change directory, open, rename onto a second path, replace and the
// durable save with the second path as scratch name, delete, remove), none of which may touch
// anything outside the drive.
//
// Input: the canonical buffer's size (1 to 160), a byte of call bits, then the path, a zero
// byte and the second path.
#include "fuzz/fuzz_drive.h"

#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/drives.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fuzzdrive::check;

constexpr size_t kMaxOutBytes = 160;
constexpr char kTrailer = '#';

enum Calls : uint8_t {
    kCallCreate = 1,
    kCallMkdir = 2,
    kCallChdir = 4,
    kCallOpen = 8,
    kCallRename = 16,
    kCallDelete = 32,
    kCallRmdir = 64,
    kCallReplace = 128,
};

// A host path lies in the drive's directory, with no "." or ".." left in it.
void inside(const fuzzdrive::Drive& d, const std::string& host, const std::string& path) {
    const std::string root = d.c.string();
    check(host.compare(0, root.size(), root) == 0 &&
              (host.size() == root.size() || host[root.size()] == '/'),
          "a host path outside the drive", path + " -> " + host);
    const std::string rest = host.substr(root.size()) + "/";
    check(rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos,
          "a host path with dot names", host);
}

// The canonical form: "X:\", upper case, backslashes, no "." or ".." names, no doubled
// separator, within the size; resolving it again gives it back.
void canonical(const std::string& path, size_t size) {
    auto out = std::make_unique<char[]>(size + 1);
    std::memset(out.get(), kTrailer, size + 1);
    if (pc::dos_truename(path.c_str(), out.get(), size) != 0) {
        check(out[size] == kTrailer, "truename wrote past its buffer");
        return;
    }
    check(out[size] == kTrailer, "truename wrote past its buffer");
    const std::string c(out.get(), strnlen(out.get(), size));
    check(c.size() < size, "truename's answer not ended within its buffer", path);
    check(c.size() >= 3 && c[0] >= 'A' && c[0] <= 'Z' && c[1] == ':' && c[2] == '\\',
          "truename's answer has no drive and root", c);
    check(c.find('/') == std::string::npos && c.find("\\\\") == std::string::npos,
          "truename's answer has a doubled or forward separator", c);
    for (char ch : c) check(!std::islower(static_cast<unsigned char>(ch)), "lower case kept", c);
    const std::string names = c.substr(2) + "\\";
    check(names.find("\\.\\") == std::string::npos && names.find("\\..\\") == std::string::npos,
          "dot names kept", c);
    char again[pc::kDosPathBytes];
    check(pc::dos_truename(c.c_str(), again, sizeof again) == 0, "a canonical path refused", c);
    check(c == again, "a canonical path changed when resolved again", c + " -> " + again);
}

void host_of(const fuzzdrive::Drive& d, const std::string& path, pc::HostLookup how) {
    char host[pc::kHostPathBytes];
    if (pc::dos_host_path(path.c_str(), host, sizeof host, how) == 0) inside(d, host, path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    // A few names on the drive for the paths to meet.
    fuzzdrive::spill(d.c / "FILE.TXT", "x");
    std::filesystem::create_directories(d.c / "DIR" / "SUB");
    fuzzdrive::spill(d.c / "DIR" / "long name.text", "y");
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    const size_t out_size = data[0] % kMaxOutBytes + 1;
    const uint8_t calls = data[1];
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t zero = body.find('\0');
    const std::string path = body.substr(0, zero);
    std::string second = zero == std::string::npos ? "" : body.substr(zero + 1);
    second = second.substr(0, second.find('\0'));

    canonical(path, out_size);
    canonical(path, pc::kDosPathBytes);
    host_of(d, path, pc::HostLookup::Existing);
    host_of(d, path, pc::HostLookup::ForCreate);

    if (calls & kCallMkdir) pc::dos_mkdir(path.c_str());
    if (calls & kCallCreate) {
        const int h = pc::dos_create(path.c_str());
        if (h >= 0) pc::dos_close(h);
    }
    if (calls & kCallChdir) {
        pc::dos_chdir(path.c_str());
        char cwd[pc::kDosPathBytes];
        check(pc::dos_getcwd(cwd, sizeof cwd) == 0, "getcwd");
        host_of(d, ".", pc::HostLookup::Existing);
        host_of(d, "..\\..\\..", pc::HostLookup::Existing);
    }
    if (calls & kCallOpen) {
        const int h = pc::dos_open(path.c_str(), pc::OpenMode::ReadWrite);
        if (h >= 0) pc::dos_close(h);
    }
    if (calls & kCallRename) pc::dos_rename(path.c_str(), second.c_str());
    if (calls & kCallReplace) {
        pc::dos_replace(second.c_str(), path.c_str());
        pc::dos_save(path.c_str(), "fuzz", 4, second.empty() ? nullptr : second.c_str());
    }
    if (calls & kCallDelete) pc::dos_delete(path.c_str());
    if (calls & kCallRmdir) pc::dos_rmdir(path.c_str());
    host_of(d, second, pc::HostLookup::ForCreate);

    pc::dos_chdir("C:\\");
    fuzzdrive::watch_end(d, w);
    return 0;
}
