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
#include "ras/pipeline/separation_wide.h"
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

// Bit i set where pixel c0 + i (i < count) of page row r lies in one of the side's K areas.
unsigned ResinAreaBits(const RenderPdev* pdev, int r, int c0, int count) {
    unsigned bits = 0;
    const int areas = std::clamp<int>(pdev->ResinAreaRectCount, 0, RESIN_AREA_MAX);
    for (int i = 0; i < areas; ++i) {
        const RECTL& a = pdev->ResinAreaRects[i];
        if (r < a.top || r >= a.bottom) continue;
        const LONG left = std::max<LONG>(a.left, c0), right = std::min<LONG>(a.right, c0 + count);
        if (left < right) bits |= ((1u << (right - left)) - 1) << (left - c0);
    }
    return bits;
}

// Up to sixteen page pixels from a row of the card surface, padded with white.
const BYTE* SixteenPixels(const SURFOBJ* card, int r, int c0, int count, BYTE* padded) {
    const BYTE* pixels = SurfaceRow(card, r) + 3 * c0;
    PrefetchRowAhead(pixels, 3);
    if (count == TILE_SIZE) return pixels;
    memcpy(padded, pixels, static_cast<size_t>(3 * count));
    memset(padded + 3 * count, 255, static_cast<size_t>(3 * (TILE_SIZE - count)));
    return padded;
}

// Sixteen rows of sixteen page pixels from row r and column c0 on (count columns, tileRows
// rows; the rest white) turned: channel b of column c0 + j in turned[3 x j + b], as TurnPixelRows.
// TRUE where they are all white.
BOOL TurnSixteenPixelRows(const SURFOBJ* card, int r, int tileRows, int c0, int count, BOOL backward, Bytes16* turned) {
    BYTE padded[TILE_SIZE][3 * TILE_SIZE];
    const BYTE* rows[TILE_SIZE];
    for (int i = 0; i < TILE_SIZE; ++i) {
        if (i < tileRows) {
            rows[i] = SixteenPixels(card, r + i, c0, count, padded[i]);
        } else {
            memset(padded[i], 255, sizeof padded[i]);
            rows[i] = padded[i];
        }
    }
    return TurnPixelRows(rows, backward, turned);
}

// The separation of a YMC or YMCK side, sixteen page pixels at a time: cyan, magenta, yellow and
// the resin of K-only pixels, as the work levels of the family.
class ColourSeparator {
  public:
    ColourSeparator(const RenderPdev* pdev, const SURFOBJ* card, const ColourMatchChoice& match)
        : pdev_(pdev), card_(card), match_(match), memo_(match), wide_(WideSeparation()) {
        sixBit_ = pdev->Devmode.Private.PrinterFamily != PRINTER_FAMILY_SARNET;
        resinTests_ = pdev->BlackPrintedWith != 1 && pdev->SideFormat != COLOUR_FORMAT_YMC;
        areas_ = resinTests_ && pdev->ResinAreaRectCount > 0;
        rules_ = {resinTests_, sixBit_, match_.Kind != MATCH_NONE ? &match_ : nullptr, &memo_};
    }
    BOOL ResinTests() const { return resinTests_; }
    // The rows of a tile are separated and turned in 512-bit vectors (separation_wide.h), for
    // every side.
    BOOL SeparatesWideRows() const { return wide_; }
    // Otherwise turned tiles can be separated from their turned pixels where neither a colour
    // match (which reads the pixels as they lie on the page) nor a K area (marked along page rows)
    // is asked for.
    BOOL SeparatesTurnedPixels() const { return match_.Kind == MATCH_NONE && !areas_; }

    // Sixteen pixels of page row r from column c0 on (count of them).
    void operator()(int r, int c0, int count, Bytes16* out) {
        BYTE padded[3 * TILE_SIZE];
        const BYTE* pixels = SixteenPixels(card_, r, c0, count, padded);
        const unsigned areaBits = areas_ ? ResinAreaBits(pdev_, r, c0, count) : 0;
        Bytes16 red, green, blue;
        Deinterleave3x16(pixels, &red, &green, &blue);
        Bytes16 area = Zero16();
        if (areaBits) {
            BYTE flags[TILE_SIZE];
            for (int i = 0; i < TILE_SIZE; ++i) flags[i] = areaBits >> i & 1 ? 255 : 0;
            area = Load16(flags);
        }
        const Bytes16 kOnly = Separate(red, green, blue, area, out);
        if (match_.Kind != MATCH_NONE) memo_.MatchSixteen(match_, pixels, count, TopBits16(kOnly), &out[0], &out[1], &out[2]);
        WorkLevels(kOnly, out);
    }

