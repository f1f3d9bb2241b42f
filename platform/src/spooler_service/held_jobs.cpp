#include "spooler_service/held_jobs.hpp"

#include "store/service_queue.hpp"

namespace plat::spooler {

void HeldJobs::Hold(DWORD jobId, const std::u16string& reason) {
    std::lock_guard<std::mutex> g(lock_);
    jobs_[jobId] = reason;
}

void HeldJobs::Store() {
    std::map<DWORD, std::u16string> jobs;
    {
        std::lock_guard<std::mutex> g(lock_);
        jobs = jobs_;
    }
    for (const auto& [id, reason] : jobs) {
        bool stored = false;
        switch (store::StateOfJob(id)) {
        case store::JobState::Gone: stored = true; break;
        case store::JobState::Deleting: stored = store::RemoveServiceJob(id); break;
        default: stored = store::MarkJobFailed(id, reason); break;
        }
        if (!stored) continue;
        std::lock_guard<std::mutex> g(lock_);
        jobs_.erase(id);
    }
}

} // namespace plat::spooler
