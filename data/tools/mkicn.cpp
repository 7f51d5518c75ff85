// mkicn: compiles the text art of an icon library into an ".ICN" file and its contact sheet.
//
// Usage: mkicn OUT.ICN SHEET.png ART.txt [ART.txt ...]
//
// The art is one or more text files, read in the order given, icons in file order. Each icon
// is a header line `icon NAME`, NAME 1-8 printable characters (written in double quotes when
// it holds a blank: `icon "1 "`), then exactly 32 rows of exactly 32 characters: '0'-'9' and
// 'a'-'f' the 16 VGA colours, '.' transparent. Lines starting with ';' and blank lines between
// icons are ignored. Any mistake (a row of the wrong width, a stray character, a missing row,
// a bad or over-long name, a name used twice in the library, matched without regard to case
// as the system looks them up) is reported as FILE:LINE: error and the tool exits non-zero
// without writing anything.
//
// The library: version 255 and the count (16-bit little-endian), then one 1032-byte record
// per icon: the name padded with zero bytes to 8, and the 1024-byte image, one byte a pixel,
// 0-15 a colour and 16 transparent. The sheet shows every icon on a light grey ground with
// its name under it, 8 icons a row.
#include "art.h"
#include "cli.h"
#include "sheet.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using art::same_name;
using art::upper;

constexpr int kIconSide = 32;
constexpr int kIconBytes = kIconSide * kIconSide;
constexpr size_t kNameBytes = 8;
constexpr int kRecordBytes = int(kNameBytes) + kIconBytes;
constexpr uint16_t kVersion = 255;
constexpr int kMaxIcons = 32767; // the count is a signed 16-bit number
constexpr uint8_t kTransparent = 16;
constexpr char kTransparentChar = '.';
const char kKeyword[] = "icon";

// Contact sheet layout.
constexpr int kSheetColumns = 8;
constexpr int kGlyphW = 5, kGlyphH = 7, kGlyphAdvance = kGlyphW + 1;
constexpr int kCellW = int(kNameBytes) * kGlyphAdvance + 8; // room for 8 characters and a margin
constexpr int kIconTop = 6;                                 // icon's offset in its cell
constexpr int kNameTop = kIconTop + kIconSide + 3;          // name's offset in its cell
constexpr int kCellH = kNameTop + kGlyphH + 5;
constexpr int kSheetMargin = 4;
constexpr uint8_t kGround = 7, kInk = 0, kMarkInk = 8;

struct Icon {
    std::string name; // 1-8 characters
    uint8_t image[kIconBytes] = {};
};

using art::fail;

// The name as the art writes it, for messages.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Colour index of an art character, -1 for a stray one.
int pixel_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c == kTransparentChar) return kTransparent;
    return -1;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// True when the line is an icon header (the keyword, then a blank or nothing).
bool is_header(const std::string& text) {
    const size_t n = sizeof kKeyword - 1;
    return text.compare(0, n, kKeyword) == 0 && (text.size() == n || is_blank(text[n]));
}

// Parses `icon NAME` or `icon "NAME"`; false with `err` set when the name is not acceptable.
bool parse_header(const std::string& text, std::string& name, std::string& err) {
    size_t i = sizeof kKeyword - 1;
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) {
        err = "the icon has no name";
        return false;
    }
    size_t end;
    if (text[i] == '"') {
        end = text.find('"', i + 1);
        if (end == std::string::npos) {
            err = "the icon name has no closing quote";
            return false;
        }
        name = text.substr(i + 1, end - i - 1);
        ++end;
    } else {
        end = i;
        while (end < text.size() && !is_blank(text[end])) ++end;
        name = text.substr(i, end - i);
    }
    for (size_t k = end; k < text.size(); ++k)
        if (!is_blank(text[k])) {
            err = "unexpected text after the icon name";
            return false;
        }
    if (name.empty()) {
        err = "the icon name is empty";
        return false;
    }
    if (name.size() > kNameBytes) {
        err = "the icon name " + quoted(name) + " is longer than 8 characters";
        return false;
    }
    for (char c : name)
        if (c < ' ' || c > '~' || c == '"') {
            err = "the icon name holds a character other than a printable ASCII one";
            return false;
        }
    return true;
}

