// The outside colour tables: zlib-compressed grids of cyan, magenta and yellow per red, green and
// blue grid point and rendering intent, delivered as files beside the driver for the models that
// print with them. One table is held per process; it is loaded at document start and read during
// the page pipeline.
#pragma once

#include <cstdint>

#include "common/colour_table_format.h"
#include "ras/render_pdev.h"

#define EXTERNAL_GRID_POINTS COLOUR_TABLE_GRID_POINTS // per axis
#define EXTERNAL_GRID_CELLS (EXTERNAL_GRID_POINTS - 1) // per axis, each between two grid points
#define EXTERNAL_CELL_BYTES 8 // a cell's base point's cyan, magenta, yellow, 0, then its diagonal neighbour's
#define EXTERNAL_CELL_DIAGONAL 4 // where the diagonal neighbour's dyes start
#define EXTERNAL_GRID_STEP COLOUR_TABLE_GRID_STEP
#define EXTERNAL_VARIANTS COLOUR_TABLE_VARIANTS
#define EXTERNAL_RECORD_BYTES COLOUR_TABLE_RECORD_BYTES
#define EXTERNAL_VARIANT4_RECORDS_PER_ROW COLOUR_TABLE_VARIANT4_RECORDS_PER_ROW
#define EXTERNAL_TABLE_MAX_BYTES COLOUR_TABLE_MAX_BYTES // no stream inflates beyond it
#define INFLATE_CHUNK 16384 // read size, window size and smallest growth of the inflate

// The table's three channel arrays, indexed ((r x 65 + g) x 65 + b) x 5 + variant by grid index.
struct ExternalColourTable {
    BYTE Cyan[EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_VARIANTS];
    BYTE Magenta[EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_VARIANTS];
    BYTE Yellow[EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_GRID_POINTS * EXTERNAL_VARIANTS];
    BOOL Loaded;  // cleared at every document end
    char File[16]; // the file the table was read from
    // One variant's grid by cell, for the page's separation: per cell its base point's cyan,
    // magenta and yellow and its diagonal neighbour's, so that a colour takes one read; the cells
    // in the order of GridCell. Made on first use after each parse.
    alignas(64) BYTE Cells[EXTERNAL_GRID_CELLS * EXTERNAL_GRID_CELLS * EXTERNAL_GRID_CELLS * EXTERNAL_CELL_BYTES];
    int CellsVariant; // the variant in Cells plus one; 0 for none
};
extern ExternalColourTable ExternalTable;

// The table file for the settings: "TRVIOX.dll" for the second family, "TRVIEY.dll"/"TRVIEX.dll"
// for the GDQ line with and without film type 4, "TRVIRY.dll"/"TRVIRX.dll" for the others.
const char* ExternalTableFileName(const CardDevmode* settings, BOOL film4);

// Inflates a zlib stream read from an open file, 16 KiB at a time, into a growing movable memory
// block (16 KiB to start, grown whenever full). 0, or -1 read error, -3 data error, cut-short
// stream or more data than the largest table holds, -4 no memory. *size receives the inflated
// length.
int InflateFileToMemory(HANDLE file, HGLOBAL* block, SIZE_T* size);

// Reads the inflated records into the process-wide table: the grid step (only step 4, 65 points
// per axis, is a table of these printers) and variants 0 to 3 of every grid point, with film4 the
// fifth variant as well. The table is left untouched unless the whole data is well formed.
BOOL ParseExternalColourTable(const BYTE* data, SIZE_T size, BOOL film4);

// Cyan, magenta and yellow of the colour in rgbCmy[0..2], written to rgbCmy[3..5]: interpolated
// between the base grid point and its diagonal neighbour, one axis per channel; the rounded form
// rounds the correction half away from zero, the plain form truncates it. FALSE for a variant
// outside 0..4 (nothing written).
BOOL LookupExternalColour(BYTE* rgbCmy, int variant);
BOOL LookupExternalColourRounded(BYTE* rgbCmy, int variant);

// A channel between a grid point and its diagonal neighbour: the step (difference x remainder)
// / 4 is a multiple of a quarter, cut toward zero or rounded half away from zero in whole numbers.
inline BYTE InterpolateChannel(int from, int to, int remainder, BOOL rounded) {
    const int scaled = (to - from) * remainder;
    const int step = rounded ? (scaled < 0 ? -((2 - scaled) / 4) : (scaled + 2) / 4) : scaled / 4;
    return static_cast<BYTE>(from + step);
}

// Index of the base grid point of a colour, and the distance to its diagonal neighbour.
inline size_t BaseGridPoint(const BYTE* rgb) {
    return (static_cast<size_t>(rgb[0] >> 2) * EXTERNAL_GRID_POINTS + (rgb[1] >> 2)) * EXTERNAL_GRID_POINTS + (rgb[2] >> 2);
}
#define DIAGONAL_GRID_STEP ((EXTERNAL_GRID_POINTS + 1) * EXTERNAL_GRID_POINTS + 1)

// The lookups' work for a variant known to be 0..4, inline for the page's separation: cyan,
// magenta and yellow of rgb[0..2] into cmy[0..2]. Only tables of step 4 are read; before any
// table was loaded every entry reads as zero.
inline void ExternalTableColour(const BYTE* rgb, int variant, BOOL rounded, BYTE* cmy) {
    const size_t base = BaseGridPoint(rgb) * EXTERNAL_VARIANTS + variant;
    const size_t diag = base + DIAGONAL_GRID_STEP * EXTERNAL_VARIANTS;
    const BYTE* channel[3] = {ExternalTable.Cyan, ExternalTable.Magenta, ExternalTable.Yellow};
    for (int c = 0; c < 3; ++c) cmy[c] = InterpolateChannel(channel[c][base], channel[c][diag], rgb[c] & 3, rounded);
}

// The grid of a variant (0..4) by cell for the separation.
const BYTE* ExternalVariantCells(int variant);

// The number of a colour's cell (its base grid point, each channel's grid index below 64). The
// cells lie in bricks of two by two by two, a cache line of cells each, so that the colours of a
// picture's neighbouring pixels share lines along every channel: brick (red / 8 x 32 + green / 8)
// x 32 + blue / 8, then within it (red / 4 odd) x 4 + (green / 4 odd) x 2 + (blue / 4 odd).
inline size_t GridCell(const BYTE* rgb) {
    auto brick = [rgb](int c) { return static_cast<size_t>(rgb[c] >> 3); };
    auto odd = [rgb](int c) { return static_cast<size_t>(rgb[c] >> 2 & 1); };
    return ((brick(0) * 32 + brick(1)) * 32 + brick(2)) * 8 + odd(0) * 4 + odd(1) * 2 + odd(2);
}

// The lookup through a variant's cells: cyan, magenta and yellow of rgb[0..2] into cmy[0..2], as
// ExternalTableColour gives them.
inline void CellTableColour(const BYTE* cells, const BYTE* rgb, BOOL rounded, BYTE* cmy) {
    const BYTE* cell = cells + GridCell(rgb) * EXTERNAL_CELL_BYTES;
    for (int c = 0; c < 3; ++c) cmy[c] = InterpolateChannel(cell[c], cell[EXTERNAL_CELL_DIAGONAL + c], rgb[c] & 3, rounded);
}
