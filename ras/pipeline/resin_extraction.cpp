// The resin decisions of a YMCK side, taken from the object map that the drawing hooks kept: black
// text and black vectors go to resin when the side's rules say so, grey pictures become resin
// levels, and pure black inside colour pictures is kept out of resin when pictures print in
// colour only. The side's K image collects the resin; the page pixels that went to resin turn
// white so that the separation leaves them out of the colour planes.
#include <algorithm>
#include <climits>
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
    PrefetchRowAhead(row + c0, 1);
    if (count == TILE_SIZE) return Load16(row + c0);
    BYTE bytes[TILE_SIZE] = {};
    memcpy(bytes, row + c0, static_cast<size_t>(count));
    return Load16(bytes);
}

// Makes the rotated map (work orientation) the side's object map in place of the page-oriented
// one; both stay with the record until the page's surfaces go. The marks are not copied into it:
// the resin steps read them from the page-oriented map, and after the steps the object map is
// done with as a mark source (it is released, or serves cleared as an empty K source), so the
// rotated map stays as the page's surfaces were made, cleared.
void TurnObjectMap(RenderPdev* pdev) {
    if (!Usable(pdev->ObjectMap) || !Usable(pdev->RotatedMap)) return;
    SwapSurfaces(&pdev->ObjectMapBitmap, &pdev->ObjectMap, &pdev->RotatedMapBitmap, &pdev->RotatedMap);
}

// 255 where byte i of marks holds any of the bits of kinds, else 0.
inline Bytes16 AnyKind(Bytes16 marks, Bytes16 kinds) { return Invert16(Equal16(And16(marks, kinds), Zero16())); }

// True when any of the 48 bytes from p on is 0.
inline bool HasZeroByte48(const BYTE* p) {
    const Bytes16 zero = Zero16();
    return !IsZero16(Or16(Or16(Equal16(Load16(p), zero), Equal16(Load16(p + 16), zero)), Equal16(Load16(p + 32), zero)));
}

// The kinds of mark that each resin step acts on (none where the side's rules leave it out).
struct ResinSteps {
    Bytes16 Protect;  // pure black kept out of resin: the pixel becomes 1, 1, 1
    Bytes16 Black;    // black objects to resin: the dot 255, the pixel white
    // Grey pixels to resin levels, not for marks that a black step took: their pixel is white by
    // then and would read as a white grey picture, taking the dot's resin away.
    Bytes16 Grey;
};

// The resin steps of count (1 to 16) page pixels with their marks (0 past count): the pixels
// changed in place; returns bit i set where pixel i moved to resin, with its K dot in dots[i], and
// in grey bit i set where it moved as a grey pixel.
unsigned MoveSixteen(const ResinSteps& steps, Bytes16 marks, BYTE* pixels, int count, BYTE* dots, unsigned* grey) {
    BYTE padded[3 * TILE_SIZE];
    BYTE* const bytes = count == TILE_SIZE ? pixels : padded;
    if (count < TILE_SIZE) {
        memcpy(padded, pixels, static_cast<size_t>(3 * count));
        memset(padded + 3 * count, 255, static_cast<size_t>(3 * (TILE_SIZE - count)));
    }
    // Where only the protection acts, pixels without a zero byte hold no pure black: most of a
    // picture.
    if (IsZero16(And16(marks, Or16(steps.Black, steps.Grey))) && !HasZeroByte48(bytes)) return 0;
    Bytes16 red, green, blue;
    Deinterleave3x16(bytes, &red, &green, &blue);
    const Bytes16 protect = And16(AnyKind(marks, steps.Protect), Equal16(Or16(Or16(red, green), blue), Zero16()));
    const Bytes16 one = And16(protect, Splat16(1));
    red = Or16(red, one);
    green = Or16(green, one);
    blue = Or16(blue, one);
    const Bytes16 black = AnyKind(marks, steps.Black);
    const Bytes16 greyMoved = And16(AndNot16(AnyKind(marks, steps.Grey), black), And16(Equal16(red, green), Equal16(green, blue)));
    const Bytes16 moved = Or16(black, greyMoved);
    if (IsZero16(Or16(protect, moved))) return 0;
    *grey = TopBits16(greyMoved);
    Store16(dots, Or16(black, And16(greyMoved, Invert16(red))));
    Interleave3x16(Or16(red, moved), Or16(green, moved), Or16(blue, moved), bytes);
    if (bytes == padded) memcpy(pixels, padded, static_cast<size_t>(3 * count));
    return TopBits16(moved);
}

