// The SDL2 monitor: a window that shows the board's screen, whole-number scaled and centred,
// with the mouse driver's pointer drawn over it, and that turns the person's mouse and keys
// into the board's driver state and key codes. The picture is the one snapshots are made of
// (pc::snapshot_picture), so the window and a headless snapshot agree by construction.
//
// The window's own surface is drawn directly (on X11 it goes out with XShmPutImage), and a
// frame converts and sends only what changed: the plane's rows that drawing marked since the
// last frame, and the pointer's old and new squares.
#include "machine/monitor.h"
#include "machine/sdl_frame.h"
#include "machine/sdl_keys.h"

#include "pc/board.h"
#include "pc/clipboard.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"
#include "pc/video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace machine {

namespace {

constexpr const char* kWindowTitle = "Volpane";
constexpr int kMaxScale = 4;             // largest start scale VPC_WINDOW_SCALE may ask
constexpr int kBigDesktopScale = 2;      // the start scale on a desktop that holds it
constexpr int kTitleBarAllowancePx = 40; // room left for a window manager's frame
constexpr const char* kScaleEnv = "VPC_WINDOW_SCALE";

// The window and what it last showed.
struct SdlMonitor {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // the window's surface as last fetched
    SDL_Surface* shadow = nullptr;  // 32-bit copy drawn into when the window's pixels are not
    int out_w_px = 0, out_h_px = 0; // the surface's size when it was fetched
    PixelTable table{};             // the palette in the drawn surface's pixel format
    bool full_screen = false;
    bool closed = false;

    bool shown = false;         // the surface holds a whole picture
    bool need_render = true;    // the window must be sent again (exposed...)
    uint32_t shown_changes = 0; // the board's change counter of the picture shown
    uint8_t shown_mode = 0;
    pc::MouseDriver shown_mouse{}; // the driver's pointer state of the picture shown
    Rect shown_pointer{};          // where the pointer was drawn on the picture
    pc::Picture frame;             // the picture shown, pointer included
    int pic_w_px = pc::kScreenWidthPx, pic_h_px = pc::kScreenHeightPx;

    uint16_t host_mod = 0; // SDL's modifier bits at the last key event
    bool host_mod_known = false;
    uint8_t text_scan = 0;  // scan code of the last key pressed, for its text
    uint32_t clip_seen = 0; // the board's clipboard count last published
};

SdlMonitor& state(Monitor& m) {
    return *static_cast<SdlMonitor*>(m.impl);
}

// The scale the window starts at: VPC_WINDOW_SCALE when set, else 2 on a desktop big enough.
int start_scale() {
    if (const char* env = std::getenv(kScaleEnv)) {
        int s = std::atoi(env);
        if (s >= 1 && s <= kMaxScale) return s;
    }
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w >= kBigDesktopScale * pc::kScreenWidthPx &&
        r.h >= kBigDesktopScale * pc::kScreenHeightPx + kTitleBarAllowancePx)
        return kBigDesktopScale;
    return 1;
}

void destroy(SdlMonitor& s) {
    if (s.shadow) SDL_FreeSurface(s.shadow);
    if (s.window) SDL_DestroyWindow(s.window);
    s.shadow = nullptr;
    s.surface = nullptr;
    s.window = nullptr;
}

bool fail(SdlMonitor* s) {
    std::fprintf(stderr, "vpc: cannot open a window: %s\n", SDL_GetError());
    if (s) {
        destroy(*s);
        delete s;
    }
    SDL_Quit();
    return false;
}

