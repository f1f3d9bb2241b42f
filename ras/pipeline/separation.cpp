#include "ras/pipeline/separation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/devmode_defaults.h"
#include "ras/pipeline/colour_matching.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/page_planes.h"
#include "ras/pipeline/page_tiles.h"
#include "ras/pipeline/printer_data_reads.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

BOOL UsesOutsideTablesOnFamily3(SHORT model) {
    PrinterLineId line = PrinterLine(model);
    return line == LINE_GC || line == LINE_GCX || line == LINE_GDQ;
}

} // namespace

BOOL IsInResinArea(const RenderPdev* pdev, int x, int y) {
    const int count = std::clamp<int>(pdev->ResinAreaRectCount, 0, RESIN_AREA_MAX);
    for (int i = 0; i < count; ++i) {
        const RECTL& a = pdev->ResinAreaRects[i];
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return TRUE;
    }
    return FALSE;
}

ColourMatchChoice ChooseColourMatch(const CardDevmode* settings, BOOL film4) {
    const PrivateSettings& ps = settings->Private;
    const int cc = ps.ColourCorrection;
    ColourMatchChoice none = {MATCH_NONE, 0, HSV_TABLE_OTHER};
    if (ps.PrinterFamily == PRINTER_FAMILY_SARNET) {
        if (cc < 1 || cc > 4) return none;
        return {MATCH_EXTERNAL_ROUNDED, cc - 1, HSV_TABLE_OTHER};
    }
    const BOOL matchingModel = (ps.PrinterFamily == PRINTER_FAMILY_MAIN && UsesOutsideTablesOnFamily3(ps.ModelNumber)) ||
                               (ps.PrinterFamily == PRINTER_FAMILY_OLDER && ps.ModelNumber == 1);
    if (!matchingModel || !(cc == 3 || cc > 4)) return none;
    film4 = film4 && ps.PrinterFamily == PRINTER_FAMILY_MAIN;
    const int table = PrinterLine(ps.ModelNumber) == LINE_GDQ ? HSV_TABLE_GDQ : HSV_TABLE_OTHER;
    if (!film4 && cc == 3) return {MATCH_HSV, 0, table};
    return {MATCH_EXTERNAL, film4 && cc == 3 ? 4 : cc - 5, table};
}

BOOL MatchingReadsExternalTable(const CardDevmode* settings, BOOL film4) {
    const ColourMatchKind kind = ChooseColourMatch(settings, film4).Kind;
    return kind == MATCH_EXTERNAL || kind == MATCH_EXTERNAL_ROUNDED;
}

namespace {

// flags[c - first] = 255 for the columns c from first to last - 1 of one page row that lie in the
// side's K areas, else 0.
void MarkResinAreas(const RenderPdev* pdev, int row, int first, int last, BYTE* flags) {
    memset(flags, 0, static_cast<size_t>(last - first));
    const int count = std::clamp<int>(pdev->ResinAreaRectCount, 0, RESIN_AREA_MAX);
    for (int i = 0; i < count; ++i) {
        const RECTL& a = pdev->ResinAreaRects[i];
        if (row < a.top || row >= a.bottom) continue;
        const LONG left = std::max<LONG>(a.left, first), right = std::min<LONG>(a.right, last);
        if (left < right) memset(flags + (left - first), 255, static_cast<size_t>(right - left));
    }
}

// Up to sixteen page pixels from a row of the card surface, padded with white.
const BYTE* SixteenPixels(const SURFOBJ* card, int r, int c0, int count, BYTE* padded) {
    const BYTE* pixels = SurfaceRow(card, r) + 3 * c0;
    __builtin_prefetch(pixels + 3 * 16 * TILE_SIZE);
    if (count == TILE_SIZE) return pixels;
    memcpy(padded, pixels, static_cast<size_t>(3 * count));
    memset(padded + 3 * count, 255, static_cast<size_t>(3 * (TILE_SIZE - count)));
    return padded;
}

// The separation of a YMC or YMCK side, sixteen page pixels at a time: cyan, magenta, yellow and
// the resin of K-only pixels, as the work levels of the family.
class ColourSeparator {
  public:
    ColourSeparator(const RenderPdev* pdev, const SURFOBJ* card, const ColourMatchChoice& match)
        : pdev_(pdev), card_(card), match_(match), memo_(match) {
        sixBit_ = pdev->Devmode.Private.PrinterFamily != PRINTER_FAMILY_SARNET;
        resinTests_ = pdev->BlackPrintedWith != 1 && pdev->SideFormat != COLOUR_FORMAT_YMC;
        areas_ = resinTests_ && pdev->ResinAreaRectCount > 0;
    }
    BOOL ResinTests() const { return resinTests_; }

