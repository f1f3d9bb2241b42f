// The printer-wide record and the printer-data writes of the printer events and driver upgrade.
#pragma once

#include "plat/types.h"

#define PRINTER_DATA_VERSION 1024
#define PRINTER_DATA_SIZE 3432

struct PrinterData {
    WORD Version;
    WORD Size;
    DWORD Flags;
    DWORD FreeMemory;
    BYTE Spare12[3420];
};
static_assert(sizeof(PrinterData) == PRINTER_DATA_SIZE);

// Name pairs of size-and-data values.
#define PRINTER_DATA_PAIR_FONT_SUBSTITUTION 0
#define PRINTER_DATA_PAIR_TRAY_FORMS 1
#define PRINTER_DATA_PAIR_PRINTER_DATA 2

// The size of a halftone setup record, "CurDevHTInfo".
#define DEVHTINFO_SIZE 132

// A fresh record: zeroed, version 1024, size 3432, flags 7, no free memory.
void InitPrinterData(PrinterData* data);
// A fresh record in memory that the caller frees with LocalFree, or nothing.
PrinterData* NewPrinterData();

// Writes the pair's size value (REG_DWORD) and then its data value (REG_BINARY of size bytes).
// 1 when both writes succeed.
int SavePrinterDataPair(HANDLE printer, const void* data, DWORD size, int pairIndex);
// Rewrites "FreeMem", "PrinterHT" and the printer-wide record. 1 on success.
int UpgradePrinterData(HANDLE printer);
// TRUE when "CurDevHTInfo" reads exactly DEVHTINFO_SIZE bytes into buffer.
BOOL GetHalftoneInfo(HANDLE printer, BYTE* buffer);

// Writes one REG_DWORD printer-data value; the spooler's result.
DWORD SetPrinterDataDword(HANDLE printer, LPCWSTR name, DWORD value);
