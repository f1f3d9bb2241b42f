// Work on the side's byte planes (yellow, magenta, cyan, resin and the under-K mask, each
// WorkHeight lines of LineWidth bytes): colour under the edges of resin, so that no white seam
// shows between black resin and colour.
#pragma once

#include "plat/types.h"

#define UNDER_K_RADIUS 25

// Where a line of the mask may hold positions that are not 0: First to Last (Last < First for
// none).
struct MaskStretch {
    int First, Last;
};

// The mask: 255 at every resin position that has a position without resin within the square of
// (2 x radius + 1) positions centred on it (cut at the borders), else 0. A side has fewer than
// 65536 lines. stretches (height entries, or null) take each mask line's stretch.
void BuildUnderKMask(const BYTE* resin, BYTE* mask, int width, int height, int radius, MaskStretch* stretches = nullptr);

// Fills the masked positions of one colour plane from the lines above and below: the last line
// from the line above, the lines in between (bottom to top) with the mean of their non-zero
// neighbours above and below, the first line from the line below.
void FillUnderK(BYTE* plane, const BYTE* mask, int width, int height);
// The same for count planes under one mask, the mask's lines looked at once for all, only within
// the stretches that BuildUnderKMask gave (null: the mask's lines are looked at for them).
void FillUnderKPlanes(BYTE* const* planes, int count, const BYTE* mask, int width, int height,
                      const MaskStretch* stretches = nullptr);

// Colour under resin in one pass over the lines, bottom line first: each mask line built as
// BuildUnderKMask builds it and the count planes filled under it as FillUnderKPlanes fills them,
// while the lines are at hand; no mask plane is written. FALSE (nothing changed) when its mask
// line cannot be allocated.
BOOL ColourUnderResin(const BYTE* resin, BYTE* const* planes, int count, int width, int height, int radius);

// The integer mean of the non-zero values of above and below; current when both are 0.
inline BYTE AverageNeighbours(BYTE above, BYTE below, BYTE current) {
    if (above && below) return static_cast<BYTE>((above + below) / 2);
    if (above) return above;
    if (below) return below;
    return current;
}
