#include "ras/pipeline/k_halftone.h"

#include <algorithm>

#include "plat/kernel.h"
#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/resin_diffusion_lanes.h"

const BYTE OrderedPattern[8][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x6D, 0x00, 0x55, 0x00, 0xD6, 0x00, 0xAA},
    {0x33, 0x8C, 0x33, 0xC8, 0x33, 0x8C, 0x33, 0xC8},
    {0x88, 0xFF, 0x00, 0xFF, 0x22, 0xFF, 0x00, 0xFF},
    {0xCB, 0xF9, 0x2F, 0xE5, 0xBC, 0x9F, 0xF2, 0x5E},
    {0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF},
    {0xEF, 0xFD, 0xAF, 0x77, 0xFE, 0xDF, 0xFA, 0x77},
    {0xF7, 0xFF, 0x7F, 0xEF, 0xFD, 0xFF, 0xDF, 0xFE},
};

namespace {

// The pseudo-random thresholds (-65 to 191) of the diffusion's edge dots.
struct ThresholdSequence {
    int32_t State = 0;
    int Next() {
        State = static_cast<int32_t>(static_cast<uint32_t>(State) * 1103515245u + 12345u);
        return (State >> 12) % 129 + 63;
    }
    void Skip(int count) {
        for (int i = 0; i < count; ++i) Next();
    }
};

// One edge dot: the accumulator takes the pixel, the dot prints when it passes the threshold.
// Thresholds go down to -65, but an accumulator that holds nothing (0 or less) never prints: an
// empty edge stays empty.
struct EdgeDiffuser {
    ThresholdSequence Thresholds;
    int Accumulator = 0;
    int Step(int pixel) {
        Accumulator += pixel;
        const int threshold = Thresholds.Next();
        int out = Accumulator > 0 && Accumulator > threshold ? 255 : 0;
        Accumulator -= out;
        return out;
    }
};

// What an edge dot hands on to the row below.
int EdgeError(int pixel, int out) { return (127 - pixel) / 2 + pixel - out; }

BYTE* Row(BYTE* bits, LONG stride, int y) { return bits + static_cast<ptrdiff_t>(y) * stride; }

int PatternBit(const BYTE* rgb, int x, int row) {
    int level = (255 - PatternLuminance(rgb)) >> 5;
    return OrderedPattern[level][x & 7] & (0x80 >> (row & 7));
}

// Calls visit(x, y, bitSet) for every page pixel that lands in the K surface.
template <class Visit>
void ForEachPatternDot(const PageMapping& m, const SURFOBJ* card, Visit visit) {
    // A second-family landscape page counts the pattern rows from the K surface's last line.
    const BOOL fromLastLine = m.Family == PRINTER_FAMILY_SARNET && m.Landscape;
    for (int r = 0; r < m.Rows; ++r) {
        const BYTE* pixel = SurfaceRow(card, r);
        for (int c = 0; c < m.Columns; ++c, pixel += 3) {
            int x, y;
            if (!MapPagePixel(m, r, c, &x, &y)) continue;
            visit(x, y, PatternBit(pixel, x, fromLastLine ? m.WorkHeight - 1 - y : y));
        }
    }
}

} // namespace

