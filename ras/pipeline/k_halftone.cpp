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

BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height) {
    if (width <= 0 || height <= 0) return TRUE;
    HANDLE heap = GetProcessHeap();
    int* errors = static_cast<int*>(HeapAlloc(heap, 0, sizeof(int) * 2 * static_cast<size_t>(width)));
    if (!errors) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    int* e = errors;          // the row above
    int* next = errors + width; // the row being diffused

    // The thresholds run down the left column, then down the right column, then along the top
    // row; each edge keeps its own place in that one sequence.
    EdgeDiffuser left, right, top;
    right.Thresholds.Skip(height);
    top.Thresholds.Skip(2 * height);

    const int last = width - 1;
    BYTE* row = Row(bits, stride, 0);
    left.Step(row[0]);
    right.Step(row[last]);
    for (int x = 0; x < width; ++x) {
        int p = row[x];
        int out = top.Step(p);
        e[x] = EdgeError(p, out);
        row[x] = static_cast<BYTE>(out);
    }
    for (int y = 1; y < height; ++y) {
        row = Row(bits, stride, y);
        const int pLeft = row[0], pRight = row[last];
        const int outLeft = left.Step(pLeft);
        const int outRight = right.Step(pRight);
        next[0] = EdgeError(pLeft, outLeft);
        for (int x = 1; x < last; ++x) {
            int v = (3 * e[x + 1] + 7 * next[x - 1] + 5 * e[x] + 1 * e[x - 1]) / 16 + row[x];
            if (v > 127) {
                row[x] = 255;
                next[x] = v - 255;
            } else {
                row[x] = 0;
                next[x] = v;
            }
        }
        next[last] = EdgeError(pRight, outRight);
        row[0] = static_cast<BYTE>(outLeft);
        row[last] = static_cast<BYTE>(outRight);
        int* swap = e;
        e = next;
        next = swap;
    }
    HeapFree(heap, 0, errors);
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
