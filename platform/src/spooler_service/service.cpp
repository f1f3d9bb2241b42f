#include "spooler_service/service.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "kernel/error_text.hpp"
#include "kernel/thread_state.hpp"
#include "plat/clock.hpp"
#include "plat/debug.hpp"
#include "plat/process.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "ports/port_backend.hpp"
#include "process_settings.hpp"
#include "spooler_service/transport.hpp"
#include "store/spool_locks.hpp"
#include "text.hpp"

namespace plat::spooler {
namespace {

// Bytes of the spool file handed to WritePort at a time.
constexpr size_t kChunkSize = 64 * 1024;
// A write the printer did not take, or a job whose document the port lost, is tried again after
// this pause (layer clock), as a spooler does while a printer is off line.
constexpr DWORD kWriteRetryPauseMs = 1000;
// Real time between two looks at the store for work that no wake-up announced (jobs of a
// process that could not reach the service, printers added meanwhile). Real, not the layer's
// clock: it is housekeeping that no caller waits for, and a virtual clock must not race ahead.
constexpr auto kHousekeeping = std::chrono::milliseconds(1000);

void Say(const std::string& line) { OutputDebugStringA(("spooler: " + line + "\n").c_str()); }

std::u16string Key(const std::u16string& name) { return FoldCase(name); }

// The status texts of jobs held because they may have reached the printer: sent whole while the
// store could not be written, on their way when the service ended, or sent whole with their end
// while the printer's confirmation did not come.
const std::u16string kSentNotStored = u"Error - sent to the printer, but its state could not be stored";
const std::u16string kOnItsWayAtTheEnd = u"Error - the service ended while the job was on its way to the printer";
const std::u16string kEndNotConfirmed =
    u"Error - the printer took the whole job but did not confirm it: it may have printed";

// "Error - STEP failed (N): what happened", the last part as the layer's text for the error says
// it (a full disk, a refused file), when it has one.
std::u16string FailureText(const char* step, DWORD error) {
    std::string text = std::string("Error - ") + step + " failed (" + std::to_string(error) + ")";
    if (const std::string why = ErrorText(error); !why.empty()) text += ": " + why;
    return Utf8ToUtf16(text);
}

} // namespace

std::shared_ptr<SpoolerService> SpoolerService::Start() {
    // Only a root that trvctl init made, whose store opens whole, is served; nothing is made in
    // one that is not there.
    if (!TrvCheckMachineRoot(nullptr, 0)) return nullptr;
    std::filesystem::path run = RootPath() / "run";
    MakeRootFolder(run);
    ::chmod(run.c_str(), 0700);
    int lock = ::open(ServiceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return nullptr;
    }
    std::shared_ptr<SpoolerService> s(new SpoolerService);
    s->lockFd_ = lock;
    ports::CutBackDocumentsLeftOnTheirWay(); // a file holds whole documents only
    store::RecoverJobs(kOnItsWayAtTheEnd);
    store::RemoveAbandonedJobs();
    s->LoadRegisteredMonitors();
    s->Rescan();
    std::weak_ptr<SpoolerService> weak = s;
    TransportHandlers handlers;
    handlers.wake = [weak](DWORD job) {
        if (auto service = weak.lock()) service->Wake(job);
    };
    handlers.printerData = [weak](const std::u16string& printer, const std::u16string& value,
                                  LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) -> DWORD {
        auto service = weak.lock();
        if (!service) return ERROR_FILE_NOT_FOUND;
        return service->AskMonitor(printer, value, type, data, size, needed);
    };
    s->server_ = std::make_unique<TransportServer>(std::move(handlers));
    std::string why;
    if (!s->server_->Start(&why)) {
        Say("other processes cannot reach the service: " + why);
        s->server_.reset();
    }
    if (!s->dispatcher_.Start([raw = s.get()] { raw->Dispatch(); })) {
        Say("cannot start: no thread for the dispatcher");
        s->Stop();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return s;
}

SpoolerService::~SpoolerService() { Stop(); }

void SpoolerService::Stop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (stopping_) return;
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) server_->Stop();
    dispatcher_.Join();
    std::map<std::u16string, std::unique_ptr<Worker>> workers;
    {
        // A rescan in progress ends first; later ones see the service stopping.
        std::lock_guard<std::mutex> rescan(rescanLock_);
        std::lock_guard<std::mutex> g(lock_);
        workers.swap(workers_);
    }
    for (auto& [key, worker] : workers) StopWorker(std::move(worker));
    held_.Store(); // a last try for the jobs whose outcome could not be stored
    {
        std::lock_guard<std::mutex> g(lock_);
        monitors_.clear();
    }
    if (lockFd_ >= 0) ::close(lockFd_); // lets another service start on the root
    lockFd_ = -1;
}

