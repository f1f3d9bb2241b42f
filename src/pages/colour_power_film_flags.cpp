// The monitor flags in printer data. The language monitor reads them at every poll; writing one
// only when it changed keeps the printer's data (and its change notifications) quiet.
#include "src/pages/colour_power_film.h"

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

constexpr int PRINTER_NAME_CHARS = sizeof(PrivateSettings::PrinterName) / sizeof(WCHAR);

LPCWSTR MonitorFlagName(int code) {
    switch (code) {
    case MONITOR_FLAG_PAUSING: return u"bPausing";
    case MONITOR_FLAG_POLLING_DISABLE: return u"bPollingDisable";
    case MONITOR_FLAG_DISABLE_FW_CHECK: return u"DisableFWCheck";
    default: return nullptr;
    }
}

HANDLE OpenNamedPrinter(LPCWSTR printerName, DWORD access) {
    // The name as the settings record holds it, which need not be terminated.
    WCHAR printerCopy[PRINTER_NAME_CHARS];
    lstrcpynW(printerCopy, printerName, PRINTER_NAME_CHARS);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    return OpenPrinterW(printerCopy, &printer, &defaults) ? printer : nullptr;
}

BOOL ReadFlag(HANDLE printer, LPCWSTR name, DWORD* value) {
    DWORD type = 0, stored = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&stored),
                        sizeof stored, &needed) != ERROR_SUCCESS)
        return FALSE;
    *value = stored;
    return TRUE;
}

} // namespace

BOOL ReadMonitorFlag(LPCWSTR printerName, int code, DWORD* value) {
    LPCWSTR name = MonitorFlagName(code);
    if (!name || !printerName || !value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Any user may read the flags.
    HANDLE printer = OpenNamedPrinter(printerName, PRINTER_ACCESS_USE);
    if (!printer) return FALSE;
    DWORD stored = 0;
    const BOOL read = ReadFlag(printer, name, &stored);
    ClosePrinter(printer);
    if (read) *value = stored != 0 ? 1 : 0;
    return read;
}

BOOL MayWriteMonitorFlags(LPCWSTR printerName) {
    if (!printerName) return FALSE;
    HANDLE printer = OpenNamedPrinter(printerName, PRINTER_ALL_ACCESS);
    if (!printer) return FALSE;
    ClosePrinter(printer);
    return TRUE;
}

BOOL SetMonitorFlag(LPCWSTR printerName, int code, DWORD value) {
    LPCWSTR name = MonitorFlagName(code);
    if (!name || !printerName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // A value the printer holds already needs no write, and no right to write it.
    DWORD stored = 0;
    if (HANDLE reader = OpenNamedPrinter(printerName, PRINTER_ACCESS_USE)) {
        const BOOL read = ReadFlag(reader, name, &stored);
        ClosePrinter(reader);
        if (read && stored == value) return TRUE;
    }

    HANDLE printer = OpenNamedPrinter(printerName, PRINTER_ALL_ACCESS);
    if (!printer) return FALSE;
    const DWORD written = SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                                          reinterpret_cast<LPBYTE>(&value), sizeof value);
    ClosePrinter(printer);
    if (written != ERROR_SUCCESS) {
        SetLastError(written);
        return FALSE;
    }
    WCHAR line[96];
    wsprintfW(line, u"LM - *** Writing to Registry: %ls %ls ***\n", name, value ? u"ON" : u"OFF");
    OutputDebugStringW(line);
    return TRUE;
}

BOOL SetPollingDisableFlag(LPCWSTR printerName, DWORD value) {
    return SetMonitorFlag(printerName, MONITOR_FLAG_POLLING_DISABLE, value);
}
