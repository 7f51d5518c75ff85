// The SDL2 monitor: a window that shows the board's screen, whole-number scaled and centred,
// with the mouse driver's pointer drawn over it, and that turns the person's mouse and keys
// into the board's driver state and key codes. The picture is the one snapshots are made of
// (pc::snapshot_picture), so the window and a headless snapshot agree by construction.
#include "machine/monitor.h"
#include "machine/sdl_frame.h"
#include "machine/sdl_keys.h"

#include "pc/board.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/snapshot.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr; // 640x480; a text picture fills its top 400 rows
    bool full_screen = false;
    bool closed = false;

    bool shown = false;         // a picture is in the texture
    bool need_render = true;    // the window must be drawn again (new picture, resize...)
    uint32_t shown_changes = 0; // the board's change counter of the picture shown
    uint8_t shown_mode = 0;
    pc::MouseDriver shown_mouse{}; // the driver's pointer state of the picture shown
    int pic_w_px = pc::kScreenWidthPx, pic_h_px = pc::kScreenHeightPx;

    uint16_t host_mod = 0; // SDL's modifier bits at the last key event
    bool host_mod_known = false;
    uint8_t text_scan = 0; // scan code of the last key pressed, for its text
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
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(nullptr);
    auto* s = new SdlMonitor;
    int scale = start_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (m.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s->window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 pc::kScreenWidthPx * scale, pc::kScreenHeightPx * scale, flags);
    if (!s->window) return fail(s);
    SDL_SetWindowMinimumSize(s->window, pc::kScreenWidthPx, pc::kScreenHeightPx);
    s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    if (!s->renderer) s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer) return fail(s);
    s->texture =
        SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                          pc::kScreenWidthPx, pc::kScreenHeightPx);
    if (!s->texture) return fail(s);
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

// Puts the board's present screen and pointer in the texture.
void update_texture(SdlMonitor& s, uint32_t changes, uint8_t mode, const pc::MouseDriver& mouse) {
    pc::Picture pic = pc::snapshot_picture();
    if (pic.height_px == pc::kScreenHeightPx) pointer_draw_driver(pic, mode, mouse);
    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (pic.width_px <= pc::kScreenWidthPx && pic.height_px <= pc::kScreenHeightPx &&
        SDL_LockTexture(s.texture, nullptr, &pixels, &pitch_bytes) == 0) {
        picture_to_xrgb(pic, static_cast<uint32_t*>(pixels), pitch_bytes / int(sizeof(uint32_t)));
        SDL_UnlockTexture(s.texture);
        s.pic_w_px = pic.width_px;
        s.pic_h_px = pic.height_px;
    }
    s.shown = true;
    s.shown_changes = changes;
    s.shown_mode = mode;
    s.shown_mouse = mouse;
    s.need_render = true;
}

void sdl_present(Monitor& m) {
    if (!m.impl) return;
    SdlMonitor& s = state(m);
    pc::Board& b = pc::board();
    uint32_t changes = b.video.changes.load(std::memory_order_acquire);
    uint8_t mode = b.video.mode;
    pc::MouseDriver mouse = b.mouse;
    if (!s.shown || changes != s.shown_changes || mode != s.shown_mode ||
        pointer_differs(mouse, s.shown_mouse))
        update_texture(s, changes, mode, mouse);
    if (!s.need_render) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    View v = view_fit(out_w, out_h, s.pic_w_px, s.pic_h_px);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(s.renderer);
    SDL_Rect src{0, 0, s.pic_w_px, s.pic_h_px};
    SDL_Rect dst{v.x_px, v.y_px, v.w_px, v.h_px};
    SDL_RenderCopy(s.renderer, s.texture, &src, &dst);
    SDL_RenderPresent(s.renderer);
    s.need_render = false;
}

// Moves the driver's pointer to the board point under a window point.
void mouse_to(SdlMonitor& s, int win_x, int win_y) {
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(s.window, &win_w, &win_h);
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    if (win_w > 0 && win_h > 0) { // window points to renderer pixels (they differ on HiDPI)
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
