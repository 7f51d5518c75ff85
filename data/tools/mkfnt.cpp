// mkfnt: compiles the text art of one of the system's ".fnt" fonts into its 1152-byte file and
// draws a contact sheet of it.
//
// Usage: mkfnt ART.txt OUT.fnt SHEET.png
//
// The art (data/fonts/*.txt) is a list of glyphs. Each glyph is a header line holding its code
// in hex, an optional name and its metrics ("0x41 A advance=6 drop=0"), then exactly 8 rows of
// 1 to 8 characters (all rows of a glyph equally wide), '#' for a set pixel and '.' for a clear
// one, top row first. Lines starting with ';' and blank lines between glyphs are ignored.
//
// Codes 0x20-0x9F are the 128 glyph slots; codes 0xA0-0xA5 (the accented a i o u n N) are
// drawn with the slots 0x9A-0x9F, so the art may give a slot under either code, not both. Every
// slot must be drawn.
//
// A first line "; grid-font" marks the DOS window's terminal font, drawn on a fixed 6x9 grid:
// there code 0xA0 is a glyph of its own, glyph 128, stored at bytes 1024-1031 over the metrics
// of glyphs 0-7; the other metric bytes are advance 6, drop 0. Its glyphs say advance=6 drop=0
// and keep to columns 0-5; codes 0xA1-0xA5 still share the slots 0x9B-0x9F.
//
// Any mistake is reported as FILE:LINE: error: ... and the tool exits non-zero without writing
// either output.
#include "art.h"
#include "cli.h"
#include "sheet.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFontBytes = 1152;
constexpr int kGlyphs = 128;             // slots of a proportional font
constexpr int kGridGlyphs = kGlyphs + 1; // the grid font's glyph 128 (code 0xA0)
constexpr int kGlyphRows = 8;
constexpr int kGlyphCols = 8;
constexpr int kMetricsOffset = kGlyphs * kGlyphRows; // 1024
constexpr int kFirstCode = 0x20;
constexpr int kLastSlotCode = 0x9F;
constexpr int kFirstSharedCode = 0xA0; // 0xA0-0xA5 borrow the slots 0x9A-0x9F
constexpr int kLastSharedCode = 0xA5;
constexpr int kSharedShift = 6;
constexpr int kGridOwnCode = 0xA0; // the grid font's glyph 128
constexpr int kMaxMetric = 15;     // advance and drop are 4 bits each
constexpr int kDropShift = 4;
constexpr int kGridAdvance = 6;
constexpr int kGridCols = 6; // columns of a grid cell that a glyph may use
constexpr size_t kMaxCodeDigits = 4;
constexpr const char* kGridFlag = "; grid-font";

struct Glyph {
    uint8_t rows[kGlyphRows] = {};
    int advance = 0, drop = 0;
    int code = -1; // as the art named it; -1 while not drawn
    int line = 0;  // of its header
};

struct Font {
    bool grid = false;
    Glyph glyphs[kGridGlyphs];
    int glyph_count() const { return grid ? kGridGlyphs : kGlyphs; }
};

using art::fail;
using art::hex_code;

// The glyph that a code of the art is drawn into, or -1 for a code the font has no slot for.
int slot_of(const Font& font, int code) {
    if (code >= kFirstCode && code <= kLastSlotCode) return code - kFirstCode;
    if (font.grid && code == kGridOwnCode) return kGlyphs;
    if (code >= kFirstSharedCode && code <= kLastSharedCode)
        return code - kSharedShift - kFirstCode;
    return -1;
}

// The code a missing glyph is asked for under: its slot's own code, or the accented letter
// that the art usually gives there.
int code_of_slot(const Font& font, int glyph) {
    if (glyph == kGlyphs) return kGridOwnCode;
    const int code = glyph + kFirstCode;
    const int first_shared_slot = kFirstSharedCode - kSharedShift + (font.grid ? 1 : 0);
    return code >= first_shared_slot ? code + kSharedShift : code;
}

// Parses "0xHH" into a value (not yet range-checked).
bool parse_hex(const std::string& word, int& value) {
    return art::parse_hex(word, value, kMaxCodeDigits);
}

// Parses a metric value "0".."15" (more digits than that are out of range too).
bool parse_metric(const std::string& digits, int& value) {
    if (digits.empty() || digits.size() > 2) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxMetric;
}

