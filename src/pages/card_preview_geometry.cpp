/*
 * Converts between card dots and preview client pixels using the card-area geometry helpers: card
 * sizes, a card rectangle to the client box it is drawn in, a drag back to a card rectangle, and
 * clamps for typed extents.
 */
#include "src/pages/card_preview_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "common/card_area_geometry.h"

CardDots CardDotsOf(SHORT family, SHORT model) {
    const card_area::CardSize card = card_area::CardOf(family, model);
    return {card.Width, card.Height};
}

PreviewBox CardRectToClient(const Rect& r, CardDots card, int cw, int ch) {
    const card_area::Box box = card_area::CardBoxIn(cw, ch);
    const card_area::Span rows = card_area::RowsOf(r.y, r.height, card.Height);
    PreviewBox client;
    client.Left = card_area::PixelOfDot(r.x, box.Left, box.Width, card.Width);
    // x plus width is summed as long long so it cannot overflow LONG before scaling.
    client.Right = card_area::PixelOfDot(static_cast<long long>(r.x) + r.width, box.Left, box.Width, card.Width);
    client.Top = card_area::PixelOfDot(rows.Begin, box.Top, box.Height, card.Height);
    client.Bottom = card_area::PixelOfDot(rows.End, box.Top, box.Height, card.Height);
    return client;
}

Rect CardRectFromDrag(POINT press, POINT current, int clientWidth, int clientHeight, CardDots card) {
    const card_area::Box box = card_area::CardBoxIn(clientWidth, clientHeight);
    const LONG left = card_area::DotOfPixel(std::min(press.x, current.x), box.Left, box.Width, card.Width);
    const LONG right = card_area::DotOfPixel(std::max(press.x, current.x), box.Left, box.Width, card.Width);
    const LONG top = card_area::DotOfPixel(std::min(press.y, current.y), box.Top, box.Height, card.Height);
    const LONG bottom = card_area::DotOfPixel(std::max(press.y, current.y), box.Top, box.Height, card.Height);
    // Client rows grow downward and card y grows up, so y counts from the bottom: on a 642-dot
    // card, dot rows 500 to 600 give y 42 and height 100. min and max make any drag direction give
    // a non-negative width and height.
    return Rect{left, right - left, card.Height - bottom, bottom - top};
}

void LimitAreaHeight(Rect* area, LONG cardHeight) {
    // Summed unsigned in 64 bits so it cannot wrap; with card height 642, y 600 and height 100 the
    // top is 700 and the height becomes 42, while a y past the top gives 0.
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
