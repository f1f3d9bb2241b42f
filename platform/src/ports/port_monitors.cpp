// The layer's three port monitors ("Local Port" for FILE:, file paths and parallel ports, "USB
// Monitor", "Standard TCP/IP Port") as monitor tables. A port handle is a record of ours; every
// entry point looks it up among the open ones first, so that a stale or foreign handle is refused
// with ERROR_INVALID_HANDLE rather than followed.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ports/port_backend.hpp"
#include "text.hpp"

namespace plat::ports {
namespace {

enum class Owner { Local, Usb, Tcp };

struct OpenPort {
    std::u16string name;
    DWORD kind = 0;
    std::unique_ptr<PortBackend> backend;
};

// The open ports by handle; a call in progress keeps its port alive past a ClosePort beside it.
struct Registry {
    std::mutex lock;
    std::map<void*, std::shared_ptr<OpenPort>> open;
};

Registry& Ports() {
    static auto* r = new Registry;
    return *r;
}

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

Owner OwnerOf(DWORD kind) {
    switch (kind) {
    case TRV_PORT_USB: return Owner::Usb;
    case TRV_PORT_TCP: return Owner::Tcp;
    default: return Owner::Local;
    }
}

// The open port behind a handle, or nullptr with ERROR_INVALID_HANDLE.
std::shared_ptr<OpenPort> PortOf(HANDLE h) {
    std::lock_guard<std::mutex> g(Ports().lock);
    auto it = Ports().open.find(h);
    if (!h || it == Ports().open.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

BOOL Open(Owner owner, LPWSTR name, PHANDLE handle) {
    if (!handle) return Fail(ERROR_INVALID_PARAMETER);
    *handle = nullptr;
    if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER);
    PortRecord record;
    if (!LoadPortRecord(name, &record)) return Fail(ERROR_UNKNOWN_PORT);
    if (OwnerOf(record.kind) != owner) return Fail(ERROR_UNKNOWN_PORT); // another monitor's port
    auto port = std::make_shared<OpenPort>();
    port->name = record.name;
    port->kind = record.kind;
    switch (record.kind) {
    case TRV_PORT_FILE: port->backend = MakeFilePort(record); break;
    case TRV_PORT_TCP: port->backend = MakeTcpPort(record); break;
    case TRV_PORT_USB:
    case TRV_PORT_PARALLEL: port->backend = MakeDevicePort(record); break;
    default: return Fail(ERROR_UNKNOWN_PORT);
    }
    std::lock_guard<std::mutex> g(Ports().lock);
    *handle = port.get();
    Ports().open.emplace(port.get(), port);
    return TRUE;
}

BOOL OpenLocal(LPWSTR name, PHANDLE handle) { return Open(Owner::Local, name, handle); }
BOOL OpenUsb(LPWSTR name, PHANDLE handle) { return Open(Owner::Usb, name, handle); }
BOOL OpenTcp(LPWSTR name, PHANDLE handle) { return Open(Owner::Tcp, name, handle); }

BOOL StartDocPort(HANDLE h, LPWSTR printer, DWORD jobId, DWORD level, LPBYTE docInfo) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    return port->backend->StartDoc(Wide(printer), jobId, reinterpret_cast<DOC_INFO_1W*>(docInfo));
}

BOOL WritePort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD written) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    if (!written || (size && !buffer)) return Fail(ERROR_INVALID_PARAMETER);
    return port->backend->Write(buffer, size, written);
}

BOOL ReadPort(HANDLE h, LPBYTE buffer, DWORD size, LPDWORD read) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    if (!read || (size && !buffer)) return Fail(ERROR_INVALID_PARAMETER);
    return port->backend->Read(buffer, size, read);
}

BOOL EndDocPort(HANDLE h) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    return port->backend->EndDoc();
}

BOOL ClosePort(HANDLE h) {
    std::shared_ptr<OpenPort> port;
    {
        std::lock_guard<std::mutex> g(Ports().lock);
        auto it = Ports().open.find(h);
        if (!h || it == Ports().open.end()) return Fail(ERROR_INVALID_HANDLE);
        port = std::move(it->second);
        Ports().open.erase(it);
    }
    // A call still in progress on the port (a read waiting for a printer that does not answer)
    // ends now; the backend lets go of its file, connection or device when the last call ends.
    port->backend->Cancel();
    return TRUE;
}

