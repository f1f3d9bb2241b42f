// The drawing hooks: each marks its object on the object map (when the side has one) and then lets
// the engine draw the call on the card surface unchanged.
#include "plat/kernel.h"
#include "ras/object_map.h"
#include "ras/render_internal.h"

namespace {

// Marks on the object map always overwrite with the kind value, whatever mix the caller asked for.
const MIX kCopyPen = MIX_COPYPEN;

// The record of a drawing call with the abort check: nullptr and the reason when the call must not
// draw (a bad record, ERROR_INVALID_PARAMETER, or an aborted job).
RenderPdev* DrawingRecord(SURFOBJ* dst) {
    // Both failure paths return null, but only an invalid record sets the last error; an aborted
    // job leaves it unchanged.
    RenderPdev* pdev = PdevOfSurface(dst);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev->Flags & PDEV_FLAG_ABORTED ? nullptr : pdev;
}

// Called only when a source bitmap exists. With a mask, only the pixels that the mask lets through
// are marked; otherwise the whole clipped target rectangle is marked.
void MarkPicture(RenderPdev* pdev, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                 RECTL* rect, POINTL* maskPoint) {
    const BYTE kind = PictureKind(src, xlate);
    if (mask)
        MarkThroughMask(pdev, clip, rect, mask, maskPoint, kind);
    else
        MarkRectangle(pdev, clip, rect, kind);
}

} // namespace

BOOL DrvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               RECTL* dstRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
               POINTL* brushOrigin, ROP4 rop4) {
    // Only the record is checked here, not the abort flag, so bit-block transfers are marked and
    // drawn during an aborted job as well.
    RenderPdev* pdev = PdevOfSurface(dst);
    if (!pdev) return FALSE;
    // A source marks a picture; with no source, a brush marks a vector area; with neither, nothing
    // is marked and the engine still draws.
    if (src)
        MarkPicture(pdev, src, mask, clip, xlate, dstRect, maskPoint);
    else if (brush)
        MarkRectangle(pdev, clip, dstRect, VectorKind(brush));
    return EngBitBlt(dst, src, mask, clip, xlate, dstRect, srcPoint, maskPoint, brush, brushOrigin,
                     rop4);
}

// Always marked as a picture, from the source and its colour translation, over the clipped target
// rectangle.
BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dstRect,
                 POINTL* srcPoint) {
    RenderPdev* pdev = PdevOfSurface(dst);
    if (!pdev) return FALSE;
    MarkRectangle(pdev, clip, dstRect, PictureKind(src, xlate));
    return EngCopyBits(dst, src, clip, xlate, dstRect, srcPoint);
}

BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* dstRect,
                   RECTL* srcRect, POINTL* maskPoint, ULONG) {
    RenderPdev* pdev = PdevOfSurface(dst);
    // Unlike the other hooks, this one refuses the call outright when there is no halftone state,
    // because the engine is asked to halftone.
    if (!pdev || (pdev->Flags & PDEV_FLAG_ABORTED) || !pdev->HalftoneState) return FALSE;
    // The mask is not stretched: it covers the target from its own origin.
    MarkPicture(pdev, src, mask, clip, xlate, dstRect, maskPoint);
    // The caller's stretch mode is ignored and HALFTONE is always passed, so the colours go
    // through the record's halftoning.
    return EngStretchBlt(dst, src, mask, clip, xlate, adjustment, halftoneOrigin, dstRect, srcRect,
                         maskPoint, HALFTONE);
}

BOOL DrvStrokePath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                   POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
    RenderPdev* pdev = DrawingRecord(dst);
    if (!pdev) return FALSE;
    // The map is drawn first, with the same path and clip but a brush carrying the kind and origin
    // 0,0. Its result is ignored, and only the surface drawing decides the return value.
    if (pdev->ObjectMap) {
        BRUSHOBJ kind = KindBrush(VectorKind(brush));
        POINTL origin = {0, 0};
        EngStrokePath(pdev->ObjectMap, path, clip, xform, &kind, &origin, line, kCopyPen);
    }
    // The real drawing uses the caller's brush, origin and mix unchanged.
    return EngStrokePath(dst, path, clip, xform, brush, brushOrigin, line, mix);
}

BOOL DrvFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                 MIX mix, FLONG options) {
    RenderPdev* pdev = DrawingRecord(dst);
    if (!pdev) return FALSE;
    // A side without an object map skips the marking and only draws.
    if (pdev->ObjectMap) {
        BRUSHOBJ kind = KindBrush(VectorKind(brush));
        POINTL origin = {0, 0};
        EngFillPath(pdev->ObjectMap, path, clip, &kind, &origin, kCopyPen, options);
    }
    return EngFillPath(dst, path, clip, brush, brushOrigin, mix, options);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                          BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin,
                          MIX mixFill, FLONG options) {
    RenderPdev* pdev = DrawingRecord(dst);
    if (!pdev) return FALSE;
    if (pdev->ObjectMap) {
        // Stroke and fill may be different kinds, so each brush gets its own kind brush and both
        // parts keep their own kind on the map.
        BRUSHOBJ strokeKind = KindBrush(VectorKind(stroke));
        BRUSHOBJ fillKind = KindBrush(VectorKind(fill));
        POINTL origin = {0, 0};
        EngStrokeAndFillPath(pdev->ObjectMap, path, clip, xform, &strokeKind, line, &fillKind,
                             &origin, kCopyPen, options);
    }
    return EngStrokeAndFillPath(dst, path, clip, xform, stroke, line, fill, brushOrigin, mixFill,
                                options);
}

// Paint fills the whole clip region, so the map marks exactly the area the surface receives.
BOOL DrvPaint(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix) {
    RenderPdev* pdev = DrawingRecord(dst);
    if (!pdev) return FALSE;
    if (pdev->ObjectMap) {
        BRUSHOBJ kind = KindBrush(VectorKind(brush));
        POINTL origin = {0, 0};
        EngPaint(pdev->ObjectMap, clip, &kind, &origin, kCopyPen);
    }
    return EngPaint(dst, clip, brush, brushOrigin, mix);
}

BOOL DrvLineTo(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* bounds, MIX mix) {
    RenderPdev* pdev = DrawingRecord(dst);
    if (!pdev) return FALSE;
    // A line takes no brush origin, so the map's brush needs none; the bounds are passed on as
    // given.
    if (pdev->ObjectMap) {
        BRUSHOBJ kind = KindBrush(VectorKind(brush));
        EngLineTo(pdev->ObjectMap, clip, &kind, x1, y1, x2, y2, bounds, kCopyPen);
    }
    return EngLineTo(dst, clip, brush, x1, y1, x2, y2, bounds, mix);
}
