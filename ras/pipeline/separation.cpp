#include "ras/pipeline/separation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/devmode_defaults.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/page_planes.h"
#include "ras/pipeline/page_tiles.h"
#include "ras/pipeline/printer_data_reads.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

// The matched cyan, magenta and yellow of a colour; FALSE when the choice has no usable match.
// grid: the outside table's variant packed for the page.
inline BOOL MatchColour(const ColourMatchChoice& match, const uint32_t* grid, const BYTE* rgb, BYTE* cmy) {
    switch (match.Kind) {
    case MATCH_HSV: {
        const DWORD packed = MatchRgbHsv(rgb, HsvMatchTable(match.HsvTable));
        cmy[0] = static_cast<BYTE>(packed >> 24);
        cmy[1] = static_cast<BYTE>(packed >> 16);
        cmy[2] = static_cast<BYTE>(packed >> 8);
        return TRUE;
    }
    case MATCH_EXTERNAL:
    case MATCH_EXTERNAL_ROUNDED:
        if (match.Variant < 0 || match.Variant >= EXTERNAL_VARIANTS) return FALSE;
        PackedTableColour(grid, rgb, match.Kind == MATCH_EXTERNAL_ROUNDED, cmy);
        return TRUE;
    default:
        return FALSE;
    }
}

// Neighbouring pixels of a page are mostly alike: the last match is kept. The outside table is
// read through its variant packed for the page. The built-in matching, whose arithmetic costs
// most, also keeps its recent matches by colour, so that a colour met again a line further on is
// not matched afresh.
struct MatchMemo {
    const uint32_t* Grid = nullptr;
    BOOL Valid = FALSE;
    BOOL Matched = FALSE;
    BYTE Rgb[3] = {};
    BYTE Cmy[3] = {};
    // Entries of colour (bits 0-23, bit 24 set when in use) and match (cyan bits 24-31, magenta
    // 16-23, yellow 8-15), one place per colour by a hash of it.
    static constexpr int kRecentBits = 12;
    uint64_t* Recent = nullptr;
    const HsvMatchRecord* HsvTable = nullptr;

    explicit MatchMemo(const ColourMatchChoice& match) {
        const BOOL external = match.Kind == MATCH_EXTERNAL || match.Kind == MATCH_EXTERNAL_ROUNDED;
        if (external && match.Variant >= 0 && match.Variant < EXTERNAL_VARIANTS) Grid = ExternalVariantGrid(match.Variant);
        if (match.Kind == MATCH_HSV) {
            HsvTable = HsvMatchTable(match.HsvTable);
            // Without the room the matches are only kept one at a time.
            Recent = static_cast<uint64_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(uint64_t) << kRecentBits));
        }
    }
    ~MatchMemo() {
        if (Recent) HeapFree(GetProcessHeap(), 0, Recent);
    }
    MatchMemo(const MatchMemo&) = delete;
    MatchMemo& operator=(const MatchMemo&) = delete;

    BOOL Match(const ColourMatchChoice& match, const BYTE* rgb, BYTE* cmy) {
        if (!Valid || memcmp(Rgb, rgb, 3) != 0) {
            memcpy(Rgb, rgb, 3);
            Matched = Recent ? RecentHsvMatch(rgb, Cmy) : MatchColour(match, Grid, rgb, Cmy);
            Valid = TRUE;
        }
        if (Matched) memcpy(cmy, Cmy, 3);
        return Matched;
    }

  private:
    BOOL RecentHsvMatch(const BYTE* rgb, BYTE* out) {
        const uint32_t colour = rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 1u << 24;
        uint64_t& entry = Recent[(colour * 2654435761u) >> (32 - kRecentBits)];
        if (static_cast<uint32_t>(entry) != colour) entry = colour | static_cast<uint64_t>(MatchRgbHsv(rgb, HsvTable)) << 32;
        const uint32_t packed = static_cast<uint32_t>(entry >> 32);
        out[0] = static_cast<BYTE>(packed >> 24);
        out[1] = static_cast<BYTE>(packed >> 16);
        out[2] = static_cast<BYTE>(packed >> 8);
        return TRUE;
    }
};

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
    if (count == TILE_SIZE) return pixels;
    memcpy(padded, pixels, static_cast<size_t>(3 * count));
    memset(padded + 3 * count, 255, static_cast<size_t>(3 * (TILE_SIZE - count)));
    return padded;
}

// True when the sixteen pixels (48 bytes) are all of one colour: every byte equals the byte three
// on.
inline bool SameColour16(const BYTE* pixels) {
    const Bytes16 same = And16(And16(Equal16(Load16(pixels), Load16(pixels + 3)), Equal16(Load16(pixels + 16), Load16(pixels + 19))),
                               Equal16(Load16(pixels + 29), Load16(pixels + 32)));
    return TopBits16(same) == 0xFFFFu;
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
        if (match_.Kind != MATCH_NONE) Match(pixels, count, TopBits16(kOnly), &cyan, &magenta, &yellow);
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
    // The matched colour of every pixel that is not K only (bit i of kOnly).
    void Match(const BYTE* pixels, int count, unsigned kOnly, Bytes16* cyan, Bytes16* magenta, Bytes16* yellow) {
        if (count == TILE_SIZE && !kOnly && SameColour16(pixels)) {
            // Sixteen pixels of one colour (white, a filled shape, a flat part of a picture).
            BYTE cmy[3];
            if (memo_.Match(match_, pixels, cmy)) {
                *cyan = Splat16(cmy[0]);
                *magenta = Splat16(cmy[1]);
                *yellow = Splat16(cmy[2]);
            }
            return;
        }
        BYTE c[TILE_SIZE], m[TILE_SIZE], y[TILE_SIZE];
        Store16(c, *cyan);
        Store16(m, *magenta);
        Store16(y, *yellow);
        for (int i = 0; i < count; ++i) {
            BYTE cmy[3];
            if (kOnly & (1u << i) || !memo_.Match(match_, pixels + 3 * i, cmy)) continue;
            c[i] = cmy[0];
            m[i] = cmy[1];
            y[i] = cmy[2];
        }
        *cyan = Load16(c);
        *magenta = Load16(m);
        *yellow = Load16(y);
    }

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
