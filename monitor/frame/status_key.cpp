// The machine-wide status key, the daily firmware check and the user's answer in "SM_Action".
#include "monitor/frame/status_key.h"

#include "common/printer_data_codes.h"
#include "common/spooler_info.h"
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/spooler_calls.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

// Longest part of the port name, in characters, that is searched and written to the "Port" value.
#define PORT_VALUE_MAX_CHARS 511
// A "FWCheckDate" holding this number turns the check off: Action is cleared and no notice is
// raised.
#define FW_CHECK_NONE 0xFFFF

// A REG_SZ value stored without its terminator.
void SetText(HKEY key, LPCWSTR name, LPCWSTR text, int chars) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(chars) * sizeof(WCHAR));
}

void SetDword(HKEY key, LPCWSTR name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Succeeds on ERROR_SUCCESS alone; neither the type nor the size read is checked.
BOOL ReadDword(HANDLE printer, LPCWSTR name, DWORD* value) {
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(value),
                           sizeof *value, &needed) == ERROR_SUCCESS;
}

} // namespace

BOOL QuietSession(const PortRecord* port) {
    return port->Instance && port->Instance->ApiSession == 1 && port->Instance->Quiet == 1;
}

void WriteStatusToRegistry(PortRecord* port) {
    if (!port->Status) return;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, STATUS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return;
    HANDLE printer = OpenPortPrinter(port, 0);
    if (!printer) {
        LmDebugF("OpenPrinter() FAILED; err = %d\n", GetLastError());
        RegCloseKey(key);
        return;
    }
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    if (!info) {
        LmDebugF("GetPrinter() returned error %d\n", GetLastError());
        ClosePrinter(printer);
        RegCloseKey(key);
        return;
    }
    LPCWSTR driver = info->pDriverName ? info->pDriverName : u"";
    SetText(key, u"Driver", driver, lstrlenW(driver));
    LocalFree(info);
    if (!ClosePrinter(printer)) LmDebugF("ControlSpooler() FAILED; err = %d\n", GetLastError());

    StatusBlock* block = port->Status;
    // The descriptor is a fixed block of STATUS_DESCRIPTOR_BYTES from MessageText, stored as
    // REG_SZ through the ANSI call whatever text length it holds.
    if (g_Monitor.PlugIn && g_Monitor.PlugIn->StatusDescriptor)
        RegSetValueExA(key, "StatusDescriptor", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(block->MessageText), STATUS_DESCRIPTOR_BYTES);
    SetText(key, u"Printer", port->PrinterName, lstrlenW(port->PrinterName));

    // The port name up to its last comma.
    int length = lstrlenW(port->PortName);
    // Example: "PRN1,5" has length 6 and the loop finds the comma at index 4, so "PRN1" is
    // written; a name without a comma is written whole, up to 511 characters.
    if (length > PORT_VALUE_MAX_CHARS) length = PORT_VALUE_MAX_CHARS;
    int cut = length;
    for (int i = length - 1; i >= 0; --i) {
        if (port->PortName[i] == u',') {
            cut = i;
            break;
        }
    }
    SetText(key, u"Port", port->PortName, cut);
    SetDword(key, u"StatusCode", block->StatusCode);
    // A pending firmware check is published as Action 0 with "FWCheck" 1; any other action goes
    // out as it stands with "FWCheck" 0.
    BOOL checkDue = block->Action == STATUS_ACTION_FIRMWARE_CHECK;
    SetDword(key, u"Action", checkDue ? 0 : block->Action);
    SetDword(key, u"FWCheck", checkDue ? 1 : 0);
    RegCloseKey(key);
}

void PublishStatus(PortRecord* port, DWORD statusCode) {
    // Needs port->Status allocated. The message is emptied before the key is rewritten, so the
    // descriptor carries no earlier text.
    port->Status->StatusCode = statusCode;
    port->Status->MessageText[0] = 0;
    WriteStatusToRegistry(port);
}

void StartStatusMonitorIfNotRunning(PortRecord* port) {
    DWORD access = g_Monitor.PlugIn ? g_Monitor.PlugIn->StatusMutexAccess : MUTEX_ALL_ACCESS;
    // Only whether the utility's mutex exists matters: a handle that opens means the utility runs,
    // and it is closed again at once.
    HANDLE mutex = OpenMutexW(access, FALSE, STATUS_UTILITY_MUTEX);
    if (mutex) {
        CloseHandle(mutex);
        return;
    }
    LmDebugP("STARTING STATUS MONITOR\n");
    StartStatusMonitor(port);
}

