// mkgrp: compiles a readable text source into the shell's folder files (".GRP") and its
// configuration file (SETUP.CFG), taking each object's icon image by name from the compiled
// ".ICN" libraries.
//
// Usage: mkgrp ICONDIR OUTDIR SOURCE.txt [SOURCE.txt ...]
//
// A source is a list of blocks. `folder FILE X1 Y1 X2 Y2` starts a folder file FILE (a bare
// 8.3 name) whose window is (X1, Y1)-(X2, Y2); each `object` line after it starts one of its
// objects (at most 25), followed by its lines:
//   icon LIBRARY NAME    the image NAME of ICONDIR/LIBRARY (required)
//   des1 TEXT, des2 TEXT the description lines (14 characters each)
//   path TEXT            the program's path (44), or the folder file of a folder object
//   args TEXT            the arguments (19)
//   flags WORD...        dos (the default), windowed, mswindows, folder, dynamic, pause, drop
//   slot N               the position of grid slot N (the default: the object's own index)
//   at X Y               an explicit position instead, relative to the window
// `config FILE` starts a configuration file, followed by `colours` (six 0-15), `mspeed`,
// `switches` (four numbers), `dir`, `dos` and `win` (29 characters each); what it leaves out
// is 0 or empty. TEXT is the rest of the line, or a double-quoted string in which \\, \" and
// \xHH (a code page 437 byte) are escapes; "" is the empty text. Lines starting with ';' and
// blank lines are ignored; leading blanks are allowed everywhere.
//
// The grid slot follows the shell's own rule for placing a new object: with w = X2 - X1 and
// cols = w / 80, slot N lies in column N % cols and row N / cols (column N and row 0 when cols
// is 0); x = column * 80 + (w - cols * 80) / 2 + 24 and y = row * 60 + 45, each truncated to
// a multiple of 10.
//
// Any mistake (an unknown word, a missing or repeated field, a text too long for its fixed
// field, a 26th object, an icon or library that is not there, a bad number or name) is
// reported as FILE:LINE: error and the tool exits non-zero without writing anything. The
// files are written whole, each to a scratch name first and renamed into place.
#include "art.h"
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using art::same_name;

// The folder file and its object record (little-endian, byte offsets).
constexpr uint8_t kFolderMagic = 0xFE;
constexpr int kMaxObjects = 25;
constexpr size_t kObjectBytes = 1147;
constexpr size_t kOffX = 0, kOffY = 2, kOffDat = 4, kOffIcn = 1028, kOffIco = 1041;
constexpr size_t kOffDes1 = 1050, kOffDes2 = 1065, kOffPth = 1080, kOffPar = 1125;
constexpr size_t kOffSt = 1145;
constexpr size_t kIcnBytes = 13, kIcoBytes = 9, kDesBytes = 15, kPthBytes = 45, kParBytes = 20;

// The configuration record.
constexpr size_t kConfigBytes = 106;
constexpr int kColours = 6, kSwitches = 4;
constexpr size_t kCfgOffMspeed = 6, kCfgOffChk = 8, kCfgOffDir = 16, kCfgOffDos = 46;
constexpr size_t kCfgOffWin = 76, kCfgDirBytes = 30;
constexpr int kMaxColour = 15;

// The icon library.
constexpr size_t kIcnHeaderBytes = 4, kIconNameBytes = 8, kIconBytes = 1024;
constexpr size_t kIconRecordBytes = kIconNameBytes + kIconBytes;

// The grid of object positions.
constexpr int kSlotWidthPx = 80, kSlotHeightPx = 60;
constexpr int kSlotXPx = 24, kSlotYPx = 45, kSnapPx = 10;

// Flags of an object.
struct Flag {
    const char* word;
    uint16_t bit;
};
constexpr uint16_t kStWindowed = 0x0008, kStMsWindows = 0x0010, kStFolder = 0x0020;
const Flag kFlags[] = {{"dos", 0},           {"dynamic", 0x0001},       {"pause", 0x0002},
                       {"drop", 0x0004},     {"windowed", kStWindowed}, {"mswindows", kStMsWindows},
                       {"folder", kStFolder}};

using art::fail;

// One output file, all its bytes.
struct Output {
    std::string name;
    std::string bytes;
    std::string where; // FILE:LINE of its block, for the message about a name used twice
};

