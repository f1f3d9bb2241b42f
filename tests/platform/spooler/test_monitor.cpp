// A small language monitor for the spooler service's tests. It sits between the service and the
// underlying port monitor as the product's monitors do: every job byte goes through unchanged,
// the job is released with JOB_CONTROL_LAST_PAGE_EJECTED at its end, and it answers a few value
// names through GetPrinterDataFromPort:
//   "CallLog"    the calls it has seen, one per line ("init ROOT", "open PORT PRINTER",
//                "start JOB DOCUMENT", "end JOB BYTES", "close PORT"), as NUL-terminated text;
//   "Echo"       the DWORD 0x4C4D5445;
//   "PortStatus" the USB status byte, asked of the underlying port monitor;
//   "Quiet"      two DWORDs written into the caller's buffer without reporting a length: the
//                buffer size it was given and how many times "Quiet" has been asked;
//   "Inner"      two DWORDs: what GetPrinterDataW answers when the monitor itself reads a value
//                that is not stored ("Echo"), on the request's thread and on a thread it creates;
//   "Caller"     two DWORDs: the identity the request runs with (TrvGetIdentity), and the one of
//                a thread the monitor creates while it serves it;
//   "StallAt"    the DWORD in the caller's buffer is a byte count: from then on, a job whose
//                document has passed that many bytes to the port stalls in its next WritePort
//                ("stalled JOB BYTES" in the log) and never returns, so that a test can end the
//                service in the middle of a document; answers the same DWORD;
// any other name fails with ERROR_INVALID_PARAMETER; a ControlID other than 0 goes to the
// underlying port monitor unchanged.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "plat/monitor.h"
#include "plat/platform.h"

namespace {

constexpr DWORD kSignature = 0x4C50;

struct TestPort {
    DWORD signature = kSignature;
    std::u16string port, printer;
    MONITOR underlying{};
    HANDLE handle = nullptr;
    HANDLE jobPrinter = nullptr;
    DWORD job = 0;
    unsigned long long bytes = 0;
};

std::mutex g_lock;
std::string g_log;
DWORD g_quietAsked = 0;
std::atomic<unsigned long long> g_stallAt{0}; // "StallAt"; 0: no stall

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

void Log(const std::string& line) {
    std::lock_guard<std::mutex> g(g_lock);
    g_log += line + "\n";
    OutputDebugStringA(("testlm: " + line).c_str());
}

TestPort* PortOf(HANDLE h) {
    auto* p = static_cast<TestPort*>(h);
    if (!p || p->signature != kSignature) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return p;
}

BOOL OpenPortEx(LPWSTR port, LPWSTR printer, PHANDLE handle, MONITOR* underlying) {
    if (!underlying || !underlying->pfnOpenPort || !underlying->pfnStartDocPort ||
        !underlying->pfnWritePort || !underlying->pfnReadPort || !underlying->pfnClosePort) {
        SetLastError(ERROR_INVALID_PRINT_MONITOR);
        return FALSE;
    }
    auto* p = new TestPort;
    p->port = port;
    p->printer = printer;
    p->underlying = *underlying;
    if (!p->underlying.pfnOpenPort(port, &p->handle)) {
        delete p;
        return FALSE;
    }
    *handle = p;
    Log("open " + Narrow(p->port) + " " + Narrow(p->printer));
    return TRUE;
}

BOOL StartDocPort(HANDLE h, LPWSTR printer, DWORD job, DWORD level, LPBYTE docInfo) {
    TestPort* p = PortOf(h);
    if (!p) return FALSE;
    if (level != 1 || !docInfo) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!OpenPrinterW(printer, &p->jobPrinter, nullptr)) return FALSE;
    if (!p->underlying.pfnStartDocPort(p->handle, printer, job, level, docInfo)) {
        ClosePrinter(p->jobPrinter);
        return FALSE;
    }
    p->job = job;
    p->bytes = 0;
    auto* doc = reinterpret_cast<DOC_INFO_1W*>(docInfo);
    Log("start " + std::to_string(job) + " " + Narrow(doc->pDocName ? doc->pDocName : u""));
    return TRUE;
}

BOOL WritePort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD written) {
    TestPort* p = PortOf(h);
    if (!p) return FALSE;
    if (const unsigned long long at = g_stallAt; at && p->bytes >= at) {
        Log("stalled " + std::to_string(p->job) + " " + std::to_string(p->bytes));
        for (;;) pause(); // until the test ends the process
    }
    BOOL ok = p->underlying.pfnWritePort(p->handle, buffer, size, written);
    if (ok) p->bytes += *written;
    return ok;
}

