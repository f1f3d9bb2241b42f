/*
 * A reference rendering of one card side, written plainly pixel by pixel. RenderSide runs the
 * steps in a fixed order: ExtractResin moves black and grey objects from the page into the K
 * image; Separate writes CMYK levels into the work surface, or grey straight into the K image on
 * K-only sides; then the resin is halftoned, colour under resin is filled in, colour is sharpened,
 * and Packer appends each line to the side's plane buffers. The steps share state only through the
 * pdev: ObjectMap and RotatedMap, which ExtractResin may swap, KImage, WorkSurface, MonoBitmapK
 * and Planes.
 */
#include "reference_side.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/sharpening.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/pipeline/page_mapping.h"
#include "ras/pipeline/printer_data_reads.h"
#include "ras/pipeline/separation.h"

namespace reference {
namespace {

// A surface is usable only if it exists and has pixel memory.
BOOL Usable(const SURFOBJ* s) { return s && s->pvScan0; }
// Indexes bytes directly, so it only fits the 8-bit surfaces used here: object maps and K images.
BYTE& At(SURFOBJ* s, int x, int y) { return SurfaceRow(s, y)[x]; }

// ---- resin extraction ---------------------------------------------------------------------------

void ExtractResin(RenderPdev* pdev, SURFOBJ* card) {
    // Resin is extracted only on YMCK sides; every other format leaves the page and the K image
    // untouched.
    if (pdev->SideFormat != COLOUR_FORMAT_YMCK) return;
    pdev->MonoBitmapK = 0;
    const PageMapping m = PageMappingOf(pdev, card);
    SURFOBJ* map = pdev->ObjectMap;
    SURFOBJ* k = pdev->KImage;
    bool turned = false;
    // Landscape sides other than SARNET copy the object map into work orientation, so the map can
    // later be read by work position.
    if (m.Family != PRINTER_FAMILY_SARNET && pdev->Devmode.Public.dmOrientation == DMORIENT_LANDSCAPE) {
        SURFOBJ* to = pdev->RotatedMap;
        for (int y = 0; y < to->sizlBitmap.cy; ++y)
            for (int x = 0; x < to->sizlBitmap.cx; ++x) At(to, x, y) = 0;
        // Loops only over page pixels that are inside both the mapping and the map. Dots that
        // nothing lands on keep the 0 written above.
        for (int r = 0; r < std::min<int>(m.Rows, map->sizlBitmap.cy); ++r)
            for (int c = 0; c < std::min<int>(m.Columns, map->sizlBitmap.cx); ++c) {
                int x, y;
                if (MapPagePixel(m, r, c, &x, &y) && x < to->sizlBitmap.cx && y < to->sizlBitmap.cy)
                    At(to, x, y) = At(map, c, r);
            }
        // After the swap, ObjectMap is the turned map and RotatedMap holds the old one. The
        // bitmaps swap along with them so each stays paired with its surface.
        std::swap(pdev->ObjectMap, pdev->RotatedMap);
        std::swap(pdev->ObjectMapBitmap, pdev->RotatedMapBitmap);
        map = pdev->ObjectMap;
        turned = true;
    }
    for (int y = 0; y < k->sizlBitmap.cy; ++y)
        for (int x = 0; x < k->sizlBitmap.cx; ++x) At(k, x, y) = 0;
    // Protection is used only when black is not printed with resin and pictures are to stay YMC.
    const bool protect = pdev->BlackPrintedWith == 0 && pdev->PicturesYmcOnly;
    const BYTE protectedKinds =
        pdev->MonoBitmapsToResin ? OBJECT_COLOUR_PICTURE : OBJECT_COLOUR_PICTURE | OBJECT_GREY_PICTURE;
    // Black objects go to resin only when black is printed with 1, and only for the kinds whose
    // rule is on.
    BYTE blackKinds = 0;
    if (pdev->BlackPrintedWith == 1) {
        if (pdev->TextToResin) blackKinds |= OBJECT_BLACK_TEXT;
        if (pdev->PolygonsToResin) blackKinds |= OBJECT_BLACK_VECTOR;
    }
    for (int r = 0; r < m.Rows; ++r)
        for (int c = 0; c < m.Columns; ++c) {
            int x, y;
            if (!MapPagePixel(m, r, c, &x, &y) || x >= k->sizlBitmap.cx || y >= k->sizlBitmap.cy) continue;
            // The turned map is read at the work position; an unturned map is read at the page
            // position.
            const int row = turned ? y : r, column = turned ? x : c;
            const BYTE kind = row < map->sizlBitmap.cy && column < map->sizlBitmap.cx ? At(map, column, row) : 0;
            if (!kind) continue;
            BYTE* p = SurfaceRow(card, r) + 3 * c;
            // Pure black in a protected picture is raised to 1,1,1. This keeps Separate's
            // pure-black rule from sending it to resin; it prints as 254 composite.
            if (protect && (kind & protectedKinds) && p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = p[1] = p[2] = 1;
            if (kind & blackKinds) {
                // Full resin for the object, and a white page pixel so that nothing of it is left
                // in the colour planes.
                At(k, x, y) = 255;
                p[0] = p[1] = p[2] = 255;
            }
            // A grey picture pixel whose three channels are equal, and that is not already black
            // text or vector, becomes resin. Its level is 255 - grey.
            if (pdev->MonoBitmapsToResin && !(kind & blackKinds) && (kind & OBJECT_GREY_PICTURE) && p[0] == p[1] &&
                p[1] == p[2]) {
                At(k, x, y) = static_cast<BYTE>(255 - p[0]);
                p[0] = p[1] = p[2] = 255;
                pdev->MonoBitmapK = 1;
            }
        }
}

// ---- separation and matching --------------------------------------------------------------------

bool Match(const ColourMatchChoice& match, const BYTE* rgb, BYTE* cmy) {
    // Built-in matching packs cyan into the top byte, then magenta, then yellow. The low byte is
    // not used.
    if (match.Kind == MATCH_HSV) {
        double h, s, v;
        RgbToHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
        const DWORD packed = MatchColourHsv(int(h), int(s), int(v), HsvMatchTable(match.HsvTable));
        cmy[0] = BYTE(packed >> 24);
        cmy[1] = BYTE(packed >> 16);
        cmy[2] = BYTE(packed >> 8);
        return true;
    }
    if (match.Kind == MATCH_EXTERNAL || match.Kind == MATCH_EXTERNAL_ROUNDED) {
        // The first three bytes carry the RGB in and the last three carry the CMY out.
        BYTE io[6] = {rgb[0], rgb[1], rgb[2], 0, 0, 0};
        // A failed lookup returns false, and the caller keeps plain inversion. This is how an
        // intent the table lacks prints plain colour.
        if (!(match.Kind == MATCH_EXTERNAL_ROUNDED ? LookupExternalColourRounded(io, match.Variant)
                                                   : LookupExternalColour(io, match.Variant)))
            return false;
        std::memcpy(cmy, io + 3, 3);
        return true;
    }
    return false;
}

void Separate(RenderPdev* pdev, SURFOBJ* card) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    const PageMapping m = PageMappingOf(pdev, card);
    // K-only sides: every dot is first set to the family's no-resin level, so dots that no page
    // pixel reaches print nothing. Mapped dots then take KOnlyGrey.
    if (pdev->SideFormat == COLOUR_FORMAT_K) {
        SURFOBJ* k = pdev->KImage;
        for (int y = 0; y < k->sizlBitmap.cy; ++y)
            for (int x = 0; x < k->sizlBitmap.cx; ++x) At(k, x, y) = NoResinLevel(family);
        for (int r = 0; r < m.Rows; ++r)
            for (int c = 0; c < m.Columns; ++c) {
                int x, y;
                if (MapPagePixel(m, r, c, &x, &y) && x < k->sizlBitmap.cx && y < k->sizlBitmap.cy)
                    At(k, x, y) = KOnlyGrey(family, SurfaceRow(card, r) + 3 * c);
            }
        return;
    }
    SURFOBJ* work = pdev->WorkSurface;
    BOOL film4 = FALSE;
    // The film manufacturer is read only on the main family, and only when some matching would
    // apply without it. Type 4 then changes the choice.
    if (ChooseColourMatch(&pdev->Devmode, FALSE).Kind != MATCH_NONE && family == PRINTER_FAMILY_MAIN)
        film4 = ReadFilmManufacturer(pdev) == 4;
    const ColourMatchChoice match = ChooseColourMatch(&pdev->Devmode, film4);
    // Levels other than SARNET's are six bits: 255 >> 2 = 63.
    const int shift = family == PRINTER_FAMILY_SARNET ? 0 : 2;
    for (int r = 0; r < m.Rows; ++r)
        for (int c = 0; c < m.Columns; ++c) {
            int x, y;
            if (!MapPagePixel(m, r, c, &x, &y) || x >= work->sizlBitmap.cx || y >= work->sizlBitmap.cy) continue;
            const BYTE* p = SurfaceRow(card, r) + 3 * c;
            // The default is plain inversion: cyan is 255 - red, and likewise for the other two.
            BYTE C = BYTE(255 - p[0]), M = BYTE(255 - p[1]), Y = BYTE(255 - p[2]), K = 0;
            bool kOnly = false;
            // Black goes to resin here only when it is not printed with 1 and the side has a K
            // channel.
            if (pdev->BlackPrintedWith != 1 && pdev->SideFormat != COLOUR_FORMAT_YMC) {
                // Areas are tested at the page column and row, not at the work position.
                if (IsInResinArea(pdev, c, r)) {
                    // Inside an area, a pixel with every channel below 255 becomes full resin. A
                    // pixel with any channel at 255 prints nothing at all. For example, 255,0,0
                    // gives 0,0,0,0.
                    kOnly = p[0] < 255 && p[1] < 255 && p[2] < 255;
                    C = M = Y = 0;
                    K = kOnly ? 255 : 0;
                } else if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                    kOnly = true;
                    C = M = Y = 0;
                    K = 255;
                }
            }
            BYTE cmy[3];
            // Resin dots are never matched; matching replaces the inversion only when a lookup
            // succeeds.
            if (!kOnly && Match(match, p, cmy)) {
                C = cmy[0];
                M = cmy[1];
                Y = cmy[2];
                K = 0;
            }
            // The work surface holds 4 bytes per dot, in C, M, Y, K order.
            BYTE* out = SurfaceRow(work, y) + 4 * x;
            out[0] = BYTE(C >> shift);
            out[1] = BYTE(M >> shift);
            out[2] = BYTE(Y >> shift);
            out[3] = BYTE(K >> shift);
        }
}

void OrderedDither(RenderPdev* pdev, SURFOBJ* card, SURFOBJ* k) {
    const PageMapping m = PageMappingOf(pdev, card);
    const bool fromLastLine = m.Family == PRINTER_FAMILY_SARNET && m.Landscape;
    for (int r = 0; r < m.Rows; ++r)
        for (int c = 0; c < m.Columns; ++c) {
            int x, y;
            if (!MapPagePixel(m, r, c, &x, &y)) continue;
            const BYTE* p = SurfaceRow(card, r) + 3 * c;
            // Gives a level from 0 (white) to 7: black luminance 0 gives 255 >> 5 = 7.
            const int level = (255 - PatternLuminance(p)) >> 5;
            // SARNET landscape counts the pattern rows from the last work line, so the pattern is
            // anchored to that edge.
            const int row = fromLastLine ? m.WorkHeight - 1 - y : y;
            const bool bit = OrderedPattern[level][x & 7] & (0x80 >> (row & 7));
            BYTE& dot = At(k, x, y);
            // SARNET rewrites every dot. The other families hold lightness and change only
            // intermediate dots: a set bit becomes 0 (resin) and a clear bit becomes 255. Dots
            // already at 0 or 255 are kept.
            if (m.Family == PRINTER_FAMILY_SARNET)
                dot = bit ? 255 : 0;
            else if (dot != 255 && dot != 0)
                dot = bit ? 0 : 255;
        }
}

// ---- packing ------------------------------------------------------------------------------------

struct Packer {
    RenderPdev* pdev;
    int family;
    HeadPlacement placement;

