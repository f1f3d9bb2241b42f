// A language monitor for the property-sheet suites, standing in for the product's monitors where
// the sheets talk to the printer through the client protocol. Job bytes pass to the port
// unchanged; a printer-data request of a value name answers the reply the test gave for that name
// (SheetMonitorSetReply), and every request is noted in order (SheetMonitorRequests); a name
// without a reply fails with ERROR_INVALID_PARAMETER, as a monitor that does not know it. The test
// program reaches the exports by loading the module, which the spooler service has loaded too.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plat/monitor.h"
#include "plat/platform.h"

namespace {

constexpr DWORD kSignature = 0x4C50;

struct SheetPort {
    DWORD signature = kSignature;
    MONITOR underlying{};
    HANDLE handle = nullptr;
    HANDLE jobPrinter = nullptr;
    DWORD job = 0;
};

std::mutex g_lock;
std::map<std::u16string, std::vector<BYTE>> g_replies;
std::u16string g_requests;

SheetPort* PortOf(HANDLE h) {
    auto* p = static_cast<SheetPort*>(h);
    if (!p || p->signature != kSignature) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return p;
}

BOOL OpenPortEx(LPWSTR port, LPWSTR, PHANDLE handle, MONITOR* underlying) {
    if (!underlying || !underlying->pfnOpenPort) {
        SetLastError(ERROR_INVALID_PRINT_MONITOR);
        return FALSE;
    }
    auto* p = new SheetPort;
    p->underlying = *underlying;
    if (!p->underlying.pfnOpenPort(port, &p->handle)) {
        delete p;
        return FALSE;
    }
    *handle = p;
    return TRUE;
}

BOOL StartDocPort(HANDLE h, LPWSTR printer, DWORD job, DWORD level, LPBYTE docInfo) {
    SheetPort* p = PortOf(h);
    if (!p || !OpenPrinterW(printer, &p->jobPrinter, nullptr)) return FALSE;
    if (!p->underlying.pfnStartDocPort(p->handle, printer, job, level, docInfo)) {
        ClosePrinter(p->jobPrinter);
        return FALSE;
    }
    p->job = job;
    return TRUE;
}

BOOL WritePort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD written) {
    SheetPort* p = PortOf(h);
    return p && p->underlying.pfnWritePort(p->handle, buffer, size, written);
}

BOOL ReadPort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD read) {
    SheetPort* p = PortOf(h);
    return p && p->underlying.pfnReadPort(p->handle, buffer, size, read);
}

BOOL EndDocPort(HANDLE h) {
    SheetPort* p = PortOf(h);
    if (!p) return FALSE;
    if (p->underlying.pfnEndDocPort) p->underlying.pfnEndDocPort(p->handle);
    SetJobW(p->jobPrinter, p->job, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED);
    ClosePrinter(p->jobPrinter);
    p->jobPrinter = nullptr;
    return TRUE;
}

BOOL ClosePort(HANDLE h) {
    SheetPort* p = PortOf(h);
    if (!p) return FALSE;
    p->underlying.pfnClosePort(p->handle);
    p->signature = 0;
    delete p;
    return TRUE;
}

BOOL GetPrinterDataFromPort(HANDLE, DWORD control, LPWSTR value, LPWSTR, DWORD, LPWSTR out,
                            DWORD outSize, LPDWORD returned) {
    if (control != 0 || !value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_lock);
    g_requests += value;
    g_requests += u'\n';
    auto reply = g_replies.find(value);
    if (reply == g_replies.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD size = DWORD(reply->second.size());
    *returned = size;
    if (out && outSize >= size) std::memcpy(out, reply->second.data(), size);
    return TRUE;
}

MONITOREX g_monitor = [] {
    MONITOREX m{};
    m.dwMonitorSize = sizeof(MONITOR);
    m.Monitor.pfnOpenPortEx = OpenPortEx;
    m.Monitor.pfnStartDocPort = StartDocPort;
    m.Monitor.pfnWritePort = WritePort;
    m.Monitor.pfnReadPort = ReadPort;
    m.Monitor.pfnEndDocPort = EndDocPort;
    m.Monitor.pfnClosePort = ClosePort;
    m.Monitor.pfnGetPrinterDataFromPort = GetPrinterDataFromPort;
    return m;
}();

} // namespace

DRVEXPORT MONITOREX* InitializePrintMonitor(LPWSTR) { return &g_monitor; }

// The reply to a value name from now on (size 0: an empty answer).
DRVEXPORT void SheetMonitorSetReply(LPCWSTR name, const BYTE* bytes, DWORD size) {
    std::lock_guard<std::mutex> g(g_lock);
    g_replies[name].assign(bytes, bytes + size);
}

// The value names asked since the last call, one a line, into buffer (chars with the NUL); the
// characters needed.
DRVEXPORT DWORD SheetMonitorRequests(LPWSTR buffer, DWORD chars) {
    std::lock_guard<std::mutex> g(g_lock);
    const DWORD needed = DWORD(g_requests.size() + 1);
    if (buffer && chars >= needed) {
        std::memcpy(buffer, g_requests.c_str(), needed * sizeof(WCHAR));
        g_requests.clear();
    }
    return needed;
}

// Forgets every reply and request.
DRVEXPORT void SheetMonitorReset(void) {
    std::lock_guard<std::mutex> g(g_lock);
    g_replies.clear();
    g_requests.clear();
}
