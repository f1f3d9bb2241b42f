// The built-in colour matching of families 1 and 3: a pixel's hue, saturation and value looked up
// in one of two hue-saturation-value grids and interpolated toward the input.
#pragma once

#include "plat/types.h"

// One grid point: hue 0..1504 in steps of 32, saturation and value 0, 16, ..., 240 and 255
// (standing for 256), then the cyan, magenta and yellow to print there.
#pragma pack(push, 1)
struct HsvMatchRecord {
    WORD Hue;
    WORD Saturation;
    WORD Value;
    BYTE Cyan;
    BYTE Magenta;
    BYTE Yellow;
    BYTE Unused;
};
#pragma pack(pop)
static_assert(sizeof(HsvMatchRecord) == 10);

#define HSV_HUE_STEPS 48
#define HSV_LEVEL_STEPS 17
#define HSV_RECORDS (HSV_HUE_STEPS * HSV_LEVEL_STEPS * HSV_LEVEL_STEPS) // 13,872
#define HSV_VALUE_STRIDE (HSV_HUE_STEPS * HSV_LEVEL_STEPS)              // 816

// Table 1 serves the GDQ line, table 2 every other model with the built-in matching.
#define HSV_TABLE_GDQ 1
#define HSV_TABLE_OTHER 2

// The grid of a table (1 or 2); any other number gives table 2.
const HsvMatchRecord* HsvMatchTable(int table);
// Computes the grid of a table (1 or 2; any other number gives table 2) into HSV_RECORDS records.
void FillHsvMatchTable(int table, HsvMatchRecord* records);

// Hue in [0, 1536) (255 for black), saturation and value 0..255, as doubles.
void RgbToHsv(double red, double green, double blue, double* hue, double* saturation,
              double* value);

// Cyan in bits 24-31, magenta in 16-23, yellow in 8-15 for integer hue (0..1535), saturation and
// value (0..255), scaled by the process-wide adjust percentages.
DWORD MatchColourHsv(int hue, int saturation, int value, const HsvMatchRecord* table);

// The hue, saturation and value of RgbToHsv, truncated to whole numbers, computed in whole
// numbers.
void WholeRgbToHsv(int red, int green, int blue, int* hue, int* saturation, int* value);

// MatchColourHsv of a colour's truncated RgbToHsv, the same result by cheaper arithmetic: the
// page's matching.
DWORD MatchRgbHsv(const BYTE* rgb, const HsvMatchRecord* table);