// The K dots that the grey steps wrote: the rectangle around them, grown one span's stretch at a
// time (a span's dots lie on one row or one column of the K image).
struct GreyDotBounds {
    int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1; // Right and Bottom inclusive

    void Take(const PageRowSpan& span, int c) {
        const int x = span.X0 + span.DX * c, y = span.Y0 + span.DY * c;
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
    bool Empty() const { return Right < 0; }
};

} // namespace

BOOL ExtractResin(RenderPdev* pdev, SURFOBJ* card) {
    // Said again below only when this side's grey dots are known.
    pdev->KGreyArea = {};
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
    // The page-oriented map: marks are read from it, also where the turned map takes its place.
    const SURFOBJ* pageMap = pdev->ObjectMap;
    BOOL turned = FALSE;
    if (family != PRINTER_FAMILY_SARNET && pdev->Devmode.Public.dmOrientation == DMORIENT_LANDSCAPE) {
        TurnObjectMap(pdev);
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

    // A mark counts where the map holds one for the dot; on a turned page, where the turned map
    // has the dot's position.
    int markWidth = k->sizlBitmap.cx, markHeight = k->sizlBitmap.cy;
    if (turned) {
        markWidth = markWidth < pdev->ObjectMap->sizlBitmap.cx ? markWidth : pdev->ObjectMap->sizlBitmap.cx;
        markHeight = markHeight < pdev->ObjectMap->sizlBitmap.cy ? markHeight : pdev->ObjectMap->sizlBitmap.cy;
    }
    const int mapRows = pageMap->sizlBitmap.cy, mapColumns = pageMap->sizlBitmap.cx;
    // The three steps in their order, sixteen pixels at a time: each reads the page as the earlier
    // ones left it (a pixel's steps touch only that pixel and its dot, so the order of the pixels
    // is free). The page and its map are read along their rows, where the processor's prefetching
    // follows them; only the moved pixels' dots are written.
    ResinSteps steps;
    steps.Protect = Splat16(protectPictureBlack ? protectedKinds : 0);
    steps.Black = Splat16(blackKinds);
    steps.Grey = Splat16(greyToResin ? OBJECT_GREY_PICTURE : 0);
    const Bytes16 anyStep = Or16(Or16(steps.Protect, steps.Black), steps.Grey);
    GreyDotBounds greyDots;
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
            // Most of a page holds no mark that a step acts on.
            if (IsZero16(And16(marks, anyStep))) continue;
            BYTE dots[TILE_SIZE];
            BYTE* dot = firstDot + (c0 - span.First) * step;
            // The pixels are read only where marks are, so the processor's prefetching loses the
            // page at the start of every marked stretch; the same pixels two rows down are asked
            // for ahead (a picture's rows are marked alike).
            if (r + 2 < rows) __builtin_prefetch(SurfaceRow(card, r + 2) + 3 * c0);
            unsigned grey = 0;
            for (unsigned moved = MoveSixteen(steps, marks, row + 3 * c0, count, dots, &grey); moved; moved &= moved - 1) {
                const int i = __builtin_ctz(moved);
                dot[i * step] = dots[i];
            }
            if (grey) {
                greyDots.Take(span, c0 + __builtin_ctz(grey));
                greyDots.Take(span, c0 + 31 - __builtin_clz(grey));
            }
        }
    }
    // The diffusion looks for grey dots only where these went.
    if (!greyDots.Empty()) {
        pdev->MonoBitmapK = 1;
        pdev->KGreyArea = {greyDots.Left, greyDots.Top, greyDots.Right + 1, greyDots.Bottom + 1};
    }
    return TRUE;
}
