// The spooler records that both libraries read, each fetched with the two-call pattern into a new
// buffer that the caller frees with LocalFree.
#pragma once

#include "plat/spooler.h"

PRINTER_INFO_2W* GetPrinterInfo2(HANDLE printer);
DRIVER_INFO_2W* GetDriverInfo2(HANDLE printer);
// The printer's forms (level 1) and their number.
FORM_INFO_1W* EnumPrinterForms(HANDLE printer, DWORD* count);

// A printer reached through a remote session ("TS" ports) or shared from another machine.
BOOL IsRemotePrinter(HANDLE printer);
