// A stand-in for the driver's user-interface library, for trvctl's tests: its default settings
// record is recognisable byte by byte, and its initialise event leaves a mark in printer data
// at once. Built without TRVCTL_FAKE_CONVERT it lacks DrvConvertDevMode.
#include <cstring>

#include "plat/platform.h"

#define FAKE_RECORD_SIZE 3324
#define FAKE_PRIVATE_BYTE 0xC5

#ifdef TRVCTL_FAKE_CONVERT
DRVEXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out,
                                 LONG* neededSize, DWORD mode) {
    if (mode != 4 || !neededSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!out || *neededSize < FAKE_RECORD_SIZE) {
        *neededSize = FAKE_RECORD_SIZE;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* bytes = reinterpret_cast<BYTE*>(out);
    std::memset(bytes, 0, sizeof(DEVMODEW));
    std::memset(bytes + sizeof(DEVMODEW), FAKE_PRIVATE_BYTE, FAKE_RECORD_SIZE - sizeof(DEVMODEW));
    for (int i = 0; i < CCHDEVICENAME - 1 && printerName && printerName[i]; ++i)
        out->dmDeviceName[i] = printerName[i];
    out->dmSpecVersion = 0x401;
    out->dmDriverVersion = 0x400;
    out->dmSize = sizeof(DEVMODEW);
    out->dmDriverExtra = FAKE_RECORD_SIZE - sizeof(DEVMODEW);
    *neededSize = FAKE_RECORD_SIZE;
    return TRUE;
}
#endif

DRVEXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM param) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, &defaults)) return TRUE;
    DWORD seen = static_cast<DWORD>(event);
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"FakeEventSeen"), REG_DWORD,
                    reinterpret_cast<BYTE*>(&seen), sizeof seen);
    ClosePrinter(printer);
    return TRUE;
}
