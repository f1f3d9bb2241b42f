// The resin decisions of a YMCK side, taken from the object map that the drawing hooks kept: black
// text and black vectors go to resin when the side's rules say so, grey pictures become resin
// levels, and pure black inside colour pictures is kept out of resin when pictures print in
// colour only. The side's K image collects the resin; the page pixels that went to resin turn
// white so that the separation leaves them out of the colour planes.
#include <cstdint>
#include <cstring>

#include "ras/pipeline/byte_runs.h"
#include "ras/pipeline/separation.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

void SwapSurfaces(HSURF* a, SURFOBJ** sa, HSURF* b, SURFOBJ** sb) {
    HSURF h = *a;
    *a = *b;
    *b = h;
    SURFOBJ* s = *sa;
    *sa = *sb;
    *sb = s;
}

BOOL Usable(const SURFOBJ* s) { return s && s->pvScan0; }

// Copies the object map (page orientation) into the rotated map (work orientation) and makes the
// rotated map the side's object map; both stay with the record until the page's surfaces go.
void TurnObjectMap(RenderPdev* pdev, const PageMapping& m) {
    SURFOBJ* from = pdev->ObjectMap;
    SURFOBJ* to = pdev->RotatedMap;
    if (!Usable(from) || !Usable(to)) return;
    for (int y = 0; y < to->sizlBitmap.cy; ++y) memset(SurfaceRow(to, y), 0, to->sizlBitmap.cx);
    const int rows = m.Rows < from->sizlBitmap.cy ? m.Rows : from->sizlBitmap.cy;
    const int columns = m.Columns < from->sizlBitmap.cx ? m.Columns : from->sizlBitmap.cx;
    ForEachPageBlock(m, rows, to->sizlBitmap.cx, to->sizlBitmap.cy,
                     [&](int r, const PageRowSpan& span, int first, int last) {
                         const BYTE* in = SurfaceRow(from, r);
                         last = last < columns ? last : columns;
                         BYTE* const start = SpanStart(span, to, 1);
                         const ptrdiff_t step = SpanStep(span, to, 1);
                         // The rotated map is clear: only marked bytes need copying.
                         for (int c = NextSetByte(in, first, last); c < last; c = NextSetByte(in, c + 1, last))
                             start[(c - span.First) * step] = in[c];
                     });
    SwapSurfaces(&pdev->ObjectMapBitmap, &pdev->ObjectMap, &pdev->RotatedMapBitmap, &pdev->RotatedMap);
}

} // namespace

BOOL ExtractResin(RenderPdev* pdev, SURFOBJ* card) {
    if (!Usable(card)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->SideFormat != COLOUR_FORMAT_YMCK) return TRUE;
    pdev->MonoBitmapK = 0;
    if (!Usable(pdev->ObjectMap) || !Usable(pdev->KImage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const PageMapping m = PageMappingOf(pdev, card);
    const int family = pdev->Devmode.Private.PrinterFamily;
    // The page-oriented map: marks are read from it even after it is turned, where the turned map
    // holds the same marks at the work positions.
    const SURFOBJ* pageMap = pdev->ObjectMap;
    BOOL turned = FALSE;
    if (family != PRINTER_FAMILY_SARNET && pdev->Devmode.Public.dmOrientation == DMORIENT_LANDSCAPE) {
        TurnObjectMap(pdev, m);
        turned = TRUE;
    }
    SURFOBJ* k = pdev->KImage;
    for (int y = 0; y < k->sizlBitmap.cy; ++y) memset(SurfaceRow(k, y), 0, k->sizlBitmap.cx);

    const BOOL protectPictureBlack = pdev->BlackPrintedWith == 0 && pdev->PicturesYmcOnly;
    const BYTE protectedKinds = pdev->MonoBitmapsToResin ? OBJECT_COLOUR_PICTURE
                                                         : OBJECT_COLOUR_PICTURE | OBJECT_GREY_PICTURE;
    BYTE blackKinds = 0;
    if (pdev->BlackPrintedWith == 1) {
        if (pdev->TextToResin) blackKinds |= OBJECT_BLACK_TEXT;
        if (pdev->PolygonsToResin) blackKinds |= OBJECT_BLACK_VECTOR;
    }
    const BOOL greyToResin = pdev->MonoBitmapsToResin != 0;
    if (!protectPictureBlack && !blackKinds && !greyToResin) return TRUE;

    // A mark counts where the map (turned or not) holds one for the dot.
    int markWidth = k->sizlBitmap.cx, markHeight = k->sizlBitmap.cy;
    if (turned) {
        markWidth = markWidth < pdev->ObjectMap->sizlBitmap.cx ? markWidth : pdev->ObjectMap->sizlBitmap.cx;
        markHeight = markHeight < pdev->ObjectMap->sizlBitmap.cy ? markHeight : pdev->ObjectMap->sizlBitmap.cy;
    }
    const int mapRows = pageMap->sizlBitmap.cy, mapColumns = pageMap->sizlBitmap.cx;
    // The three steps in their order, pixel by pixel: each reads the page as the earlier ones
    // left it (a pixel's steps touch only that pixel and its dot, so the order of the pixels is
    // free).
    // What each map value asks of its pixel.
    enum { PROTECT = 1, BLACK = 2, GREY = 4 };
    BYTE actions[256];
    for (int kind = 0; kind < 256; ++kind) {
        BYTE a = 0;
        if (protectPictureBlack && (kind & protectedKinds)) a |= PROTECT;
        if (kind & blackKinds)
            a |= BLACK;
        else if (greyToResin && (kind & OBJECT_GREY_PICTURE))
            a |= GREY;
        actions[kind] = a;
    }
    ForEachPageBlock(m, m.Rows < mapRows ? m.Rows : mapRows, markWidth, markHeight,
                     [&](int r, const PageRowSpan& span, int first, int last) {
        last = last < mapColumns ? last : mapColumns;
        const BYTE* kinds = SurfaceRow(pageMap, r);
        if (first >= last || !AnyByteSet(kinds + first, last - first)) return;
        const ptrdiff_t step = SpanStep(span, k, 1);
        BYTE* dot = SpanStart(span, k, 1) + (first - span.First) * step;
        BYTE* pixel = SurfaceRow(card, r) + 3 * first;
        for (int c = first; c < last; ++c, pixel += 3, dot += step) {
            const BYTE a = actions[kinds[c]];
            if (!a) continue;
            if ((a & PROTECT) && (pixel[0] | pixel[1] | pixel[2]) == 0) pixel[0] = pixel[1] = pixel[2] = 1;
            if (a & BLACK) {
                *dot = 255;
                pixel[0] = pixel[1] = pixel[2] = 255;
            } else if ((a & GREY) && pixel[0] == pixel[1] && pixel[1] == pixel[2]) {
                // A dot that black text or vectors took keeps its resin (their page pixel is
                // white by now and would otherwise read as a white grey picture): GREY is only
                // asked of marks without black.
                *dot = static_cast<BYTE>(255 - pixel[0]);
                pixel[0] = pixel[1] = pixel[2] = 255;
                pdev->MonoBitmapK = 1;
            }
        }
    });
    return TRUE;
}