    explicit Packer(RenderPdev* p) : pdev(p), family(p->Devmode.Private.PrinterFamily) {
        // The head placement comes from the printhead position and from whether the paper size is
        // 258.
        placement = HeadPlacementFor(GetPrintheadPosition(p), p->Devmode.Public.dmPaperSize == 258);
    }
    void Append(const BYTE* bytes, DWORD length, int plane, bool ink) {
        PlaneBuffer& b = pdev->Planes[(pdev->FrontSide ? FRONT_PLANES : BACK_PLANES) + plane];
        // A line is dropped when the buffer has no memory or would pass the plane's capacity.
        // HasData is set only for lines that carry ink.
        if (!b.Data || b.Length + length > SidePlaneCapacity(pdev, plane)) return;
        std::memcpy(b.Data + b.Length, bytes, length);
        b.Length += length;
        if (ink) b.HasData = 1;
    }
    // Head position k of a dot and its byte and mask in a bit plane.
    bool Place(int i, int* byte, BYTE* mask) const {
        // The older family's positions start one dot later.
        const int k = family == PRINTER_FAMILY_OLDER ? placement.Start + 1 + i : placement.Start + i;
        // Dots that fall outside the head are skipped, not wrapped.
        if (k < 0 || k >= HEAD_POSITIONS) return false;
        int word, bit;
        // The older family packs 32 positions into each 4-byte word, in order.
        if (family == PRINTER_FAMILY_OLDER) {
            word = k / 32;
            bit = k % 32;
        } else if (k < 288) {
            word = 6 + k / 16;
            bit = 2 * (k % 16);
        } else {
            word = (k - 288) / 16;
            bit = 2 * ((k - 288) % 16) + 1;
        }
        *byte = 4 * word + bit / 8;
        *mask = BYTE(0x80 >> (bit % 8));
        return true;
    }
    void Colour(const BYTE* line, int width, int plane) {
        const bool ink = std::any_of(line, line + width, [](BYTE b) { return b != 0; });
        // SARNET takes one level byte per dot as it stands. A line without ink becomes
        // SARNET_LINE_BYTES of zeros, whatever the width.
        if (family == PRINTER_FAMILY_SARNET) {
            std::vector<BYTE> bytes(line, line + width);
            if (!ink) bytes.assign(SARNET_LINE_BYTES, 0);
            Append(bytes.data(), DWORD(bytes.size()), plane, ink);
            return;
        }
        const int planeBytes = HeadBitPlaneBytes(family);
        std::vector<BYTE> out(size_t(planeBytes) * COLOUR_BIT_PLANES, 0);
        // Bit j of each dot's level is set in bit plane j. The planes are laid one after another,
        // planeBytes apart.
        if (ink)
            for (int i = 0; i < std::min(placement.Dots, width); ++i) {
                int byte;
                BYTE mask;
                if (!Place(i, &byte, &mask)) continue;
                for (int j = 0; j < COLOUR_BIT_PLANES; ++j)
                    if (line[i] & (1 << j)) out[size_t(j * planeBytes + byte)] |= mask;
            }
        Append(out.data(), DWORD(out.size()), plane, ink);
    }
    // A resin line as levels: families 1 and 3 lightness (255 no resin), second family amount.
    void Resin(const BYTE* dots, int width) {
        if (family == PRINTER_FAMILY_SARNET) {
            // A SARNET resin line counts as ink only when it is exactly SARNET_LINE_BYTES wide;
            // any other width packs as a blank line.
            const bool ink = width == SARNET_LINE_BYTES && std::any_of(dots, dots + width, [](BYTE b) { return b != 0; });
            std::vector<BYTE> bytes(SARNET_LINE_BYTES, 0);
            if (ink) std::memcpy(bytes.data(), dots, SARNET_LINE_BYTES);
            Append(bytes.data(), SARNET_LINE_BYTES, PLANE_RESIN, ink);
            return;
        }
        const int planeBytes = HeadBitPlaneBytes(family);
        std::vector<BYTE> out(size_t(planeBytes), 0);
        // Here the levels are lightness, so any dot below 255 is resin and sets its bit.
        const bool ink = std::any_of(dots, dots + width, [](BYTE b) { return b != 255; });
        if (ink)
            for (int i = 0; i < std::min(placement.Dots, width); ++i) {
                int byte;
                BYTE mask;
                if (dots[i] != 255 && Place(i, &byte, &mask)) out[size_t(byte)] |= mask;
            }
        Append(out.data(), DWORD(out.size()), PLANE_RESIN, ink);
    }
};

// ---- colour under resin and sharpening ----------------------------------------------------------

void Sharpen(BYTE* plane, int width, int height, int sharpness, int limit) {
    SharpenKernel k;
    // A sharpness that has no kernel leaves the plane unchanged.
    if (!SharpenKernelOf(sharpness, &k)) return;
    auto sharpened = [&](int value, int a, int b) {
        return BYTE(std::clamp((k.Centre * value - k.Neighbour * (a + b)) / k.Divisor, 0, limit - 1));
    };
    std::vector<BYTE> before(plane, plane + size_t(width) * height);
    // The vertical pass runs first, then the horizontal pass. Each reads only the copy taken
    // before it, so the dots it changes do not feed its neighbours. The first and last rows, and
    // then the first and last columns, keep their values in their pass.
    for (int y = 1; y < height - 1 && width >= 1; ++y)
        for (int x = 0; x < width; ++x)
            plane[size_t(y) * width + x] = sharpened(before[size_t(y) * width + x], before[size_t(y - 1) * width + x],
                                                     before[size_t(y + 1) * width + x]);
    before.assign(plane, plane + size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 1; x < width - 1; ++x)
            plane[size_t(y) * width + x] = sharpened(before[size_t(y) * width + x], before[size_t(y) * width + x - 1],
                                                     before[size_t(y) * width + x + 1]);
}

} // namespace