    void operator()(int r, int c0, int count, Bytes16* out) {
        BYTE padded[3 * TILE_SIZE];
        const BYTE* pixels = SixteenPixels(card_, r, c0, count, padded);
        Bytes16 red, green, blue;
        Deinterleave3x16(pixels, &red, &green, &blue);
        Bytes16 cyan = Invert16(red), magenta = Invert16(green), yellow = Invert16(blue);
        Bytes16 kOnly = Zero16();
        if (resinTests_) {
            // Pure black is K only; in a K area every pixel without a full channel is K only and
            // every other one prints no ink (or its match).
            const Bytes16 black = Equal16(Or16(Or16(red, green), blue), Zero16());
            Bytes16 noInk = Zero16();
            kOnly = black;
            if (areas_) {
                BYTE flags[TILE_SIZE] = {};
                MarkResinAreas(pdev_, r, c0, c0 + count, flags);
                const Bytes16 area = Load16(flags);
                const Bytes16 full = Splat16(255);
                const Bytes16 anyFull = Or16(Or16(Equal16(red, full), Equal16(green, full)), Equal16(blue, full));
                kOnly = Or16(AndNot16(black, area), AndNot16(area, anyFull));
                noInk = And16(area, anyFull);
            }
            const Bytes16 clear = Or16(kOnly, noInk);
            cyan = AndNot16(cyan, clear);
            magenta = AndNot16(magenta, clear);
            yellow = AndNot16(yellow, clear);
        }
        if (match_.Kind != MATCH_NONE) memo_.MatchSixteen(match_, pixels, count, TopBits16(kOnly), &cyan, &magenta, &yellow);
        if (sixBit_) {
            cyan = ShiftRight16<2>(cyan);
            magenta = ShiftRight16<2>(magenta);
            yellow = ShiftRight16<2>(yellow);
        }
        out[0] = cyan;
        out[1] = magenta;
        out[2] = yellow;
        out[3] = And16(kOnly, Splat16(sixBit_ ? 63 : 255));
    }

  private:
    const RenderPdev* pdev_;
    const SURFOBJ* card_;
    ColourMatchChoice match_;
    MatchMemo memo_;
    BOOL sixBit_, resinTests_, areas_;
};

// The K-only side: the grey of every page pixel at its dot of the K surface.
void SeparateKOnly(RenderPdev* pdev, const PageMapping& m, SURFOBJ* card, SURFOBJ* k) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    // Dots that no page pixel reaches print no resin.
    for (int y = 0; y < k->sizlBitmap.cy; ++y) memset(SurfaceRow(k, y), NoResinLevel(family), k->sizlBitmap.cx);
    const WorkPlane plane = {SurfaceRow(k, 0), k->lDelta};
    const BOOL amount = family == PRINTER_FAMILY_SARNET;
    ForEachPageTile<1>(m, m.Rows, m.Columns, k->sizlBitmap.cx, k->sizlBitmap.cy, &plane, FALSE, [&](int r, int c0, int count, Bytes16* out) {
        BYTE padded[3 * TILE_SIZE];
        Bytes16 red, green, blue;
        Deinterleave3x16(SixteenPixels(card, r, c0, count, padded), &red, &green, &blue);
        const Bytes16 grey = WeightedSum16<KONLY_GREY_RED, KONLY_GREY_GREEN, KONLY_GREY_BLUE>(red, green, blue);
        out[0] = amount ? Invert16(grey) : grey;
    });
}

} // namespace

BOOL SeparateColours(RenderPdev* pdev, SURFOBJ* card) {
    if (!card || !card->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const PageMapping m = PageMappingOf(pdev, card);

    if (pdev->SideFormat == COLOUR_FORMAT_K) {
        SURFOBJ* k = pdev->KImage;
        if (!k || !k->pvScan0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        SeparateKOnly(pdev, m, card, k);
        return TRUE;
    }

    if (!PagePlanesReady(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The film type is read once per page, and only when the choice depends on it.
    const PrivateSettings& ps = pdev->Devmode.Private;
    BOOL film4 = FALSE;
    if (ChooseColourMatch(&pdev->Devmode, FALSE).Kind != MATCH_NONE && ps.PrinterFamily == PRINTER_FAMILY_MAIN)
        film4 = ReadFilmManufacturer(pdev) == 4;
    const ColourMatchChoice match = ChooseColourMatch(&pdev->Devmode, film4);
    // A page that matches through the outside table is not printed without it: that would be a
    // card without colour.
    if (MatchingReadsExternalTable(&pdev->Devmode, film4) && !RequireExternalColourTable(pdev, film4)) return FALSE;
    // A card that only encodes or laminates prints no side.
    if (ps.EncodeOnly || ps.LaminateOnly) return TRUE;
    ColourSeparator separator(pdev, card, match);
    const WorkPlane planes[4] = {{PagePlaneLine(pdev, PLANE_CYAN, 0), pdev->LineWidth},
                                 {PagePlaneLine(pdev, PLANE_MAGENTA, 0), pdev->LineWidth},
                                 {PagePlaneLine(pdev, PLANE_YELLOW, 0), pdev->LineWidth},
                                 {PagePlaneLine(pdev, PLANE_RESIN, 0), pdev->LineWidth}};
    // The page planes start cleared. Sides without resin tests have no K-only pixels: their resin
    // plane is left to the K source.
    if (separator.ResinTests())
        ForEachPageTile<4>(m, m.Rows, m.Columns, pdev->LineWidth, pdev->WorkHeight, planes, TRUE,
                           [&](int r, int c0, int count, Bytes16* out) { separator(r, c0, count, out); });
    else
        ForEachPageTile<3>(m, m.Rows, m.Columns, pdev->LineWidth, pdev->WorkHeight, planes, TRUE, [&](int r, int c0, int count, Bytes16* out) {
            Bytes16 all[4];
            separator(r, c0, count, all);
            for (int i = 0; i < 3; ++i) out[i] = all[i];
        });
    return TRUE;
}
