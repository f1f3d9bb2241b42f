// The two "GUIDISABLE" locks that make the document property sheet read-only: the user's value
// under HKCU "SOFTWARE\Velmor" and the printer's printer data.
#pragma once

#include "plat/types.h"

// 1 when the user's value is non-zero; a missing value is written as 0.
LONG ReadGuiDisable(void);
void WriteGuiDisable(BOOL disable);
// 1 when the printer has the value, 4 bytes long and non-zero.
LONG ReadPrinterGuiDisable(HANDLE printer);
// Writes the printer's value with the caller's own administration rights. FALSE with the reason
// in the last error when the printer cannot be opened for that or the value is not written.
BOOL WritePrinterGuiDisable(LPCWSTR printerName, BOOL disable);