    // A tile of rows turned (see ForEachPageTile), separated in 512-bit vectors and stored at its
    // lines; only where SeparatesWideRows.
    template <int Channels>
    void WideRows(int r, int tileRows, int c0, int count, BOOL backward, const TurnedTileLines& lines) {
        BYTE padded[TILE_SIZE][3 * TILE_SIZE];
        const BYTE* rows[TILE_SIZE];
        unsigned area[TILE_SIZE];
        for (int i = 0; i < tileRows; ++i) {
            rows[i] = SixteenPixels(card_, r + i, c0, count, padded[i]);
            area[i] = areas_ ? ResinAreaBits(pdev_, r + i, c0, count) : 0;
        }
        WideSeparateTile(rules_, rows, area, tileRows, count, backward, Channels, lines);
    }

    // A run of a page row along a work line (see ForEachPageTile), separated in 512-bit vectors
    // and stored; only where SeparatesWideRows.
    template <int Channels>
    void WideRun(int r, int c0, int count, const LineRun& run) {
        BYTE padded[RUN_PIXELS / TILE_SIZE][3 * TILE_SIZE];
        const BYTE* groups[RUN_PIXELS / TILE_SIZE];
        unsigned area[RUN_PIXELS / TILE_SIZE];
        for (int g = 0; TILE_SIZE * g < count; ++g) {
            const int at = c0 + TILE_SIZE * g, n = std::min(count - TILE_SIZE * g, TILE_SIZE);
            groups[g] = SixteenPixels(card_, r, at, n, padded[g]);
            area[g] = areas_ ? ResinAreaBits(pdev_, r, at, n) : 0;
        }
        WideSeparateRun(rules_, groups, area, count, Channels, run);
    }

    // A tile of rows turned (see ForEachPageTile), separated column by column from its turned
    // pixels into the first Channels levels; only where SeparatesTurnedPixels.
    template <int Channels>
    void Turned(int r, int tileRows, int c0, int count, BOOL backward, Bytes16 (*tile)[TILE_SIZE]) {
        Bytes16 turned[3 * TILE_SIZE];
        if (TurnSixteenPixelRows(card_, r, tileRows, c0, count, backward, turned)) {
            // White prints nothing without a colour match (and is no K-only pixel).
            for (int ch = 0; ch < Channels; ++ch)
                for (int j = 0; j < TILE_SIZE; ++j) tile[ch][j] = Zero16();
            return;
        }
        for (int j = 0; j < count; ++j) {
            Bytes16 out[4];
            WorkLevels(Separate(turned[3 * j], turned[3 * j + 1], turned[3 * j + 2], Zero16(), out), out);
            for (int ch = 0; ch < Channels; ++ch) tile[ch][j] = out[ch];
        }
    }

