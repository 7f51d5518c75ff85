// Files read and written whole by the shell's tests: a host file's bytes (as bytes or text,
// empty when it cannot be read, or "<none>" then), a host file written from bytes, a file's
// bytes as DOS reads them, and a host that refuses to grow files past a size, as a full disk
// does.
#pragma once

#include "pc/dosfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace shelltest {

using Bytes = std::vector<uint8_t>;

// Reads the host file p whole into out: false (out empty) when it cannot be opened.
inline bool read_whole(const std::filesystem::path& p, std::string& out) {
    out.clear();
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return true;
}

// A host file's bytes as text; "<none>" when it cannot be read.
inline std::string host_file(const std::filesystem::path& p) {
    std::string s;
    return read_whole(p, s) ? s : "<none>";
}

// A host file's bytes as text; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& p) {
    std::string s;
    read_whole(p, s);
    return s;
}

// A host file's bytes; none when it cannot be read.
inline Bytes read_file(const std::filesystem::path& p) {
    const std::string s = read_text(p);
    return Bytes(s.begin(), s.end());
}

// Writes the host file p from the n bytes at data, replacing one there.
inline void write_host_file(const std::filesystem::path& p, const void* data, size_t n) {
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr) << p;
    const size_t put = n > 0 ? std::fwrite(data, 1, n, f) : 0; // an empty vector's data is null
    std::fclose(f);
    ASSERT_EQ(put, n) << p;
}

// write_host_file from text.
inline void write_host_file(const std::filesystem::path& p, const std::string& bytes) {
    write_host_file(p, bytes.data(), bytes.size());
}

// write_host_file from bytes.
inline void write_host_file(const std::filesystem::path& p, const Bytes& bytes) {
    write_host_file(p, bytes.data(), bytes.size());
}

// A file's bytes as DOS reads them (names without regard to case); "<none>" when it is not
// there.
inline std::string dos_file(const char* name) {
    const int h = pc::dos_open(name, pc::OpenMode::Read, pc::FileMode::Binary);
    if (h < 0) return "<none>";
    std::string s;
    char buf[4096];
    for (int32_t n; (n = pc::dos_read(h, buf, sizeof buf)) > 0;) s.append(buf, n);
    pc::dos_close(h);
    return s;
}

// Runs act while the host refuses to grow any file past limit_bytes (its signal ignored, so
// that the write comes up short), then puts the limit and the signal back.
inline void with_file_size_limit(rlim_t limit_bytes, const std::function<void()>& act) {
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = limit_bytes;
    auto* const handler = std::signal(SIGXFSZ, SIG_IGN);
    const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (limited) {
        act();
        setrlimit(RLIMIT_FSIZE, &was);
    }
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(limited) << "the file size limit set";
}

} // namespace shelltest