// Reads a glyph header: its code, and its metrics from the words "advance=N" and "drop=N",
// each given once; the words between are its name.
bool parse_header(const char* path, int line, const std::string& text, int& code, int& advance,
                  int& drop) {
    std::istringstream words(text);
    std::string word;
    words >> word;
    if (!parse_hex(word, code))
        return fail(path, line,
                    "expected a glyph header such as \"0x41 A advance=6 drop=0\", got \"" + text +
                        "\"");
    advance = drop = -1;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) continue; // a word of the name
        const std::string key = word.substr(0, eq);
        int* into = key == "advance" ? &advance : key == "drop" ? &drop : nullptr;
        if (!into) return fail(path, line, "unknown metric \"" + key + "\" (advance or drop)");
        if (*into >= 0) return fail(path, line, key + " is given twice");
        if (!parse_metric(word.substr(eq + 1), *into))
            return fail(path, line,
                        key + " must be a number from 0 to 15, got \"" + word.substr(eq + 1) +
                            "\"");
    }
    if (advance < 0 || drop < 0)
        return fail(path, line, "glyph " + hex_code(code) + " needs its metrics: advance=N drop=N");
    return true;
}

// Checks a finished glyph against the rules of a grid font.
bool check_grid_glyph(const char* path, const Glyph& g) {
    if (g.advance != kGridAdvance || g.drop != 0)
        return fail(path, g.line,
                    "glyph " + hex_code(g.code) + " of a grid font must be advance=6 drop=0");
    const uint8_t outside = static_cast<uint8_t>(0xFF >> kGridCols);
    for (int r = 0; r < kGlyphRows; ++r)
        if (g.rows[r] & outside)
            return fail(path, g.line + 1 + r,
                        "glyph " + hex_code(g.code) + " of a grid font reaches column " +
                            std::to_string(kGridCols + 1) + " (keep to 6 columns)");
    return true;
}

// The first line "; grid-font", alone or followed by a blank or a colon and more comment.
bool is_grid_flag(const std::string& text) {
    const size_t n = std::strlen(kGridFlag);
    return text.compare(0, n, kGridFlag) == 0 &&
           (text.size() == n || text[n] == ' ' || text[n] == ':' || text[n] == '\t');
}

// Reads and checks the whole art file.
bool read_art(const char* path, Font& font) {
    std::ifstream in;
    if (!art::open_art(path, in)) return false;
    std::string text;
    int line = 0;
    Glyph* g = nullptr; // glyph being read
    int rows_read = 0;
    size_t width = 0; // of the glyph's first row
    while (art::next_line(in, text)) {
        ++line;
        if (line == 1) font.grid = is_grid_flag(text);
        if (g && rows_read < kGlyphRows) {
            if (text.empty() || text.size() > kGlyphCols ||
                (rows_read > 0 && text.size() != width)) {
                std::ostringstream msg;
                msg << "row " << rows_read + 1 << " of glyph " << hex_code(g->code) << " has "
                    << text.size() << " characters, expected "
                    << (rows_read > 0 ? std::to_string(width) : "1 to 8");
                if (text.empty()) msg << " (a glyph has exactly 8 rows)";
                return fail(path, line, msg.str());
            }
            if (rows_read == 0) width = text.size();
            uint8_t bits = 0;
            for (size_t x = 0; x < text.size(); ++x) {
                if (text[x] == '#')
                    bits |= static_cast<uint8_t>(0x80 >> x);
                else if (text[x] != '.')
                    return fail(path, line,
                                std::string("unexpected character '") + text[x] +
                                    "' in a glyph row (use '#' or '.')");
            }
            g->rows[rows_read++] = bits;
            if (rows_read == kGlyphRows && font.grid && !check_grid_glyph(path, *g)) return false;
            continue;
        }
        if (text.empty() || text[0] == ';') continue;
        int code = 0, advance = 0, drop = 0;
        if (!parse_header(path, line, text, code, advance, drop)) return false;
        const int slot = slot_of(font, code);
        if (slot < 0)
            return fail(path, line,
                        "glyph code " + hex_code(code) +
                            " has no slot (the codes are 0x20-0x9F and 0xA0-0xA5)");
        Glyph& at = font.glyphs[slot];
        if (at.code >= 0) {
            std::string msg = "glyph " + hex_code(code) + " is drawn twice";
            if (at.code != code)
                msg = "glyph " + hex_code(code) + " shares its slot with " + hex_code(at.code) +
                      ", drawn already";
            return fail(path, line, msg + " (line " + std::to_string(at.line) + ")");
        }
        at.code = code;
        at.line = line;
        at.advance = advance;
        at.drop = drop;
        g = &at;
        rows_read = 0;
    }
    if (g && rows_read < kGlyphRows) {
        std::ostringstream msg;
        msg << "glyph " << hex_code(g->code) << " (line " << g->line << ") ends after " << rows_read
            << " rows, expected " << kGlyphRows;
        return fail(path, line, msg.str());
    }
    for (int i = 0; i < font.glyph_count(); ++i)
        if (font.glyphs[i].code < 0)
            return fail(path, line, "glyph " + hex_code(code_of_slot(font, i)) + " is not drawn");
    return true;
}

