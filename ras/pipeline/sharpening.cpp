#include "ras/pipeline/sharpening.h"

#include <cstdint>
#include <cstring>

#include "plat/kernel.h"
#include "ras/pipeline/byte_vectors.h"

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

// SharpenLine is built for the baseline processor and for AVX2 (WIDE_VECTOR_PASS): the forms of a
// line are inlined into each build, so that each works its loops with the vectors of its build.
#define INTO_EACH_BUILD inline __attribute__((always_inline))

// One line of one kernel. Division truncates toward zero, as the formula has it.
template <class Kernel>
INTO_EACH_BUILD void SharpenLineWith(const Kernel& k, const BYTE* above, const BYTE* line, const BYTE* below, BYTE* __restrict out,
                     BYTE* __restrict vertical, int width, int limit) {
    // Every term fits 16 bits (at most 10 x 255 and 3 x 510), which lets a vector hold twice the
    // positions.
    const int16_t top = static_cast<int16_t>(limit - 1);
    auto sharpened = [&k, top](int16_t value, int16_t a, int16_t b) {
        const int16_t v = static_cast<int16_t>(static_cast<int16_t>(static_cast<int16_t>(k.Centre * value) -
                                                                    static_cast<int16_t>(k.Neighbour * (a + b))) /
                                               static_cast<int16_t>(k.Divisor));
        return static_cast<BYTE>(v < 0 ? 0 : v > top ? top : v);
    };
    const BYTE* __restrict v = line;
    if (above && below) {
        const BYTE* __restrict a = above;
        const BYTE* __restrict b = below;
        for (int x = 0; x < width; ++x) vertical[x] = sharpened(line[x], a[x], b[x]);
        v = vertical;
    }
    out[0] = v[0];
    if (width < 2) return;
    out[width - 1] = v[width - 1];
    for (int x = 1; x < width - 1; ++x) out[x] = sharpened(v[x], v[x - 1], v[x + 1]);
}

// The usual kernel {4, 1, 2} in bytes. (4 v - a - b) / 2, truncated toward zero, is
// 2 v - m with m = (a + b + 1) / 2 (rounded up) wherever it is not negative, and a negative result
// becomes 0 anyway: so a position takes v + (v - m) where v is above m and v - (m - v) where it is
// below, each step held to 0..255 by saturating byte arithmetic, then the limit. Exact for every
// byte value, and sixteen positions per step instead of eight in 16-bit lanes.
inline Bytes16 SharpenedBytes16(Bytes16 v, Bytes16 a, Bytes16 b, Bytes16 top) {
    const Bytes16 m = AverageUp16(a, b);
    return Min16(AddSat16(SubSat16(v, SubSat16(m, v)), SubSat16(v, m)), top);
}

// A line of kernel {4, 1, 2} (at least 18 positions): both passes sixteen positions at a time; the
// last step of a pass overlaps the one before it (it reads only the pass's input, so working a
// position twice gives it the same value) instead of a tail of single positions.
INTO_EACH_BUILD void SharpenLineInBytes(const BYTE* above, const BYTE* line, const BYTE* below, BYTE* __restrict out,
                        BYTE* __restrict vertical, int width, int limit) {
    const Bytes16 top = Splat16(static_cast<BYTE>(limit - 1));
    const BYTE* v = line;
    if (above && below) {
        for (int x = 0;; x += 16) {
            if (x > width - 16) x = width - 16;
            Store16(vertical + x, SharpenedBytes16(Load16(line + x), Load16(above + x), Load16(below + x), top));
            if (x == width - 16) break;
        }
        v = vertical;
    }
    out[0] = v[0];
    out[width - 1] = v[width - 1];
    for (int x = 1;; x += 16) {
        if (x > width - 17) x = width - 17;
        Store16(out + x, SharpenedBytes16(Load16(v + x), Load16(v + x - 1), Load16(v + x + 1), top));
        if (x == width - 17) break;
    }
}

} // namespace

WIDE_VECTOR_PASS void SharpenLine(const BYTE* above, const BYTE* line, const BYTE* below, BYTE* out, BYTE* scratch,
                                   int width, const SharpenKernel& kernel, int limit) {
    if (width <= 0) return;
    const SharpenKernel& k = kernel;
    if (k.Centre == 6 && k.Neighbour == 1 && k.Divisor == 4)
        SharpenLineWith(FixedKernel<6, 1, 4>(), above, line, below, out, scratch, width, limit);
    else if (IsUsualKernel(k) && width >= 18 && limit >= 1 && limit <= 256)
        SharpenLineInBytes(above, line, below, out, scratch, width, limit);
    else if (IsUsualKernel(k))
        SharpenLineWith(FixedKernel<4, 1, 2>(), above, line, below, out, scratch, width, limit);
    else if (k.Centre == 10 && k.Neighbour == 3 && k.Divisor == 4)
        SharpenLineWith(FixedKernel<10, 3, 4>(), above, line, below, out, scratch, width, limit);
    else if (k.Centre == 3 && k.Neighbour == 1 && k.Divisor == 1)
        SharpenLineWith(FixedKernel<3, 1, 1>(), above, line, below, out, scratch, width, limit);
    else if (k.Divisor != 0)
        SharpenLineWith(k, above, line, below, out, scratch, width, limit);
    else
        memcpy(out, line, static_cast<size_t>(width));
}

void SharpenPlaneBytes(BYTE* plane, int width, int height, const SharpenKernel& kernel, int limit) {
    if (width <= 0 || height <= 0) return;
    HANDLE heap = GetProcessHeap();
    BYTE* block = static_cast<BYTE*>(HeapAlloc(heap, 0, 3 * static_cast<size_t>(width)));
    if (!block) return;
    // previous keeps the line above as it was before its own sharpening.
    BYTE *previous = block, *out = block + width, *scratch = block + 2 * width;
    for (int y = 0; y < height; ++y) {
        BYTE* line = plane + static_cast<size_t>(y) * width;
        const BOOL inner = y > 0 && y < height - 1;
        SharpenLine(inner ? previous : nullptr, line, inner ? line + width : nullptr, out, scratch, width, kernel, limit);
        memcpy(previous, line, static_cast<size_t>(width));
        memcpy(line, out, static_cast<size_t>(width));
    }
    HeapFree(heap, 0, block);
}
