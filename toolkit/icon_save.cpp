// saveicn: an icon saved into an ".ICN" library through a scratch file renamed over it, so
// that the library is never seen cut.
#include "toolkit/icon_save.h"

#include "pc/dosfile.h"
#include "pc/dospath.h"
#include "pc/fileword.h"
#include "toolkit/icon.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr int16_t kMaxIcons = 32767;   // the count is a signed 16-bit word
constexpr uint32_t kCopyBytes = 16384; // one step of the copy of the old records

using pc::put_word;
using pc::word_at;

// The record of icon name with image dat, its name zero-padded and cut to kIcnNameBytes.
void make_record(uint8_t* rec, const char* name, const uint8_t* dat) {
    std::memset(rec, 0, kIcnNameBytes);
    std::memcpy(rec, name, strnlen(name, kIcnNameBytes));
    std::memcpy(rec + kIcnNameBytes, dat, kIconBytes);
}

// Copies bytes from handle in to handle out: true when every one was read and written.
bool copy_bytes(int in, int out, uint32_t bytes) {
    uint8_t buf[kCopyBytes];
    while (bytes > 0) {
        const uint32_t step = bytes < kCopyBytes ? bytes : kCopyBytes;
        if (pc::dos_read_full(in, buf, step) != step) return false;
        if (!pc::dos_write_full(out, buf, step)) return false;
        bytes -= step;
    }
    return true;
}

// The scratch file's path: kIcnScratchName in file's directory (false when it does not fit).
bool scratch_path(const char* file, char* out, size_t size) {
    size_t dir = 0;
    for (size_t i = 0; file[i]; ++i)
        if (file[i] == '\\' || file[i] == '/' || file[i] == ':') dir = i + 1;
    if (dir + std::strlen(kIcnScratchName) + 1 > size) return false;
    std::memcpy(out, file, dir);
    std::strcpy(out + dir, kIcnScratchName);
    return true;
}

// The old library's layout, read from its header and its size: false when it cannot be trusted.
struct Library {
    int16_t count = 0;
    uint32_t tail = 0; // bytes after the last record
};

bool read_layout(int in, Library& lib) {
    uint8_t head[kIcnHeaderBytes];
    if (pc::dos_read_full(in, head, sizeof head) != sizeof head) return false;
    if (word_at(head) != kIcnVersion) return false;
    lib.count = word_at(head + 2);
    if (lib.count < 0) return false;
    const int32_t size = pc::dos_seek(in, 0, pc::SeekFrom::End);
    const int64_t records = kIcnHeaderBytes + int64_t{kIcnRecordBytes} * lib.count;
    if (size < 0 || size < records) return false;
    lib.tail = static_cast<uint32_t>(size - records);
    return pc::dos_seek(in, kIcnHeaderBytes, pc::SeekFrom::Start) == kIcnHeaderBytes;
}

// Writes the new library into out: the old records of in with record rec at place num.
bool write_library(int in, int out, const Library& lib, int16_t num, const uint8_t* rec) {
    const bool append = num == lib.count + 1;
    uint8_t head[kIcnHeaderBytes];
    put_word(head, kIcnVersion);
    put_word(head + 2, static_cast<int16_t>(append ? lib.count + 1 : lib.count));
    if (!pc::dos_write_full(out, head, sizeof head)) return false;
    const uint32_t before = static_cast<uint32_t>(num - 1) * kIcnRecordBytes;
    if (!copy_bytes(in, out, before)) return false;
    if (!pc::dos_write_full(out, rec, kIcnRecordBytes)) return false;
    uint32_t after = lib.tail;
    if (!append) {
        if (pc::dos_seek(in, kIcnRecordBytes, pc::SeekFrom::Current) < 0) return false;
        after += static_cast<uint32_t>(lib.count - num) * kIcnRecordBytes;
    }
    return copy_bytes(in, out, after);
}

} // namespace

int16_t saveicn(const char* file, int16_t num, const char* name, const uint8_t* dat) {
    if (!file || !name || !dat || !*file) return -1;
    uint8_t rec[kIcnRecordBytes];
    make_record(rec, name, dat);
    char scratch[pc::kDosPathBytes];
    if (!scratch_path(file, scratch, sizeof scratch)) return -1;

    const int in = pc::dos_open(file, pc::OpenMode::Read, pc::FileMode::Binary);
    if (in < 0) {
        // Only a file that is not there becomes a new library; one that cannot be read stays.
        char host[pc::kHostPathBytes];
        if (pc::dos_host_path(file, host, sizeof host) == 0) return -1;
        if (num != kIcnNewFile && num != 1) return -1;
        uint8_t whole[kIcnHeaderBytes + kIcnRecordBytes];
        put_word(whole, kIcnVersion);
        put_word(whole + 2, 1);
        std::memcpy(whole + kIcnHeaderBytes, rec, sizeof rec);
        return pc::dos_save(file, whole, sizeof whole, scratch) == 0 ? 0 : -1;
    }
    Library lib;
    const bool fits = read_layout(in, lib) && num >= 1 && num <= lib.count + 1 &&
                      !(num == lib.count + 1 && lib.count == kMaxIcons);
    if (!fits) {
        pc::dos_close(in);
        return -1;
    }
    char used[pc::kDosPathBytes];
    const int out = pc::dos_create_scratch(scratch, file, used, sizeof used);
    if (out < 0) {
        pc::dos_close(in);
        return -1;
    }
    const bool written = write_library(in, out, lib, num, rec);
    pc::dos_close(in);
    const bool closed = pc::dos_close(out) == 0;
    if (!written || !closed || pc::dos_replace(used, file) != 0) {
        pc::dos_delete(used);
        return -1;
    }
    return 0;
}