namespace {

// A check's notice ("FWCheck" 1) stays published until a utility started since the check has run
// to its end, and so has read it: a utility that starts late, on a loaded machine, still finds it.
// One that could not be started then (another one ran, a quiet session, no session) is started
// when it can be.
void KeepNoticeUntilRead(PortRecord* port) {
    if (port->Status->Action != STATUS_ACTION_FIRMWARE_CHECK) return;
    switch (StartedUtilityRun(port)) {
    case UTILITY_ENDED: port->Status->Action = 0; break;
    case UTILITY_RUNNING: break;
    case UTILITY_NOT_STARTED:
        if (!QuietSession(port)) StartStatusMonitorIfNotRunning(port);
        break;
    }
}

} // namespace

void RunFirmwareCheck(PortRecord* port) {
    if (!port->Status) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // wDay is the day of the month (1 to 31), so "FWCheckDate" holds a day number and the check
    // comes round each time that number changes.
    DWORD today = now.wDay;
    HANDLE printer = OpenPortPrinter(port, PRINTER_ALL_ACCESS);
    if (!printer) return;
    DWORD disabled = 0, date = 0;
    // A missing "DisableFWCheck" counts as enabled; any nonzero value skips the check and leaves
    // Action as it is.
    if (!ReadDword(printer, PrinterDataValueName(PDC_DISABLE_FW_CHECK), &disabled) || disabled == 0) {
        // A missing "FWCheckDate" also clears Action, so the check only starts once that value
        // exists.
        if (!ReadDword(printer, u"FWCheckDate", &date) || date == FW_CHECK_NONE) {
            port->Status->Action = 0;
        } else if (date == today) {
            KeepNoticeUntilRead(port);
        } else {
            // Example: stored day 14, today 15: the notice is raised and published, the utility
            // started if needed, and 15 stored, so later polls that day go to KeepNoticeUntilRead.
            port->Status->Action = STATUS_ACTION_FIRMWARE_CHECK;
            WriteStatusToRegistry(port);
            ForgetStartedUtility(); // only a utility started from now on reads this notice
            if (!QuietSession(port)) StartStatusMonitorIfNotRunning(port);
            SetPrinterDataW(printer, const_cast<LPWSTR>(u"FWCheckDate"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&today), sizeof today);
        }
    }
    ClosePrinter(printer);
}

void UserAnswerSent(PortRecord* port, BOOL retry) {
    PortInstance* inst = port->Instance;
    EnterCriticalSection(&port->SessionLock);
    // A retry answer clears OkPending and any other clears CancelPending; only these flags change
    // under the lock, while LastState and StatusCode are set after it.
    if (retry)
        inst->OkPending = 0;
    else
        inst->CancelPending = 0;
    LeaveCriticalSection(&port->SessionLock);
    inst->LastState = LAST_STATE_READY;
    port->Status->StatusCode = 0;
}

BOOL ReadSmAction(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (!inst) return FALSE;
    DWORD action = 0;
    if (!ReadPrinterDword(port, SM_ACTION_VALUE, &action, 0)) action = 0;
    if (action == SM_ACTION_OK || action == SM_ACTION_CANCEL) {
        EnterCriticalSection(&port->SessionLock);
        if (action == SM_ACTION_OK)
            inst->OkPending = 1;
        else
            inst->CancelPending = 1;
        LeaveCriticalSection(&port->SessionLock);
        // The value is reset to 0 with administer access so the same answer is not taken again at
        // the next read; if that open fails, the value stays and is taken again.
        if (HANDLE admin = OpenPortPrinter(port, PRINTER_ACCESS_ADMINISTER)) {
            DWORD zero = 0;
            SetPrinterDataW(admin, const_cast<LPWSTR>(SM_ACTION_VALUE), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&zero), sizeof zero);
            ClosePrinter(admin);
        }
    }
    EnterCriticalSection(&port->SessionLock);
    // All four flags are read under the lock, so work flagged before this call counts as well as
    // an answer just taken.
    BOOL work = inst->OkPending || inst->CancelPending || inst->MagReadPending || inst->CommandPending;
    LeaveCriticalSection(&port->SessionLock);
    return work;
}
