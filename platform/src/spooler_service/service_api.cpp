// The spooler service's surface: start and stop in this process, the idle wait, and the hooks
// that route printer-data requests and "job scheduled" wake-ups to the service, whether it runs
// in this process or in another process of the root.
#include <memory>
#include <mutex>

#include "plat/clock.hpp"
#include "plat/monitor.h"
#include "process_settings.hpp"
#include "spooler_service/service.hpp"
#include "spooler_service/transport_client.hpp"
#include "store/job_events.hpp"
#include "store/printer_data_fallback.hpp"
#include "store/service_queue.hpp"

namespace plat::spooler {
namespace {

struct Instance {
    std::mutex lock; // start and stop
    std::shared_ptr<SpoolerService> service;
};

Instance& TheInstance() {
    static auto* instance = new Instance;
    return *instance;
}

// Until a service runs here, requests go to the service of another process, if any.
void RouteToOtherProcess() {
    SetPrinterDataFallback([](HANDLE, const std::u16string& printer, const std::u16string& value,
                              LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
        return ForwardPrinterData(printer, value, type, data, size, needed);
    });
    store::SetJobReadyListener([](DWORD job) { ForwardWake(job); });
}

void RouteTo(const std::shared_ptr<SpoolerService>& service) {
    std::weak_ptr<SpoolerService> weak = service;
    SetPrinterDataFallback([weak](HANDLE, const std::u16string& printer, const std::u16string& value,
                                  LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) -> DWORD {
        if (auto s = weak.lock()) return s->AskMonitor(printer, value, type, data, size, needed);
        return ForwardPrinterData(printer, value, type, data, size, needed);
    });
    store::SetJobReadyListener([weak](DWORD job) {
        if (auto s = weak.lock()) s->Wake(job);
        else ForwardWake(job);
    });
}

BOOL StopService() {
    std::shared_ptr<SpoolerService> service;
    {
        std::lock_guard<std::mutex> g(TheInstance().lock);
        service = std::move(TheInstance().service);
        if (!service) {
            SetLastError(ERROR_SERVICE_NOT_ACTIVE);
            return FALSE;
        }
        RouteToOtherProcess();
    }
    service->Stop();
    return TRUE;
}

// Installed when the layer loads: every process reaches the service of its root.
const bool g_routed = [] {
    RouteToOtherProcess();
    OnRootChanged([] { StopService(); });
    return true;
}();

} // namespace
} // namespace plat::spooler

using namespace plat;
using namespace plat::spooler;

PLATAPI BOOL TrvStartSpoolerService(void) {
    std::lock_guard<std::mutex> g(TheInstance().lock);
    if (TheInstance().service) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE;
    }
    std::shared_ptr<SpoolerService> service = SpoolerService::Start();
    if (!service) return FALSE;
    TheInstance().service = service;
    RouteTo(service);
    return TRUE;
}

PLATAPI BOOL TrvStopSpoolerService(void) { return StopService(); }

PLATAPI void TrvSetPrinterDataDeadline(DWORD milliseconds) { plat::spooler::SetRequestsDeadline(milliseconds); }

PLATAPI BOOL TrvSpoolerServiceRunning(void) {
    std::lock_guard<std::mutex> g(TheInstance().lock);
    return TheInstance().service ? TRUE : FALSE;
}

PLATAPI BOOL TrvWaitSpoolerIdle(DWORD milliseconds) {
    auto clock = CurrentClock();
    ULONGLONG start = clock->NowMs();
    while (store::JobsPending()) {
        if (milliseconds != INFINITE && clock->NowMs() - start >= milliseconds) {
            SetLastError(WAIT_TIMEOUT);
            return FALSE;
        }
        clock->Sleep(10);
    }
    return TRUE;
}