namespace {

// The first column from x on (below end) whose dot is neither 0 nor 255, or end. Most rows hold
// no grey dot: blocks of 64 dots are looked at whole first (the smaller of a dot and its inverse
// is 0 only for 0 and 255), and the block with a grey dot then sixteen dots at a time.
int FirstGreyDot(const BYTE* dots, int x, int end) {
    for (; x + 64 <= end; x += 64) {
        Bytes16 grey = Zero16();
        for (int i = 0; i < 64; i += 16) {
            const Bytes16 sixteen = Load16(dots + x + i);
            grey = Or16(grey, Min16(sixteen, Invert16(sixteen)));
        }
        if (!IsZero16(grey)) break;
    }
    for (; x + 16 <= end; x += 16) {
        const Bytes16 sixteen = Load16(dots + x);
        const unsigned grey = ~(ByteIs16(sixteen, 0) | ByteIs16(sixteen, 255)) & 0xFFFFu;
        if (grey) return x + __builtin_ctz(grey);
    }
    for (; x < end; ++x)
        if (dots[x] != 0 && dots[x] != 255) return x;
    return end;
}

// Where the dots may be other than 0 and 255: rows Top to Bottom - 1, columns Left to Right - 1.
struct GreyArea {
    int Left, Top, Right, Bottom;
};

// FirstGreyDot of row y, looked for only within the grey area.
int FirstGreyDotIn(const GreyArea& area, const BYTE* dots, int y, int x, int end) {
    if (y < area.Top || y >= area.Bottom) return end;
    const int to = std::min(end, area.Right);
    const int found = FirstGreyDot(dots, std::max(x, area.Left), to);
    return found < to ? found : end;
}

// Where the row above hands on one and the same error e (-128 < e <= 127) up to a column, and so
// do the band's left edge dots, the dots of a row up to it that are only 0 and 255 pass through
// the diffusion unchanged: each gets (9e + 7e) / 16 = e added, prints as it is and hands on e
// again. Most of a K image with text and shapes is such dots, with the steady error that the
// edges left. Returns the first column that some row of the band has to diffuse: 1 when none
// passes, Last + 1 when the whole band does (its right edge dots hand on e as well). The band's
// first row is row y of the grey area's image.
int FirstUnsteadyColumn(const DiffusionBand& b, const int16_t* above, const GreyArea& area, int y) {
    const int e = above[0];
    if (e <= -128 || e > 127) return 1;
    for (int i = 0; i < b.Count; ++i)
        if (b.LeftErrors[i] != e) return 1;
    int aboveSteady = 1; // the row above hands on e at columns 0 to aboveSteady - 1
    while (aboveSteady <= b.Last && above[aboveSteady] == e) ++aboveSteady;
    int steady = aboveSteady, grey = b.Last;
    for (int i = 0; i < b.Count; ++i) {
        const int rowGrey = FirstGreyDotIn(area, b.Rows + static_cast<ptrdiff_t>(i) * b.Stride, y + i, 1, b.Last);
        grey = std::min(grey, rowGrey);
        // Row i hands on e up to the column before steady: its dots there are 0 and 255 and
        // read the row above up to the column to their right.
        steady = std::max(1, std::min(rowGrey, steady - 1));
    }
    if (grey == b.Last && aboveSteady > b.Last) {
        int differ = 0;
        for (int i = 0; i < b.Count; ++i) differ |= b.RightErrors[i] ^ e;
        if (!differ) return b.Last + 1;
    }
    return steady;
}

// Diffuses the band's columns after column v, which passes unchanged and hands on the same error
// as the band's left edge dots: it takes the edge's place.
void DiffuseBandAfter(const DiffusionBand& b, int v) {
    if (v == 0) {
        DiffuseBandInLanes(b);
        return;
    }
    BYTE kept[kDiffusionBandRows];
    for (int i = 0; i < b.Count; ++i) kept[i] = b.Rows[static_cast<ptrdiff_t>(i) * b.Stride + v];
    DiffusionBand rest = b;
    rest.Rows += v;
    rest.Last -= v;
    rest.FromAbove += v;
    rest.Errors += v;
    DiffuseBandInLanes(rest);
    for (int i = 0; i < b.Count; ++i) b.Rows[static_cast<ptrdiff_t>(i) * b.Stride + v] = kept[i];
}

// From which row on (1 to height) the K image passes through the diffusion unchanged, whatever
// errors in -127 to 127 the row above it hands on: the rows' dots are only 0 and 255 and their
// edge dots hand on errors in that range. Each dot then gets an error in that range added (a
// weighted mean of such errors), prints as it is and hands that error on, row after row. Below a
// grey picture the errors seldom settle to one steady value again, but they stay in that range.
int FirstRowOfPassingRest(BYTE* bits, LONG stride, int height, int last, const BYTE* leftOut, const BYTE* rightOut,
                          const GreyArea& area) {
    auto within = [](int e) { return e > -128 && e <= 127; };
    int y = height;
    for (; y > 1; --y) {
        const BYTE* dots = Row(bits, stride, y - 1);
        if (!within(EdgeError(dots[0], leftOut[y - 1])) || !within(EdgeError(dots[last], rightOut[y - 1])) ||
            FirstGreyDotIn(area, dots, y - 1, 1, last) < last)
            break;
    }
    return y;
}

// The row above's share of each dot below it; 0 outside the interior columns.
void TakeFromAbove(const int16_t* __restrict errors, int last, int16_t* __restrict share) {
    share[0] = 0;
    for (int x = 1; x < last; ++x) share[x] = static_cast<int16_t>(3 * errors[x + 1] + 5 * errors[x] + errors[x - 1]);
    for (int x = last; x < DiffusionAboveLength(last); ++x) share[x] = 0;
}

} // namespace

BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height, const RECTL* greyArea) {
    if (width <= 0 || height <= 0) return TRUE;
    GreyArea area = {0, 0, width, height};
    if (greyArea)
        area = {std::max<int>(greyArea->left, 0), std::max<int>(greyArea->top, 0), std::min<int>(greyArea->right, width),
                std::min<int>(greyArea->bottom, height)};
    HANDLE heap = GetProcessHeap();
    const int last = width - 1;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const size_t aboveLength = static_cast<size_t>(DiffusionAboveLength(last));
    void* store = HeapAlloc(heap, 0, 2 * h + sizeof(int16_t) * (w + aboveLength + 2 * kDiffusionBandRows));
    if (!store) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The errors of the row above a band (the band's last row's afterwards) and their share in
    // the band's first row, the edge errors of the band's rows, then the edge columns' outputs.
    int16_t* errors = static_cast<int16_t*>(store);
    int16_t* fromAbove = errors + w;
    int16_t* leftErrors = fromAbove + aboveLength;
    int16_t* rightErrors = leftErrors + kDiffusionBandRows;
    BYTE* leftOut = reinterpret_cast<BYTE*>(rightErrors + kDiffusionBandRows);
    BYTE* rightOut = leftOut + h;

    // The thresholds run down the left column, then down the right column, then along the top
    // row; each edge keeps its own place in that one sequence. The edges depend on nothing else,
    // so they are diffused first, from the pixels as they were.
    EdgeDiffuser left, right, top;
    right.Thresholds.Skip(height);
    top.Thresholds.Skip(2 * height);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = Row(bits, stride, y);
        leftOut[y] = static_cast<BYTE>(left.Step(row[0]));
        rightOut[y] = static_cast<BYTE>(right.Step(row[last]));
    }

    BYTE* row = Row(bits, stride, 0);
    for (int x = 0; x < width; ++x) {
        int p = row[x];
        int out = top.Step(p);
        errors[x] = static_cast<int16_t>(EdgeError(p, out));
        row[x] = static_cast<BYTE>(out);
    }
    const int passingRest = FirstRowOfPassingRest(bits, stride, height, last, leftOut, rightOut, area);
    for (int y = 1; y < height; y += kDiffusionBandRows) {
        if (y >= passingRest && std::all_of(errors, errors + width, [](int16_t e) { return e > -128 && e <= 127; })) {
            for (; y < height; ++y) {
                BYTE* dots = Row(bits, stride, y);
                dots[0] = leftOut[y];
                dots[last] = rightOut[y];
            }
            break;
        }
        const int count = height - y < kDiffusionBandRows ? height - y : kDiffusionBandRows;
        const DiffusionBand band = {Row(bits, stride, y), stride, count, last, fromAbove, leftErrors, rightErrors, errors};
        for (int i = 0; i < count; ++i) {
            const BYTE* dots = Row(bits, stride, y + i);
            leftErrors[i] = static_cast<int16_t>(EdgeError(dots[0], leftOut[y + i]));
            rightErrors[i] = static_cast<int16_t>(EdgeError(dots[last], rightOut[y + i]));
        }
        // Rows of one or two dots are all edge.
        const int unsteady = last >= 2 ? FirstUnsteadyColumn(band, errors, area, y) : last + 1;
        if (unsteady <= last) {
            TakeFromAbove(errors, last, fromAbove);
            DiffuseBandAfter(band, std::min(unsteady - 1, last - 2));
        }
        for (int i = 0; i < count; ++i) {
            BYTE* dots = Row(bits, stride, y + i);
            dots[0] = leftOut[y + i];
            dots[last] = rightOut[y + i];
        }
    }
    HeapFree(heap, 0, store);
    return TRUE;
}

BOOL DiffuseK(SURFOBJ* surface, const RECTL* greyArea) {
    if (!surface || !surface->pvScan0) return FALSE;
    return DiffuseKBits(static_cast<BYTE*>(surface->pvScan0), surface->lDelta,
                        surface->sizlBitmap.cx, surface->sizlBitmap.cy, greyArea);
}

void OrderedDitherK(const PageMapping& mapping, const SURFOBJ* card, SURFOBJ* kSurface) {
    ForEachPatternDot(mapping, card, [&](int x, int y, int bit) {
        SurfaceRow(kSurface, y)[x] = bit ? 255 : 0;
    });
}

void OrderedDitherKLevels(const PageMapping& mapping, const SURFOBJ* card, SURFOBJ* kSurface) {
    ForEachPatternDot(mapping, card, [&](int x, int y, int bit) {
        BYTE& dot = SurfaceRow(kSurface, y)[x];
        if (dot != 255 && dot != 0) dot = bit ? 0 : 255;
    });
}
