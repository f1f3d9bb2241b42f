/*
 * Keeps in memory, by job id with the last reason, the jobs whose outcome could not be written;
 * Hold and Forget change the map, and Store writes it out under the same mutex.
 */
#include "spooler_service/held_jobs.hpp"

#include <iterator>

#include "store/service_queue.hpp"

namespace plat::spooler {

void HeldJobs::Hold(DWORD jobId, const std::u16string& reason) {
    std::lock_guard<std::mutex> g(lock_);
    jobs_[jobId] = reason;
}

void HeldJobs::Forget(DWORD jobId) {
    std::lock_guard<std::mutex> g(lock_);
    jobs_.erase(jobId);
}

void HeldJobs::Store() {
    std::lock_guard<std::mutex> g(lock_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        bool stored = false;
        switch (store::StateOfJob(it->first)) {
        case store::JobState::Gone: stored = true; break;
        case store::JobState::Deleting: stored = store::RemoveServiceJob(it->first); break;
        default: stored = store::HoldJob(it->first, it->second); break;
        }
        // A job leaves the map only once its state is written, or when the store no longer has it.
        // A failed write keeps it for the next Store.
        it = stored ? jobs_.erase(it) : std::next(it);
    }
}

} // namespace plat::spooler
