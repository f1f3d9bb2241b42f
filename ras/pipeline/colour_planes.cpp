#include "ras/pipeline/colour_planes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plat/kernel.h"
#include "ras/pipeline/byte_runs.h"
#include "ras/pipeline/byte_vectors.h"

namespace {

// The mask of one resin line: 255 at resin positions (in) with a flag within the window
// [x - radius, x + radius] (cut at the line's ends), else 0. flags stands padded: radius zero
// bytes before position 0 and radius + 1 after position width - 1; first and second are work
// lines of the padded size. The windows are built by doubling (OR over 2, 4, 8, ... positions),
// so that every step is a plain pass over the line.
void MaskLine(const BYTE* in, const BYTE* flags, BYTE* first, BYTE* second, int width, int radius,
              BYTE* __restrict out) {
    const int size = width + 2 * radius + 1, span = 2 * radius + 1;
    int covered = 1;
    const BYTE* from = flags;
    BYTE* to = first;
    while (2 * covered <= span) {
        // from[i] holds the OR of covered flags from i on, for i < size - covered + 1.
        const BYTE* __restrict source = from;
        BYTE* __restrict target = to;
        const int count = size - 2 * covered + 1;
        for (int i = 0; i < count; ++i) target[i] = source[i] | source[i + covered];
        covered *= 2;
        from = to;
        to = to == first ? second : first;
    }
    // Two windows of covered positions cover the span: [x - radius, ...] and [..., x + radius].
    const BYTE* __restrict windows = from;
    const int other = span - covered;
    for (int x = 0; x < width; ++x) {
        const BYTE edge = windows[x] | windows[x + other];
        out[x] = in[x] ? edge : 0;
    }
}

} // namespace

WIDE_VECTOR_PASS void BuildUnderKMask(const BYTE* resin, BYTE* mask, int width, int height, int radius) {
    if (width <= 0 || height <= 0) return;
    if (radius < 0) radius = 0;
    // Count the positions without resin per column over the lines of the window; along a resin
    // line, a mask position is resin with a column of the window that counts one.
    const size_t padded = static_cast<size_t>(width) + 2 * static_cast<size_t>(radius) + 1;
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(int) * static_cast<size_t>(width) + 3 * padded);
    if (!block) {
        // Without the counts every resin position is treated as an edge: colour goes under all
        // resin, which can show no seam.
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) mask[i] = resin[i] ? 255 : 0;
        return;
    }
    int* __restrict column = static_cast<int*>(block);
    BYTE* flags = reinterpret_cast<BYTE*>(column + width);
    BYTE* first = flags + padded;
    BYTE* second = first + padded;
    auto addLine = [&](int y, int sign) {
        const BYTE* __restrict line = resin + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) column[x] += sign * (line[x] == 0);
    };
    for (int y = 0; y < std::min(radius, height); ++y) addLine(y, 1);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) addLine(y + radius, 1);
        if (y - radius - 1 >= 0) addLine(y - radius - 1, -1);
        BYTE* __restrict out = mask + static_cast<size_t>(y) * width;
        const BYTE* __restrict in = resin + static_cast<size_t>(y) * width;
        // A line without resin has no edge to fill under.
        if (!AnyByteSet(in, width)) {
            memset(out, 0, static_cast<size_t>(width));
            continue;
        }
        BYTE* __restrict counted = flags + radius;
        for (int x = 0; x < width; ++x) counted[x] = column[x] > 0 ? 255 : 0;
        MaskLine(in, flags, first, second, width, radius, out);
    }
    HeapFree(heap, 0, block);
}

WIDE_VECTOR_PASS void FillUnderK(BYTE* plane, const BYTE* mask, int width, int height) {
    if (height < 2) return;
    auto line = [&](int y) { return plane + static_cast<size_t>(y) * width; };
    auto maskLine = [&](int y) { return mask + static_cast<size_t>(y) * width; };
    // Each position reads only the lines above and below it, so the direction along a line does
    // not change the result.
    {
        BYTE* row = line(height - 1);
        const BYTE* above = line(height - 2);
        const BYTE* m = maskLine(height - 1);
        for (int x = 0; x < width; ++x)
            if (m[x] && above[x]) row[x] = above[x];
    }
    for (int y = height - 2; y >= 1; --y) {
        BYTE* __restrict row = line(y);
        const BYTE* __restrict above = line(y - 1);
        const BYTE* __restrict below = line(y + 1);
        const BYTE* __restrict m = maskLine(y);
        if (!AnyByteSet(m, width)) continue;
        // AverageNeighbours at every masked position, in bytes and without a branch, so that the
        // compiler works many positions at once.
        for (int x = 0; x < width; ++x) {
            const BYTE a = above[x], b = below[x], current = row[x], masked = m[x];
            const BYTE mean = static_cast<BYTE>((a & b) + ((a ^ b) >> 1));
            const BYTE fromAbove = b ? mean : a;
            const BYTE filled = a ? fromAbove : b;
            row[x] = (masked != 0) & ((a | b) != 0) ? filled : current;
        }
    }
    {
        BYTE* row = line(0);
        const BYTE* below = line(1);
        const BYTE* m = maskLine(0);
        for (int x = 0; x < width; ++x)
            if (m[x] && below[x]) row[x] = below[x];
    }
}
