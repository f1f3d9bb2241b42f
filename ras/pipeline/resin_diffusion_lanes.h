// The resin error diffusion of a band of rows, the rows side by side in the lanes of vector
// registers. A dot waits on the dot to its left and on the row above up to the dot to its upper
// right; with each row a few dots behind the row above, the dots of all rows of a band at one
// step are independent and are worked on at once.
#pragma once

#include <cstdint>

#include "plat/types.h"

// Rows of one band.
constexpr int kDiffusionBandRows = 32;
// Dots each row of a band runs behind the row above: the upper right neighbour's error is then
// two steps old, so that moving it to the lane below is not on the path from one step to the next.
constexpr int kDiffusionSkew = 3;

struct DiffusionBand {
    BYTE* Rows; // the band's first row; the others follow Stride bytes apart
    LONG Stride;
    int Count; // rows, 1 to kDiffusionBandRows
    int Last;  // the rows' last column, at least 2: columns 1 to Last - 1 are diffused
    // Per column, the row above's share of the dot below it: 3 x upper right + 5 x above + upper
    // left error. DiffusionAboveLength(Last) entries, 0 outside columns 1 to Last - 1.
    const int16_t* FromAbove;
    const int16_t* LeftErrors;  // per row, the error its left edge dot hands on
    const int16_t* RightErrors; // and its right edge dot
    int16_t* Errors;            // out: the errors of the band's last row, columns 0 to Last
};

// Entries of a band's FromAbove.
int DiffusionAboveLength(int last);

// Diffuses the dots of columns 1 to Last - 1 of the band's rows in place (0 and 255 come out);
// the edge columns hold other values afterwards and are the caller's to set. The lanes are AVX2's
// where the processor has it and wide forms are allowed (wide_forms.h), else the baseline's.
void DiffuseBandInLanes(const DiffusionBand& band);