// The libraries read so far, by name.
using Libraries = std::map<std::string, std::string>;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// True for a bare DOS 8.3 file name: 1-8 characters, optionally a dot and 1-3 more, none of
// them a blank, a path or drive separator or a wildcard.
bool bare_name(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base + ext)
        if (c <= ' ' || c > '~' || std::strchr("\"*+,/:;<=>?[\\]|.", c)) return false;
    return true;
}

// A line cut into its first word and the rest (leading blanks of both dropped).
void split_word(const std::string& text, std::string& word, std::string& rest) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !is_blank(text[end])) ++end;
    word = text.substr(i, end - i);
    while (end < text.size() && is_blank(text[end])) ++end;
    rest = text.substr(end);
}

// The words of a text.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A TEXT value: the rest of the line with trailing blanks dropped, or a quoted string with its
// escapes. False with err set when it is malformed.
bool parse_text(const std::string& rest, std::string& out, std::string& err) {
    std::string r = rest;
    while (!r.empty() && is_blank(r.back())) r.pop_back();
    out.clear();
    if (r.empty() || r[0] != '"') {
        out = r;
        for (char c : out)
            if (static_cast<unsigned char>(c) < ' ') {
                err = "a control character in the text (write it as \\xHH in quotes)";
                return false;
            }
        return true;
    }
    size_t i = 1;
    for (; i < r.size() && r[i] != '"'; ++i) {
        if (r[i] != '\\') {
            out += r[i];
            continue;
        }
        if (++i == r.size()) break;
        if (r[i] == '\\' || r[i] == '"') {
            out += r[i];
        } else if (r[i] == 'x' && i + 2 < r.size() && hex_digit(r[i + 1]) >= 0 &&
                   hex_digit(r[i + 2]) >= 0) {
            out += char(hex_digit(r[i + 1]) * 16 + hex_digit(r[i + 2]));
            i += 2;
        } else {
            err = "an unknown escape in the quoted text (use \\\\, \\\" or \\xHH)";
            return false;
        }
    }
    if (i >= r.size()) {
        err = "the quoted text has no closing quote";
        return false;
    }
    if (i + 1 != r.size()) {
        err = "unexpected text after the closing quote";
        return false;
    }
    if (out.find('\0') != std::string::npos) {
        err = "a zero byte in the text";
        return false;
    }
    return true;
}

// A decimal integer in [lo, hi].
bool parse_int(const std::string& word, long lo, long hi, long& v) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && *end == 0 && v >= lo && v <= hi;
}

void put_u16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// The position of grid slot num in a window w pixels wide.
void slot_position(int w, int num, int& x, int& y) {
    const int cols = w / kSlotWidthPx;
    const int column = cols > 0 ? num % cols : num;
    const int row = cols > 0 ? num / cols : 0;
    const int margin = (w - cols * kSlotWidthPx) / 2;
    x = (column * kSlotWidthPx + margin + kSlotXPx) / kSnapPx * kSnapPx;
    y = (row * kSlotHeightPx + kSlotYPx) / kSnapPx * kSnapPx;
}

// Reads a whole file; false when it cannot.
bool read_whole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// Finds icon name in library lib of icon_dir, as the system looks it up (the records the file
// really holds, names without regard to case on 8 bytes); false with err set when it cannot.
bool find_icon(const std::string& icon_dir, Libraries& libs, const std::string& lib,
               const std::string& name, std::string& image, std::string& err) {
    auto it = libs.find(lib);
    if (it == libs.end()) {
        std::string bytes;
        const std::string path = icon_dir + "/" + lib;
        if (!read_whole(path, bytes)) {
            err = "cannot read the icon library " + path + ": " + std::strerror(errno);
            return false;
        }
        it = libs.emplace(lib, bytes).first;
    }
    const std::string& b = it->second;
    if (b.size() < kIcnHeaderBytes) {
        err = "the icon library " + lib + " is shorter than its header";
        return false;
    }
    const int count = int16_t(uint8_t(b[2]) | (uint8_t(b[3]) << 8));
    for (int i = 0; i < count; ++i) {
        const size_t at = kIcnHeaderBytes + size_t(i) * kIconRecordBytes;
        if (at + kIconRecordBytes > b.size()) break;
        std::string stored(b.data() + at, kIconNameBytes);
        stored.resize(strnlen(stored.c_str(), kIconNameBytes));
        if (same_name(stored, name)) {
            image = b.substr(at + kIconNameBytes, kIconBytes);
            return true;
        }
    }
    err = "no icon \"" + name + "\" in the library " + lib;
    return false;
}