// Reads and checks one art file, appending its icons to the library.
bool read_art(const std::string& path, std::vector<Icon>& icons) {
    std::ifstream in;
    if (!art::open_art(path, in)) return false;
    std::string text;
    int line = 0;
    bool reading = false; // inside an icon's rows
    int rows_read = 0;
    int header_line = 0;
    const auto cut_short = [&](int at) {
        std::ostringstream msg;
        msg << "icon " << quoted(icons.back().name) << " (line " << header_line << ") ends after "
            << rows_read << " rows, expected " << kIconSide;
        return fail(path, at, msg.str());
    };
    while (art::next_line(in, text)) {
        ++line;
        if (reading) {
            if (text.empty() || text[0] == ';' || is_header(text)) return cut_short(line);
            if (text.size() != size_t(kIconSide)) {
                std::ostringstream msg;
                msg << "row " << rows_read + 1 << " of icon " << quoted(icons.back().name)
                    << " has " << text.size() << " characters, expected " << kIconSide;
                return fail(path, line, msg.str());
            }
            for (int x = 0; x < kIconSide; ++x) {
                const int v = pixel_value(text[x]);
                if (v < 0)
                    return fail(path, line,
                                std::string("unexpected character '") + text[x] +
                                    "' in an icon row (use 0-9, a-f or '.')");
                icons.back().image[rows_read * kIconSide + x] = uint8_t(v);
            }
            if (++rows_read == kIconSide) reading = false;
            continue;
        }
        if (text.empty() || text[0] == ';') continue;
        if (!is_header(text))
            return fail(path, line,
                        "expected an icon header such as icon NAME, got \"" + text + "\"");
        std::string name, err;
        if (!parse_header(text, name, err)) return fail(path, line, err);
        for (const Icon& other : icons)
            if (same_name(other.name, name))
                return fail(path, line,
                            "the name " + quoted(name) + " is already used by icon " +
                                quoted(other.name) + " of this library");
        if (int(icons.size()) >= kMaxIcons) return fail(path, line, "too many icons");
        icons.emplace_back();
        icons.back().name = name;
        reading = true;
        rows_read = 0;
        header_line = line;
    }
    if (in.bad()) {
        std::fprintf(stderr, "%s: error: read failed\n", path.c_str());
        return false;
    }
    if (reading) return cut_short(line);
    return true;
}

void put_u16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// Writes the library file.
bool write_library(const char* path, const std::vector<Icon>& icons) {
    std::string bytes;
    bytes.reserve(4 + icons.size() * kRecordBytes);
    put_u16(bytes, kVersion);
    put_u16(bytes, uint16_t(icons.size()));
    for (const Icon& icon : icons) {
        char name[kNameBytes] = {};
        std::memcpy(name, icon.name.data(), std::min(icon.name.size(), kNameBytes));
        bytes.append(name, kNameBytes);
        bytes.append(reinterpret_cast<const char*>(icon.image), kIconBytes);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "%s: error: cannot create: %s\n", path, std::strerror(errno));
        return false;
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: error: write failed\n", path);
        std::remove(path);
        return false;
    }
    return true;
}

// The sheet's own 5x7 lettering: digits, capitals and the punctuation names are likely to
// hold. Small letters are shown as capitals, as the system matches names without regard to
// case; a character without a glyph is shown as a filled box.
struct Glyph {
    char code;
    const char* rows; // kGlyphH rows of kGlyphW characters, '#' set
};

