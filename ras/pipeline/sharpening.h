// The 3-tap sharpening of a side's colour planes (each WorkHeight lines of LineWidth bytes).
#pragma once

#include "plat/types.h"

// Sharpening kernel (centre c, neighbours a, divisor b) of a sharpness setting; FALSE when the
// setting sharpens nothing (-2 and any value but -1 to 2).
struct SharpenKernel {
    int Centre, Neighbour, Divisor;
};
BOOL SharpenKernelOf(int sharpness, SharpenKernel* kernel);
// The usual kernel {4, 1, 2} (sharpness 0), which has forms in bytes.
inline BOOL IsUsualKernel(const SharpenKernel& k) { return k.Centre == 4 && k.Neighbour == 1 && k.Divisor == 2; }

// A vertical, then a horizontal pass over one plane; results limited to 0..limit-1 (64 for six-bit
// levels, 256 otherwise). Each pass leaves the lines (vertical) or columns (horizontal) at the
// plane's edges as they are.
void SharpenPlaneBytes(BYTE* plane, int width, int height, const SharpenKernel& kernel, int limit);
// One line of SharpenPlaneBytes's result into out: the vertical pass from the lines above and
// below as they were before sharpening (both null for the plane's first and last line, which the
// vertical pass leaves), then the horizontal pass. scratch holds width bytes.
void SharpenLine(const BYTE* above, const BYTE* line, const BYTE* below, BYTE* out, BYTE* scratch, int width,
                 const SharpenKernel& kernel, int limit);
