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

} // namespace

void SetMonitorFlag(LPCWSTR printerName, int code, DWORD value) {
    LPCWSTR name = MonitorFlagName(code);
    if (!name || !printerName) return;

    WCHAR line[96];
    wsprintfW(line, u"LM - *** Writing to Registry: %ls %ls ***\n", name, value ? u"ON" : u"OFF");

    // The name as the settings record holds it, which need not be terminated.
    WCHAR printerCopy[PRINTER_NAME_CHARS];
    lstrcpynW(printerCopy, printerName, PRINTER_NAME_CHARS);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(printerCopy, &printer, &defaults)) return;

    DWORD type = 0, stored = 0, needed = 0;
    const DWORD read = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type,
                                       reinterpret_cast<LPBYTE>(&stored), sizeof stored, &needed);
    if (read != ERROR_SUCCESS || stored != value) {
        SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                        reinterpret_cast<LPBYTE>(&value), sizeof value);
        OutputDebugStringW(line);
    }
    ClosePrinter(printer);
}

void SetPollingDisableFlag(LPCWSTR printerName, DWORD value) {
    SetMonitorFlag(printerName, MONITOR_FLAG_POLLING_DISABLE, value);
}