void SpoolerService::LoadRegisteredMonitors() {
    DWORD needed = 0, count = 0;
    EnumMonitorsW(nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (!needed || !EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &count)) return;
    const auto* records = reinterpret_cast<const MONITOR_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        if (records[i].pName) MonitorNamed(records[i].pName);
}

std::shared_ptr<LoadedMonitor> SpoolerService::MonitorNamed(const std::u16string& name) {
    std::u16string key = Key(name);
    {
        std::lock_guard<std::mutex> g(lock_);
        if (auto it = monitors_.find(key); it != monitors_.end()) return it->second;
        if (failedMonitors_.count(key)) return nullptr;
    }
    std::u16string module;
    DWORD needed = 0, count = 0;
    EnumMonitorsW(nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (needed && EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &count)) {
        const auto* records = reinterpret_cast<const MONITOR_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            if (records[i].pName && EqualsNoCase(records[i].pName, name) && records[i].pDLLName)
                module = records[i].pDLLName;
    }
    std::shared_ptr<LoadedMonitor> monitor;
    if (module.empty()) Say("no monitor record named " + Utf16ToUtf8(name));
    else monitor = LoadedMonitor::Load(name, module);
    std::lock_guard<std::mutex> g(lock_);
    if (monitor) monitors_[key] = monitor;
    else failedMonitors_.insert(key);
    return monitor;
}

void SpoolerService::Rescan() {
    std::vector<std::unique_ptr<Worker>> gone;
    RescanPorts(&gone);
    for (auto& w : gone) StopWorker(std::move(w));
}

void SpoolerService::RescanPorts(std::vector<std::unique_ptr<Worker>>* gone) {
    std::lock_guard<std::mutex> rescan(rescanLock_);
    // The first printer of each port decides the monitor the port is opened through.
    std::map<std::u16string, store::ServicePrinter> wanted;
    for (auto& p : store::PrintersForService()) wanted.try_emplace(Key(p.port), p);

    {
        std::lock_guard<std::mutex> g(lock_);
        if (stopping_) return;
        failedMonitors_.clear(); // a monitor that failed to load is tried again
        for (auto it = workers_.begin(); it != workers_.end();) {
            bool retryMonitor = false;
            if (wanted.count(it->first) && portsWithoutMonitor_.count(it->first)) {
                std::lock_guard<std::mutex> w(it->second->lock);
                retryMonitor = !it->second->printing;
                if (retryMonitor) it->second->stop = true; // takes no further job
            }
            if (wanted.count(it->first) && !retryMonitor) {
                ++it;
                continue;
            }
            portsWithoutMonitor_.erase(it->first);
            gone->push_back(std::move(it->second));
            it = workers_.erase(it);
        }
    }

    for (const auto& [key, printer] : wanted) {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (stopping_) return;
            if (workers_.count(key)) continue;
        }
        std::shared_ptr<LoadedMonitor> monitor =
            printer.monitor.empty() ? nullptr : MonitorNamed(printer.monitor);
        std::shared_ptr<ServicePort> port = ServicePort::Open(printer.port, printer.name, monitor);
        if (!port && monitor) {
            monitor = nullptr;
            port = ServicePort::Open(printer.port, printer.name, nullptr);
        }
        if (port && !monitor && !printer.monitor.empty()) {
            // Jobs still print, straight to the port, while its monitor cannot take it.
            Say("port " + Utf16ToUtf8(printer.port) + ": printed without its monitor");
            std::lock_guard<std::mutex> g(lock_);
            portsWithoutMonitor_.insert(key);
        }
        if (!port) continue; // a port the store does not know: looked at again next time
        auto worker = std::make_unique<Worker>();
        worker->port = std::move(port);
        Worker* raw = worker.get();
        std::unique_lock<std::mutex> g(lock_);
        if (stopping_) break;
        if (!raw->thread.Start([this, raw] { RunWorker(raw); })) {
            // No thread for the port now: it is closed (outside the lock) and opened again at the
            // next look.
            portsWithoutMonitor_.erase(key);
            g.unlock();
            Say("port " + Utf16ToUtf8(printer.port) + ": no thread to print on it, tried again later");
            continue;
        }
        workers_[key] = std::move(worker);
    }
}

