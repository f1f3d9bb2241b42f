// Opening and closing the session of both export families.
#include "SDK/api_session.h"
#include "common/driver_escapes.h"
#include "plat/driverui.h"

namespace {

// A printer name longer than this is not a name the rendering library could have been given.
constexpr int kLargestNameBytes = 1024 * sizeof(WCHAR);
// More papers than this are not a driver's paper list.
constexpr int kLargestPaperCount = 1024;

// Whether the device context belongs to this driver: its rendering library lists its own
// identification escape.
bool IsDriverContext(HDC dc) {
    const DWORD escape = DriverEscape::Identify;
    return ExtEscape(dc, QUERYESCSUPPORT, sizeof(escape), reinterpret_cast<LPCSTR>(&escape), 0,
                     nullptr) == DRIVER_ESCAPE_DONE;
}

// The full name of the device context's printer, in a LocalAlloc buffer; null when the rendering
// library reports none.
LPWSTR PrinterNameOf(HDC dc) {
    const int bytes = ExtEscape(dc, static_cast<int>(DriverEscape::GetPrinterName), 0, nullptr, 0, nullptr);
    if (bytes < static_cast<int>(2 * sizeof(WCHAR)) || bytes > kLargestNameBytes) return nullptr;
    // One character more than asked for, so that the name ends with a zero whatever was copied.
    auto* name = static_cast<LPWSTR>(LocalAlloc(LPTR, static_cast<SIZE_T>(bytes) + sizeof(WCHAR)));
    if (!name) return nullptr;
    ExtEscape(dc, static_cast<int>(DriverEscape::GetPrinterName), 0, nullptr, bytes,
              reinterpret_cast<LPSTR>(name));
    if (!name[0]) {
        LocalFree(name);
        return nullptr;
    }
    return name;
}

// The printer's queue: SDK_OK when it is empty or cannot be read, else the reason to refuse.
LONG CheckQueue(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return SDK_OK;
    auto* info = static_cast<PRINTER_INFO_2W*>(LocalAlloc(LPTR, needed));
    if (!info) return SDK_FAILED;
    DWORD answered = 0;
    LONG result = SDK_OK;
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &answered)) {
        if (answered != needed) result = SDK_FAILED;
        else if (info->cJobs > 0) result = SDK_JOBS_QUEUED;
    }
    LocalFree(info);
    return result;
}

// The ids of the printer's papers, as its driver lists them; nothing when the driver answers no
// count, an impossible one, or a different one the second time.
void ReadPapers(CApiSession* session) {
    const int count = DeviceCapabilitiesW(session->PrinterName, nullptr, DC_PAPERS, nullptr, nullptr);
    if (count <= 0 || count > kLargestPaperCount) return;
    auto* papers = static_cast<WORD*>(LocalAlloc(LPTR, static_cast<SIZE_T>(count) * sizeof(WORD)));
    if (!papers) return;
    if (DeviceCapabilitiesW(session->PrinterName, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(papers),
                            nullptr) != count) {
        LocalFree(papers);
        return;
    }
    session->Papers = papers;
    session->PaperCount = count;
}

void FreeSession(CApiSession* session) {
    if (session->Printer) ClosePrinter(session->Printer);
    LocalFree(session->Papers);
    LocalFree(session->PrinterName);
    LocalFree(session);
}

} // namespace

TRVAPI LONG EnableStatusReporting(HDC printerDc, CApiSession** out, DWORD mode) {
    if (!printerDc || !out || mode > SESSION_QUIET) return SDK_FAILED;
    if (OpenSession) return SDK_ALREADY_OPEN;
    *out = nullptr;
    if (!IsDriverContext(printerDc)) return SDK_NOT_SUPPORTED;

    auto* session = static_cast<CApiSession*>(LocalAlloc(LPTR, sizeof(CApiSession)));
    if (!session) return SDK_FAILED;
    session->PrinterDc = printerDc;
    session->OemId = OEM_UNKNOWN;
    session->PrinterName = PrinterNameOf(printerDc);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!session->PrinterName || !OpenPrinterW(session->PrinterName, &session->Printer, &defaults)) {
        session->Printer = nullptr;
        FreeSession(session);
        return SDK_NO_PRINTER;
    }
    if (const LONG queue = CheckQueue(session->Printer); queue != SDK_OK) {
        FreeSession(session);
        return queue;
    }

    // The monitor starts its side of the session; a monitor that does not answer leaves the
    // printer type unknown.
    session->Request(mode == SESSION_QUIET ? u"APISessionQuiet" : u"APISession");
    DWORD oemId = 0;
    if (session->ReadValue(u"GetOEMID", &oemId, sizeof(oemId)) == ERROR_SUCCESS)
        session->OemId = oemId;
    ReadPapers(session);
    if (session->OemId == OEM_RASTEL) {
        RastelStatus status = {};
        if (session->ReadRastelStatus(&status) == SDK_OK) session->Capabilities = status.Model;
    }
    OpenSession = session;
    *out = session;
    return SDK_OK;
}

TRVAPI LONG DisableStatusReporting(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    session->Request(u"APISessionEnd");
    FreeSession(session);
    OpenSession = nullptr;
    return SDK_OK;
}

TRVAPI signed char ID_OpenSession(HDC printerDc, CApiSession** session, BYTE mode) {
    if (!printerDc || !session || mode > SESSION_QUIET) return SDK_BAD_ARGUMENT;
    return IdResult(EnableStatusReporting(printerDc, session, mode));
}

TRVAPI signed char ID_CloseSession(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    return IdResult(DisableStatusReporting(session));
}
