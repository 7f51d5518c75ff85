// Fuzz target: "SETUP.CFG" as the setup module reads it (cfg_read) and writes it back
// (cfg_write). The record holds exactly the file's first 106 bytes (a short file leaves the
// rest zero, a long one is cut), its three directories ended within their 30 bytes; without a
// file it is all zeros. Writing the record gives a file of exactly its 106 bytes, which reads
// back to the same record, and leaves no scratch file.
//
// Input: a flag byte (bit 0: no SETUP.CFG), then the file.
#include "fuzz/fuzz_drive.h"

#include "modules/setup/config_file.h"
#include "shell/records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzdrive::check;

constexpr uint8_t kNoFile = 1;
constexpr const char* kHostFile = "SETUP.CFG";

template <size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdrive::drive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzdrive::Drive& d = fuzzdrive::drive(false);
    fuzzdrive::clear_drive(d);
    const bool missing = data[0] & kNoFile;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!missing) fuzzdrive::spill(d.c / kHostFile, file);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    CONFIG c;
    std::memset(&c, 0xA5, sizeof c);
    vl9setup::cfg_read(&c);
    check(ended(c.dir) && ended(c.dos) && ended(c.win), "a directory not ended");
    // What the record must hold: the file's bytes, zeros after them, each text's last byte 0.
    std::string want = missing ? std::string() : file.substr(0, kConfigBytes);
    want.resize(kConfigBytes, '\0');
    if (!missing)
        for (size_t end :
             {offsetof(CONFIG, dos) - 1, offsetof(CONFIG, win) - 1, sizeof(CONFIG) - 1})
            want[end] = '\0';
    check(std::memcmp(&c, want.data(), kConfigBytes) == 0, "the record is not the file's bytes");

    check(vl9setup::cfg_write(c), "a record could not be written");
    const std::string written = fuzzdrive::slurp(d.c / kHostFile);
    check(written.size() == static_cast<size_t>(kConfigBytes), "the file is not 106 bytes",
          std::to_string(written.size()));
    check(std::memcmp(written.data(), &c, kConfigBytes) == 0, "the file is not the record");
    CONFIG again;
    vl9setup::cfg_read(&again);
    check(std::memcmp(&again, &c, sizeof c) == 0, "the record changed on a round trip");
    check(fuzzdrive::names_in(d.c) == std::set<std::string>{kHostFile}, "a scratch file was left");
    fuzzdrive::watch_end(d, w);
    return 0;
}