BOOL ReadPort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD read) {
    TestPort* p = PortOf(h);
    return p ? p->underlying.pfnReadPort(p->handle, buffer, size, read) : FALSE;
}

BOOL EndDocPort(HANDLE h) {
    TestPort* p = PortOf(h);
    if (!p) return FALSE;
    if (p->underlying.pfnEndDocPort) p->underlying.pfnEndDocPort(p->handle);
    Log("end " + std::to_string(p->job) + " " + std::to_string(p->bytes));
    SetJobW(p->jobPrinter, p->job, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED);
    ClosePrinter(p->jobPrinter);
    p->jobPrinter = nullptr;
    return TRUE;
}

BOOL ClosePort(HANDLE h) {
    TestPort* p = PortOf(h);
    if (!p) return FALSE;
    p->underlying.pfnClosePort(p->handle);
    Log("close " + Narrow(p->port));
    p->signature = 0;
    delete p;
    return TRUE;
}

BOOL GetPrinterDataFromPort(HANDLE h, DWORD control, LPWSTR value, LPWSTR in, DWORD inSize,
                            LPWSTR out, DWORD outSize, LPDWORD returned) {
    auto* p = static_cast<TestPort*>(h);
    if (control != 0) {
        if (!p->underlying.pfnGetPrinterDataFromPort) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return p->underlying.pfnGetPrinterDataFromPort(p->handle, control, value, in, inSize, out,
                                                       outSize, returned);
    }
    std::u16string name = value ? value : u"";
    auto answer = [&](const void* bytes, DWORD size) {
        *returned = size;
        if (out && outSize >= size) std::memcpy(out, bytes, size);
        return TRUE;
    };
    if (name == u"CallLog") {
        std::string log;
        {
            std::lock_guard<std::mutex> g(g_lock);
            log = g_log;
        }
        return answer(log.c_str(), static_cast<DWORD>(log.size() + 1));
    }
    if (name == u"Echo") {
        DWORD echo = 0x4C4D5445;
        return answer(&echo, sizeof echo);
    }
    if (name == u"Quiet") {
        DWORD words[2] = {outSize, 0};
        {
            std::lock_guard<std::mutex> g(g_lock);
            words[1] = ++g_quietAsked;
        }
        if (out && outSize >= sizeof words) std::memcpy(out, words, sizeof words);
        *returned = 0;
        return TRUE;
    }
    if (name == u"Inner") {
        struct Read {
            std::u16string printer;
            DWORD result = 0;
        } read{p->printer};
        auto readEcho = [](LPVOID param) -> DWORD {
            auto* r = static_cast<Read*>(param);
            HANDLE printer = nullptr;
            if (!OpenPrinterW(r->printer.data(), &printer, nullptr)) return 0;
            DWORD type = 0, value = 0, needed = 0;
            r->result = GetPrinterDataW(printer, const_cast<LPWSTR>(u"Echo"), &type,
                                        reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
            ClosePrinter(printer);
            return 0;
        };
        DWORD results[2];
        readEcho(&read);
        results[0] = read.result;
        HANDLE thread = CreateThread(nullptr, 0, readEcho, &read, 0, nullptr);
        if (!thread) return FALSE;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        results[1] = read.result;
        return answer(results, sizeof results);
    }
    if (name == u"Caller") {
        DWORD identities[2] = {static_cast<DWORD>(TrvGetIdentity()), 0};
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID param) -> DWORD {
                *static_cast<DWORD*>(param) = static_cast<DWORD>(TrvGetIdentity());
                return 0;
            },
            &identities[1], 0, nullptr);
        if (!thread) return FALSE;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return answer(identities, sizeof identities);
    }
    if (name == u"StallAt") {
        DWORD at = 0;
        if (!out || outSize < sizeof at) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::memcpy(&at, out, sizeof at);
        g_stallAt = at;
        return answer(&at, sizeof at);
    }
    if (name == u"PortStatus") {
        BYTE status = 0;
        DWORD got = 0;
        if (!p->underlying.pfnGetPrinterDataFromPort ||
            !p->underlying.pfnGetPrinterDataFromPort(p->handle, IOCTL_USBPRINT_GET_LPT_STATUS, nullptr,
                                                     nullptr, 0, reinterpret_cast<LPWSTR>(&status),
                                                     1, &got) ||
            got != 1)
            return FALSE;
        return answer(&status, 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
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

DRVEXPORT MONITOREX* InitializePrintMonitor(LPWSTR registryRoot) {
    if (!registryRoot || !*registryRoot) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Log("init " + Narrow(registryRoot));
    return &g_monitor;
}