// What is being read: the current block and its object.
struct Reader {
    std::string icon_dir;
    Libraries libs;
    std::vector<Output> outputs;
    std::string path;
    enum class Block { None, Folder, Config } block = Block::None;
    int width = 0;   // of the folder being read
    int objects = 0; // its objects so far
    bool in_object = false;
    int object_line = 0;
    std::vector<std::string> seen; // fields given for the current object or config
    bool has_icon = false, has_position = false;
};

// Stores a text in a fixed field of size bytes at offset at; false when it does not fit.
bool put_text(std::string& b, size_t at, size_t bytes, const std::string& text) {
    if (text.size() > bytes - 1) return false;
    std::memcpy(&b[at], text.data(), text.size());
    return true;
}

bool once(Reader& r, int line, const std::string& key) {
    for (const std::string& s : r.seen)
        if (s == key) return fail(r.path, line, "\"" + key + "\" is given twice");
    r.seen.push_back(key);
    return true;
}

// Ends the current object: checks what it must have and places it on the grid when no
// position was given.
bool end_object(Reader& r) {
    if (!r.in_object) return true;
    r.in_object = false;
    std::string& b = r.outputs.back().bytes;
    const size_t at = b.size() - kObjectBytes;
    if (!r.has_icon) return fail(r.path, r.object_line, "the object has no icon");
    const uint16_t st = uint16_t(uint8_t(b[at + kOffSt]) | (uint8_t(b[at + kOffSt + 1]) << 8));
    const std::string pth(b.data() + at + kOffPth);
    if ((st & kStFolder) && !bare_name(pth))
        return fail(r.path, r.object_line,
                    "a folder object's path must be the bare name of its folder file, got \"" +
                        pth + "\"");
    if (!r.has_position) {
        int x, y;
        slot_position(r.width, r.objects - 1, x, y);
        put_u16(b, at + kOffX, uint16_t(x));
        put_u16(b, at + kOffY, uint16_t(y));
    }
    return true;
}

bool object_line(Reader& r, int line, const std::string& key, const std::string& rest) {
    std::string& b = r.outputs.back().bytes;
    const size_t at = b.size() - kObjectBytes;
    struct TextField {
        const char* key;
        size_t offset, bytes;
    };
    const TextField texts[] = {{"des1", kOffDes1, kDesBytes},
                               {"des2", kOffDes2, kDesBytes},
                               {"path", kOffPth, kPthBytes},
                               {"args", kOffPar, kParBytes}};
    for (const TextField& f : texts) {
        if (key != f.key) continue;
        if (!once(r, line, key)) return false;
        std::string text, err;
        if (!parse_text(rest, text, err)) return fail(r.path, line, err);
        if (!put_text(b, at + f.offset, f.bytes, text))
            return fail(r.path, line,
                        key + " \"" + text + "\" is longer than " + std::to_string(f.bytes - 1) +
                            " characters");
        return true;
    }
    const std::vector<std::string> w = words_of(rest);
    if (key == "icon") {
        if (!once(r, line, key)) return false;
        std::string lib, tail, name, err;
        split_word(rest, lib, tail);
        if (lib.empty() || tail.empty()) return fail(r.path, line, "expected icon LIBRARY NAME");
        if (!parse_text(tail, name, err)) return fail(r.path, line, err);
        if (!bare_name(lib))
            return fail(r.path, line, "the library \"" + lib + "\" is not a bare 8.3 name");
        if (name.empty() || name.size() > kIconNameBytes)
            return fail(r.path, line, "the icon name \"" + name + "\" is not 1-8 characters");
        std::string image;
        if (!find_icon(r.icon_dir, r.libs, lib, name, image, err)) return fail(r.path, line, err);
        std::memcpy(&b[at + kOffDat], image.data(), kIconBytes);
        put_text(b, at + kOffIcn, kIcnBytes, lib);
        put_text(b, at + kOffIco, kIcoBytes, name);
        r.has_icon = true;
        return true;
    }
    if (key == "flags") {
        if (!once(r, line, key)) return false;
        uint16_t st = 0;
        int kinds = 0;
        for (const std::string& word : w) {
            const Flag* found = nullptr;
            for (const Flag& f : kFlags)
                if (word == f.word) found = &f;
            if (!found) return fail(r.path, line, "unknown flag \"" + word + "\"");
            if (found->bit == 0 || found->bit == kStWindowed || found->bit == kStMsWindows ||
                found->bit == kStFolder)
                ++kinds;
            st = uint16_t(st | found->bit);
        }
        if (kinds > 1)
            return fail(r.path, line,
                        "an object is one of dos, windowed, mswindows or folder, not several");
        if ((st & kStFolder) && st != kStFolder)
            return fail(r.path, line, "a folder object carries no other flag");
        put_u16(b, at + kOffSt, st);
        return true;
    }
    if (key == "slot" || key == "at") {
        if (!once(r, line, "position")) return false;
        long x, y;
        if (key == "slot") {
            if (w.size() != 1 || !parse_int(w[0], 0, 999, x))
                return fail(r.path, line, "expected slot N, N from 0 to 999");
            int px, py;
            slot_position(r.width, int(x), px, py);
            x = px;
            y = py;
        } else if (w.size() != 2 || !parse_int(w[0], -32768, 32767, x) ||
                   !parse_int(w[1], -32768, 32767, y)) {
            return fail(r.path, line, "expected at X Y, two 16-bit numbers");
        }
        put_u16(b, at + kOffX, uint16_t(x));
        put_u16(b, at + kOffY, uint16_t(y));
        r.has_position = true;
        return true;
    }
    return fail(r.path, line, "unknown object field \"" + key + "\"");
}

