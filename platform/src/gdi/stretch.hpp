// Stretching blits with the platform's stretching modes: BLACKONWHITE and WHITEONBLACK keep dark
// or light pixels when shrinking (AND or OR of the merged pixel values), COLORONCOLOR picks the
// nearest pixel, HALFTONE averages the covered source area in colour and applies the colour
// adjustment. Rectangles with right < left or bottom < top mirror. Source and destination may be
// the same surface.
#pragma once

#include "gdi/paint.hpp"
#include "plat/devmode.h"

namespace plat::gdi {

struct StretchParams {
    RECT dst{};
    RECT src{};
    int mode = COLORONCOLOR;
    const COLORADJUSTMENT* adjust = nullptr;
    BYTE rop = kRopSrcCopy;
    const Brush* brush = nullptr;
    COLORREF srcBk = 0xFFFFFF;  // colour-to-monochrome rule
    COLORREF dstText = 0;       // monochrome-to-colour rule
    COLORREF dstBk = 0xFFFFFF;
    const Xlate* xlate = nullptr; // overrides the conversion for the non-halftone modes
    const Surface* mask = nullptr; // one bit, unstretched, at maskOrigin for the destination's
    POINT maskOrigin{0, 0};        // top-left corner
};

void Stretch(Surface& dst, const Surface& src, const Region& clip, const StretchParams& p);

} // namespace plat::gdi
