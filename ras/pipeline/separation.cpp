#include "ras/pipeline/separation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/devmode_defaults.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/printer_data_reads.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

// The matched cyan, magenta and yellow of a colour; FALSE when the choice has no usable match.
// grid: the outside table's variant packed for the page, or null to read the table itself.
inline BOOL MatchColour(const ColourMatchChoice& match, const uint32_t* grid, const BYTE* rgb, BYTE* cmy) {
    switch (match.Kind) {
    case MATCH_HSV: {
        double h, s, v;
        RgbToHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
        DWORD packed = MatchColourHsv(static_cast<int>(h), static_cast<int>(s), static_cast<int>(v),
                                      HsvMatchTable(match.HsvTable));
        cmy[0] = static_cast<BYTE>(packed >> 24);
        cmy[1] = static_cast<BYTE>(packed >> 16);
        cmy[2] = static_cast<BYTE>(packed >> 8);
        return TRUE;
    }
    case MATCH_EXTERNAL:
    case MATCH_EXTERNAL_ROUNDED:
        if (match.Variant < 0 || match.Variant >= EXTERNAL_VARIANTS) return FALSE;
        if (grid)
            PackedTableColour(grid, rgb, match.Kind == MATCH_EXTERNAL_ROUNDED, cmy);
        else
            ExternalTableColour(rgb, match.Variant, match.Kind == MATCH_EXTERNAL_ROUNDED, cmy);
        return TRUE;
    default:
        return FALSE;
    }
}

// Neighbouring pixels of a page are mostly alike: the last match is kept. The outside table is
// read through its variant packed for the page.
struct MatchMemo {
    const uint32_t* Grid = nullptr;
    BOOL Valid = FALSE;
    BOOL Matched = FALSE;
    BYTE Rgb[3] = {};
    BYTE Cmy[3] = {};
    explicit MatchMemo(const ColourMatchChoice& match) {
        const BOOL external = match.Kind == MATCH_EXTERNAL || match.Kind == MATCH_EXTERNAL_ROUNDED;
        if (external && match.Variant >= 0 && match.Variant < EXTERNAL_VARIANTS) Grid = ExternalVariantGrid(match.Variant);
    }
    BOOL Match(const ColourMatchChoice& match, const BYTE* rgb, BYTE* cmy) {
        if (!Valid || memcmp(Rgb, rgb, 3) != 0) {
            memcpy(Rgb, rgb, 3);
            Matched = MatchColour(match, Grid, rgb, Cmy);
            Valid = TRUE;
        }
        if (Matched) memcpy(cmy, Cmy, 3);
        return Matched;
    }
};

BOOL UsesOutsideTablesOnFamily3(SHORT model) {
    PrinterLineId line = PrinterLine(model);
    return line == LINE_GC || line == LINE_GCX || line == LINE_GDQ;
}

SeparatedPixel Separate(const RenderPdev* pdev, int row, int column, const BYTE* rgb) {
    const BYTE r = rgb[0], g = rgb[1], b = rgb[2];
    if (pdev->BlackPrintedWith != 1 && pdev->SideFormat != COLOUR_FORMAT_YMC) {
        if (IsInResinArea(pdev, column, row)) {
            if (r < 255 && g < 255 && b < 255) return {0, 0, 0, 255, TRUE};
            return {0, 0, 0, 0, FALSE};
        }
        if (r == 0 && g == 0 && b == 0) return {0, 0, 0, 255, TRUE};
    }
    return {static_cast<BYTE>(255 - r), static_cast<BYTE>(255 - g), static_cast<BYTE>(255 - b), 0, FALSE};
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

SeparatedPixel SeparatePixel(const RenderPdev* pdev, const ColourMatchChoice& match, int row,
                             int column, const BYTE* rgb) {
    SeparatedPixel p = Separate(pdev, row, column, rgb);
    BYTE cmy[3];
    if (!p.KOnly && match.Kind != MATCH_NONE && MatchColour(match, nullptr, rgb, cmy)) p = {cmy[0], cmy[1], cmy[2], 0, FALSE};
    return p;
}

namespace {

// Flags at first to last - 1 for the columns of one page row that lie in the side's K areas.
void MarkResinAreas(const RenderPdev* pdev, int row, int first, int last, BYTE* flags) {
    memset(flags + first, 0, static_cast<size_t>(last - first));
    const int count = std::clamp<int>(pdev->ResinAreaRectCount, 0, RESIN_AREA_MAX);
    for (int i = 0; i < count; ++i) {
        const RECTL& a = pdev->ResinAreaRects[i];
        if (row < a.top || row >= a.bottom) continue;
        const LONG left = std::max<LONG>(a.left, first), right = std::min<LONG>(a.right, last);
        if (left < right) memset(flags + left, 1, static_cast<size_t>(right - left));
    }
}

// The K-only side: the grey of every page pixel at its dot of the K surface.
void SeparateKOnly(RenderPdev* pdev, const PageMapping& m, SURFOBJ* card, SURFOBJ* k) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    // Dots that no page pixel reaches print no resin.
    for (int y = 0; y < k->sizlBitmap.cy; ++y) memset(SurfaceRow(k, y), NoResinLevel(family), k->sizlBitmap.cx);
    ForEachPageBlock(m, m.Rows, k->sizlBitmap.cx, k->sizlBitmap.cy,
                     [&](int r, const PageRowSpan& span, int first, int last) {
                         const BYTE* pixel = SurfaceRow(card, r) + 3 * first;
                         const ptrdiff_t step = SpanStep(span, k, 1);
                         BYTE* dot = SpanStart(span, k, 1) + (first - span.First) * step;
                         for (int c = first; c < last; ++c, pixel += 3, dot += step) *dot = KOnlyGrey(family, pixel);
                     });
}

} // namespace