void SpoolerService::StopWorker(std::unique_ptr<Worker> worker) {
    {
        std::lock_guard<std::mutex> g(worker->lock);
        worker->stop = true;
    }
    // A job on its way is aborted on the wire, so that a write blocked on the printer ends now.
    AbortJobOnItsWay(worker.get(), 0);
    worker->changed.notify_all();
    worker->thread.Join();
}

void SpoolerService::Dispatch() {
    for (;;) {
        {
            std::unique_lock<std::mutex> l(lock_);
            changed_.wait_for(l, kHousekeeping, [&] { return stopping_ || wake_; });
            if (stopping_) return;
            wake_ = false;
        }
        Rescan();
        store::SweepPrintedJobs();
        store::RemoveAbandonedJobs(); // of clients that ended while they spooled
        held_.Store();
        AbortDeletedJobs(); // a job deleted by a process that could not tell the service
        Wake(0);
    }
}

void SpoolerService::Wake(DWORD jobId) {
    if (jobId != 0) AbortDeletedJobs(); // the wake-up may be a deletion's
    std::lock_guard<std::mutex> g(lock_);
    if (jobId != 0) {
        wake_ = true; // a new job may belong to a printer added meanwhile
        changed_.notify_all();
    }
    for (auto& [key, worker] : workers_) {
        {
            std::lock_guard<std::mutex> w(worker->lock);
            worker->wake = true;
        }
        worker->changed.notify_all();
    }
}

void SpoolerService::RunWorker(Worker* worker) {
    for (;;) {
        {
            std::unique_lock<std::mutex> l(worker->lock);
            worker->changed.wait(l, [&] { return worker->wake || worker->stop; });
            if (worker->stop) return;
            worker->wake = false;
        }
        DWORD last = 0;
        store::QueuedJob job;
        while (store::NextJobOnPort(worker->port->Name(), &job)) {
            if (job.id == last) break; // its state could not be recorded: try again later
            last = job.id;
            {
                std::lock_guard<std::mutex> l(worker->lock);
                if (worker->stop) return;
                worker->printing = true;
                worker->job = job.id;
            }
            Print(worker, job);
            std::lock_guard<std::mutex> l(worker->lock);
            worker->printing = false;
            worker->job = 0;
            if (worker->stop) return;
        }
    }
}

bool SpoolerService::PauseBeforeRetry(Worker* worker) {
    auto clock = CurrentClock();
    std::unique_lock<std::mutex> l(worker->lock);
    clock->WaitFor(l, worker->changed, kWriteRetryPauseMs, [&] { return worker->stop; });
    return !worker->stop;
}

// A job goes through its port as one document from its first byte to its end. A printer that
// takes nothing for a while keeps the document open, and the same write is tried again; a document
// the port lost (the connection could not be made or broke, the device went away, the end found
// the printer gone) makes the whole job go again from its start after a pause, for as long as the
// user keeps it. Meanwhile the job shows the error.
struct SpoolerService::JobPass {
    SpoolerService* service;
    Worker* worker;
    const store::QueuedJob& job;
    bool cancelled = false, stopped = false;
    bool showsError = false; // the job shows the error of an attempt that did not get through
    bool writeWaits = false; // a write of this attempt waits for a printer that takes nothing
    std::u16string reason;   // why the last attempt did not get through

    bool Going() {
        {
            std::lock_guard<std::mutex> l(worker->lock);
            stopped = worker->stop;
        }
        store::JobState state = store::StateOfJob(job.id);
        cancelled = state == store::JobState::Gone || state == store::JobState::Deleting;
        return !stopped && !cancelled;
    }

    // The attempt did not get through: the job shows why and waits before the next one. False
    // when it is not to be tried again (the service stops, the user deleted the job).
    bool WaitToTryAgain() {
        if (!showsError)
            Say("job " + std::to_string(job.id) + " on " + Utf16ToUtf8(worker->port->Name()) + ": " +
                Utf16ToUtf8(reason) + ", trying again");
        store::MarkJobRetrying(job.id, reason);
        showsError = true;
        return service->PauseBeforeRetry(worker) && Going();
    }

