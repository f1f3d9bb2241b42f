// Work on the side's byte planes (yellow, magenta, cyan, resin and the under-K mask, each
// WorkHeight lines of LineWidth bytes): colour under the edges of resin, so that no white seam
// shows between black resin and colour, and the 3-tap sharpening of the colour planes.
#pragma once

#include "plat/types.h"

#define UNDER_K_RADIUS 25

// The mask: 255 at every resin position that has a position without resin within the square of
// (2 x radius + 1) positions centred on it (cut at the borders), else 0.
void BuildUnderKMask(const BYTE* resin, BYTE* mask, int width, int height, int radius);

// Fills the masked positions of one colour plane from the lines above and below: the last line
// from the line above, the lines in between (bottom to top) with the mean of their non-zero
// neighbours above and below, the first line from the line below.
void FillUnderK(BYTE* plane, const BYTE* mask, int width, int height);

// The integer mean of the non-zero values of above and below; current when both are 0.
inline BYTE AverageNeighbours(BYTE above, BYTE below, BYTE current) {
    if (above && below) return static_cast<BYTE>((above + below) / 2);
    if (above) return above;
    if (below) return below;
    return current;
}

// Sharpening kernel (centre c, neighbours a, divisor b) of a sharpness setting; FALSE when the
// setting sharpens nothing (-2 and any value but -1 to 2).
struct SharpenKernel {
    int Centre, Neighbour, Divisor;
};
BOOL SharpenKernelOf(int sharpness, SharpenKernel* kernel);

// A vertical, then a horizontal pass over one plane; results limited to 0..limit-1 (64 for six-bit
// levels, 256 otherwise). Each pass leaves the lines (vertical) or columns (horizontal) at the
// plane's edges as they are.
void SharpenPlaneBytes(BYTE* plane, int width, int height, const SharpenKernel& kernel, int limit);
// One line of SharpenPlaneBytes's result into out: the vertical pass from the lines above and
// below as they were before sharpening (both null for the plane's first and last line, which the
// vertical pass leaves), then the horizontal pass. scratch holds width bytes.
void SharpenLine(const BYTE* above, const BYTE* line, const BYTE* below, BYTE* out, BYTE* scratch, int width,
                 const SharpenKernel& kernel, int limit);
