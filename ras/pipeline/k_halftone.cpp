#include "ras/pipeline/k_halftone.h"

#include "plat/kernel.h"
#include "ras/pipeline/byte_vectors.h"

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

// True when the n ints from e on all hold value.
inline bool ErrorsAre(const int* e, int n, int value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(e);
    const Bytes16 pattern = SplatWords16(static_cast<uint32_t>(value));
    unsigned same = 0xFFFFu;
    int i = 0;
    for (; i + 4 <= n; i += 4) same &= ByteIs16Of(Load16(bytes + 4 * i), pattern);
    if (i < n) same &= ByteIs16Of(Load16(bytes + 4 * (n - 4)), pattern);
    return same == 0xFFFFu;
}

// Rows are diffused four at a time, in stretches of sixteen dots, each row two stretches behind
// the row above: a dot needs only the errors of the row above up to the dot to its right, so the
// rows' stretches at one step are independent, and the dots of the rows that cannot pass over
// theirs are worked on side by side.
//
// A stretch is passed over where the dot to its left and the dots above hand on one and the same
// error e (-128 < e <= 127) and its dots are only 0 and 255: each dot then gets (9e + 7e) / 16 = e
// added, prints as it is and hands on e again. Most of a K image is such stretches, with e = 0 or
// the steady error that the edges and the pictures above left.
constexpr int kStretch = 16;
constexpr int kBandRows = 4;
constexpr int kLag = 2; // stretches between a row and the row above

struct BandRow {
    BYTE* Dots;
    const int* Above; // the errors of the row above
    int* Errors;      // this row's; the edge entries are in place
    int Carried;      // the error of the dot to the left
    // The share of the row above in each dot of the stretch being diffused (3 x above right +
    // 5 x above + above left): it does not wait for the dot to the left, so it is worked out for
    // the whole stretch at once.
    int FromAbove[kStretch];
};

bool PassesOver(const BandRow& row, int x0) {
    if (row.Carried <= -128 || row.Carried > 127 || !ErrorsAre(row.Above + x0 - 1, kStretch + 2, row.Carried)) return false;
    const Bytes16 dots = Load16(row.Dots + x0);
    if ((ByteIs16(dots, 0) | ByteIs16(dots, 255)) != 0xFFFFu) return false;
    const Bytes16 steady = SplatWords16(static_cast<uint32_t>(row.Carried));
    BYTE* out = reinterpret_cast<BYTE*>(row.Errors + x0);
    for (int i = 0; i < 4; ++i) Store16(out + 16 * i, steady);
    return true;
}

void TakeFromAbove(BandRow& row, int x0, int count) {
    const int* __restrict above = row.Above + x0;
    int* __restrict share = row.FromAbove;
    for (int d = 0; d < count; ++d) share[d] = 3 * above[d + 1] + 5 * above[d] + above[d - 1];
}

// Dot x, the d-th of its stretch. The terms are whole numbers, so their order does not change
// the sum.
inline void DiffuseDot(BandRow& row, int x, int d) {
    const int v = (row.FromAbove[d] + 7 * row.Carried) / 16 + row.Dots[x];
    const int out = (127 - v) >> 31 & 255; // 255 when v > 127, without a branch on grey dots
    row.Dots[x] = static_cast<BYTE>(out);
    row.Carried = v - out;
    row.Errors[x] = row.Carried;
}

// The interior dots 1 to last - 1 of count rows.
void DiffuseBand(BandRow* rows, int count, int last) {
    const int stretches = (last - 1 + kStretch - 1) / kStretch;
    for (int t = 0; t < stretches + kLag * (count - 1); ++t) {
        BandRow* dense[kBandRows];
        int from[kBandRows], length[kBandRows];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const int s = t - kLag * i;
            if (s < 0 || s >= stretches) continue;
            const int x0 = 1 + kStretch * s;
            const int dots = last - x0 < kStretch ? last - x0 : kStretch;
            if (dots == kStretch && PassesOver(rows[i], x0)) continue;
            dense[n] = &rows[i];
            from[n] = x0;
            length[n] = dots;
            ++n;
        }
        for (int k = 0; k < n; ++k) TakeFromAbove(*dense[k], from[k], length[k]);
        if (n == 1) {
            for (int d = 0; d < length[0]; ++d) DiffuseDot(*dense[0], from[0] + d, d);
        } else if (n > 1) {
            for (int d = 0; d < kStretch; ++d)
                for (int k = 0; k < n; ++k)
                    if (d < length[k]) DiffuseDot(*dense[k], from[k] + d, d);
        }
    }
}

} // namespace

BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height) {
    if (width <= 0 || height <= 0) return TRUE;
    HANDLE heap = GetProcessHeap();
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    int* store = static_cast<int*>(HeapAlloc(heap, 0, sizeof(int) * ((kBandRows + 1) * w + 2 * h)));
    if (!store) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The errors of the row above a band and of the band's rows, then the edge columns' outputs.
    int* errors[kBandRows + 1];
    for (int i = 0; i <= kBandRows; ++i) errors[i] = store + i * w;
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
        BandRow rows[kBandRows];
        for (int i = 0; i < count; ++i) {
            BYTE* dots = Row(bits, stride, y + i);
            int* e = errors[i + 1];
            e[0] = EdgeError(dots[0], leftOut[y + i]);
            e[last] = EdgeError(dots[last], rightOut[y + i]);
            rows[i] = {dots, errors[i], e, e[0], {}};
        }
        DiffuseBand(rows, count, last);
        for (int i = 0; i < count; ++i) {
            BYTE* dots = Row(bits, stride, y + i);
            dots[0] = static_cast<BYTE>(leftOut[y + i]);
            dots[last] = static_cast<BYTE>(rightOut[y + i]);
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
