// The card's geometry in dots of 300 dpi and its size in tenths of a millimetre, fixed when a
// device record is enabled, and the size of the card surface drawn on.
#pragma once

#include "plat/types.h"

struct CardGeometryInput {
    SHORT PrinterFamily;
    SHORT ModelNumber;
    SHORT ImageType;   // above 2: the long card types of models 1, 22 and 41
    SHORT ImageLength; // tenths of a millimetre, for the long card types
    SHORT PaperSize;   // dmPaperSize
    SHORT ResolutionX;
    SHORT ResolutionY;
};

struct CardGeometry {
    SHORT PrintableLength;
    SHORT PrintableWidth;
    SHORT PhysicalLength;
    SHORT PhysicalWidth;
    SHORT OffsetLength;
    SHORT OffsetWidth;
    LONG LongTenths;  // the long side in tenths of a millimetre
    LONG ShortTenths; // the short side in tenths of a millimetre
};

// A resolution of 0 or below would divide by zero; such a value counts as 300 dpi.
LONG UsableResolution(SHORT resolution);

CardGeometry ComputeCardGeometry(const CardGeometryInput& in);

// The card surface: width x height in dots for the orientation (DMORIENT_PORTRAIT is short x
// long). The short side is the printable width for family 4 and 642 for the others.
void CardSurfaceSize(SHORT family, SHORT printableLength, SHORT printableWidth, SHORT orientation,
                     LONG* width, LONG* height);
