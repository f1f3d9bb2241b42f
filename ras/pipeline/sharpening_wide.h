// The colour lines of families 1 and 3 sharpened straight onto the head's positions in 512-bit
// vectors, for processors with AVX-512 (BW and VBMI): one pass over a line gives both passes of
// the usual kernel {4, 1, 2} (or none), the line's ink and the levels where the wide packing reads
// them, instead of a vertical pass, a horizontal pass, an ink check and a masked gather. Other
// processors and kernels take SharpenLine and PackColourLine; both give the same bytes.
#pragma once

#include <cstdint>

#include "plat/types.h"

// Steps of 64 head positions from position 0 that a line of up to 1024 - first dots covers.
#define WIDE_HEAD_STEPS 16

// A side's steps, worked out once: the lanes of every step on the line's dots, on the dots the
// head prints (below placed dots and head position 672) and on the line's first and last dot.
struct WideHeadSteps {
    int Count, First;
    uint64_t OnLine[WIDE_HEAD_STEPS], Printed[WIDE_HEAD_STEPS], Ends[WIDE_HEAD_STEPS];
};

// A line laid on the head's positions -128 to 1023 (position 0 at Bytes + 128), 0 wherever the
// head prints no dot of the line.
struct WideHeadLine {
    alignas(64) BYTE Bytes[128 + 64 * WIDE_HEAD_STEPS];
    BYTE* Positions() { return Bytes + 128; }
};

// The steps of a line of width dots whose first dots dots are placed from head position first
// on; FALSE when the processor lacks the wide forms (wide_forms.h) or the line is too long.
BOOL PrepareWideHeadSteps(int first, int width, int dots, WideHeadSteps* steps);
// Clears the whole line: once per side, as the steps leave the positions outside the line alone.
void ClearWideHeadLine(WideHeadLine* head);

// One line's levels onto head: sharpened when sharpen (both passes of kernel {4, 1, 2}, held
// below limit; the vertical pass only where above and below are given), else as they are. TRUE
// when any of the line's dots is not 0 after sharpening.
BOOL WideSharpenOntoHead(const WideHeadSteps& steps, const BYTE* above, const BYTE* line, const BYTE* below,
                         BOOL sharpen, int limit, WideHeadLine* head);