    void GotThrough() {
        if (showsError) store::ClearJobError(job.id);
        showsError = false;
    }
};

SpoolerService::Sent SpoolerService::SendJob(JobPass& pass, int fd) {
    ServicePort& port = *pass.worker->port;
    const MONITOR& table = port.JobTable();
    bool direct = !port.Monitor();
    HANDLE handle = port.MonitorHandle();
    if (direct) {
        std::u16string name = port.Name();
        if (!table.pfnOpenPort(name.data(), &handle)) {
            pass.reason = FailureText("OpenPort", GetLastError());
            return Sent::Lost;
        }
    }
    std::u16string printer = pass.job.printer, document = pass.job.document, datatype = pass.job.datatype;
    DOC_INFO_1W doc{document.data(), nullptr, datatype.data()};
    if (!table.pfnStartDocPort(handle, printer.data(), pass.job.id, 1, reinterpret_cast<LPBYTE>(&doc))) {
        pass.reason = FailureText("StartDocPort", GetLastError());
        if (direct) table.pfnClosePort(handle);
        return Sent::Lost;
    }
    Sent sent = Sent::Whole;
    std::vector<BYTE> chunk(kChunkSize);
    while (sent == Sent::Whole) {
        if (!pass.Going()) {
            sent = Sent::Stopped;
            break;
        }
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            pass.reason = FailureText("reading the spool file", ERROR_READ_FAULT);
            sent = Sent::Failed;
        }
        if (n <= 0) break;
        for (DWORD done = 0; done < static_cast<DWORD>(n);) {
            DWORD written = 0;
            BOOL ok = table.pfnWritePort(handle, chunk.data() + done, static_cast<DWORD>(n) - done, &written);
            if (ok && written > 0) {
                done += written;
                // The printer takes bytes again. The error of an attempt that was lost stays until
                // the job gets through whole.
                if (pass.writeWaits) pass.GotThrough();
                pass.writeWaits = false;
                continue;
            }
            DWORD error = ok ? static_cast<DWORD>(ERROR_NOT_READY) : GetLastError();
            if (!pass.Going()) {
                sent = Sent::Stopped; // deleted or stopped meanwhile: the port was aborted
                break;
            }
            pass.reason = FailureText("WritePort", error);
            if (error == ERROR_PRINT_CANCELLED || error == ERROR_CANCELLED) {
                sent = Sent::Failed; // the monitor ends the job
                break;
            }
            if (error != ERROR_NOT_READY) {
                sent = Sent::Lost; // the document went with its connection
                break;
            }
            // The printer takes nothing for now: the same bytes again once it does.
            pass.writeWaits = true;
            if (!pass.WaitToTryAgain()) {
                sent = Sent::Stopped;
                break;
            }
        }
    }
    // A document that is not whole is aborted on the wire, never ended as a job: the printer drops
    // what it has of it rather than print a cut card.
    if (sent != Sent::Whole) TrvAbortPortW(port.Name().c_str());
    if (!table.pfnEndDocPort(handle) && sent == Sent::Whole) {
        DWORD error = GetLastError();
        if (error == static_cast<DWORD>(TRV_ERROR_END_NOT_CONFIRMED)) {
            // The printer has the document and its end: never sent again on its own, whether the
            // confirmation did not come or the wait for it was stopped.
            pass.Going(); // a deletion meanwhile still removes the job
            pass.reason = kEndNotConfirmed;
            sent = Sent::Unconfirmed;
        } else if (!pass.Going()) {
            sent = Sent::Stopped; // deleted or stopped while the printer was taking its end
        } else {
            pass.reason = FailureText("EndDocPort", error);
            sent = Sent::Lost;
        }
    }
    if (direct) table.pfnClosePort(handle);
    return sent;
}

