// The arithmetic of the card preview on the card-area geometry (common/card_area_geometry.h):
// card sizes, card rectangles on the card drawn in the preview's client area, a mouse drag turned
// into a card rectangle, and the limits of typed areas. Rectangles are {x, width, y, height} in
// card dots with y counted up from the card's bottom edge.
#pragma once

#include "common/card_devmode.h"
#include "plat/types.h"

struct CardDots {
    LONG Width;
    LONG Height;
};

// 1036 x 664 for the second family's models (family 4, models 53 and 54), else 1016 x 642.
CardDots CardDotsOf(SHORT family, SHORT model);

// The card rectangle on the card that the preview's picture draws in a client area of the given
// size (the card's y axis points up).
struct PreviewBox {
    LONG Left, Top, Right, Bottom;
};
PreviewBox CardRectToClient(const Rect& area, CardDots card, int clientWidth, int clientHeight);

// The rectangle a drag from press to current (client points) draws over the card that the
// picture shows in a client area of the given size: from the drawn card's first pixel to its last
// is the whole card. Points off the drawn card count as its edges; the result lies on the card.
Rect CardRectFromDrag(POINT press, POINT current, int clientWidth, int clientHeight, CardDots card);

// Typed values: the height is cut so that the area ends at the card's top edge, the width so
// that it ends at the right edge; neither goes below 0.
void LimitAreaHeight(Rect* area, LONG cardHeight);
void LimitAreaWidth(Rect* area, LONG cardWidth);
