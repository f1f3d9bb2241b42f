#include "src/pages/card_preview_geometry.h"

#include <algorithm>
#include <cstdlib>

CardDots CardDotsOf(SHORT family, SHORT model) {
    if (family == PRINTER_FAMILY_SARNET && (model == 53 || model == 54))
        return {SARNET_CARD_DOTS_WIDTH, SARNET_CARD_DOTS_HEIGHT};
    return {CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT};
}

PreviewBox CardRectToClient(const Rect& r, CardDots card, int cw, int ch) {
    // 64-bit products: stored areas come from callers' records and may hold any value.
    const long long w = card.Width, h = card.Height;
    PreviewBox box;
    box.Left = static_cast<LONG>(static_cast<long long>(r.x) * cw / w);
    box.Right = static_cast<LONG>((static_cast<long long>(r.x) + r.width) * cw / w);
    box.Top = static_cast<LONG>(ch * (h - r.y - r.height) / h);
    box.Bottom = static_cast<LONG>(ch * (h - r.y) / h);
    return box;
}

Rect CardRectFromDrag(POINT press, POINT current, int windowWidth, int windowHeight,
                      CardDots card) {
    const int w = std::max(windowWidth - 2, 1), h = std::max(windowHeight - 2, 1);
    // Points past the window's last pixels would scale outside the card.
    auto inX = [w](LONG v) { return std::clamp<LONG>(v, 0, w); };
    auto inY = [h](LONG v) { return std::clamp<LONG>(v, 0, h); };
    const LONG px = inX(press.x), cx = inX(current.x), py = inY(press.y), cy = inY(current.y);
    const LONG a = card.Width * 100 / w, b = card.Height * 100 / h;
    Rect r;
    r.height = std::labs(cy - py) * b / 100;
    const LONG top = std::min(py, cy) * b / 100;
    r.y = card.Height - top - r.height;
    r.x = std::min(px, cx) * a / 100;
    r.width = std::labs(cx - px) * a / 100;
    // Integer scales can still reach a dot past the edge: keep the area on the card.
    r.x = std::min(r.x, card.Width - 1);
    r.width = std::min(r.width, card.Width - r.x);
    if (r.y < 0) {
        r.height = std::max<LONG>(r.height + r.y, 0);
        r.y = 0;
    }
    r.y = std::min(r.y, card.Height - 1);
    r.height = std::min(r.height, card.Height - r.y);
    return r;
}

void LimitAreaHeight(Rect* area, LONG cardHeight) {
    const long long top = static_cast<long long>(static_cast<DWORD>(area->y)) +
                          static_cast<DWORD>(area->height);
    if (top > cardHeight)
        area->height = static_cast<LONG>(std::max<long long>(
            static_cast<long long>(cardHeight) - static_cast<DWORD>(area->y), 0));
}

void LimitAreaWidth(Rect* area, LONG cardWidth) {
    const long long right = static_cast<long long>(static_cast<DWORD>(area->x)) +
                            static_cast<DWORD>(area->width);
    if (right > cardWidth)
        area->width = static_cast<LONG>(std::max<long long>(
            static_cast<long long>(cardWidth) - static_cast<DWORD>(area->x), 0));
}