bool sdl_open(Monitor& m) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's surface goes to the X server as it is (shared memory): SDL would otherwise
    // route it through an OpenGL texture whenever GL looks accelerated, Mesa's software
    // rasteriser included, at several times the cost. SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(nullptr);
    auto* s = new SdlMonitor;
    int scale = start_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (m.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s->window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 pc::kScreenWidthPx * scale, pc::kScreenHeightPx * scale, flags);
    if (!s->window) return fail(s);
    SDL_SetWindowMinimumSize(s->window, pc::kScreenWidthPx, pc::kScreenHeightPx);
    if (!SDL_GetWindowSurface(s->window)) return fail(s);
    s->full_screen = m.full_screen;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    m.impl = s;
    // Programs of the session ask the board whether there is a host desktop to open windows
    // on (WIN.COM does).
    pc::board().monitor_window = 1;
    return true;
}

// Whether the pointer as the window draws it differs between two states of the driver.
bool pointer_differs(const pc::MouseDriver& a, const pc::MouseDriver& b) {
    return a.installed != b.installed || a.x != b.x || a.y != b.y || a.hide != b.hide ||
           a.custom_shape != b.custom_shape || a.hot_x != b.hot_x || a.hot_y != b.hot_y ||
           std::memcmp(a.shape, b.shape, sizeof a.shape) != 0;
}

// Fetches the window's surface (SDL makes a new one when the window's size changed); false
// when there is none. A new surface is drawn whole.
bool fetch_surface(SdlMonitor& s) {
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) return false;
    if (surface == s.surface && surface->w == s.out_w_px && surface->h == s.out_h_px) return true;
    // A window whose pixels are not 32-bit is drawn into a 32-bit shadow and blitted.
    if (s.shadow) SDL_FreeSurface(s.shadow);
    s.shadow = nullptr;
    s.surface = nullptr; // until the new one is ready to be drawn into
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel != sizeof(uint32_t)) {
        s.shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!s.shadow) return false;
        format = s.shadow->format;
    }
    s.surface = surface;
    s.out_w_px = surface->w;
    s.out_h_px = surface->h;
    for (size_t i = 0; i < s.table.size(); ++i)
        s.table[i] = SDL_MapRGB(format, pc::kPalette[i][0], pc::kPalette[i][1], pc::kPalette[i][2]);
    s.shown = false;
    return true;
}

// Adds the rectangle to the list when it holds pixels.
void add_rect(std::vector<Rect>& rects, const Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
}

// Brings the picture up to the board: the whole of it, or the rows drawing marked and the
// pointer's old and new squares. Returns the picture rectangles that changed.
std::vector<Rect> update_frame(SdlMonitor& s, uint32_t changes, uint8_t mode,
                               const pc::MouseDriver& mouse, bool whole) {
    std::vector<Rect> changed;
    uint32_t rows[pc::kDirtyRowWords] = {};
    const bool any_rows = pc::video_take_dirty(rows);
    if (mode != pc::kModeGraphics) {
        if (whole || changes != s.shown_changes) {
            pc::snapshot_picture_into(s.frame);
            add_rect(changed, Rect{0, 0, s.frame.width_px, s.frame.height_px});
        }
        s.shown_pointer = Rect{};
        return changed;
    }
    const Rect old_pointer = s.shown_pointer;
    const bool pointer_moved = pointer_differs(mouse, s.shown_mouse);
    if (whole) {
        pc::snapshot_picture_into(s.frame);
        add_rect(changed, Rect{0, 0, s.frame.width_px, s.frame.height_px});
    } else if (any_rows) {
        for (int y = 0; y < pc::kScreenHeightPx;) { // runs of marked rows
            if (!(rows[y / 32] >> (y % 32) & 1u)) {
                ++y;
                continue;
            }
            int end = y;
            while (end < pc::kScreenHeightPx && (rows[end / 32] >> (end % 32) & 1u)) ++end;
            pc::snapshot_rect_into(s.frame, 0, y, pc::kScreenWidthPx, end - y);
            add_rect(changed, Rect{0, y, pc::kScreenWidthPx, end - y});
            y = end;
        }
    }
    if (!whole && !any_rows && !pointer_moved) return changed;
    // The pointer's old square shows the screen again, and the pointer is drawn where it is.
    pc::snapshot_rect_into(s.frame, old_pointer.x, old_pointer.y, old_pointer.w, old_pointer.h);
    pointer_draw_driver(s.frame, mode, mouse);
    s.shown_pointer = pointer_square(s.frame, mode, mouse);
    if (!whole) {
        add_rect(changed, old_pointer);
        add_rect(changed, s.shown_pointer);
    }
    return changed;
}

