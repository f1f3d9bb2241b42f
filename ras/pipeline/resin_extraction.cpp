// The resin decisions of a YMCK side, taken from the object map that the drawing hooks kept: black
// text and black vectors go to resin when the side's rules say so, grey pictures become resin
// levels, and pure black inside colour pictures is kept out of resin when pictures print in
// colour only. The side's K image collects the resin; the page pixels that went to resin turn
// white so that the separation leaves them out of the colour planes.
#include <cstdint>
#include <cstring>

#include "ras/pipeline/page_tiles.h"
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

// Sixteen bytes of an 8-bit row from column c0 on, of which count are the row's (the rest 0).
Bytes16 SixteenBytes(const BYTE* row, int c0, int count) {
    if (count == TILE_SIZE) return Load16(row + c0);
    BYTE bytes[TILE_SIZE] = {};
    memcpy(bytes, row + c0, static_cast<size_t>(count));
    return Load16(bytes);
}

// Copies the object map (page orientation) into the rotated map (work orientation) and makes the
// rotated map the side's object map; both stay with the record until the page's surfaces go.
void TurnObjectMap(RenderPdev* pdev, const PageMapping& m) {
    SURFOBJ* from = pdev->ObjectMap;
    SURFOBJ* to = pdev->RotatedMap;
    if (!Usable(from) || !Usable(to)) return;
    for (int y = 0; y < to->sizlBitmap.cy; ++y) memset(SurfaceRow(to, y), 0, to->sizlBitmap.cx);
    const int rows = m.Rows < from->sizlBitmap.cy ? m.Rows : from->sizlBitmap.cy;
    const int columns = m.Columns < from->sizlBitmap.cx ? m.Columns : from->sizlBitmap.cx;
    const WorkPlane plane = {SurfaceRow(to, 0), to->lDelta};
    ForEachPageTile<1>(m, rows, columns, to->sizlBitmap.cx, to->sizlBitmap.cy, &plane, TRUE,
                       [from](int r, int c0, int count, Bytes16* out) { out[0] = SixteenBytes(SurfaceRow(from, r), c0, count); });
    SwapSurfaces(&pdev->ObjectMapBitmap, &pdev->ObjectMap, &pdev->RotatedMapBitmap, &pdev->RotatedMap);
}

// Bit i set where byte i holds any of the bits of kinds.
inline unsigned AnyKind(Bytes16 marks, BYTE kinds) {
    return ~ByteIs16(And16(marks, Splat16(kinds)), 0) & 0xFFFFu;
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
    // free). Sixteen marks are looked at at once; most marks are pictures whose black is kept
    // out of resin, and only their pure black pixels need work.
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
    const BYTE protectKinds = protectPictureBlack ? protectedKinds : 0;
    const BYTE otherKinds = static_cast<BYTE>(blackKinds | (greyToResin ? OBJECT_GREY_PICTURE : 0));
    const int rows = m.Rows < mapRows ? m.Rows : mapRows;
    for (int r = 0; r < rows; ++r) {
        const PageRowSpan span = MapPageRow(m, r, markWidth, markHeight);
        const int last = span.Last < mapColumns ? span.Last : mapColumns;
        if (span.First >= last) continue;
        const BYTE* kinds = SurfaceRow(pageMap, r);
        BYTE* row = SurfaceRow(card, r);
        const ptrdiff_t step = SpanStep(span, k, 1);
        BYTE* const firstDot = SpanStart(span, k, 1);
        for (int c0 = span.First; c0 < last; c0 += TILE_SIZE) {
            const int count = last - c0 < TILE_SIZE ? last - c0 : TILE_SIZE;
            const Bytes16 marks = SixteenBytes(kinds, c0, count);
            if (IsZero16(marks)) continue;
            unsigned todo = AnyKind(marks, otherKinds);
            if (const unsigned protect = AnyKind(marks, protectKinds)) {
                // Only pure black pixels of the protected marks change.
                BYTE padded[3 * TILE_SIZE];
                const BYTE* pixels = row + 3 * c0;
                if (count < TILE_SIZE) {
                    memcpy(padded, pixels, static_cast<size_t>(3 * count));
                    memset(padded + 3 * count, 255, static_cast<size_t>(3 * (TILE_SIZE - count)));
                    pixels = padded;
                }
                Bytes16 red, green, blue;
                Deinterleave3x16(pixels, &red, &green, &blue);
                todo |= protect & ByteIs16(Or16(Or16(red, green), blue), 0);
            }
            for (; todo; todo &= todo - 1) {
                const int c = c0 + __builtin_ctz(todo);
                const BYTE a = actions[kinds[c]];
                BYTE* pixel = row + 3 * c;
                BYTE* dot = firstDot + (c - span.First) * step;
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
        }
    }
    return TRUE;
}
