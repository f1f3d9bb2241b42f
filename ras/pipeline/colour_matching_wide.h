// The colour matching of sixteen page pixels at once in 512-bit vectors, for processors with
// AVX-512 (F, BW and VL): the grid entries of all sixteen pixels are gathered in one go and worked
// on side by side, with the same whole-number and float steps as the one-pixel forms, so that the
// results are the same. Other processors match one pixel at a time (colour_matching.cpp).
#pragma once

#include <cstdint>

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/hsv_match.h"

// TRUE when the processor runs the wide forms and they are allowed.
BOOL WideColourMatching(void);
// Allows the wide forms (the default) or keeps every matching to the one-pixel forms: the tests
// run both and compare them.
void AllowWideColourMatching(BOOL allow);

// The outside table's match of sixteen pixels (48 bytes) through the cells of a variant, as
// CellTableColour gives it pixel by pixel; pixel i gets its match only where bit i of keep is set,
// the others keep their levels.
void WideTableMatch16(const uint64_t* cells, const BYTE* pixels, BOOL rounded, unsigned keep, Bytes16* cyan,
                      Bytes16* magenta, Bytes16* yellow);
// The built-in match of sixteen pixels, as MatchRgbHsv gives it pixel by pixel (with the adjust
// percentages of the moment); keep as above.
void WideHsvMatch16(const HsvMatchRecord* table, const BYTE* pixels, unsigned keep, Bytes16* cyan, Bytes16* magenta,
                    Bytes16* yellow);