const Glyph kGlyphs[] = {
    {'0', ".###."
          "#...#"
          "#..##"
          "#.#.#"
          "##..#"
          "#...#"
          ".###."},
    {'1', "..#.."
          ".##.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          ".###."},
    {'2', ".###."
          "#...#"
          "....#"
          "...#."
          "..#.."
          ".#..."
          "#####"},
    {'3', "#####"
          "...#."
          "..#.."
          "...#."
          "....#"
          "#...#"
          ".###."},
    {'4', "...#."
          "..##."
          ".#.#."
          "#..#."
          "#####"
          "...#."
          "...#."},
    {'5', "#####"
          "#...."
          "####."
          "....#"
          "....#"
          "#...#"
          ".###."},
    {'6', "..##."
          ".#..."
          "#...."
          "####."
          "#...#"
          "#...#"
          ".###."},
    {'7', "#####"
          "....#"
          "...#."
          "..#.."
          ".#..."
          ".#..."
          ".#..."},
    {'8', ".###."
          "#...#"
          "#...#"
          ".###."
          "#...#"
          "#...#"
          ".###."},
    {'9', ".###."
          "#...#"
          "#...#"
          ".####"
          "....#"
          "...#."
          ".##.."},
    {'A', ".###."
          "#...#"
          "#...#"
          "#####"
          "#...#"
          "#...#"
          "#...#"},
    {'B', "####."
          "#...#"
          "#...#"
          "####."
          "#...#"
          "#...#"
          "####."},
    {'C', ".###."
          "#...#"
          "#...."
          "#...."
          "#...."
          "#...#"
          ".###."},
    {'D', "###.."
          "#..#."
          "#...#"
          "#...#"
          "#...#"
          "#..#."
          "###.."},
    {'E', "#####"
          "#...."
          "#...."
          "####."
          "#...."
          "#...."
          "#####"},
    {'F', "#####"
          "#...."
          "#...."
          "####."
          "#...."
          "#...."
          "#...."},
    {'G', ".###."
          "#...#"
          "#...."
          "#.###"
          "#...#"
          "#...#"
          ".####"},
    {'H', "#...#"
          "#...#"
          "#...#"
          "#####"
          "#...#"
          "#...#"
          "#...#"},
    {'I', ".###."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          ".###."},
    {'J', "..###"
          "...#."
          "...#."
          "...#."
          "...#."
          "#..#."
          ".##.."},
    {'K', "#...#"
          "#..#."
          "#.#.."
          "##..."
          "#.#.."
          "#..#."
          "#...#"},
    {'L', "#...."
          "#...."
          "#...."
          "#...."
          "#...."
          "#...."
          "#####"},
    {'M', "#...#"
          "##.##"
          "#.#.#"
          "#.#.#"
          "#...#"
          "#...#"
          "#...#"},
    {'N', "#...#"
          "#...#"
          "##..#"
          "#.#.#"
          "#..##"
          "#...#"
          "#...#"},
    {'O', ".###."
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          ".###."},
    {'P', "####."
          "#...#"
          "#...#"
          "####."
          "#...."
          "#...."
          "#...."},
    {'Q', ".###."
          "#...#"
          "#...#"
          "#...#"
          "#.#.#"
          "#..#."
          ".##.#"},
    {'R', "####."
          "#...#"
          "#...#"
          "####."
          "#.#.."
          "#..#."
          "#...#"},
    {'S', ".####"
          "#...."
          "#...."
          ".###."
          "....#"
          "....#"
          "####."},
    {'T', "#####"
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."},
    {'U', "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          ".###."},
    {'V', "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          ".#.#."
          "..#.."},
    {'W', "#...#"
          "#...#"
          "#...#"
          "#.#.#"
          "#.#.#"
          "#.#.#"
          ".#.#."},
    {'X', "#...#"
          "#...#"
          ".#.#."
          "..#.."
          ".#.#."
          "#...#"
          "#...#"},
    {'Y', "#...#"
          "#...#"
          ".#.#."
          "..#.."
          "..#.."
          "..#.."
          "..#.."},
    {'Z', "#####"
          "....#"
          "...#."
          "..#.."
          ".#..."
          "#...."
          "#####"},
    {'-', "....."
          "....."
          "....."
          "#####"
          "....."
          "....."
          "....."},
    {'_', "....."
          "....."
          "....."
          "....."
          "....."
          "....."
          "#####"},
    {'.', "....."
          "....."
          "....."
          "....."
          "....."
          ".##.."
          ".##.."},
    {'!', "..#.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "....."
          "..#.."},
    {'?', ".###."
          "#...#"
          "....#"
          "...#."
          "..#.."
          "....."
          "..#.."},
    {'+', "....."
          "..#.."
          "..#.."
          "#####"
          "..#.."
          "..#.."
          "....."},
    {'#', ".#.#."
          ".#.#."
          "#####"
          ".#.#."
          "#####"
          ".#.#."
          ".#.#."},
    {'$', "..#.."
          ".####"
          "#.#.."
          ".###."
          "..#.#"
          "####."
          "..#.."},
    {'&', ".##.."
          "#..#."
          "#.#.."
          ".#..."
          "#.#.#"
          "#..#."
          ".##.#"},
    {'(', "...#."
          "..#.."
          ".#..."
          ".#..."
          ".#..."
          "..#.."
          "...#."},
    {')', ".#..."
          "..#.."
          "...#."
          "...#."
          "...#."
          "..#.."
          ".#..."},
    {'\'', "..#.."
           "..#.."
           ".#..."
           "....."
           "....."
           "....."
           "....."},
    {',', "....."
          "....."
          "....."
          "....."
          ".##.."
          "..#.."
          ".#..."},
    {'/', "....#"
          "....#"
          "...#."
          "..#.."
          ".#..."
          "#...."
          "#...."},
    {'=', "....."
          "....."
          "#####"
          "....."
          "#####"
          "....."
          "....."},
    {'@', ".###."
          "#...#"
          "#.###"
          "#.#.#"
          "#.##."
          "#...."
          ".####"},
    {'~', "....."
          "....."
          ".#..."
          "#.#.#"
          "...#."
          "....."
          "....."},
};
// A blank is shown as a small open box bottom in a lighter ink, so that "1 " and "1" differ.
const char kBlankMark[] = "....."
                          "....."
                          "....."
                          "....."
                          "....."
                          "#...#"
                          "#####";
const char kUnknownMark[] = "#####"
                            "#####"
                            "#####"
                            "#####"
                            "#####"
                            "#####"
                            "#####";

const char* glyph_rows(char c) {
    if (c == ' ') return kBlankMark;
    const char u = upper(c);
    for (const Glyph& g : kGlyphs)
        if (g.code == u) return g.rows;
    return kUnknownMark;
}

void draw_name(sheet::Sheet& s, int x, int y, const std::string& name) {
    for (char c : name) {
        const char* rows = glyph_rows(c);
        const uint8_t ink = c == ' ' ? kMarkInk : kInk;
        for (int r = 0; r < kGlyphH; ++r)
            for (int k = 0; k < kGlyphW; ++k)
                if (rows[r * kGlyphW + k] == '#') sheet::sheet_put(s, x + k, y + r, ink);
        x += kGlyphAdvance;
    }
}

// Draws the contact sheet of the library and writes it.
bool write_sheet(const char* path, const std::vector<Icon>& icons) {
    const int n = int(icons.size());
    const int columns = n < kSheetColumns ? n : kSheetColumns;
    const int rows = (n + kSheetColumns - 1) / kSheetColumns;
    sheet::Sheet s = sheet::sheet_make(2 * kSheetMargin + columns * kCellW,
                                       2 * kSheetMargin + rows * kCellH, kGround);
    for (int i = 0; i < n; ++i) {
        const int cx = kSheetMargin + (i % kSheetColumns) * kCellW;
        const int cy = kSheetMargin + (i / kSheetColumns) * kCellH;
        const int ix = cx + (kCellW - kIconSide) / 2;
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x) {
                const uint8_t v = icons[i].image[y * kIconSide + x];
                if (v != kTransparent) sheet::sheet_put(s, ix + x, cy + kIconTop + y, v);
            }
        const int name_w = int(icons[i].name.size()) * kGlyphAdvance - 1;
        draw_name(s, cx + (kCellW - name_w) / 2, cy + kNameTop, icons[i].name);
    }
    return sheet::sheet_write_png(s, path);
}

} // namespace

// The usage, for --help and for a bad command line.
constexpr const char* kUsage =
    "usage: mkicn OUT.ICN SHEET.png ART.txt [ART.txt ...]\n"
    "  compiles an icon library from its text art, with a contact sheet\n";

int main(int argc, char** argv) {
    if (int status = 0; cli::standard_option(argc, argv, "mkicn", kUsage, status)) return status;
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<Icon> icons;
    for (int i = 3; i < argc; ++i)
        if (!read_art(argv[i], icons)) return 1;
    if (icons.empty()) {
        std::fprintf(stderr, "%s: error: the library holds no icons\n", argv[argc - 1]);
        return 1;
    }
    // The library goes to a scratch name first, so that a failure to draw the sheet leaves
    // any earlier library as it was.
    const std::string scratch = std::string(argv[1]) + ".tmp";
    if (!write_library(scratch.c_str(), icons)) return 1;
    if (!write_sheet(argv[2], icons)) {
        std::remove(scratch.c_str());
        return 1;
    }
    if (std::rename(scratch.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "%s: error: cannot replace: %s\n", argv[1], std::strerror(errno));
        std::remove(scratch.c_str());
        return 1;
    }
    return 0;
}