bool config_line(Reader& r, int line, const std::string& key, const std::string& rest) {
    std::string& b = r.outputs.back().bytes;
    const std::vector<std::string> w = words_of(rest);
    if (key == "colours" || key == "switches") {
        if (!once(r, line, key)) return false;
        const bool colours = key == "colours";
        const size_t n = colours ? kColours : kSwitches;
        if (w.size() != n)
            return fail(r.path, line, "expected " + std::to_string(n) + " numbers for " + key);
        for (size_t i = 0; i < n; ++i) {
            long v;
            if (colours) {
                if (!parse_int(w[i], 0, kMaxColour, v))
                    return fail(r.path, line,
                                "a colour is a number from 0 to 15, got \"" + w[i] + "\"");
                b[i] = char(v);
            } else {
                if (!parse_int(w[i], -32768, 32767, v))
                    return fail(r.path, line, "a switch is a 16-bit number, got \"" + w[i] + "\"");
                put_u16(b, kCfgOffChk + 2 * i, uint16_t(v));
            }
        }
        return true;
    }
    if (key == "mspeed") {
        if (!once(r, line, key)) return false;
        long v;
        if (w.size() != 1 || !parse_int(w[0], 0, 32767, v))
            return fail(r.path, line, "expected mspeed MS, from 0 to 32767");
        put_u16(b, kCfgOffMspeed, uint16_t(v));
        return true;
    }
    const std::pair<const char*, size_t> dirs[] = {
        {"dir", kCfgOffDir}, {"dos", kCfgOffDos}, {"win", kCfgOffWin}};
    for (const auto& [name, offset] : dirs) {
        if (key != name) continue;
        if (!once(r, line, key)) return false;
        std::string text, err;
        if (!parse_text(rest, text, err)) return fail(r.path, line, err);
        if (!put_text(b, offset, kCfgDirBytes, text))
            return fail(r.path, line, key + " \"" + text + "\" is longer than 29 characters");
        return true;
    }
    return fail(r.path, line, "unknown configuration field \"" + key + "\"");
}

// Starts a new output file, refusing a name used already.
bool new_output(Reader& r, int line, const std::string& name, size_t bytes) {
    if (!bare_name(name)) return fail(r.path, line, "\"" + name + "\" is not a bare 8.3 file name");
    for (const Output& o : r.outputs)
        if (same_name(o.name, name))
            return fail(r.path, line, name + " is made already (" + o.where + ")");
    r.outputs.push_back({name, std::string(bytes, '\0'), r.path + ":" + std::to_string(line)});
    r.seen.clear();
    return true;
}

