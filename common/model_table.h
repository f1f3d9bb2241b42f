// The printer models of the package: the driver names under which they are installed and the model
// number each name stands for. One table for every deliverable that identifies a model by name.
#pragma once

#include "plat/types.h"

struct ModelTableRow {
    const WCHAR* DriverName;
    SHORT ModelNumber;
};

#define MODEL_TABLE_ROWS 50
#define MODEL_UNKNOWN 7

extern const ModelTableRow ModelTable[MODEL_TABLE_ROWS];

// Exact, case-sensitive comparison of the whole name; MODEL_UNKNOWN when nothing matches.
SHORT FindModelNumber(LPCWSTR driverName);
// The driver name of a model, or nullptr for a number no row carries.
LPCWSTR DriverNameOfModel(SHORT modelNumber);