// The 1152 bytes of the font file.
std::vector<uint8_t> font_bytes(const Font& font) {
    std::vector<uint8_t> bytes(kFontBytes, 0);
    for (int i = 0; i < kGlyphs; ++i) {
        const Glyph& g = font.glyphs[i];
        std::memcpy(&bytes[size_t(i) * kGlyphRows], g.rows, kGlyphRows);
        bytes[kMetricsOffset + i] = static_cast<uint8_t>(g.drop << kDropShift | g.advance);
    }
    // The grid font's glyph 128 lies where the metrics of glyphs 0-7 would be.
    if (font.grid) std::memcpy(&bytes[kMetricsOffset], font.glyphs[kGlyphs].rows, kGlyphRows);
    return bytes;
}

// Writes bytes to a new file: false, with a message and no file left, when it cannot.
bool write_file(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "%s: cannot create: %s\n", path, std::strerror(errno));
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: write failed\n", path);
        std::remove(path);
        return false;
    }
    return true;
}

// The contact sheet: the glyphs in a 16-column grid, row by row in code order (the grid font's
// glyph 128 alone on a ninth row), each scaled kScale times on a grey cell whose white part is
// the glyph's advance over the 8 rows at the pen; the glyph is drawn at its drop. The low hex
// digit of the code heads each column and the high one each row, in the font's own digits.
constexpr int kScale = 3;
constexpr int kSheetCols = 16;
constexpr int kGapPx = 4;
constexpr int kLabelScale = 2;
constexpr int kLabelPx = kGlyphCols * kLabelScale + kGapPx; // the band of the hex digits
constexpr uint8_t kPaper = 15, kCell = 7, kInk = 0, kLabelInk = 1;

// Draws one glyph's rows with its top-left at (x, y), each pixel a scale x scale square.
void draw_rows(sheet::Sheet& s, const uint8_t* rows, int x, int y, int scale, uint8_t colour) {
    for (int r = 0; r < kGlyphRows; ++r)
        for (int c = 0; c < kGlyphCols; ++c)
            if (rows[r] & (0x80 >> c))
                sheet::sheet_box(s, x + c * scale, y + r * scale, x + (c + 1) * scale - 1,
                                 y + (r + 1) * scale - 1, colour);
}

// The font's own glyph for a hex digit.
const uint8_t* digit_rows(const Font& font, int value) {
    const int code = value < 10 ? '0' + value : 'A' + value - 10;
    return font.glyphs[code - kFirstCode].rows;
}

bool write_sheet(const char* path, const Font& font) {
    int max_drop = 0;
    for (int i = 0; i < font.glyph_count(); ++i)
        if (font.glyphs[i].drop > max_drop) max_drop = font.glyphs[i].drop;
    const int cell_w = kGlyphCols * kScale, cell_h = (kGlyphRows + max_drop) * kScale;
    const int pitch_x = cell_w + kGapPx, pitch_y = cell_h + kGapPx;
    const int rows = (font.glyph_count() + kSheetCols - 1) / kSheetCols;
    sheet::Sheet s = sheet::sheet_make(kLabelPx + kSheetCols * pitch_x + kGapPx,
                                       kLabelPx + rows * pitch_y + kGapPx, kPaper);
    for (int c = 0; c < kSheetCols; ++c)
        draw_rows(s, digit_rows(font, c), kLabelPx + c * pitch_x + (cell_w - kLabelPx) / 2 + 2,
                  kGapPx, kLabelScale, kLabelInk);
    for (int r = 0; r < rows; ++r)
        draw_rows(s, digit_rows(font, (kFirstCode >> 4) + r), kGapPx,
                  kLabelPx + r * pitch_y + (cell_h - kGlyphRows * kLabelScale) / 2, kLabelScale,
                  kLabelInk);
    for (int i = 0; i < font.glyph_count(); ++i) {
        const Glyph& g = font.glyphs[i];
        const int x = kLabelPx + (i % kSheetCols) * pitch_x;
        const int y = kLabelPx + (i / kSheetCols) * pitch_y;
        sheet::sheet_box(s, x, y, x + cell_w - 1, y + cell_h - 1, kCell);
        if (g.advance > 0)
            sheet::sheet_box(s, x, y, x + g.advance * kScale - 1, y + kGlyphRows * kScale - 1,
                             kPaper);
        draw_rows(s, g.rows, x, y + g.drop * kScale, kScale, kInk);
    }
    return sheet::sheet_write_png(s, path);
}

} // namespace

// The usage, for --help and for a bad command line.
constexpr const char* kUsage = "usage: mkfnt ART.txt OUT.fnt SHEET.png\n"
                               "  compiles a font from its text art, with a contact sheet\n";

int main(int argc, char** argv) {
    if (int status = 0; cli::standard_option(argc, argv, "mkfnt", kUsage, status)) return status;
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    static Font font; // a few kilobytes: kept off the stack
    if (!read_art(argv[1], font)) return 1;
    if (!write_file(argv[2], font_bytes(font))) return 1;
    if (!write_sheet(argv[3], font)) {
        std::remove(argv[2]); // all or nothing
        return 1;
    }
    return 0;
}
