/*
 * Routes each drawing operation to the destination surface's driver or to the engine. Hooking
 * turns the SURFOBJ into an engine surface and then, through DeviceOf and the device registry,
 * into a live device. Each Call function calls the driver's entry only when the surface's hook
 * flags name that operation and the device's function table holds the entry; otherwise it calls
 * the matching Eng service with the same arguments. CallCopyBits is the one exception: it falls
 * back through CallBitBlt, so a driver that hooks BitBlt but not CopyBits still receives plain
 * copies. The file holds no state of its own.
 */
#include "engine/dispatch.hpp"

#include "gdi/surface.hpp"

namespace plat::engine {
namespace {

// The device whose driver hooks this operation on the surface, or nullptr.
Device* Hooking(SURFOBJ* dst, FLONG hook) {
    // A SURFOBJ that is not an engine surface gives nullptr here, and the operation then goes to
    // the engine service.
    gdi::Surface* s = gdi::SurfaceFromObj(dst);
    // The hook bits are the flags that EngAssociateSurface stored for the surface.
    if (!s || !(s->hooks & hook)) return nullptr;
    // DeviceOf answers nullptr for a surface with no HDEV or with one that is no longer
    // registered, so a surface whose device is gone falls back to the engine.
    return DeviceOf(*s);
}

} // namespace

BOOL CallBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                RECTL* dstRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4) {
    // Both tests must pass: a hook flag set for an operation whose entry the driver's table left
    // null still goes to EngBitBlt.
    if (Device* d = Hooking(dst, HOOK_BITBLT); d && d->fn.bitBlt)
        return d->fn.bitBlt(dst, src, mask, clip, xlate, dstRect, srcPoint, maskPoint, brush,
                            brushOrigin, rop4);
    // The engine path gets exactly the caller's records, including the driver's own BRUSHOBJ or
    // XLATEOBJ if it passed them.
    return EngBitBlt(dst, src, mask, clip, xlate, dstRect, srcPoint, maskPoint, brush,
                     brushOrigin, rop4);
}

BOOL CallCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dstRect,
                  POINTL* srcPoint) {
    if (Device* d = Hooking(dst, HOOK_COPYBITS); d && d->fn.copyBits)
        return d->fn.copyBits(dst, src, clip, xlate, dstRect, srcPoint);
    // 0xCCCC puts the source-copy ROP3 0xCC in both the foreground byte and the background byte,
    // so the copy is the same with or without a mask. Going through CallBitBlt rather than
    // straight to the engine gives a BitBlt hook the copy first.
    return CallBitBlt(dst, src, nullptr, clip, xlate, dstRect, srcPoint, nullptr, nullptr,
                      nullptr, 0xCCCC);
}

BOOL CallStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                    COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dstRect,
                    RECTL* srcRect, POINTL* maskPoint, ULONG mode) {
    // The COLORADJUSTMENT and halftone origin pass to the driver unchanged.
    if (Device* d = Hooking(dst, HOOK_STRETCHBLT); d && d->fn.stretchBlt)
        return d->fn.stretchBlt(dst, src, mask, clip, xlate, adjustment, halftoneOrigin, dstRect,
                                srcRect, maskPoint, mode);
    return EngStretchBlt(dst, src, mask, clip, xlate, adjustment, halftoneOrigin, dstRect, srcRect,
                         maskPoint, mode);
}

BOOL CallStrokePath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                    POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
    // The XFORMOBJ is passed through to both the driver and the engine.
    if (Device* d = Hooking(dst, HOOK_STROKEPATH); d && d->fn.strokePath)
        return d->fn.strokePath(dst, path, clip, xform, brush, brushOrigin, line, mix);
    return EngStrokePath(dst, path, clip, xform, brush, brushOrigin, line, mix);
}

BOOL CallFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                  POINTL* brushOrigin, MIX mix, FLONG options) {
    if (Device* d = Hooking(dst, HOOK_FILLPATH); d && d->fn.fillPath)
        return d->fn.fillPath(dst, path, clip, brush, brushOrigin, mix, options);
    return EngFillPath(dst, path, clip, brush, brushOrigin, mix, options);
}

BOOL CallStrokeAndFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                           BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin,
                           MIX mix, FLONG options) {
    // The stroke brush and the fill brush stay separate records on both paths.
    if (Device* d = Hooking(dst, HOOK_STROKEANDFILLPATH); d && d->fn.strokeAndFillPath)
        return d->fn.strokeAndFillPath(dst, path, clip, xform, stroke, line, fill, brushOrigin,
                                       mix, options);
    return EngStrokeAndFillPath(dst, path, clip, xform, stroke, line, fill, brushOrigin, mix,
                                options);
}

BOOL CallPaint(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix) {
    // CallPaint fills the whole clip area, so there is no rectangle argument to pass.
    if (Device* d = Hooking(dst, HOOK_PAINT); d && d->fn.paint)
        return d->fn.paint(dst, clip, brush, brushOrigin, mix);
    return EngPaint(dst, clip, brush, brushOrigin, mix);
}

BOOL CallLineTo(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
                RECTL* bounds, MIX mix) {
    // The bounds rectangle goes to the driver; the engine service takes it but draws from the two
    // end points.
    if (Device* d = Hooking(dst, HOOK_LINETO); d && d->fn.lineTo)
        return d->fn.lineTo(dst, clip, brush, x1, y1, x2, y2, bounds, mix);
    return EngLineTo(dst, clip, brush, x1, y1, x2, y2, bounds, mix);
}

BOOL CallTextOut(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                 RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* brushOrigin, MIX mix) {
    // A driver's TextOut receives the STROBJ and FONTOBJ as given, whether engine records or its
    // own.
    if (Device* d = Hooking(dst, HOOK_TEXTOUT); d && d->fn.textOut)
        return d->fn.textOut(dst, str, font, clip, extra, opaque, fore, back, brushOrigin, mix);
    return EngTextOut(dst, str, font, clip, extra, opaque, fore, back, brushOrigin, mix);
}

} // namespace plat::engine
