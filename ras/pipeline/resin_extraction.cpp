// The resin decisions of a YMCK side, taken from the object map that the drawing hooks kept: black
// text and black vectors go to resin when the side's rules say so, grey pictures become resin
// levels, and pure black inside colour pictures is kept out of resin when pictures print in
// colour only. The side's K image collects the resin; the page pixels that went to resin turn
// white so that the separation leaves them out of the colour planes.
#include <cstring>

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
    for (int r = 0; r < rows; ++r) {
        const BYTE* in = SurfaceRow(from, r);
        for (int c = 0; c < columns; ++c) {
            int x, y;
            if (MapPagePixel(m, r, c, &x, &y) && x < to->sizlBitmap.cx && y < to->sizlBitmap.cy)
                SurfaceRow(to, y)[x] = in[c];
        }
    }
    SwapSurfaces(&pdev->ObjectMapBitmap, &pdev->ObjectMap, &pdev->RotatedMapBitmap, &pdev->RotatedMap);
}

// The object-map value that belongs to page pixel (r, c) at work position (x, y): a turned map is
// in work orientation, the others in page orientation. Outside the map nothing was drawn.
BYTE MapValue(const SURFOBJ* map, BOOL turned, int r, int c, int x, int y) {
    const int row = turned ? y : r, column = turned ? x : c;
    if (row >= map->sizlBitmap.cy || column >= map->sizlBitmap.cx) return 0;
    return SurfaceRow(map, row)[column];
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

    // The three steps in their order, pixel by pixel: each reads the page as the earlier ones
    // left it.
    for (int r = 0; r < m.Rows; ++r) {
        BYTE* pixel = SurfaceRow(card, r);
        for (int c = 0; c < m.Columns; ++c, pixel += 3) {
            int x, y;
            if (!MapPagePixel(m, r, c, &x, &y) || x >= k->sizlBitmap.cx || y >= k->sizlBitmap.cy) continue;
            const BYTE kind = MapValue(pdev->ObjectMap, turned, r, c, x, y);
            if (!kind) continue;
            if (protectPictureBlack && (kind & protectedKinds) && pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0)
                pixel[0] = pixel[1] = pixel[2] = 1;
            BYTE* dot = SurfaceRow(k, y) + x;
            if (kind & blackKinds) {
                *dot = 255;
                pixel[0] = pixel[1] = pixel[2] = 255;
            }
            // A dot that black text or vectors already took keeps its resin: their page pixel is
            // white by now and would otherwise read as a white grey picture.
            if (greyToResin && !(kind & blackKinds) && (kind & OBJECT_GREY_PICTURE) && pixel[0] == pixel[1] &&
                pixel[1] == pixel[2]) {
                *dot = static_cast<BYTE>(255 - pixel[0]);
                pixel[0] = pixel[1] = pixel[2] = 255;
                pdev->MonoBitmapK = 1;
            }
        }
    }
    return TRUE;
}