BOOL GetPrinterDataFromPort(HANDLE h, DWORD controlId, LPWSTR valueName, LPWSTR in, DWORD inSize,
                            LPWSTR out, DWORD outSize, LPDWORD returned) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    if (returned) *returned = 0;
    // Value names are a language monitor's business; a port monitor answers control codes.
    if (controlId == 0 || !returned || (inSize && !in)) return Fail(ERROR_INVALID_PARAMETER);
    return port->backend->Control(controlId, reinterpret_cast<const BYTE*>(in), inSize,
                                  reinterpret_cast<BYTE*>(out), outSize, returned);
}

BOOL SetPortTimeOuts(HANDLE h, LPCOMMTIMEOUTS timeouts, DWORD) {
    auto port = PortOf(h);
    if (!port) return FALSE;
    if (!timeouts) return Fail(ERROR_INVALID_PARAMETER);
    return port->backend->SetTimeouts(*timeouts);
}

// The TCP port's configuration: "IPAddress" answers the host as wide text.
struct XcvPort {
    std::u16string port;
};

BOOL XcvOpenPort(LPCWSTR object, ACCESS_MASK, PHANDLE xcv) {
    if (!object || !xcv) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string name = object;
    const std::u16string prefix = u",XcvPort ";
    if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    PortRecord record;
    if (!LoadPortRecord(name, &record) || record.kind != TRV_PORT_TCP) return Fail(ERROR_UNKNOWN_PORT);
    *xcv = new XcvPort{record.name};
    return TRUE;
}

DWORD XcvDataPort(HANDLE xcv, LPCWSTR dataName, PBYTE, DWORD, PBYTE output, DWORD outputSize,
                  PDWORD needed) {
    auto* port = static_cast<XcvPort*>(xcv);
    if (!port || !needed) return ERROR_INVALID_PARAMETER;
    *needed = 0;
    if (!dataName || !EqualsNoCase(dataName, u"IPAddress")) return ERROR_INVALID_PARAMETER;
    PortRecord record;
    if (!LoadPortRecord(port->port, &record)) return ERROR_UNKNOWN_PORT;
    DWORD bytes = static_cast<DWORD>((record.address.size() + 1) * sizeof(WCHAR));
    *needed = bytes;
    if (!output || outputSize < bytes) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(output, record.address.c_str(), bytes);
    return ERROR_SUCCESS;
}

BOOL XcvClosePort(HANDLE xcv) {
    delete static_cast<XcvPort*>(xcv);
    return TRUE;
}

MONITOR Table(BOOL (*open)(LPWSTR, PHANDLE), bool xcv) {
    MONITOR m{};
    m.pfnOpenPort = open;
    m.pfnStartDocPort = StartDocPort;
    m.pfnWritePort = WritePort;
    m.pfnReadPort = ReadPort;
    m.pfnEndDocPort = EndDocPort;
    m.pfnClosePort = ClosePort;
    m.pfnGetPrinterDataFromPort = GetPrinterDataFromPort;
    m.pfnSetPortTimeOuts = SetPortTimeOuts;
    if (xcv) {
        m.pfnXcvOpenPort = XcvOpenPort;
        m.pfnXcvDataPort = XcvDataPort;
        m.pfnXcvClosePort = XcvClosePort;
    }
    return m;
}

// The tables live for the whole process (a monitor may keep the pointer it was given).
MONITOR* TableOf(Owner owner) {
    static MONITOR local = Table(OpenLocal, false);
    static MONITOR usb = Table(OpenUsb, false);
    static MONITOR tcp = Table(OpenTcp, true);
    return owner == Owner::Usb ? &usb : owner == Owner::Tcp ? &tcp : &local;
}

} // namespace
} // namespace plat::ports

using namespace plat;
using namespace plat::ports;

PLATAPI BOOL TrvAbortPortW(LPCWSTR portName) {
    if (!portName || !*portName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::shared_ptr<OpenPort>> named;
    {
        std::lock_guard<std::mutex> g(Ports().lock);
        for (const auto& [handle, port] : Ports().open)
            if (EqualsNoCase(port->name, portName)) named.push_back(port);
    }
    // Cancel only signals and shuts: it never waits for the call it ends.
    for (const auto& port : named) port->backend->Cancel();
    return TRUE;
}

PLATAPI MONITOR* TrvGetPortMonitor(LPCWSTR portName) {
    if (!portName || !*portName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PortRecord record;
    if (!LoadPortRecord(portName, &record)) {
        SetLastError(ERROR_UNKNOWN_PORT);
        return nullptr;
    }
    return TableOf(OwnerOf(record.kind));
}
