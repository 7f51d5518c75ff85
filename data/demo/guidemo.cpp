// GUIDEMO.EXE of the demo drive: a tiny window on the host's desktop, the PC's "MS-Windows
// program" (started through C:\WIN\WIN.COM). It shows a few coloured shapes and lines of text
// drawn point by point from a 5x7 font of its own (no font files), with its arguments on one
// of them, and closes on a key, a click on its close box (the window manager's or the red one
// in its corner), or after 30 seconds.
//
//   GUIDEMO.EXE [ARGUMENTS...]     the window
//   GUIDEMO.EXE --version          one line about itself, no window
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kVersionText = "GUIDEMO.EXE 1.0: a window of the Volpane PC's demo drive";
constexpr const char* kTitle = "Volpane GUI demo";
constexpr int kWidthPx = 480, kHeightPx = 300;
constexpr uint64_t kLifetimeMs = 30 * 1000;
constexpr int kWaitSliceMs = 100; // the longest wait for an event, so that time is counted
constexpr int kGlyphCols = 5, kGlyphRows = 7;
constexpr int kTextScale = 2; // each font point is a 2x2 square
constexpr int kAdvancePx = (kGlyphCols + 1) * kTextScale;
constexpr int kCloseBoxPx = 20, kCloseMarginPx = 8; // the close box in the top right corner
constexpr int kMaxTextChars = (kWidthPx - 2 * 16) / kAdvancePx;

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kBackground{0x00, 0x00, 0xAA};
constexpr Colour kBar{0x55, 0x55, 0x55};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr Colour kYellow{0xFF, 0xFF, 0x55};
constexpr Colour kGreen{0x55, 0xFF, 0x55};
constexpr Colour kRed{0xFF, 0x55, 0x55};
constexpr Colour kCyan{0x55, 0xFF, 0xFF};
constexpr Colour kMagenta{0xFF, 0x55, 0xFF};
constexpr Colour kDarkRed{0xAA, 0x00, 0x00};

