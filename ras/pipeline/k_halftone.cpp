#include "ras/pipeline/k_halftone.h"

#include "plat/kernel.h"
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

// True when a band passes through the diffusion unchanged: the row above hands on one and the
// same error e (-128 < e <= 127) at every column, so do the band's edge dots, and its dots are
// only 0 and 255. Each dot then gets (9e + 7e) / 16 = e added, prints as it is and hands on e
// again. Most of a K image with text and shapes is such bands, with the steady error that the
// edges left.
bool BandIsSteady(const DiffusionBand& b, const int16_t* above) {
    const int e = above[0];
    if (e <= -128 || e > 127) return false;
    int differ = 0;
    for (int x = 0; x <= b.Last; ++x) differ |= above[x] ^ e;
    for (int i = 0; i < b.Count; ++i) differ |= (b.LeftErrors[i] ^ e) | (b.RightErrors[i] ^ e);
    if (differ) return false;
    for (int i = 0; i < b.Count; ++i) {
        const BYTE* dots = b.Rows + static_cast<ptrdiff_t>(i) * b.Stride;
        // 0 and 255 are the two bytes that one more turns into 1 and 0.
        int grey = 0;
        for (int x = 1; x < b.Last; ++x) grey |= static_cast<BYTE>(dots[x] + 1) > 1;
        if (grey) return false;
    }
    return true;
}

// The row above's share of each dot below it; 0 outside the interior columns.
void TakeFromAbove(const int16_t* __restrict errors, int last, int16_t* __restrict share) {
    share[0] = 0;
    for (int x = 1; x < last; ++x) share[x] = static_cast<int16_t>(3 * errors[x + 1] + 5 * errors[x] + errors[x - 1]);
    for (int x = last; x < DiffusionAboveLength(last); ++x) share[x] = 0;
}

} // namespace

BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height) {
    if (width <= 0 || height <= 0) return TRUE;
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
    for (int y = 1; y < height; y += kDiffusionBandRows) {
        const int count = height - y < kDiffusionBandRows ? height - y : kDiffusionBandRows;
        const DiffusionBand band = {Row(bits, stride, y), stride, count, last, fromAbove, leftErrors, rightErrors, errors};
        for (int i = 0; i < count; ++i) {
            const BYTE* dots = Row(bits, stride, y + i);
            leftErrors[i] = static_cast<int16_t>(EdgeError(dots[0], leftOut[y + i]));
            rightErrors[i] = static_cast<int16_t>(EdgeError(dots[last], rightOut[y + i]));
        }
        // Rows of one or two dots are all edge.
        if (last >= 2 && !BandIsSteady(band, errors)) {
            TakeFromAbove(errors, last, fromAbove);
            DiffuseBandInLanes(band);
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

BOOL DiffuseK(SURFOBJ* surface) {
    if (!surface || !surface->pvScan0) return FALSE;
    return DiffuseKBits(static_cast<BYTE*>(surface->pvScan0), surface->lDelta,
                        surface->sizlBitmap.cx, surface->sizlBitmap.cy);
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
