// How a drawing call reaches a surface: the driver's hook when the surface belongs to a device
// and hooks that operation, the engine service otherwise.
#pragma once

#include "engine/device.hpp"

namespace plat::engine {

// Every Call function returns the BOOL of whichever function ran, driver hook or engine service,
// and passes every argument through unchanged.
BOOL CallBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                RECTL* dstRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4);
// Falls back to the BitBlt route with a source copy rather than to EngCopyBits directly, so a
// BitBlt hook can still take the copy.
BOOL CallCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dstRect,
                  POINTL* srcPoint);
// The mode and colour adjustment reach the driver as given; only the engine fallback limits the
// mode to the known stretch modes.
BOOL CallStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                    COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dstRect,
                    RECTL* srcRect, POINTL* maskPoint, ULONG mode);
BOOL CallStrokePath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                    POINTL* brushOrigin, LINEATTRS* line, MIX mix);
BOOL CallFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                  POINTL* brushOrigin, MIX mix, FLONG options);
BOOL CallStrokeAndFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                           BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin,
                           MIX mix, FLONG options);
// The area painted is the whole clip object, clipped to the surface by the engine fallback.
BOOL CallPaint(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix);
BOOL CallLineTo(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
                RECTL* bounds, MIX mix);
// On the engine path, a null STROBJ or a missing foreground brush makes the call fail.
BOOL CallTextOut(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                 RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* brushOrigin, MIX mix);

} // namespace plat::engine