bool read_source(Reader& r, const std::string& path) {
    std::ifstream in;
    if (!art::open_art(path, in)) return false;
    r.path = path;
    r.block = Reader::Block::None;
    r.in_object = false;
    std::string text;
    int line = 0;
    while (art::next_line(in, text)) {
        ++line;
        std::string key, rest;
        split_word(text, key, rest);
        if (key.empty() || key[0] == ';') continue;
        if (key == "folder" || key == "config" || key == "object") {
            if (!end_object(r)) return false;
        }
        if (key == "folder") {
            const std::vector<std::string> w = words_of(rest);
            long c[4];
            if (w.size() != 5) return fail(path, line, "expected folder FILE X1 Y1 X2 Y2");
            for (int i = 0; i < 4; ++i)
                if (!parse_int(w[i + 1], -32768, 32767, c[i]))
                    return fail(path, line, "\"" + w[i + 1] + "\" is not a 16-bit number");
            if (c[0] > c[2] || c[1] > c[3])
                return fail(path, line, "the window's corners are the wrong way round");
            if (!new_output(r, line, w[0], 10)) return false;
            std::string& b = r.outputs.back().bytes;
            b[0] = char(kFolderMagic);
            for (int i = 0; i < 4; ++i) put_u16(b, 2 + 2 * i, uint16_t(c[i]));
            r.block = Reader::Block::Folder;
            r.width = int(c[2] - c[0]);
            r.objects = 0;
            continue;
        }
        if (key == "config") {
            const std::vector<std::string> w = words_of(rest);
            if (w.size() != 1) return fail(path, line, "expected config FILE");
            if (!new_output(r, line, w[0], kConfigBytes)) return false;
            r.block = Reader::Block::Config;
            continue;
        }
        if (key == "object") {
            if (r.block != Reader::Block::Folder)
                return fail(path, line, "an object must follow a folder line");
            if (!rest.empty()) return fail(path, line, "unexpected text after object");
            if (r.objects == kMaxObjects)
                return fail(path, line, "a folder holds at most 25 objects");
            std::string& b = r.outputs.back().bytes;
            b.append(kObjectBytes, '\0');
            b[1] = char(++r.objects);
            r.in_object = true;
            r.object_line = line;
            r.seen.clear();
            r.has_icon = r.has_position = false;
            continue;
        }
        if (r.block == Reader::Block::Config) {
            if (!config_line(r, line, key, rest)) return false;
        } else if (r.in_object) {
            if (!object_line(r, line, key, rest)) return false;
        } else {
            return fail(path, line, "expected folder, config or object, got \"" + key + "\"");
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "%s: error: read failed\n", path.c_str());
        return false;
    }
    return end_object(r);
}

// Writes a file through a scratch name renamed into place.
bool write_output(const std::string& dir, const Output& o) {
    const std::string path = dir + "/" + o.name;
    const std::string scratch = path + ".tmp";
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "%s: error: cannot create: %s\n", scratch.c_str(),
                     std::strerror(errno));
        return false;
    }
    out.write(o.bytes.data(), std::streamsize(o.bytes.size()));
    out.close();
    if (!out || std::rename(scratch.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: error: cannot write: %s\n", path.c_str(), std::strerror(errno));
        std::remove(scratch.c_str());
        return false;
    }
    return true;
}

} // namespace

// The usage, for --help and for a bad command line.
constexpr const char* kUsage = "usage: mkgrp ICONDIR OUTDIR SOURCE.txt [SOURCE.txt ...]\n"
                               "  compiles the demo desktop into folder files and SETUP.CFG\n";

int main(int argc, char** argv) {
    if (int status = 0; cli::standard_option(argc, argv, "mkgrp", kUsage, status)) return status;
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Reader r;
    r.icon_dir = argv[1];
    for (int i = 3; i < argc; ++i)
        if (!read_source(r, argv[i])) return 1;
    if (r.outputs.empty()) {
        std::fprintf(stderr, "%s: error: the source makes no file\n", argv[argc - 1]);
        return 1;
    }
    for (const Output& o : r.outputs)
        if (!write_output(argv[2], o)) return 1;
    return 0;
}
