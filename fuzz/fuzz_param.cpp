// Fuzz target: parameter files. The input's file is read entry by entry into buffers of
// exactly the sizes the input asks for (so a byte written past one is caught), looked up by a
// key and compared with what the file holds (read here on its own), and read with rdto and
// srchto; then one entry made of the input's key and value is written and must read back as
// exactly the one entry the writer documents.
//
// Input: the key buffer's size, the value buffer's size (1 to 80 each), the lookup key up to a
// zero byte, then the file (the rest).
#include "fuzz/fuzz_drive.h"

#include "pc/dosfile.h"
#include "toolkit/param.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fuzzdrive::check;

constexpr size_t kMaxBufBytes = 80;
constexpr size_t kKeyMaxChars = kParKeyBytes - 1; // a longer key is cut and matches nothing

// The file as a text-mode handle reads it: CR dropped, Ctrl-Z ending it.
std::string as_read(const std::string& file) {
    std::string out;
    for (char c : file) {
        if (c == '\x1A') break;
        if (c != '\r') out += c;
    }
    return out;
}

// A text up to its first zero byte, as a routine that takes a C string sees it.
std::string c_text(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

bool same_key(const std::string& a, const std::string& b) {
    const std::string x = c_text(a), y = c_text(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(x[i]) != up(y[i])) return false;
    }
    return true;
}

// What asktpar must find for key in the file: true with the value, cut to size - 1.
bool lookup(const std::string& t, const std::string& key, size_t size, std::string* value) {
    size_t pos = 0;
    for (;;) {
        const size_t eq = t.find('=', pos);
        if (eq == std::string::npos) return false;
        const std::string k = t.substr(pos, eq - pos);
        pos = eq + 1;
        const size_t lf = t.find('\n', pos);
        if (k.size() <= kKeyMaxChars && same_key(k, key)) {
            *value = t.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
            if (value->size() > size - 1) value->resize(size - 1);
            return true;
        }
        if (lf == std::string::npos) return false;
        pos = lf + 1;
    }
}

// A buffer of exactly n bytes on the heap, filled with a mark.
std::unique_ptr<char[]> buffer(size_t n) {
    auto b = std::make_unique<char[]>(n);
    std::memset(b.get(), '#', n);
    return b;
}

// What the writer keeps of a key (cut at "=", CR, LF, Ctrl-Z) or a value (CR, LF, Ctrl-Z).
std::string written(const std::string& s, bool key) {
    const std::string c = c_text(s);
    return c.substr(0, c.find_first_of(key ? std::string("=\r\n\x1A") : std::string("\r\n\x1A")));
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
    const size_t ksize = data[0] % kMaxBufBytes + 1, vsize = data[1] % kMaxBufBytes + 1;
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t zero = body.find('\0');
    const std::string key = body.substr(0, zero);
    const std::string file = zero == std::string::npos ? "" : body.substr(zero + 1);
    fuzzdrive::spill(d.c / "PARAM.IN", file);
    const fuzzdrive::Watch w = fuzzdrive::watch_begin();

    const int16_t fp = openpar("PARAM.IN", kParRead);
    check(fp >= 0, "a parameter file that exists does not open");
    // Entry by entry: each read ends within its buffer; the reading ends.
    auto k = buffer(ksize), v = buffer(vsize);
    size_t entries = 0;
    for (;;) {
        const int16_t got = nextpar(fp, k.get(), ksize, v.get(), vsize);
        check(strnlen(k.get(), ksize) < ksize, "a key not ended within its buffer");
        check(strnlen(v.get(), vsize) < vsize, "a value not ended within its buffer");
        if (got != 0) break;
        check(++entries <= file.size(), "nextpar reads more entries than the file has lines");
    }
    // The lookup agrees with the file.
    std::string want;
    const bool found = lookup(as_read(file), key, vsize, &want);
    const int16_t asked = asktpar(fp, key.c_str(), v.get(), vsize);
    check(strnlen(v.get(), vsize) < vsize, "asktpar's value not ended within its buffer");
    check((asked == -1) == found, "asktpar found another entry than the file holds", key);
    if (found) check(std::string(v.get()) == c_text(want), "asktpar gave another value", key);
    askipar(fp, key.c_str());
    // rdto and srchto from the top.
    check(pc::dos_seek(fp, 0, pc::SeekFrom::Start) == 0, "seek");
    for (size_t i = 0; i <= file.size() && rdto(fp, k.get(), ksize, data[0] % 2 ? '=' : '\n') == 0;
         ++i)
        check(strnlen(k.get(), ksize) < ksize, "rdto overran its buffer");
    check(pc::dos_seek(fp, 0, pc::SeekFrom::Start) == 0, "seek");
    for (size_t i = 0; i <= file.size() && srchto(fp, '=') == 0; ++i) {
    }
    check(pc::dos_close(fp) == 0, "close");

    // The writer makes exactly one entry of a key and a value.
    const std::string value = file.substr(0, kMaxBufBytes);
    const int16_t out = openpar("PARAM.OUT", kParWrite);
    check(out >= 0, "PARAM.OUT cannot be made");
    check(settpar(out, key.c_str(), value.c_str()) == 0, "settpar failed");
    check(pc::dos_close(out) == 0, "close");
    const int16_t back = openpar("PARAM.OUT", kParRead);
    check(back >= 0, "PARAM.OUT does not open");
    const size_t big = key.size() + value.size() + 2;
    auto bk = buffer(big), bv = buffer(big);
    check(nextpar(back, bk.get(), big, bv.get(), big) == 0, "the written entry is not whole");
    check(std::string(bk.get()) == c_text(written(key, true)),
          "the written key came back as another");
    check(std::string(bv.get()) == c_text(written(value, false)),
          "the written value came back as another");
    check(nextpar(back, bk.get(), big, bv.get(), big) != 0, "one entry written, two read");
    check(pc::dos_close(back) == 0, "close");
    fuzzdrive::watch_end(d, w);
    return 0;
}
