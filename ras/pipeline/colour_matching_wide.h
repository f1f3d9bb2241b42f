// The colour matching of rows of sixteen page pixels in 512-bit vectors, for processors with
// AVX-512 (F, BW and VL), a tile's rows in one call: the grid entries of all sixteen pixels of a
// row are gathered in one go and worked on side by side, in whole numbers where they give the
// one-pixel forms' float results and in their float steps elsewhere, so that the results are the
// same. Other processors match one pixel at a time (colour_matching.cpp).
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
// A built-in grid laid out for the wide form.
struct WideHsvTable {
    // Per grid point its cyan, magenta and yellow in bits 0-23 and those of the next hue point
    // (the last hue followed by the first) in bits 32-55.
    uint64_t Pairs[HSV_RECORDS];
    // Per direction (bit 0 set: saturation up, else down; bit 1 the same for value; down from 255
    // is two steps down) and grid point: the dyes of its saturation neighbour that way in bits
    // 0-23, those of its value neighbour in bits 32-55 (the point's own where there is none).
    uint64_t Neighbours[4][HSV_RECORDS];
};
// The wide layout of built-in table 1 or 2 (any other number table 2).
const WideHsvTable* WideHsvGrid(int table);
// The built-in match of n rows through a grid of WideHsvGrid, as MatchRgbHsv gives it pixel by
// pixel (with the adjust percentages of the moment).
void WideHsvMatchRows(const WideHsvTable* grid, const WideMatchRow* rows, int n);