void SpoolerService::Print(Worker* worker, const store::QueuedJob& job) {
    held_.Forget(job.id); // ready again: a person restarted it
    if (!store::ClaimJob(job.id)) return;
    // Calls into a language monitor run as the monitor's own (its printer-data reads stay local).
    std::optional<MonitorCallScope> monitorCall;
    if (worker->port->Monitor()) monitorCall.emplace();
    JobPass pass{this, worker, job, false, false, false, false, {}};
    Sent sent;
    for (;;) {
        int fd = ::open(job.spoolFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
            // The service is short of descriptors or memory for now: that fails this attempt
            // alone, and the job goes again after the pause.
            pass.reason = FailureText("opening the spool file",
                                      errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_TOO_MANY_OPEN_FILES);
            if (pass.WaitToTryAgain()) continue;
            sent = Sent::Stopped;
            break;
        }
        if (fd < 0) {
            pass.reason = errno == ENOENT ? std::u16string(u"Error - spool file missing")
                                          : FailureText("reading the spool file",
                                                        errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
            sent = Sent::Failed;
            break;
        }
        // A spool file that cannot be read fails the job before the port hears of it: a document
        // started and ended on the port is one the monitor takes as printed.
        BYTE first = 0;
        if (::pread(fd, &first, 1, 0) < 0) {
            ::close(fd);
            pass.reason = FailureText("reading the spool file", ERROR_READ_FAULT);
            sent = Sent::Failed;
            break;
        }
        sent = SendJob(pass, fd);
        ::close(fd);
        if (sent != Sent::Lost) break;
        if (!pass.WaitToTryAgain()) {
            sent = Sent::Stopped;
            break;
        }
    }
    if (sent == Sent::Whole) pass.GotThrough();

    // The outcome is stored; one that cannot be (the store cannot be written) is held here, so
    // that the job is not sent again by itself, and stored at the next looks.
    store::JobState state = store::StateOfJob(job.id);
    const std::string where = "job " + std::to_string(job.id) + " on " + Utf16ToUtf8(worker->port->Name());
    if (state == store::JobState::Gone || state == store::JobState::Deleting || pass.cancelled) {
        if (!store::RemoveServiceJob(job.id)) held_.Hold(job.id, pass.reason);
    } else if (sent == Sent::Stopped) {
        store::ReturnJob(job.id); // not stored: the next service holds it (it may have gone out)
    } else if (sent == Sent::Unconfirmed || sent == Sent::Failed) {
        Say(where + ": " + Utf16ToUtf8(pass.reason));
        if (!store::MarkJobFailed(job.id, pass.reason)) held_.Hold(job.id, pass.reason);
    } else {
        // Printed (the monitor saw the last page out) or no monitor to tell: done; else sent,
        // removed when the monitor reports the last page out.
        bool done = state == store::JobState::Printed || !worker->port->Monitor();
        if (!(done ? store::RemoveServiceJob(job.id) : store::MarkJobSent(job.id))) {
            Say(where + ": sent to the printer, but its state could not be stored: held");
            held_.Hold(job.id, kSentNotStored);
        }
    }
}

std::shared_ptr<ServicePort> SpoolerService::PortOfPrinter(const std::u16string& printer) {
    std::u16string key;
    for (const auto& p : store::PrintersForService())
        if (EqualsNoCase(p.name, printer)) key = Key(p.port);
    if (key.empty()) return nullptr;
    std::lock_guard<std::mutex> g(lock_);
    auto it = workers_.find(key);
    return it == workers_.end() ? nullptr : it->second->port;
}

DWORD SpoolerService::AskMonitor(const std::u16string& printer, const std::u16string& value,
                                 LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
    std::shared_ptr<ServicePort> port = PortOfPrinter(printer);
    if (!port) {
        // A printer added since the last look: its port is opened by the service itself, whoever
        // the client is.
        {
            ClientIdentityScope asService(0);
            Rescan();
        }
        port = PortOfPrinter(printer);
    }
    if (!port || !port->Monitor() || !port->Monitor()->Table().pfnGetPrinterDataFromPort)
        return ERROR_FILE_NOT_FOUND;
    std::u16string name = value;
    DWORD returned = 0;
    SetLastError(ERROR_SUCCESS);
    MonitorCallScope call;
    BOOL ok = port->Monitor()->Table().pfnGetPrinterDataFromPort(
        port->MonitorHandle(), 0, name.data(), nullptr, 0, reinterpret_cast<LPWSTR>(data),
        data ? size : 0, &returned);
    DWORD error = GetLastError();
    *needed = returned;
    if (type) *type = REG_BINARY;
    if (returned > size || (returned && !data)) return ERROR_MORE_DATA;
    if (ok) return ERROR_SUCCESS;
    return error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_INVALID_PARAMETER);
}

} // namespace plat::spooler