void UnderK(const BYTE* resin, BYTE* plane, int width, int height, int radius) {
    // Positions without resin counted over every square through a table of sums from the corner.
    std::vector<int> sums(size_t(width + 1) * (height + 1), 0);
    auto sum = [&](int x, int y) -> int& { return sums[size_t(y) * (width + 1) + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum(x + 1, y + 1) = (resin[size_t(y) * width + x] == 0) + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
    std::vector<BYTE> mask(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!resin[size_t(y) * width + x]) continue;
            // The square of side 2·radius + 1 around the dot, clipped to the plane. The clear
            // count comes from four corner sums.
            const int x0 = std::max(0, x - radius), x1 = std::min(width - 1, x + radius) + 1;
            const int y0 = std::max(0, y - radius), y1 = std::min(height - 1, y + radius) + 1;
            const int clear = sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0);
            // Only resin dots with at least one resin-free dot within the radius are refilled.
            mask[size_t(y) * width + x] = clear > 0 ? 255 : 0;
        }
    auto p = [&](int x, int y) -> BYTE& { return plane[size_t(y) * width + x]; };
    auto masked = [&](int x, int y) { return mask[size_t(y) * width + x] != 0; };
    // With fewer than two rows there is no neighbour to fill from.
    if (height < 2) return;
    for (int x = 0; x < width; ++x)
        if (masked(x, height - 1) && p(x, height - 2)) p(x, height - 1) = p(x, height - 2);
    // Runs from the bottom up, so each dot's lower neighbour has already been refilled when it is
    // averaged.
    for (int y = height - 2; y >= 1; --y)
        for (int x = 0; x < width; ++x)
            if (masked(x, y)) p(x, y) = AverageNeighbours(p(x, y - 1), p(x, y + 1), p(x, y));
    // The top row copies the refilled row 1, again only when that value is not 0.
    for (int x = 0; x < width; ++x)
        if (masked(x, 0) && p(x, 1)) p(x, 0) = p(x, 1);
}

