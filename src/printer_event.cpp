// The spooler's printer events and the driver upgrade.
#include "common/card_forms.h"
#include "common/printer_data.h"
#include "plat/driverui.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "src/dll_main.h"

// The spooler starts the printer before its port and monitor are ready; the initialisation waits.
#define INITIALIZE_WAIT_MS 10000
// "FWCheckDate" of 0xFFFF: no firmware check has run yet. The document sheet replaces it with a
// day of the month, from which the monitor's daily check runs.
#define FIRMWARE_CHECK_NOT_YET 0xFFFF
#define TCPIP_PARAMETERS_KEY u"SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters"
#define TCP_RETRANSMISSIONS 7

static BOOL OpenPrinterForAdministration(LPWSTR printerName, HANDLE* printer) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    *printer = nullptr;
    return OpenPrinterW(printerName, printer, &defaults) && *printer;
}

DRVEXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM param) {
    if (event != PRINTER_EVENT_INITIALIZE) return TRUE;
    HANDLE printer = nullptr;
    if (!OpenPrinterForAdministration(printerName, &printer)) return TRUE;
    Sleep(INITIALIZE_WAIT_MS);
    SetPrinterDataDword(printer, u"FWCheckDate", FIRMWARE_CHECK_NOT_YET);
    AddCardFormOnce(printer);
    ClosePrinter(printer);
    return TRUE;
}

static void SetTcpRetransmissions() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TCPIP_PARAMETERS_KEY, 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const DWORD count = TCP_RETRANSMISSIONS;
    RegSetValueExW(key, u"TcpMaxDataRetransmissions", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&count), sizeof(count));
    RegCloseKey(key);
}

DRVEXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) {
    const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W*>(info);
    HANDLE printer = nullptr;
    if (level != 1 || !upgrade || !upgrade->pPrinterName ||
        !OpenPrinterForAdministration(upgrade->pPrinterName, &printer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EnterCriticalSection(&UiLock);
    SetPrinterDataDword(printer, u"FWCheckDate", FIRMWARE_CHECK_NOT_YET);
    SetTcpRetransmissions();
    const int upgraded = UpgradePrinterData(printer);
    LeaveCriticalSection(&UiLock);
    ClosePrinter(printer);
    return upgraded ? TRUE : FALSE;
}
