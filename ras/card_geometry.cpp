/*
 * Turns the printer family, model, image type and paper size into the card's printable and
 * physical size in dots, its offsets, and its size in tenths of a millimetre, and gives the
 * drawing surface's size for an orientation. ComputeCardGeometry takes the first case that
 * matches, in a fixed order. The dot sizes are constants or come from the image length, while the
 * tenth sizes divide a constant by the resolution, so each resolution goes through
 * UsableResolution first.
 */
#include "ras/card_geometry.h"

#include "common/card_devmode.h"
#include "plat/devmode.h"

namespace {

// Only these three models have the long card types, and only when ImageType is above 2.
bool IsLongCardModel(SHORT model) { return model == 1 || model == 22 || model == 41; }

} // namespace

LONG UsableResolution(SHORT resolution) { return resolution > 0 ? resolution : 300; }

// Order matters: family SARNET wins whatever the model, and models 22 and 41 reach their own
// branch only when the long-card branch did not match (ImageType 2 or below).
CardGeometry ComputeCardGeometry(const CardGeometryInput& in) {
    const LONG resX = UsableResolution(in.ResolutionX);
    const LONG resY = UsableResolution(in.ResolutionY);
    CardGeometry g = {};
    auto set = [&g](SHORT printLen, SHORT printWid, SHORT physLen, SHORT physWid, SHORT offLen,
                    SHORT offWid) {
        g.PrintableLength = printLen;
        g.PrintableWidth = printWid;
        g.PhysicalLength = physLen;
        g.PhysicalWidth = physWid;
        g.OffsetLength = offLen;
        g.OffsetWidth = offWid;
    };
    if (in.PrinterFamily == PRINTER_FAMILY_SARNET) {
        set(SARNET_CARD_DOTS_WIDTH, SARNET_CARD_DOTS_HEIGHT, SARNET_CARD_DOTS_WIDTH,
            SARNET_CARD_DOTS_HEIGHT, 0, 0);
        // At 300 dpi: 263144 / 300 = 877 and 168656 / 300 = 562, by integer division.
        g.LongTenths = 263144 / resX;
        g.ShortTenths = 168656 / resY;
    } else if (IsLongCardModel(in.ModelNumber) && in.ImageType > 2) {
        // Dots of the long card, computed in single precision and truncated.
        const SHORT length = static_cast<SHORT>(static_cast<float>(in.ImageLength) * 300.0f / 254.0f + 0.5f);
        set(length, CARD_DOTS_HEIGHT, length, CARD_DOTS_HEIGHT, 0, 0);
        // Example: ImageLength 1000 gives 1000 * 300 / 254 + 0.5 = 1181.6, so 1181 dots; then 1181
        // * 254 / 300 = 999 tenths, after truncation.
        g.LongTenths = static_cast<LONG>(length) * 254 / resX;
        g.ShortTenths = 544;
    } else if (in.ModelNumber == 22 || in.ModelNumber == 41) {
        set(CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT, CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT, 0, 0);
        // Same size as the default branch. At 300 dpi the long side is 258064 / 300 = 860 tenths.
        g.LongTenths = 258064 / resX;
        g.ShortTenths = 544;
    } else if (in.PaperSize == 258) {
        set(986, 596, CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT, 15, 23);
        g.LongTenths = 250444 / resX;
        g.ShortTenths = 504;
    } else {
        set(CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT, CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT, 0, 0);
        g.LongTenths = 258064 / resX;
        g.ShortTenths = 544;
    }
    return g;
}

void CardSurfaceSize(SHORT family, SHORT printableLength, SHORT printableWidth, SHORT orientation,
                     LONG* width, LONG* height) {
    const LONG longSide = printableLength;
    // For the other families the printable width is ignored, so the surface keeps the full card
    // height even when the printable area is smaller.
    const LONG shortSide = family == PRINTER_FAMILY_SARNET ? printableWidth : CARD_DOTS_HEIGHT;
    if (orientation == DMORIENT_PORTRAIT) {
        *width = shortSide;
        *height = longSide;
    } else {
        *width = longSide;
        *height = shortSide;
    }
}
