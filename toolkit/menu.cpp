// The scrolling list: filling the record, drawing the box and its rows, and the hit test that
// scrolls or picks an item.
#include "toolkit/menu.h"

#include "pc/clock.h"
#include "toolkit/font.h"
#include "toolkit/graph.h"
#include "toolkit/internal.h"
#include "toolkit/mouse.h"

#include <cstddef>

namespace {

using toolkit_detail::bell;
using toolkit_detail::pair_back;
using toolkit_detail::pair_text;

constexpr uint8_t kActiveColours = 0x1F; // blue bar, white text
constexpr uint8_t kListColours = 0xF1;   // white background, blue text
constexpr uint8_t kDefaultCharPx = 8;
constexpr uint8_t kDefaultRowPx = 12;
constexpr int kOutline = 0;
constexpr int kExtraChars = 3;     // the box is w + 3 characters wide
constexpr int kTextXPx = 8;        // the items' pen, from the box's left edge
constexpr int kTextLiftPx = 8;     // row i's pen: y + chrw + chrh*(i + 1) - 8
constexpr int kBarFromPx = 6;      // row i's bar: y + chrh*i + 6 .. y + chrh*(i + 1) + 6
constexpr int kHitTopPx = 8;       // the item area starts 8 below the box's top
constexpr int kScrollDownYPx = 16; // tbd stands below tbu
constexpr int kScrollFast = 3;     // rows a scroll moves while it can

int box_width(const MENU* m) {
    return (m->w + kExtraChars) * m->chrw;
}

void place_buttons(MENU* m) {
    const int bx = m->x + box_width(m) + 1;
    gbtnset(&m->tbu, bx, m->y, up, kBtnRaised);
    gbtnset(&m->tbd, bx, m->y + kScrollDownYPx, dwn, kBtnRaised);
}

// Item k, read no further than its w - 1 characters nor kMenuItemMaxChars.
toolkit_detail::Text<kMenuItemMaxChars + 1> item(const MENU* m, int k) {
    return toolkit_detail::text_of<kMenuItemMaxChars + 1>(m->lst + static_cast<ptrdiff_t>(k) * m->w,
                                                          static_cast<size_t>(m->w - 1));
}

} // namespace

void menuset(MENU* m, int xx, int yy, int ww, int hh, int nn, const char* txt) {
    m->p = 0;
    m->aclr = kActiveColours;
    m->uclr = kListColours;
    m->x = static_cast<int16_t>(xx);
    m->y = static_cast<int16_t>(yy);
    m->w = static_cast<int16_t>(ww);
    m->h = static_cast<int16_t>(hh);
    m->n = static_cast<int16_t>(nn);
    m->lst = txt;
    m->fnt = bold;
    m->chrw = kDefaultCharPx;
    m->chrh = kDefaultRowPx;
    place_buttons(m);
}

void menufont(MENU* m, uint8_t* fnt, unsigned char w, unsigned char h) {
    m->fnt = fnt;
    m->chrw = w;
    m->chrh = h;
    place_buttons(m);
}

void menudrw(MENU* m) {
    const int W = box_width(m);
    mouse_off();
    gbtndrw(&m->tbu);
    gbtndrw(&m->tbd);
    const int bottom = m->y + (m->h + 1) * m->chrh;
    box(m->x, m->y, m->x + W, bottom, pair_back(m->uclr));
    rectagle(m->x, m->y, m->x + W, bottom, kOutline);
    uint8_t* const saved = acfnt;
    acfnt = m->fnt;
    const bool items = m->lst != nullptr && m->w >= 1;
    for (int i = 0; items && i < m->h && i < m->n - m->p; ++i) {
        const int k = m->p + i;
        if (k < 0 || k >= m->n) continue;
        const int tx = m->x + kTextXPx;
        const int ty = m->y + m->chrw + m->chrh * (i + 1) - kTextLiftPx;
        if (k == m->active) {
            box(m->x + 1, m->y + m->chrh * i + kBarFromPx, m->x + W - 1,
                m->y + m->chrh * (i + 1) + kBarFromPx, pair_back(m->aclr));
            text(tx, ty, pair_text(m->aclr), item(m, k).s);
        } else {
            text(tx, ty, pair_text(m->uclr), item(m, k).s);
        }
    }
    acfnt = saved;
    mouse_on();
}

int16_t ipressmenu(MENU* m) {
    const int rows = m->n - m->p >= m->h ? m->h : m->n;
    if (ipressgbtn(&m->tbu)) {
        if (m->p > kScrollFast - 1)
            m->p = static_cast<int16_t>(m->p - kScrollFast);
        else if (m->p > 0)
            m->p = static_cast<int16_t>(m->p - 1);
        else {
            bell();
            return 0;
        }
        menudrw(m);
        return 0;
    }
    if (ipressgbtn(&m->tbd)) {
        if (m->n - m->h - (kScrollFast - 1) > m->p)
            m->p = static_cast<int16_t>(m->p + kScrollFast);
        else if (m->n - m->h > m->p)
            m->p = static_cast<int16_t>(m->p + 1);
        else {
            bell();
            return 0;
        }
        menudrw(m);
        return 0;
    }
    if (ipress(m->x, m->y + kHitTopPx, m->x + box_width(m), m->y + m->chrh * (rows + 1))) {
        // A row height of 0 leaves no item area, so the division is never by 0.
        const int k = m->chrh ? (my - m->y - kHitTopPx) / m->chrh : 0;
        if (m->p + k < m->n) m->active = static_cast<int16_t>(m->p + k);
        menudrw(m);
        pc::delay(kPressMs);
        return 1;
    }
    return 0;
}
