/*
 * Loads a monitor module, starts it through its InitializePrintMonitor entry and keeps a copy of
 * the MONITOR table it answers. A ServicePort finds the port's underlying monitor and, given a
 * loaded monitor, opens the port through that monitor's OpenPortEx with the underlying table. It
 * keeps the handle until its destructor closes it. Every call into monitor code runs inside a
 * MonitorCallScope. Each ServicePort holds a shared_ptr to its monitor, so the module stays loaded
 * while the port is open.
 */
#include "spooler_service/monitor_host.hpp"

#include <cstring>

#include "kernel/thread_state.hpp"
#include "text.hpp"

namespace plat::spooler {
namespace {

void Say(const std::string& line) { OutputDebugStringA(("spooler: " + line + "\n").c_str()); }

} // namespace

std::shared_ptr<LoadedMonitor> LoadedMonitor::Load(const std::u16string& name,
                                                   const std::u16string& module) {
    // Constructed with new because the constructor is private.
    std::shared_ptr<LoadedMonitor> m(new LoadedMonitor);
    m->name_ = name;
    m->module_ = LoadLibraryW(module.c_str());
    if (!m->module_) {
        Say("monitor " + Utf16ToUtf8(name) + ": cannot load " + Utf16ToUtf8(module) + " (" +
            std::to_string(GetLastError()) + ")");
        return nullptr;
    }
    auto init = reinterpret_cast<PFN_INITIALIZE_PRINT_MONITOR>(
        reinterpret_cast<void*>(GetProcAddress(m->module_, "InitializePrintMonitor")));
    if (!init) {
        Say("monitor " + Utf16ToUtf8(name) + ": no InitializePrintMonitor");
        return nullptr;
    }
    // The monitor's registry root is the fixed root followed by the monitor's name.
    std::u16string root = std::u16string(TRV_MONITOR_REGISTRY_ROOT) + name;
    MONITOREX* table;
    {
        MonitorCallScope call;
        table = init(root.data());
    }
    // A missing table, or one smaller than MONITOR, is refused. Returning drops m, whose
    // destructor frees the module.
    if (!table || table->dwMonitorSize < sizeof(MONITOR)) {
        Say("monitor " + Utf16ToUtf8(name) + ": InitializePrintMonitor refused (" +
            std::to_string(GetLastError()) + ")");
        return nullptr;
    }
    // Only the MONITOR part is copied, so the pointer the module returned is not kept.
    std::memcpy(&m->table_, &table->Monitor, sizeof(MONITOR));
    Say("monitor " + Utf16ToUtf8(name) + " loaded");
    return m;
}

LoadedMonitor::~LoadedMonitor() {
    if (module_) FreeLibrary(module_);
}

std::shared_ptr<ServicePort> ServicePort::Open(const std::u16string& port,
                                               const std::u16string& printer,
                                               std::shared_ptr<LoadedMonitor> monitor) {
    std::shared_ptr<ServicePort> p(new ServicePort);
    p->name_ = port;
    p->underlying_ = TrvGetPortMonitor(port.c_str());
    // A port with no underlying monitor cannot be opened.
    if (!p->underlying_) return nullptr;
    if (monitor) {
        const MONITOR& t = monitor->Table();
        // All five entries a job and the port's life need must exist before the port is opened.
        if (!t.pfnOpenPortEx || !t.pfnStartDocPort || !t.pfnWritePort || !t.pfnEndDocPort ||
            !t.pfnClosePort) {
            SetLastError(ERROR_INVALID_PRINT_MONITOR);
            return nullptr;
        }
        // Copied because OpenPortEx takes non-const pointers.
        std::u16string portName = port, printerName = printer;
        HANDLE handle = nullptr;
        BOOL opened;
        {
            MonitorCallScope call; // the monitor's status thread starts here and inherits it
            opened = t.pfnOpenPortEx(portName.data(), printerName.data(), &handle, p->underlying_);
        }
        if (!opened) {
            Say("monitor " + Utf16ToUtf8(monitor->Name()) + ": OpenPortEx " + Utf16ToUtf8(port) +
                " failed (" + std::to_string(GetLastError()) + ")");
            return nullptr;
        }
        p->handle_ = handle;
        // monitor_ is set only after a successful open, so the destructor closes only ports that
        // were opened.
        p->monitor_ = std::move(monitor);
    }
    return p;
}

ServicePort::~ServicePort() {
    MonitorCallScope call;
    // monitor_ is destroyed after this body, so the module is still loaded when ClosePort runs.
    if (monitor_ && handle_) monitor_->Table().pfnClosePort(handle_);
}

} // namespace plat::spooler
