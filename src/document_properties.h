// The shared path of the document-properties entry points.
#pragma once

#include "plat/driverui.h"

// With DM_PROMPT shows the document sheet (1 accepted, 0 cancelled, -1 failure); otherwise
// copies the settings without a sheet. Mode 0 asks only for the record's size.
LONG DocumentPropertiesCommon(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                              DEVMODEW* in, DWORD mode);
// The settings for the header's printer with its input record merged in, copied into its output
// record when the mode asks for it. The output size when there is no output record, 1 when done,
// -1 when the settings cannot be made.
LONG CopyDevmodeWithoutUI(DOCUMENTPROPERTYHEADER* header);
