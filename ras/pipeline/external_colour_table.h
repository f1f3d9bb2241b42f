// The outside colour tables: zlib-compressed grids of cyan, magenta and yellow per red, green and
// blue grid point and rendering intent, delivered as files beside the driver for the models that
// print with them. One table is held per process; it is loaded at document start and read during
// the page pipeline.
#pragma once

#include "common/colour_table_format.h"
#include "ras/render_pdev.h"

#define EXTERNAL_GRID_POINTS COLOUR_TABLE_GRID_POINTS // per axis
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
