/*
 * Keeps one process-wide job-ready listener behind a mutex. SetJobReadyListener replaces it, and
 * NotifyJobReady calls whichever listener is installed at that moment.
 */
#include "store/job_events.hpp"

#include <memory>
#include <mutex>

namespace plat::store {
namespace {

struct Slot {
    std::mutex lock;
    std::shared_ptr<JobReadyListener> listener;
};

Slot& TheSlot() {
    static auto* slot = new Slot;
    return *slot;
}

} // namespace

void SetJobReadyListener(JobReadyListener listener) {
    auto next = listener ? std::make_shared<JobReadyListener>(std::move(listener)) : nullptr;
    std::lock_guard<std::mutex> g(TheSlot().lock);
    TheSlot().listener = std::move(next);
}

void NotifyJobReady(DWORD jobId) {
    std::shared_ptr<JobReadyListener> listener;
    {
        std::lock_guard<std::mutex> g(TheSlot().lock);
        // The shared_ptr is copied under the lock and called outside it, so a listener may itself
        // call SetJobReadyListener without deadlock, and a replaced listener stays alive until its
        // call returns.
        listener = TheSlot().listener;
    }
    if (listener) (*listener)(jobId);
}

} // namespace plat::store