// One glyph of the font: 7 rows of 5 points, bit 4 the leftmost.
struct Glyph {
    char c;
    uint8_t rows[kGlyphRows];
};
constexpr Glyph kFont[] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'\\', {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'"', {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

// The glyph of a character: lower case as upper case, anything else the font lacks as "?".
const Glyph& glyph_of(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const Glyph* question = nullptr;
    for (const Glyph& g : kFont) {
        if (g.c == c) return g;
        if (g.c == '?') question = &g;
    }
    return *question;
}

// Makes a colour the one the next drawing uses.
void set_colour(SDL_Renderer* r, Colour c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, SDL_ALPHA_OPAQUE);
}

// Draws a line of text with its top left corner at (x, y), cut to what fits the window.
void draw_text(SDL_Renderer* r, int x, int y, const std::string& text, Colour c) {
    set_colour(r, c);
    const size_t n = std::min(text.size(), size_t(kMaxTextChars));
    for (size_t i = 0; i < n; ++i) {
        const Glyph& g = glyph_of(text[i]);
        for (int row = 0; row < kGlyphRows; ++row)
            for (int col = 0; col < kGlyphCols; ++col) {
                if (!(g.rows[row] & (0x10 >> col))) continue;
                SDL_Rect dot{x + int(i) * kAdvancePx + col * kTextScale, y + row * kTextScale,
                             kTextScale, kTextScale};
                SDL_RenderFillRect(r, &dot);
            }
    }
}

// A filled disc, one row of points at a time.
void fill_disc(SDL_Renderer* r, int cx, int cy, int radius, Colour c) {
    set_colour(r, c);
    for (int dy = -radius; dy <= radius; ++dy) {
        const int dx = int(std::sqrt(double(radius * radius - dy * dy)));
        SDL_RenderDrawLine(r, cx - dx, cy + dy, cx + dx, cy + dy);
    }
}

// A filled triangle standing on its base, one row at a time.
void fill_triangle(SDL_Renderer* r, int left, int base_y, int width, int height, Colour c) {
    set_colour(r, c);
    for (int row = 0; row < height; ++row) {
        const int half = width * row / (2 * height);
        const int mid = left + width / 2;
        SDL_RenderDrawLine(r, mid - half, base_y - height + row, mid + half, base_y - height + row);
    }
}

// The close box in the top right corner.
SDL_Rect close_box() {
    return {kWidthPx - kCloseBoxPx - kCloseMarginPx, kCloseMarginPx / 2, kCloseBoxPx, kCloseBoxPx};
}

// Draws the whole window: its bar, the shapes and the lines of text, with the seconds left.
void draw(SDL_Renderer* r, const std::string& args, uint64_t left_ms) {
    set_colour(r, kBackground);
    SDL_RenderClear(r);
    set_colour(r, kBar);
    SDL_Rect bar{0, 0, kWidthPx, kCloseBoxPx + kCloseMarginPx};
    SDL_RenderFillRect(r, &bar);
    draw_text(r, 10, 7, "VOLPANE GUI DEMO", kWhite);
    const SDL_Rect box = close_box();
    set_colour(r, kDarkRed);
    SDL_RenderFillRect(r, &box);
    set_colour(r, kWhite);
    SDL_RenderDrawLine(r, box.x + 4, box.y + 4, box.x + box.w - 5, box.y + box.h - 5);
    SDL_RenderDrawLine(r, box.x + box.w - 5, box.y + 4, box.x + 4, box.y + box.h - 5);

    set_colour(r, kYellow);
    SDL_Rect square{40, 60, 90, 70};
    SDL_RenderFillRect(r, &square);
    fill_disc(r, 230, 95, 38, kGreen);
    fill_triangle(r, 300, 135, 100, 80, kRed);
    set_colour(r, kMagenta);
    SDL_Rect frame{30, 50, 420, 95};
    SDL_RenderDrawRect(r, &frame);

    draw_text(r, 16, 170, "HELLO FROM THE VOLPANE PC", kWhite);
    draw_text(r, 16, 196, "ARGUMENTS: " + (args.empty() ? std::string("NONE") : args), kCyan);
    draw_text(r, 16, 222, "PRESS A KEY OR CLICK THE BOX", kYellow);
    draw_text(r, 16, 248, "CLOSES BY ITSELF IN " + std::to_string((left_ms + 999) / 1000) + " S",
              kYellow);
    SDL_RenderPresent(r);
}

// Whether an event ends the program.
bool ends(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT:
    case SDL_KEYDOWN: return true;
    case SDL_WINDOWEVENT: return ev.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN: {
        const SDL_Rect box = close_box();
        const SDL_Point p{ev.button.x, ev.button.y};
        return SDL_PointInRect(&p, &box);
    }
    default: return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", kVersionText);
        return 0;
    }
    std::string args;
    for (int i = 1; i < argc; ++i) args += (i > 1 ? " " : "") + std::string(argv[i]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "GUIDEMO.EXE: no window can be opened: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kWidthPx, kHeightPx, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "GUIDEMO.EXE: no window can be opened: %s\n", SDL_GetError());
        if (w) SDL_DestroyWindow(w);
        SDL_Quit();
        return 1;
    }
    const uint64_t start = SDL_GetTicks64();
    uint64_t shown_s = UINT64_MAX;
    bool done = false;
    while (!done) {
        const uint64_t now = SDL_GetTicks64();
        if (now - start >= kLifetimeMs) break;
        const uint64_t left_ms = kLifetimeMs - (now - start);
        if (left_ms / 1000 != shown_s) { // the countdown moved on: draw again
            shown_s = left_ms / 1000;
            draw(r, args, left_ms);
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, kWaitSliceMs)) {
            do {
                if (ends(ev)) done = true;
                if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED)
                    shown_s = UINT64_MAX; // draw it again
            } while (SDL_PollEvent(&ev));
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
