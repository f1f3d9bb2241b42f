// The monitors' calls into the spooler: the DWORD printer-data values and the port status.
#include "monitor/frame/spooler_calls.h"

#include "common/printer_data_codes.h"
#include "common/spooler_info.h"
#include "monitor/frame/monitor_frame.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

// A failed ClosePrinter is only logged; the handle is not used again either way.
void ClosePortPrinter(HANDLE printer) {
    if (!ClosePrinter(printer)) LmDebugF("ControlSpooler() FAILED; err = %d\n", GetLastError());
}

// Sets the spooler's port status at level 3, where status 0 with severity 0 clears it
// (CONTROL_CLEAR_OFFLINE uses that). A failed SetPortW is logged only when a plug-in is loaded and
// asks for that line.
void SetPortStatus(PortRecord* port, DWORD status, DWORD severity) {
    PORT_INFO_3W info = {status, nullptr, severity};
    if (!SetPortW(nullptr, port->PortName, 3, reinterpret_cast<LPBYTE>(&info)) &&
        g_Monitor.PlugIn && g_Monitor.PlugIn->SetPortFailureLine)
        LmDebugF("SRNMon: SetPort failed %d (LE: %d)\n", 0, GetLastError());
}

} // namespace

HANDLE OpenPortPrinter(const PortRecord* port, DWORD access) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    // An access of 0 passes no defaults, so the spooler chooses the access; any failure answers a
    // null handle.
    if (!OpenPrinterW(port->PrinterName, &printer, access ? &defaults : nullptr)) return nullptr;
    return printer;
}

void WritePrinterDataValue(PortRecord* port, int code, DWORD value) {
    const MonitorPlugIn* plugIn = g_Monitor.PlugIn;
    // Without a plug-in no range is checked, and every code goes on to the name lookup.
    if (plugIn && (code < static_cast<int>(plugIn->FirstPrinterDataCode) ||
                   code > static_cast<int>(plugIn->LastPrinterDataCode)))
        return;
    // "RS_FWVersion" is text (WriteFirmwareVersion); "DisableFWCheck" is the user's.
    if (code == PDC_FW_VERSION || code == PDC_DISABLE_FW_CHECK) return;
    LPCWSTR name = PrinterDataValueName(code);
    if (!name) return;
    HANDLE printer = OpenPortPrinter(port, PRINTER_ALL_ACCESS);
    if (!printer) return;
    DWORD type = 0, stored = 0, needed = 0;
    DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type,
                                   reinterpret_cast<LPBYTE>(&stored), sizeof stored, &needed);
    // The value is written only when the read fails, finds another type or size, or holds a
    // different number, so an unchanged value leaves the printer data untouched.
    if (status != ERROR_SUCCESS || type != REG_DWORD || needed != sizeof stored || stored != value)
        SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                        reinterpret_cast<LPBYTE>(&value), sizeof value);
    ClosePrinter(printer);
}

BOOL ReadPrinterDword(const PortRecord* port, LPCWSTR name, DWORD* value, DWORD access) {
    HANDLE printer = OpenPortPrinter(port, access);
    if (!printer) return FALSE;
    DWORD type = 0, read = 0, needed = 0;
    DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type,
                                   reinterpret_cast<LPBYTE>(&read), sizeof read, &needed);
    ClosePrinter(printer);
    // On any FALSE return *value keeps what the caller put there.
    if (status != ERROR_SUCCESS || type != REG_DWORD || needed != sizeof read) return FALSE;
    *value = read;
    return TRUE;
}

DWORD ControlSpooler(PortRecord* port, DWORD mode) {
    // A pause on a file port ends here, before the printer is opened.
    if (mode == CONTROL_PAUSE && IsFilePort(port)) return 0;
    HANDLE printer = OpenPortPrinter(port, PRINTER_ALL_ACCESS);
    if (!printer) {
        LmDebugF("OpenPrinter() FAILED; err = %d\n", GetLastError());
        return 0;
    }
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    if (!info) {
        LmDebugF("GetPrinter() returned error %d\n", GetLastError());
        ClosePortPrinter(printer);
        return 0;
    }
    DWORD answer = 0;
    switch (mode) {
    case CONTROL_PAUSE:
        // The compare is exact: for example OFFLINE together with PAUSED differs from
        // PRINTER_STATUS_OFFLINE, so SetPortStatus still runs.
        if (info->Status != PRINTER_STATUS_OFFLINE)
            SetPortStatus(port, PORT_STATUS_OFFLINE, PORT_STATUS_TYPE_ERROR);
        break;
    case CONTROL_CLEAR_OFFLINE:
        if (info->Status == PRINTER_STATUS_OFFLINE) SetPortStatus(port, 0, 0);
        break;
    case CONTROL_JOB_COUNT:
        // cJobs is the count the spooler gave when GetPrinterInfo2 ran; jobs added later are not
        // counted.
        answer = info->cJobs;
        LmDebugF("ControlSpooler() Job Count - %d\n", answer);
        break;
    default:
        break;
    }
    LocalFree(info);
    ClosePortPrinter(printer);
    return answer;
}

void PausePort(PortRecord* port) { ControlSpooler(port, CONTROL_PAUSE); }
