// The colour matching of sixteen page pixels at once in 512-bit vectors, for processors with
// AVX-512 (F, BW and VL): the grid entries of all sixteen pixels are gathered in one go and worked
// on side by side, in whole numbers where the one-pixel forms' float steps are exact and in their
// float steps elsewhere, so that the results are the same. Other processors match one pixel at a
// time (colour_matching.cpp).
#pragma once

#include <cstdint>

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/hsv_match.h"

// TRUE when the processor runs the wide forms and they are allowed (wide_forms.h).
BOOL WideColourMatching(void);

// A row of sixteen pixels (48 bytes) to match: pixel i gets its match only where bit i of Keep is
// set, the others keep their levels.
struct WideMatchRow {
    const BYTE* Pixels;
    unsigned Keep;
    Bytes16 *Cyan, *Magenta, *Yellow;
};

// The outside table's match of n rows through the cells of a variant, as CellTableColour gives it
// pixel by pixel.
void WideTableMatchRows(const BYTE* cells, BOOL rounded, const WideMatchRow* rows, int n);
// A built-in grid (table 1 or 2, any other number table 2) laid out for the wide form: per grid
// point its cyan, magenta and yellow in bits 0-23 and those of the next hue point (the last hue
// followed by the first) in bits 32-55.
const uint64_t* WideHsvGrid(int table);
// The built-in match of n rows through a grid of WideHsvGrid, as MatchRgbHsv gives it pixel by
// pixel (with the adjust percentages of the moment).
void WideHsvMatchRows(const uint64_t* grid, const WideMatchRow* rows, int n);