BOOL SeparateColours(RenderPdev* pdev, SURFOBJ* card) {
    if (!card || !card->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int family = pdev->Devmode.Private.PrinterFamily;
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

    SURFOBJ* work = pdev->WorkSurface;
    if (!work || !work->pvScan0) {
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
    const int shift = family == PRINTER_FAMILY_SARNET ? 0 : 2;
    const BOOL resinTests = pdev->BlackPrintedWith != 1 && pdev->SideFormat != COLOUR_FORMAT_YMC;
    const BOOL areas = resinTests && pdev->ResinAreaRectCount > 0;
    BYTE* inArea = nullptr;
    if (areas) {
        inArea = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(m.Columns) + 1));
        if (!inArea) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    // Separated C, M, Y, K of a pixel as the four bytes of a work pixel (C in the lowest byte).
    auto pack = [shift](int c, int mg, int y, int k) {
        return static_cast<uint32_t>(c >> shift) | static_cast<uint32_t>(mg >> shift) << 8 |
               static_cast<uint32_t>(y >> shift) << 16 | static_cast<uint32_t>(k >> shift) << 24;
    };
    const uint32_t kOnly = pack(0, 0, 0, 255), noInk = pack(0, 0, 0, 0);
    MatchMemo memo(match);
    ForEachPageBlock(m, m.Rows, work->sizlBitmap.cx, work->sizlBitmap.cy,
                     [&](int r, const PageRowSpan& span, int first, int last) {
        if (areas) MarkResinAreas(pdev, r, first, last, inArea);
        const BYTE* pixel = SurfaceRow(card, r) + 3 * first;
        const ptrdiff_t step = SpanStep(span, work, 4);
        BYTE* out = SpanStart(span, work, 4) + (first - span.First) * step;
        for (int c = first; c < last; ++c, pixel += 3, out += step) {
            const BYTE red = pixel[0], green = pixel[1], blue = pixel[2];
            uint32_t value;
            BOOL matchable = TRUE;
            if (resinTests && areas && inArea[c]) {
                // In a K area: K only unless a channel is full, then no ink (or its match).
                if (red < 255 && green < 255 && blue < 255) {
                    value = kOnly;
                    matchable = FALSE;
                } else {
                    value = noInk;
                }
            } else if (resinTests && (red | green | blue) == 0) {
                value = kOnly;
                matchable = FALSE;
            } else {
                value = pack(255 - red, 255 - green, 255 - blue, 0);
            }
            BYTE cmy[3];
            if (matchable && match.Kind != MATCH_NONE && memo.Match(match, pixel, cmy)) value = pack(cmy[0], cmy[1], cmy[2], 0);
            out[0] = static_cast<BYTE>(value);
            out[1] = static_cast<BYTE>(value >> 8);
            out[2] = static_cast<BYTE>(value >> 16);
            out[3] = static_cast<BYTE>(value >> 24);
        }
    });
    if (inArea) HeapFree(GetProcessHeap(), 0, inArea);
    return TRUE;
}