// Converts the changed rectangles of the picture into the surface and sends them to the
// window (all of it when the picture is drawn whole).
void draw_rects(SdlMonitor& s, const std::vector<Rect>& changed, bool whole) {
    SDL_Surface* target = s.shadow ? s.shadow : s.surface;
    View v = view_fit(s.out_w_px, s.out_h_px, s.pic_w_px, s.pic_h_px);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (whole) SDL_FillRect(target, nullptr, s.table[0]); // the bands around the picture
    std::vector<SDL_Rect> sent;
    for (const Rect& r : changed) {
        picture_rect_to_pixels(s.frame, r, v, s.table, static_cast<uint32_t*>(target->pixels),
                               target->pitch / int(sizeof(uint32_t)), s.out_w_px, s.out_h_px);
        Rect w = view_rect(v, r, s.pic_w_px, s.pic_h_px, s.out_w_px, s.out_h_px);
        if (w.w > 0 && w.h > 0) sent.push_back(SDL_Rect{w.x, w.y, w.w, w.h});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (s.shadow) {
        if (whole) {
            SDL_BlitSurface(s.shadow, nullptr, s.surface, nullptr);
        } else {
            for (SDL_Rect r : sent) {
                SDL_Rect to = r;
                SDL_BlitSurface(s.shadow, &r, s.surface, &to);
            }
        }
    }
    if (whole || s.need_render)
        SDL_UpdateWindowSurface(s.window);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(s.window, sent.data(), int(sent.size()));
    s.need_render = false;
}

void sdl_present(Monitor& m) {
    if (!m.impl) return;
    SdlMonitor& s = state(m);
    // Text a program handed to the host's clipboard (the DOS window's copy).
    static char clip[pc::kClipboardBytes];
    if (pc::clipboard_take(s.clip_seen, clip, sizeof clip)) SDL_SetClipboardText(clip);
    if (!fetch_surface(s)) return;
    pc::Board& b = pc::board();
    uint32_t changes = b.video.changes.load(std::memory_order_acquire);
    uint8_t mode = b.video.mode;
    pc::MouseDriver mouse = b.mouse;
    const bool whole = !s.shown || mode != s.shown_mode;
    // In text mode the host's own pointer shows over the window, as over a terminal's (the
    // programs of the console draw none); in graphics the driver's is drawn into the frame.
    if (whole) SDL_ShowCursor(mode == pc::kModeText ? SDL_ENABLE : SDL_DISABLE);
    std::vector<Rect> changed = update_frame(s, changes, mode, mouse, whole);
    s.pic_w_px = s.frame.width_px;
    s.pic_h_px = s.frame.height_px;
    s.shown = true;
    s.shown_changes = changes;
    s.shown_mode = mode;
    s.shown_mouse = mouse;
    if (whole || !changed.empty() || s.need_render) draw_rects(s, changed, whole);
}

// Moves the driver's pointer to the board point under a window point.
void mouse_to(SdlMonitor& s, int win_x, int win_y) {
    int win_w = 0, win_h = 0;
    SDL_GetWindowSize(s.window, &win_w, &win_h);
    int out_w = s.out_w_px > 0 ? s.out_w_px : win_w, out_h = s.out_h_px > 0 ? s.out_h_px : win_h;
    if (win_w > 0 && win_h > 0) { // window points to surface pixels (they differ on HiDPI)
        win_x = win_x * out_w / win_w;
        win_y = win_y * out_h / win_h;
    }
    View v = view_fit(out_w, out_h, s.pic_w_px, s.pic_h_px);
    bool text = s.pic_h_px != pc::kScreenHeightPx;
    int board_w = text ? kTextMouseWidth : pc::kScreenWidthPx;
    int board_h = text ? kTextMouseHeight : pc::kScreenHeightPx;
    int x = 0, y = 0;
    view_to_board(v, s.pic_w_px, s.pic_h_px, board_w, board_h, win_x, win_y, x, y);
    pc::mouse_hw_move(x, y);
}

// Hands a key code to the board, as the keyboard would.
void key_to_board(uint16_t code) {
    pc::Event ev{};
    ev.kind = pc::EventKind::Key;
    ev.a = code;
    pc::event_apply(ev);
}

// Follows the host's Shift, Ctrl and Alt into the BIOS shift flags when they change.
void follow_modifiers(SdlMonitor& s, uint16_t mod) {
    if (s.host_mod_known && mod == s.host_mod) return;
    s.host_mod = mod;
    s.host_mod_known = true;
    uint8_t old = pc::board().kbd.shift;
    pc::key_set_shift(static_cast<uint8_t>((old & ~kHostShiftFlags) | shift_flags_for(mod)));
}

void toggle_full_screen(SdlMonitor& s) {
    s.full_screen = !s.full_screen;
    SDL_SetWindowFullscreen(s.window, s.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.need_render = true;
}

int button_index(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// One event of the window; false when the person closed it.
bool handle(SdlMonitor& s, const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        s.need_render = true; // shown, exposed, resized...: draw it again
        break;
    case SDL_MOUSEMOTION: mouse_to(s, ev.motion.x, ev.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = button_index(ev.button.button);
        if (button < 0) break;
        mouse_to(s, ev.button.x, ev.button.y);
        pc::mouse_hw_button(button, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: { // heard by the console's programs only (the driver has no wheel)
        const int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (steps != 0) pc::mouse_hw_wheel(steps);
        break;
    }
    case SDL_KEYDOWN: {
        follow_modifiers(s, ev.key.keysym.mod);
        if (is_full_screen_key(ev.key.keysym.sym)) {
            if (!ev.key.repeat) toggle_full_screen(s);
            break;
        }
        s.text_scan = pc_scan_for(ev.key.keysym.scancode);
        if (uint16_t code = key_code_for(ev.key.keysym.sym, ev.key.keysym.mod)) key_to_board(code);
        break;
    }
    case SDL_KEYUP: follow_modifiers(s, ev.key.keysym.mod); break;
    case SDL_TEXTINPUT: {
        if (s.host_mod_known && text_already_keyed(s.host_mod)) break;
        int pos = 0;
        while (uint32_t cp = utf8_next(ev.text.text, pos))
            key_to_board(text_key_code(pc::unicode_to_cp437(cp), s.text_scan));
        break;
    }
    default: break;
    }
    return true;
}

bool sdl_pump(Monitor& m, int wait_ms) {
    if (!m.impl) return false;
    SdlMonitor& s = state(m);
    if (s.closed) return false;
    SDL_Event ev;
    int got = wait_ms > 0 ? SDL_WaitEventTimeout(&ev, wait_ms) : SDL_PollEvent(&ev);
    while (got) {
        if (!handle(s, ev)) {
            s.closed = true;
            return false;
        }
        got = SDL_PollEvent(&ev);
    }
    return true;
}

void sdl_close(Monitor& m) {
    if (!m.impl) return;
    SdlMonitor* s = &state(m);
    SDL_StopTextInput();
    destroy(*s);
    delete s;
    m.impl = nullptr;
    pc::board().monitor_window = 0;
    SDL_Quit();
}

const MonitorOps kSdlOps = {sdl_open, sdl_present, sdl_pump, sdl_close};

} // namespace

Monitor monitor_sdl() {
    Monitor m;
    m.ops = &kSdlOps;
    return m;
}

} // namespace machine
