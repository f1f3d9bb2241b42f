/*
 * Lists the driver names the models are installed under, each with its model number, and looks
 * them up in either direction. Both lookups scan the rows in order and return the first hit, so
 * when two rows share a number only the first is found by number.
 */
#include "common/model_table.h"

// The rows are not in model-number order. The array size is fixed by MODEL_TABLE_ROWS (50).
// MODEL_UNKNOWN is 7, which is also the number of the third row, so a result of 7 from
// FindModelNumber means either that name or no match.
const ModelTableRow ModelTable[MODEL_TABLE_ROWS] = {
    {u"Trelvo K100 (V2)", 0},       {u"Trelvo K150 (V2)", 1},
    {u"Trelvo M200 (V2)", 7},       {u"Trelvo M200 Plus (V2)", 8},
    {u"Trelvo M200 LG (V2)", 11},   {u"Trelvo M210 (V2)", 12},
    {u"Trelvo M200 SC (V2)", 13},   {u"Trelvo M220 (V2)", 16},
    {u"Trelvo M220 LG (V2)", 19},   {u"Trelvo M230 (V2)", 33},
    {u"Trelvo S300 (V2)", 9},       {u"Trelvo S300 SC (V2)", 14},
    {u"Trelvo S310 (V2)", 15},      {u"Trelvo S300 LG (V2)", 18},
    {u"Trelvo S320 (V2)", 23},      {u"Trelvo S330 (V2)", 32},
    {u"Trelvo S340 (V2)", 36},      {u"Trelvo S300 CM (V2)", 45},
    {u"Trelvo S350 (V2)", 48},      {u"Trelvo D400 (V2)", 10},
    {u"Trelvo D410 (V2)", 17},      {u"Trelvo D400 LG (V2)", 20},
    {u"Trelvo D420 (V2)", 21},      {u"Trelvo D430 (V2)", 30},
    {u"Trelvo D440 (V2)", 31},      {u"Trelvo D450 (V2)", 38},
    {u"Trelvo D460 (V2)", 40},      {u"Trelvo D400 CM (V2)", 47},
    {u"Trelvo D470 (V2)", 50},      {u"Trelvo X500 (V2)", 22},
    {u"Trelvo X510 (V2)", 41},      {u"Trelvo Q600 (V2)", 24},
    {u"Trelvo Q610 (V2)", 25},      {u"Trelvo Q620 (V2)", 26},
    {u"Trelvo Q630 (V2)", 27},      {u"Trelvo Q600 LG (V2)", 28},
    {u"Trelvo Q600 SC (V2)", 29},   {u"Trelvo Q640 (V2)", 34},
    {u"Trelvo Q650 (V2)", 35},      {u"Trelvo Q660 (V2)", 37},
    {u"Trelvo Q670 (V2)", 39},      {u"Trelvo Q680 (V2)", 42},
    {u"Trelvo Q690 (V2)", 43},      {u"Trelvo Q700 (V2)", 44},
    {u"Trelvo Q600 CM (V2)", 46},   {u"Trelvo Q710 (V2)", 49},
    {u"Trelvo Q720 (V2)", 51},      {u"Trelvo Q730 (V2)", 52},
    {u"Trelvo N800 (V2)", 53},      {u"Trelvo N810 (V2)", 54},
};

// Advances both pointers while the characters agree and a is not ended; the names are equal only
// when both end together. So "abc" against "abcd" stops at a's end, where 0 differs from 'd',
// giving false. Letter case counts.
static bool SameName(LPCWSTR a, LPCWSTR b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A null name never reaches SameName; it gives MODEL_UNKNOWN straight away.
SHORT FindModelNumber(LPCWSTR driverName) {
    if (!driverName) return MODEL_UNKNOWN;
    for (const auto& row : ModelTable)
        if (SameName(row.DriverName, driverName)) return row.ModelNumber;
    return MODEL_UNKNOWN;
}

// Returns a pointer into the static table, so the caller must not free it.
LPCWSTR DriverNameOfModel(SHORT modelNumber) {
    for (const auto& row : ModelTable)
        if (row.ModelNumber == modelNumber) return row.DriverName;
    return nullptr;
}
