// Objects a thread can wait on. Every waitable object keeps its state under one process-wide
// lock (SyncLock), so that a wait on several objects sees them all at one moment and a wait for
// all of them takes them together or not at all. A service adds a waitable (a process, say) by
// deriving from Waitable, changing its state only inside UpdateWaitState, and answering
// IsSignaled/Acquire for the waiting thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "handles.hpp"
#include "plat/kernel.h"

namespace plat {

std::mutex& SyncLock();
// Waiters sleep on this; UpdateWaitState notifies it.
std::condition_variable& SyncChanged();

class Waitable : public KernelObject {
  public:
    // Whether a wait by thread threadId would be satisfied now. Called with SyncLock held.
    virtual bool IsSignaled(DWORD threadId) const = 0;
    // Takes the signal for a satisfied wait (an auto-reset event resets, a semaphore counts
    // down, a mutex passes to the thread). True when the wait reports WAIT_ABANDONED. Called
    // with SyncLock held, only right after IsSignaled answered true.
    virtual bool Acquire(DWORD threadId) { return false; }
};

// Runs change with SyncLock held, then wakes every waiter to look again.
template <class F> void UpdateWaitState(F&& change) {
    {
        std::lock_guard<std::mutex> g(SyncLock());
        change();
    }
    SyncChanged().notify_all();
}

// The waitable behind a handle (thread and process pseudo handles included), or nullptr with
// ERROR_INVALID_HANDLE.
std::shared_ptr<Waitable> WaitableOf(HANDLE h);

// The thread id the layer reports for the calling thread (the kernel's thread id).
DWORD CurrentThreadId();

} // namespace plat
