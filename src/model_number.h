// The model of the printer a property sheet is open for.
#pragma once

#include "src/ui_context.h"

// The model found from the installed driver name of the context's printer, or from deviceName
// (at most its first 32 characters) when the driver name cannot be read; 7 when neither names a
// model of the table, 1 when the driver name buffer cannot be had.
SHORT GetModelNumber(DriverUiContext* context, LPCWSTR deviceName);

// The last model found, for the card preview control that has no context of its own.
extern SHORT LastModelNumber;
