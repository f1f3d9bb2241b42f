#include "ras/pipeline/colour_planes.h"

#include <algorithm>

#include "plat/kernel.h"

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
    auto clear = [&](int y, int x) { return resin[static_cast<size_t>(y) * width + x] == 0; };
    for (int y = 0; y < std::min(radius, height); ++y)
        for (int x = 0; x < width; ++x) column[x] += clear(y, x);
    for (int y = 0; y < height; ++y) {
        const int enter = y + radius, leave = y - radius - 1;
        for (int x = 0; x < width; ++x) {
            if (enter < height) column[x] += clear(enter, x);
            if (leave >= 0) column[x] -= clear(leave, x);
        }
        int window = 0;
        for (int x = 0; x < std::min(radius, width); ++x) window += column[x];
        BYTE* out = mask + static_cast<size_t>(y) * width;
        const BYTE* in = resin + static_cast<size_t>(y) * width;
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
        BYTE* row = line(y);
        const BYTE* above = line(y - 1);
        const BYTE* below = line(y + 1);
        const BYTE* m = maskLine(y);
        for (int x = 0; x < width; ++x)
            if (m[x]) row[x] = AverageNeighbours(above[x], below[x], row[x]);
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

BYTE Sharpened(const SharpenKernel& k, int value, int before, int after, int limit) {
    int v = (k.Centre * value - k.Neighbour * (before + after)) / k.Divisor;
    return static_cast<BYTE>(std::clamp(v, 0, limit - 1));
}

} // namespace

void SharpenPlaneBytes(BYTE* plane, int width, int height, const SharpenKernel& kernel, int limit) {
    // Vertical pass: the value above is the one this pass has not yet changed.
    for (int x = 0; x < width && height >= 3; ++x) {
        int above = plane[x];
        for (int y = 1; y < height - 1; ++y) {
            BYTE& at = plane[static_cast<size_t>(y) * width + x];
            int value = at;
            at = Sharpened(kernel, value, above, plane[static_cast<size_t>(y + 1) * width + x], limit);
            above = value;
        }
    }
    // Horizontal pass, likewise with the value on the left.
    for (int y = 0; y < height && width >= 3; ++y) {
        BYTE* row = plane + static_cast<size_t>(y) * width;
        int left = row[0];
        for (int x = 1; x < width - 1; ++x) {
            int value = row[x];
            row[x] = Sharpened(kernel, value, left, row[x + 1], limit);
            left = value;
        }
    }
}