// ---- resin halftoning ---------------------------------------------------------------------------

void Diffuse(SURFOBJ* s) {
    const int width = s->sizlBitmap.cx, height = s->sizlBitmap.cy, last = width - 1;
    std::vector<int> e(static_cast<size_t>(width)), next(static_cast<size_t>(width));
    // A fixed seed of 0 and the well-known 1103515245/12345 step, so the thresholds repeat from
    // run to run.
    int32_t state = 0;
    auto threshold = [&state] {
        state = int32_t(uint32_t(state) * 1103515245u + 12345u);
        return (state >> 12) % 129 + 63;
    };
    // The left column, the right column and the top row draw their thresholds from one sequence:
    // all of the left column's first, then the right column's, then the top row's.
    std::vector<int> leftT, rightT, topT;
    for (int y = 0; y < height; ++y) leftT.push_back(threshold());
    for (int y = 0; y < height; ++y) rightT.push_back(threshold());
    for (int x = 0; x < width; ++x) topT.push_back(threshold());
    // Edge dots are halftoned by accumulation: each pixel is added in, a dot is printed when the
    // total passes its threshold, and 255 is taken off for each printed dot.
    struct Edge {
        int acc = 0;
        int Step(int pixel, int t) {
            acc += pixel;
            const int out = acc > 0 && acc > t ? 255 : 0;
            acc -= out;
            return out;
        }
    } left, right, top;
    // The error an edge dot passes inward. For example, p = 200 with out = 255 gives -73 / 2 + 200
    // - 255 = -91.
    auto edgeError = [](int p, int out) { return (127 - p) / 2 + p - out; };
    BYTE* row = SurfaceRow(s, 0);
    // Row 0 is halftoned wholly by the top accumulator. The left and right results are thrown
    // away, but their accumulators still take these pixels.
    left.Step(row[0], leftT[0]);
    right.Step(row[last], rightT[0]);
    for (int x = 0; x < width; ++x) {
        const int p = row[x], out = top.Step(p, topT[size_t(x)]);
        e[size_t(x)] = edgeError(p, out);
        row[x] = BYTE(out);
    }
    for (int y = 1; y < height; ++y) {
        row = SurfaceRow(s, y);
        const int pl = row[0], pr = row[last];
        const int ol = left.Step(pl, leftT[size_t(y)]), orr = right.Step(pr, rightT[size_t(y)]);
        next[0] = edgeError(pl, ol);
        for (int x = 1; x < last; ++x) {
            // Interior dots use error-diffusion weights 3, 7, 5 and 1 over 16, taken from the row
            // above and the dot to the left. They are then thresholded at 127.
            const int v = (3 * e[size_t(x + 1)] + 7 * next[size_t(x - 1)] + 5 * e[size_t(x)] + e[size_t(x - 1)]) / 16 + row[x];
            row[x] = v > 127 ? 255 : 0;
            next[size_t(x)] = v > 127 ? v - 255 : v;
        }
        next[size_t(last)] = edgeError(pr, orr);
        row[0] = BYTE(ol);
        row[last] = BYTE(orr);
        // This row's errors become the previous row's for the next line.
        std::swap(e, next);
    }
}

