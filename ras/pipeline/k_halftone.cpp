#include "ras/pipeline/k_halftone.h"

#include "plat/kernel.h"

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

// Rows diffused side by side: a row's dot x needs only dot x + 1 of the row above, so row i of a
// band runs two dots behind row i - 1, and the bands' rows give the processor independent work.
constexpr int kBandRows = 4;

// Diffuses the interior dots (1 to last - 1) of rows first to first + count - 1; errors[0] holds
// the errors of the row above the first, errors[i + 1] receive those of row first + i, whose
// edge errors are already in place.
void DiffuseBand(BYTE* bits, LONG stride, int width, int first, int count, int* const* errors) {
    const int last = width - 1;
    BYTE* rows[kBandRows];
    for (int i = 0; i < count; ++i) rows[i] = Row(bits, stride, first + i);
    const int steps = (last - 1) + 2 * (count - 1);
    for (int t = 0; t < steps; ++t)
        for (int i = 0; i < count; ++i) {
            const int x = 1 + t - 2 * i;
            if (x < 1 || x >= last) continue;
            const int* e = errors[i];
            int* next = errors[i + 1];
            const int v = (3 * e[x + 1] + 7 * next[x - 1] + 5 * e[x] + 1 * e[x - 1]) / 16 + rows[i][x];
            const int out = v > 127 ? 255 : 0;
            rows[i][x] = static_cast<BYTE>(out);
            next[x] = v - out;
        }
}

} // namespace

BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height) {
    if (width <= 0 || height <= 0) return TRUE;
    HANDLE heap = GetProcessHeap();
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // The errors of a band's rows and the row above it, then the edge columns' outputs.
    int* store = static_cast<int*>(HeapAlloc(heap, 0, sizeof(int) * ((kBandRows + 1) * w + 2 * h)));
    if (!store) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    int* errors[kBandRows + 1];
    for (int i = 0; i <= kBandRows; ++i) errors[i] = store + static_cast<size_t>(i) * w;
    int* leftOut = store + (kBandRows + 1) * w;
    int* rightOut = leftOut + h;
    const int last = width - 1;

    // The thresholds run down the left column, then down the right column, then along the top
    // row; each edge keeps its own place in that one sequence. The edges depend on nothing else,
    // so they are diffused first, from the pixels as they were.
    EdgeDiffuser left, right, top;
    right.Thresholds.Skip(height);
    top.Thresholds.Skip(2 * height);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = Row(bits, stride, y);
        leftOut[y] = left.Step(row[0]);
        rightOut[y] = right.Step(row[last]);
    }

    BYTE* row = Row(bits, stride, 0);
    for (int x = 0; x < width; ++x) {
        int p = row[x];
        int out = top.Step(p);
        errors[0][x] = EdgeError(p, out);
        row[x] = static_cast<BYTE>(out);
    }
    for (int y = 1; y < height; y += kBandRows) {
        const int count = height - y < kBandRows ? height - y : kBandRows;
        for (int i = 0; i < count; ++i) {
            BYTE* edges = Row(bits, stride, y + i);
            errors[i + 1][0] = EdgeError(edges[0], leftOut[y + i]);
            errors[i + 1][last] = EdgeError(edges[last], rightOut[y + i]);
        }
        DiffuseBand(bits, stride, width, y, count, errors);
        for (int i = 0; i < count; ++i) {
            BYTE* edges = Row(bits, stride, y + i);
            edges[0] = static_cast<BYTE>(leftOut[y + i]);
            edges[last] = static_cast<BYTE>(rightOut[y + i]);
        }
        // The band's last row is the row above the next band.
        int* swap = errors[0];
        errors[0] = errors[count];
        errors[count] = swap;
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
