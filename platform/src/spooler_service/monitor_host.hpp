// The language monitors the service hosts, and the ports it opens: through a printer's language
// monitor, or straight to the port monitor that owns the port.
#pragma once

#include <memory>
#include <string>

#include "plat/kernel.h"
#include "plat/monitor.h"

namespace plat::spooler {

// A monitor module loaded by its record, with the table its InitializePrintMonitor answered.
class LoadedMonitor {
public:
    // nullptr (and a debug line) when the module cannot be loaded or refuses to start.
    static std::shared_ptr<LoadedMonitor> Load(const std::u16string& name, const std::u16string& module);
    ~LoadedMonitor();
    LoadedMonitor(const LoadedMonitor&) = delete;
    LoadedMonitor& operator=(const LoadedMonitor&) = delete;

    const std::u16string& Name() const { return name_; }
    const MONITOR& Table() const { return table_; }

private:
    LoadedMonitor() = default;
    std::u16string name_;
    HMODULE module_ = nullptr;
    MONITOR table_{};
};

// One port the service prints on. With a monitor, the port is held open through the monitor's
// OpenPortEx for as long as the service runs (the monitor's status thread lives that long);
// without one, each job opens and closes the underlying port.
class ServicePort {
public:
    // nullptr with the last error set when the port cannot be opened.
    static std::shared_ptr<ServicePort> Open(const std::u16string& port, const std::u16string& printer,
                                             std::shared_ptr<LoadedMonitor> monitor);
    ~ServicePort();
    ServicePort(const ServicePort&) = delete;
    ServicePort& operator=(const ServicePort&) = delete;

    const std::u16string& Name() const { return name_; }
    const std::shared_ptr<LoadedMonitor>& Monitor() const { return monitor_; }
    // The table and handle that a job goes through (the monitor's, or the underlying ones after
    // OpenForJob).
    const MONITOR& JobTable() const { return monitor_ ? monitor_->Table() : *underlying_; }
    HANDLE MonitorHandle() const { return handle_; }
    MONITOR* Underlying() const { return underlying_; }

private:
    ServicePort() = default;
    std::u16string name_;
    std::shared_ptr<LoadedMonitor> monitor_;
    MONITOR* underlying_ = nullptr;
    HANDLE handle_ = nullptr;
};

} // namespace plat::spooler
