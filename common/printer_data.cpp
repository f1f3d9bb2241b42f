/*
 * Builds the printer-wide record and writes it and related values into the spooler's printer data.
 * SavePrinterDataPair looks up a size name and a data name in kPairs by index and writes the size
 * before the data. UpgradePrinterData makes a fresh record, writes a free-memory value and a
 * halftone value taken from it, then saves the record itself as the PrinterData pair.
 * GetHalftoneInfo reads the halftone setup record back.
 */
#include "common/printer_data.h"

#include <cstring>

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

struct SizeAndDataNames {
    const WCHAR* SizeName;
    const WCHAR* DataName;
};

const SizeAndDataNames kPairs[] = {
    {u"TTFontSubTableSize", u"TTFontSubTable"},
    {u"TrayFormSize", u"TrayFormTable"},
    {u"PrinterDataSize", u"PrinterData"},
};

// Bit 1 of PrinterData.Flags: the printer takes halftoned data.
#define PRINTER_DATA_FLAG_HALFTONE 0x2u

DWORD SetValue(HANDLE printer, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    // The spooler takes names as writable strings; ours are constants it never writes.
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), type,
                           static_cast<LPBYTE>(const_cast<void*>(data)), size);
}

} // namespace

void InitPrinterData(PrinterData* data) {
    std::memset(data, 0, sizeof(*data));
    data->Version = PRINTER_DATA_VERSION;
    data->Size = PRINTER_DATA_SIZE;
    // Flags 7 includes bit 1, so an upgrade writes PrinterHT as 1.
    data->Flags = 7;
    data->FreeMemory = 0;
}

PrinterData* NewPrinterData() {
    PrinterData* data = static_cast<PrinterData*>(LocalAlloc(LPTR, sizeof(PrinterData)));
    if (data) InitPrinterData(data);
    return data;
}

DWORD SetPrinterDataDword(HANDLE printer, LPCWSTR name, DWORD value) {
    return SetValue(printer, name, REG_DWORD, &value, sizeof(value));
}

int SavePrinterDataPair(HANDLE printer, const void* data, DWORD size, int pairIndex) {
    // Indexes outside the three rows of kPairs, such as 3 or -1, return 0 before any write.
    if (pairIndex < 0 || pairIndex >= static_cast<int>(sizeof(kPairs) / sizeof(kPairs[0])))
        return 0;
    const SizeAndDataNames& pair = kPairs[pairIndex];
    // The size is written first, and a failed size write stops the data write.
    if (SetPrinterDataDword(printer, pair.SizeName, size) != ERROR_SUCCESS) return 0;
    if (SetValue(printer, pair.DataName, REG_BINARY, data, size) != ERROR_SUCCESS) return 0;
    return 1;
}

int UpgradePrinterData(HANDLE printer) {
    PrinterData* data = NewPrinterData();
    if (!data) return 0;
    // A fresh record has FreeMemory 0, so FreeMem is written as 0. Only the pair save decides the
    // result, not this write or the PrinterHT write.
    SetPrinterDataDword(printer, u"FreeMem", data->FreeMemory / 1024);
    const DWORD halftone = (data->Flags & PRINTER_DATA_FLAG_HALFTONE) ? 1 : 0;
    SetValue(printer, u"PrinterHT", REG_BINARY, &halftone, sizeof(halftone));
    const int saved =
        SavePrinterDataPair(printer, data, PRINTER_DATA_SIZE, PRINTER_DATA_PAIR_PRINTER_DATA);
    LocalFree(data);
    return saved;
}

BOOL GetHalftoneInfo(HANDLE printer, BYTE* buffer) {
    DWORD type = 0, needed = 0;
    // The name is a writable array because the call takes a non-const name.
    WCHAR name[] = u"CurDevHTInfo";
    const DWORD result =
        GetPrinterDataW(printer, name, &type, buffer, DEVHTINFO_SIZE, &needed);
    // A value of any other size counts as failure, even when the read itself succeeds.
    return result == ERROR_SUCCESS && needed == DEVHTINFO_SIZE;
}
