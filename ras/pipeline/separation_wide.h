// The separation of the page in 512-bit vectors, for processors with AVX-512 (BW, VBMI): one byte
// permute splits a row of sixteen pixels into its channels. Where the page rows run down work
// columns the four channels' levels of a tile of sixteen rows are turned in one pass of the byte
// transpose (instead of a split in four rounds per row and a transpose per channel); where they
// run along work lines sixty-four pixels of a row are separated together and each channel's
// levels stored in one vector (instead of sixteen bytes at a time).
// Other processors take the sixteen-byte forms of separation.cpp; both give the same levels.
#pragma once

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/page_tiles.h"
#include "ras/pipeline/separation.h"

class MatchMemo;

// What the separation of a side does with every pixel.
struct SeparationRules {
    BOOL ResinTests;                // pure black (and, in K areas, every pixel without a full
                                    // channel) is K only; in K areas the others print no ink
    BOOL SixBit;                    // families 1 and 3: levels of six bits
    const ColourMatchChoice* Match; // null without colour matching
    MatchMemo* Memo;
};

// TRUE when the processor runs the wide separation and wide forms are allowed (wide_forms.h).
BOOL WideSeparation(void);

// The work levels of a tile of page rows, turned as TurnRowLevels turns them (page_tiles.h): for
// the rows i < tileRows, rows[i] holds the row's sixteen pixels (48 bytes; count of them on the
// page, the rest white), and bit j of area[i] is set where pixel j lies in a K area. Cyan,
// magenta, yellow and the resin of K-only pixels; the first channels of them stored at their
// lines as StoreTurnedTile stores them.
void WideSeparateTile(const SeparationRules& rules, const BYTE* const rows[16], const unsigned area[16], int tileRows,
                      int count, BOOL backward, int channels, const TurnedTileLines& lines);

// The same for a run of count (1 to RUN_PIXELS) pixels of a page row along a work line (page_tiles.h):
// groups[g] holds the sixteen pixels from the run's column 16 g on (count - 16 g of them on the
// page, the rest white) and area[g] their K-area bits, for g < (count + 15) / 16.
void WideSeparateRun(const SeparationRules& rules, const BYTE* const groups[4], const unsigned area[4], int count,
                     int channels, const LineRun& run);
