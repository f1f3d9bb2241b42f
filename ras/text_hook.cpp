// The text hook: magnetic-stripe text is captured and not drawn; any other text is marked on the
// object map as black or colour text and drawn by the engine.
#include "plat/kernel.h"
#include "ras/mag_capture.h"
#include "ras/object_map.h"
#include "ras/render_internal.h"

BOOL DrvTextOut(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* brushOrigin, MIX mix) {
    RenderPdev* pdev = PdevOfSurface(dst);
    if (!pdev || !str || !font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->Flags & PDEV_FLAG_ABORTED) return FALSE;
    if (CaptureMagText(pdev, dst, str, font, fore)) return TRUE;
    if (pdev->ObjectMap) {
        // The glyphs by their colour; an opaque background box is a fill in its own colour.
        BRUSHOBJ glyphKind = KindBrush(TextKind(fore));
        BRUSHOBJ boxKind = KindBrush(VectorKind(back));
        POINTL origin = {0, 0};
        EngTextOut(pdev->ObjectMap, str, font, clip, extra, back ? opaque : nullptr, &glyphKind,
                   back ? &boxKind : nullptr, &origin, MIX_COPYPEN);
    }
    return EngTextOut(dst, str, font, clip, extra, opaque, fore, back, brushOrigin, mix);
}
