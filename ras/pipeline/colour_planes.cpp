#include "ras/pipeline/colour_planes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plat/kernel.h"
#include "ras/pipeline/byte_runs.h"

void BuildUnderKMask(const BYTE* resin, BYTE* mask, int width, int height, int radius) {
    // Count the positions without resin in a sliding square: per column over the lines of the
    // window, then along the line over the columns of the window.
    HANDLE heap = GetProcessHeap();
    int* column = static_cast<int*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(int) * static_cast<size_t>(width)));
    if (!column) {
        // Without the counts every resin position is treated as an edge: colour goes under all
        // resin, which can show no seam.
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) mask[i] = resin[i] ? 255 : 0;
        return;
    }
    auto addLine = [&](int y, int sign) {
        const BYTE* line = resin + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) column[x] += sign * (line[x] == 0);
    };
    for (int y = 0; y < std::min(radius, height); ++y) addLine(y, 1);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) addLine(y + radius, 1);
        if (y - radius - 1 >= 0) addLine(y - radius - 1, -1);
        BYTE* out = mask + static_cast<size_t>(y) * width;
        const BYTE* in = resin + static_cast<size_t>(y) * width;
        // A line without resin has no edge to fill under.
        if (!AnyByteSet(in, width)) {
            memset(out, 0, static_cast<size_t>(width));
            continue;
        }
        int window = 0;
        for (int x = 0; x < std::min(radius, width); ++x) window += column[x];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width) window += column[x + radius];
            if (x - radius - 1 >= 0) window -= column[x - radius - 1];
            out[x] = in[x] && window > 0 ? 255 : 0;
        }
    }
    HeapFree(heap, 0, column);
}

void FillUnderK(BYTE* plane, const BYTE* mask, int width, int height) {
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
        // AverageNeighbours at every masked position, without a branch per position.
        for (int x = 0; x < width; ++x) {
            const int a = above[x], b = below[x], current = row[x];
            const int filled = a ? (b ? (a + b) / 2 : a) : (b ? b : current);
            row[x] = static_cast<BYTE>(m[x] ? filled : current);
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

BOOL SharpenKernelOf(int sharpness, SharpenKernel* kernel) {
    switch (sharpness) {
    case -1: *kernel = {6, 1, 4}; return TRUE;
    case 0: *kernel = {4, 1, 2}; return TRUE;
    case 1: *kernel = {10, 3, 4}; return TRUE;
    case 2: *kernel = {3, 1, 1}; return TRUE;
    default: return FALSE;
    }
}

namespace {

// The kernels of the sharpness settings with their numbers known to the compiler, so that a line
// is worked on many positions at a time.
template <int C, int A, int B>
struct FixedKernel {
    static constexpr int Centre = C, Neighbour = A, Divisor = B;
};

// Both passes of one kernel. Division truncates toward zero, as the formula has it.
template <class Kernel>
void SharpenWith(const Kernel& k, BYTE* plane, int width, int height, int limit, BYTE* saved) {
    // Every term fits 16 bits (at most 10 x 255 and 3 x 510), which lets a vector hold twice the
    // positions.
    const int16_t top = static_cast<int16_t>(limit - 1);
    auto sharpened = [&k, top](int16_t value, int16_t a, int16_t b) {
        const int16_t v = static_cast<int16_t>(static_cast<int16_t>(static_cast<int16_t>(k.Centre * value) -
                                                                    static_cast<int16_t>(k.Neighbour * (a + b))) /
                                               static_cast<int16_t>(k.Divisor));
        return static_cast<BYTE>(v < 0 ? 0 : v > top ? top : v);
    };
    // Vertical pass, line by line: saved holds the line above as it was before this pass.
    if (height >= 3) {
        memcpy(saved, plane, static_cast<size_t>(width));
        for (int y = 1; y < height - 1; ++y) {
            BYTE* __restrict line = plane + static_cast<size_t>(y) * width;
            const BYTE* __restrict below = line + width;
            BYTE* __restrict above = saved;
            for (int x = 0; x < width; ++x) {
                const BYTE value = line[x];
                line[x] = sharpened(value, above[x], below[x]);
                above[x] = value;
            }
        }
    }
    // Horizontal pass, from a copy of each line.
    if (width >= 3)
        for (int y = 0; y < height; ++y) {
            BYTE* __restrict line = plane + static_cast<size_t>(y) * width;
            const BYTE* __restrict before = saved;
            memcpy(saved, line, static_cast<size_t>(width));
            for (int x = 1; x < width - 1; ++x) line[x] = sharpened(before[x], before[x - 1], before[x + 1]);
        }
}

} // namespace

void SharpenPlaneBytes(BYTE* plane, int width, int height, const SharpenKernel& kernel, int limit) {
    if (width <= 0 || height <= 0) return;
    HANDLE heap = GetProcessHeap();
    BYTE* saved = static_cast<BYTE*>(HeapAlloc(heap, 0, static_cast<size_t>(width)));
    if (!saved) return;
    const SharpenKernel& k = kernel;
    if (k.Centre == 6 && k.Neighbour == 1 && k.Divisor == 4)
        SharpenWith(FixedKernel<6, 1, 4>(), plane, width, height, limit, saved);
    else if (k.Centre == 4 && k.Neighbour == 1 && k.Divisor == 2)
        SharpenWith(FixedKernel<4, 1, 2>(), plane, width, height, limit, saved);
    else if (k.Centre == 10 && k.Neighbour == 3 && k.Divisor == 4)
        SharpenWith(FixedKernel<10, 3, 4>(), plane, width, height, limit, saved);
    else if (k.Centre == 3 && k.Neighbour == 1 && k.Divisor == 1)
        SharpenWith(FixedKernel<3, 1, 1>(), plane, width, height, limit, saved);
    else if (k.Divisor != 0)
        SharpenWith(k, plane, width, height, limit, saved);
    HeapFree(heap, 0, saved);
}