  private:
    // Cyan, magenta and yellow of sixteen pixels into out[0] to out[2] before any matching, and
    // the K-only pixels returned (255); area holds 255 for the pixels in a K area.
    Bytes16 Separate(Bytes16 red, Bytes16 green, Bytes16 blue, Bytes16 area, Bytes16* out) const {
        Bytes16 cyan = Invert16(red), magenta = Invert16(green), yellow = Invert16(blue);
        Bytes16 kOnly = Zero16();
        if (resinTests_) {
            // Pure black is K only; in a K area every pixel without a full channel is K only and
            // every other one prints no ink (or its match).
            const Bytes16 black = Equal16(Or16(Or16(red, green), blue), Zero16());
            Bytes16 noInk = Zero16();
            kOnly = black;
            if (areas_) {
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
        out[0] = cyan;
        out[1] = magenta;
        out[2] = yellow;
        return kOnly;
    }
    // The levels as the family prints them: six bits for families 1 and 3; out[3] the K-only resin.
    void WorkLevels(Bytes16 kOnly, Bytes16* out) const {
        if (sixBit_)
            for (int ch = 0; ch < 3; ++ch) out[ch] = ShiftRight16<2>(out[ch]);
        out[3] = And16(kOnly, Splat16(sixBit_ ? 63 : 255));
    }

    const RenderPdev* pdev_;
    const SURFOBJ* card_;
    ColourMatchChoice match_;
    MatchMemo memo_;
    BOOL wide_;
    BOOL sixBit_, resinTests_, areas_;
    SeparationRules rules_;
};

// The 8-bit grey of a K-only side: lightness, or the amount of resin for the second family.
inline Bytes16 KOnlyGrey16(Bytes16 red, Bytes16 green, Bytes16 blue, BOOL amount) {
    const Bytes16 grey = WeightedSum16<KONLY_GREY_RED, KONLY_GREY_GREEN, KONLY_GREY_BLUE>(red, green, blue);
    return amount ? Invert16(grey) : grey;
}

// The K-only side: the grey of every page pixel at its dot of the K surface.
void SeparateKOnly(RenderPdev* pdev, const PageMapping& m, SURFOBJ* card, SURFOBJ* k) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    // Dots that no page pixel reaches print no resin.
    for (int y = 0; y < k->sizlBitmap.cy; ++y) memset(SurfaceRow(k, y), NoResinLevel(family), k->sizlBitmap.cx);
    const WorkPlane plane = {SurfaceRow(k, 0), k->lDelta};
    const BOOL amount = family == PRINTER_FAMILY_SARNET;
    ForEachPageTile<1>(
        m, m.Rows, m.Columns, k->sizlBitmap.cx, k->sizlBitmap.cy, &plane, FALSE,
        [&](int r, int c0, int count, Bytes16* out) {
            BYTE padded[3 * TILE_SIZE];
            Bytes16 red, green, blue;
            Deinterleave3x16(SixteenPixels(card, r, c0, count, padded), &red, &green, &blue);
            out[0] = KOnlyGrey16(red, green, blue, amount);
        },
        [&](int r, int tileRows, int c0, int count, BOOL backward, Bytes16(*tile)[TILE_SIZE]) {
            Bytes16 turned[3 * TILE_SIZE];
            TurnSixteenPixelRows(card, r, tileRows, c0, count, backward, turned);
            for (int j = 0; j < count; ++j) tile[0][j] = KOnlyGrey16(turned[3 * j], turned[3 * j + 1], turned[3 * j + 2], amount);
        });
}

// The separation of the page into the first Channels page planes (the resin plane only where
// the side has resin tests): in 512-bit vectors where the processor has them, else turned tiles
// from their turned pixels where that gives the same and page rows along work lines sixteen
// pixels at a time.
template <int Channels>
void SeparatePage(ColourSeparator& separator, const PageMapping& m, RenderPdev* pdev, const WorkPlane* planes) {
    auto rowLevels = [&](int r, int c0, int count, Bytes16* out) {
        Bytes16 all[4];
        separator(r, c0, count, all);
        for (int ch = 0; ch < Channels; ++ch) out[ch] = all[ch];
    };
    if (separator.SeparatesWideRows()) {
        // Turned tiles and runs along work lines, both separated and stored in the wide forms.
        struct WideStores {
            ColourSeparator& separator;
            void operator()(int r, int tileRows, int c0, int count, BOOL backward, const TurnedTileLines& lines) const {
                separator.WideRows<Channels>(r, tileRows, c0, count, backward, lines);
            }
            void operator()(int r, int c0, int count, const LineRun& run) const { separator.WideRun<Channels>(r, c0, count, run); }
        };
        ForEachPageTile<Channels>(m, m.Rows, m.Columns, pdev->LineWidth, pdev->WorkHeight, planes, TRUE, rowLevels,
                                  WideStores{separator});
        return;
    }
    if (!separator.SeparatesTurnedPixels()) {
        ForEachPageTile<Channels>(m, m.Rows, m.Columns, pdev->LineWidth, pdev->WorkHeight, planes, TRUE, rowLevels);
        return;
    }
    ForEachPageTile<Channels>(m, m.Rows, m.Columns, pdev->LineWidth, pdev->WorkHeight, planes, TRUE, rowLevels,
                              [&](int r, int tileRows, int c0, int count, BOOL backward, Bytes16(*tile)[TILE_SIZE]) {
                                  separator.Turned<Channels>(r, tileRows, c0, count, backward, tile);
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
        SeparatePage<4>(separator, m, pdev, planes);
    else
        SeparatePage<3>(separator, m, pdev, planes);
    return TRUE;
}
