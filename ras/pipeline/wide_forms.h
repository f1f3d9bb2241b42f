// The page passes that have forms for processors with wider vectors (AVX2, AVX-512) ask here
// whether to take them: the processor is checked once, and the library itself stays built for
// the baseline x86-64 processor. Every wide form gives the same bytes as its baseline form.
#pragma once

#include "plat/types.h"

// What a wide form needs of the processor.
enum WideFormNeeds {
    WIDE_AVX2,         // AVX2
    WIDE_AVX512_BW,    // AVX-512 F and BW
    WIDE_AVX512_VL,    // F, BW and VL
    WIDE_AVX512_VBMI,  // F, BW, VL and VBMI
};

// TRUE when the processor has what the form needs and wide forms are allowed.
BOOL WideFormRuns(WideFormNeeds needs);
// Allows the wide forms (the default) or keeps every pass to its baseline form: the tests run
// both and compare them.
void AllowWideForms(BOOL allow);
