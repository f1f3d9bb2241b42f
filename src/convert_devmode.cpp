// The spooler's settings-conversion entry point.
#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/spooler_info.h"
#include "plat/driverui.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

// The older format: a 188-byte public part and the first 504 private bytes, 692 bytes in all.
#define OLD_FORMAT_DRIVER_VERSION 0x0350
#define OLD_FORMAT_DRIVER_EXTRA 504
// The buffer size both demanded and reported for the older format.
#define OLD_FORMAT_SIZE (DM_SIZE_320 + OLD_FORMAT_DRIVER_EXTRA)

// CDM_CONVERT: the caller's out record already states its shape (dmSize plus dmDriverExtra), and
// ConvertDevmode fills it in that shape; unlike the other modes, a short buffer fails with
// ERROR_INVALID_PARAMETER and leaves neededSize unchanged.
static BOOL ConvertInShape(DEVMODEW* in, DEVMODEW* out, LONG* neededSize) {
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LONG outSize = static_cast<LONG>(out->dmSize) + out->dmDriverExtra;
    if (*neededSize < outSize || ConvertDevmode(in, out) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *neededSize = outSize;
    return TRUE;
}

// CDM_CONVERT351: out is stamped with the older format's sizes and versions before converting, so
// ConvertDevmode writes the in record into that shape; a missing or short buffer reports 692 in
// neededSize with ERROR_INSUFFICIENT_BUFFER.
static BOOL ConvertToOldFormat(DEVMODEW* in, DEVMODEW* out, LONG* neededSize) {
    if (*neededSize < OLD_FORMAT_SIZE || !out) {
        *neededSize = OLD_FORMAT_SIZE;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    out->dmSize = DM_SIZE_320;
    out->dmSpecVersion = DM_SPEC_VERSION_320;
    out->dmDriverVersion = OLD_FORMAT_DRIVER_VERSION;
    out->dmDriverExtra = OLD_FORMAT_DRIVER_EXTRA;
    if (ConvertDevmode(in, out) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *neededSize = OLD_FORMAT_SIZE;
    return TRUE;
}

// CDM_DRIVER_DEFAULT: writes the default record built from the name of the printer's installed
// driver; the size is stored before the printer is opened, so it is reported even when opening
// fails.
static BOOL WriteDriverDefault(LPWSTR printerName, DEVMODEW* out, LONG* neededSize) {
    if (*neededSize < CARD_DM_RECORD_SIZE || !out) {
        *neededSize = CARD_DM_RECORD_SIZE;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *neededSize = CARD_DM_RECORD_SIZE;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, nullptr) || !printer) return FALSE;
    DRIVER_INFO_2W* driver = GetDriverInfo2(printer);
    if (driver) {
        InitDefaultDevmode(reinterpret_cast<CardDevmode*>(out), driver->pName);
        // The driver information is released right after use; from here on driver serves only as a
        // non-null flag for the result.
        LocalFree(driver);
    }
    // Closing must not hide why the driver could not be read.
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    SetLastError(error);
    return driver ? TRUE : FALSE;
}

DRVEXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out,
                                 LONG* neededSize, DWORD mode) {
    // Every mode reads or writes neededSize, so it is checked before the mode is looked at.
    if (!neededSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (mode) {
    case CDM_CONVERT: return ConvertInShape(in, out, neededSize);
    case CDM_CONVERT351: return ConvertToOldFormat(in, out, neededSize);
    case CDM_DRIVER_DEFAULT: return WriteDriverDefault(printerName, out, neededSize);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
