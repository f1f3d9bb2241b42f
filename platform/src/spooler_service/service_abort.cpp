// Aborting the job on its way: a job deleted while it is sent, its printer removed, a worker
// stopped or the service stopping abort the port at once (TrvAbortPortW), so that a write or an end
// of job blocked on a printer that stopped reading ends now and the document is aborted on the
// wire. The worker then sees the job stopped (JobPass::Going) and lets go of it.
#include <vector>

#include "plat/monitor.h"
#include "spooler_service/service.hpp"

namespace plat::spooler {

void SpoolerService::AbortJobOnItsWay(Worker* worker, DWORD jobId) {
    // The worker's lock keeps the job from changing under the abort: an abort meant for a job
    // that has ended never reaches the next one. TrvAbortPortW only signals; it never waits.
    std::lock_guard<std::mutex> l(worker->lock);
    if (!worker->printing || worker->job == 0 || (jobId != 0 && worker->job != jobId)) return;
    TrvAbortPortW(worker->port->Name().c_str());
}

void SpoolerService::AbortDeletedJobs() {
    // The store is never asked under the service's lock: the store's callers (a deletion's wake-up)
    // hold the store while they take it.
    std::vector<DWORD> onTheirWay;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& [key, worker] : workers_) {
            std::lock_guard<std::mutex> l(worker->lock);
            if (worker->printing && worker->job) onTheirWay.push_back(worker->job);
        }
    }
    std::vector<DWORD> deleted;
    for (DWORD job : onTheirWay) {
        store::JobState state = store::StateOfJob(job);
        if (state == store::JobState::Gone || state == store::JobState::Deleting) deleted.push_back(job);
    }
    if (deleted.empty()) return;
    std::lock_guard<std::mutex> g(lock_); // the workers stay while it is held
    for (auto& [key, worker] : workers_)
        for (DWORD job : deleted) AbortJobOnItsWay(worker.get(), job);
}

} // namespace plat::spooler
