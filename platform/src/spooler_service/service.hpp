// The spooler service of a machine root: loads the language monitors by their records, opens the
// printers' ports through them, prints the scheduled jobs in order per port, answers printer-data
// requests through the monitors and serves the other processes of the root (transport.hpp).
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel/layer_threads.hpp"
#include "spooler_service/held_jobs.hpp"
#include "spooler_service/monitor_host.hpp"
#include "spooler_service/transport_server.hpp"
#include "store/service_queue.hpp"

namespace plat::spooler {

class SpoolerService : public std::enable_shared_from_this<SpoolerService> {
public:
    // Starts the service of the current root; nullptr with the last error set
    // (ERROR_SERVICE_ALREADY_RUNNING when a process of the root already runs one).
    static std::shared_ptr<SpoolerService> Start();
    ~SpoolerService();
    // Stops every thread and closes the ports; the monitors are unloaded once the last request
    // in progress is done.
    void Stop();

    // A job became ready (0: look at everything).
    void Wake(DWORD jobId);
    // GetPrinterDataW of a value not stored for the printer, passed to its language monitor.
    DWORD AskMonitor(const std::u16string& printer, const std::u16string& value, LPDWORD type,
                     LPBYTE data, DWORD size, LPDWORD needed);

private:
    struct Worker {
        std::shared_ptr<ServicePort> port;
        JoinableThread thread;
        std::mutex lock;
        std::condition_variable changed;
        bool wake = true;
        bool stop = false;
        bool printing = false; // under lock: a job is on its way (the worker must not be replaced)
        DWORD job = 0;         // under lock: the job on its way, 0 when none
    };

    SpoolerService() = default;
    void LoadRegisteredMonitors();
    std::shared_ptr<LoadedMonitor> MonitorNamed(const std::u16string& name);
    // Opens the ports of new printers and lets go of ports no printer uses any more. The workers
    // of ports let go are stopped after the rescan lock is released: a request made from inside a
    // monitor call on such a worker may itself rescan.
    void Rescan();
    void RescanPorts(std::vector<std::unique_ptr<Worker>>* gone);
    void Dispatch();
    void RunWorker(Worker* worker);
    void Print(Worker* worker, const store::QueuedJob& job);
    // How one attempt at a job ended: the document went whole; the port lost it (the job goes
    // again from its start); the job cannot be sent (it waits for the user); the service stops or
    // the user deleted the job; the whole document and its end went out but the printer did not
    // confirm it, or the wait for that was stopped (it may have printed: held for the user).
    enum class Sent { Whole, Lost, Failed, Stopped, Unconfirmed };
    struct JobPass;
    Sent SendJob(JobPass& pass, int spoolFd);
    // Waits the pause before a write is tried again; false when the worker is to stop.
    bool PauseBeforeRetry(Worker* worker);
    // Aborts the port of each worker whose job on its way was deleted (or went with its printer),
    // so that a write or an end of job blocked on the printer ends at once (service_abort.cpp).
    void AbortDeletedJobs();
    // Aborts the worker's port when it is sending the job (any job when jobId is 0); under the
    // worker's lock, so that the abort never reaches the job after it (service_abort.cpp).
    static void AbortJobOnItsWay(Worker* worker, DWORD jobId);
    std::shared_ptr<ServicePort> PortOfPrinter(const std::u16string& printer);
    void StopWorker(std::unique_ptr<Worker> worker);

    int lockFd_ = -1;
    std::unique_ptr<TransportServer> server_;
    std::mutex rescanLock_; // one rescan at a time (opening a port may take a while); never held
                            // while a worker is joined
    std::mutex lock_;       // the maps and flags below
    std::condition_variable changed_;
    bool stopping_ = false, wake_ = false;
    std::map<std::u16string, std::shared_ptr<LoadedMonitor>> monitors_; // by folded name
    std::set<std::u16string> failedMonitors_; // tried again at the next rescan
    std::map<std::u16string, std::unique_ptr<Worker>> workers_; // by folded port name
    // Ports whose printer names a monitor that failed to load or refused the port: printed
    // directly, and opened through the monitor again at the next rescan that finds them idle.
    std::set<std::u16string> portsWithoutMonitor_;
    HeldJobs held_; // jobs whose outcome could not be stored yet
    JoinableThread dispatcher_;
};

} // namespace plat::spooler
