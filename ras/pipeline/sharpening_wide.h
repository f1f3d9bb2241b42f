// Colour lines sharpened in 512-bit vectors for processors with AVX-512 (BW and VBMI), straight
// to where they go: for families 1 and 3 onto the head's positions, where the wide packing reads
// them, for the second family into the plane's line. One pass over a line gives both passes of
// the usual kernel {4, 1, 2} (or none) and the line's ink, instead of a vertical pass, a
// horizontal pass, an ink check and a copy or a masked gather. Resin lines are laid on the head
// the same way. Other processors and kernels take SharpenLine, PackColourLine and PackKLine; both
// give the same bytes.
#pragma once

#include <cstdint>

#include "plat/types.h"

// Steps of 64 positions from position 0 that a line of up to 1152 - first dots covers.
#define WIDE_LINE_STEPS 18

// A side's steps, worked out once: the lanes of every step on the line's dots, on the dots that
// are written (the placed dots below the last position) and on the line's first and last dot.
struct WideLineSteps {
    int Count, First;
    uint64_t OnLine[WIDE_LINE_STEPS], Written[WIDE_LINE_STEPS], Ends[WIDE_LINE_STEPS];
};

// A line laid on the head's positions -128 to 1151 (position 0 at Bytes + 128), 0 wherever the
// head prints no dot of the line.
struct WideHeadLine {
    alignas(64) BYTE Bytes[128 + 64 * WIDE_LINE_STEPS];
    BYTE* Positions() { return Bytes + 128; }
};

// The steps of a line of width dots whose first dots dots go to positions first on, below
// position end; FALSE when the processor lacks the wide forms (wide_forms.h) or the line is too
// long.
BOOL PrepareWideLineSteps(int first, int width, int dots, int end, WideLineSteps* steps);
// Clears the whole line: once per side, as the steps write the same positions on every line.
void ClearWideHeadLine(WideHeadLine* head);

// One line's levels to out (position 0; only the steps' written positions are written):
// sharpened when sharpen (both passes of kernel {4, 1, 2}, held below limit; the vertical pass
// only where above and below are given), else as they are. TRUE when any of the line's dots is
// not 0 after sharpening.
BOOL WideSharpenLine(const WideLineSteps& steps, const BYTE* above, const BYTE* line, const BYTE* below, BOOL sharpen,
                     int limit, BYTE* out);

// A resin line (dots not none where resin: the resin page plane's none is 0, a K surface's 255)
// to out as WideSharpenLine does a colour line's levels: 1 at the written positions of resin
// dots, 0 at the others. TRUE when any of the line's dots is resin.
BOOL WideResinLine(const WideLineSteps& steps, const BYTE* resin, BYTE none, BYTE* out);

// A side's lines through the wide form (PrepareWideSideLines, PrepareWideKLines and the appends
// of render_api.h). Colour: the colour lines take it (sharpened with kernel {4, 1, 2} or not at
// all); Resin: the resin lines take it.
struct WideSideLines {
    WideLineSteps Steps;
    WideHeadLine Head;
    BOOL Colour, Resin, Sharpen;
    int Limit;
};