void RenderSide(RenderPdev* pdev, SURFOBJ* card) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    const int family = ps.PrinterFamily;
    // Extraction has to come first. It whitens moved pixels, and it may swap in the turned object
    // map before separation reads the page.
    ExtractResin(pdev, card);
    Separate(pdev, card);
    // Encode-only and laminate-only jobs stop after separation; no plane data is appended.
    if (ps.EncodeOnly || ps.LaminateOnly) return;
    Packer pack(pdev);
    const int width = pdev->LineWidth, height = pdev->WorkHeight;
    if (pdev->SideFormat == COLOUR_FORMAT_K) {
        SURFOBJ* k = pdev->KImage;
        // Resin halftone 1 selects the ordered pattern; any other value diffuses the K image.
        if (pdev->ResinHalftone == 1)
            OrderedDither(pdev, card, k);
        else
            Diffuse(k);
        for (int y = 0; y < k->sizlBitmap.cy; ++y) pack.Resin(SurfaceRow(k, y), k->sizlBitmap.cx);
        return;
    }
    // The work bitmap into byte planes, the K-only pixels of the separation joining the resin.
    std::vector<BYTE> planes[4];
    for (auto& plane : planes) plane.assign(size_t(width) * height, 0);
    SURFOBJ* work = pdev->WorkSurface;
    // The K image joins the planes only on YMCK sides and only when it has memory.
    SURFOBJ* k = pdev->SideFormat == COLOUR_FORMAT_YMCK && Usable(pdev->KImage) ? pdev->KImage : nullptr;
    // Grey picture levels are halftoned before the separation's resin dots are added to the K
    // image.
    if (k && pdev->MonoBitmapK) Diffuse(k);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* px = SurfaceRow(work, y) + 4 * x;
            planes[PLANE_CYAN][size_t(y) * width + x] = px[0];
            planes[PLANE_MAGENTA][size_t(y) * width + x] = px[1];
            planes[PLANE_YELLOW][size_t(y) * width + x] = px[2];
            if (k) {
                // With black not printed with 1, the separation's K-only dots are copied into the
                // K image.
                if (pdev->BlackPrintedWith == 0 && px[3]) At(k, x, y) = px[3];
                planes[PLANE_RESIN][size_t(y) * width + x] = At(k, x, y);
            }
        }
    // Level limits for sharpening: 256 for SARNET's 8-bit levels, and 64 for six-bit levels.
    const int limit = family == PRINTER_FAMILY_SARNET ? 256 : 64;
    if (k)
        for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
            UnderK(planes[PLANE_RESIN].data(), planes[plane].data(), width, height, 25);
    for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
        Sharpen(planes[plane].data(), width, height, ps.Sharpness, limit);
    for (int y = 0; y < height; ++y) {
        if (k) {
            std::vector<BYTE> dots(planes[PLANE_RESIN].begin() + ptrdiff_t(y) * width,
                                   planes[PLANE_RESIN].begin() + ptrdiff_t(y + 1) * width);
            // On families other than SARNET the resin line is turned from amount into lightness
            // (255 - d), which is the form Resin expects.
            if (family != PRINTER_FAMILY_SARNET)
                for (BYTE& d : dots) d = BYTE(255 - d);
            pack.Resin(dots.data(), width);
        }
        for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
            pack.Colour(planes[plane].data() + size_t(y) * width, width, plane);
    }
}

} // namespace reference
