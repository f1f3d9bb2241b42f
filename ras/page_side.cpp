#include "ras/page_side.h"

#include <algorithm>
#include <limits>

#include "common/card_area_geometry.h"

namespace {

// An edge of an area counted in 64 bits and held at the ends of the 32-bit range: an area that a
// record gives with any values still covers what of the card it reaches.
LONG Edge(LONGLONG value) {
    return static_cast<LONG>(std::clamp<LONGLONG>(value, std::numeric_limits<LONG>::min(),
                                                  std::numeric_limits<LONG>::max()));
}

} // namespace

SideChoice ChooseSide(SHORT duplex, SHORT documentPageCount, SHORT model, SHORT imageType,
                      DWORD pageCount) {
    SHORT d = duplex;
    if (CardTypePrintsBothSides(model, imageType, documentPageCount)) d = SIDES_BOTH;
    SideChoice s = {};
    if (d == SIDES_BOTH) {
        const DWORD odd = pageCount % 2;
        const SHORT n = documentPageCount;
        if (n == 0) {
            s.FrontSide = odd;
            s.BackFollows = 1;
            s.SecondSide = !odd;
        } else if (n < 2) {
            s.FrontSide = 1;
            s.BackFollows = 0;
        } else {
            s.FrontSide = odd;
            s.SecondSide = !odd;
            // The last page of an odd count is a card of its own.
            s.BackFollows = pageCount == static_cast<DWORD>(n) && odd ? 0 : 1;
        }
    } else {
        s.BackFollows = 0;
        s.FrontSide = d == SIDES_BACK_ONLY ? 0 : 1;
    }
    return s;
}

SHORT ResinAreaRectangles(const Rect* areas, SHORT count, LONG cardHeight, RECTL* out) {
    if (count > 10) return 0;
    SHORT made = 0;
    for (SHORT i = 0; i < count; ++i) {
        const Rect& a = areas[i];
        if (a.width == 0 || a.height == 0) continue;
        const card_area::Span columns = card_area::ColumnsOf(a.x, a.width);
        const card_area::Span rows = card_area::RowsOf(a.y, a.height, cardHeight);
        out[made++] = RECTL{Edge(columns.Begin), Edge(rows.Begin), Edge(columns.End), Edge(rows.End)};
    }
    return made;
}

DWORD SideRotate180(const PrivateSettings& ps, SHORT dmOrientation, SHORT landscapeRequested,
                    bool front) {
    DWORD rotate;
    if (front)
        rotate = ps.FrontRotate180 != 0;
    else if (ps.PrinterFamily == PRINTER_FAMILY_SARNET || landscapeRequested == 0)
        rotate = ps.BackRotate180 == 0;
    else
        rotate = ps.BackRotate180 != 0;
    const bool longModel = ps.ModelNumber == 22 || ps.ModelNumber == 41;
    const bool invert =
        ps.PrinterFamily == PRINTER_FAMILY_OLDER ||
        (longModel && (ps.ImageType > 2 ||
                       (ps.ImageType == 2 && !(dmOrientation == DMORIENT_PORTRAIT && front))));
    return invert ? !rotate : rotate;
}
