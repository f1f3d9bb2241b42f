// Which card side a page prints and the side's resin areas: the pure rules of the page start.
#pragma once

#include "common/card_devmode.h"
#include "plat/winddi.h"

struct SideChoice {
    DWORD FrontSide;   // the page is a front
    DWORD BackFollows; // the card's back comes on the next page
    DWORD SecondSide;  // the page is the back of a card whose front came before it
};
// The side of the page and whether a back follows, by the sides printed, the application's page
// count and, for models 22 and 41, the two-sided card type. The page is drawn and written as this
// side.
SideChoice ChooseSide(SHORT duplex, SHORT documentPageCount, SHORT model, SHORT imageType,
                      DWORD pageCount);

// Whether the side is turned by 180 degrees: the side's setting (for the back inverted when the
// card is turned over its long edge: family 4, or a portrait request), inverted again for family
// 1 and for the long cards of models 22 and 41.
DWORD SideRotate180(const PrivateSettings& ps, SHORT dmOrientation, SHORT landscapeRequested,
                    bool front);

// The side's user K areas as rectangles {left, top, right, bottom} of the page, on either side
// counted up from the bottom edge of a card of the given height; none when the count is above
// 10. Areas without a width or a height are left out.
SHORT ResinAreaRectangles(const Rect* areas, SHORT count, LONG cardHeight, RECTL* out);
