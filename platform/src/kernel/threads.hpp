// Thread objects: a thread made by CreateThread, waitable until it ends.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "waitable.hpp"

namespace plat {

class ThreadObject : public Waitable, public std::enable_shared_from_this<ThreadObject> {
  public:
    ObjectKind Kind() const override { return ObjectKind::Thread; }
    bool IsSignaled(DWORD) const override { return ended; }

    // Under SyncLock.
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;

    // Under lock.
    std::mutex lock;
    std::condition_variable changed;
    DWORD id = 0;
    bool started = false;
    DWORD suspendCount = 0;
    int priority = THREAD_PRIORITY_NORMAL;

    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
    bool monitorThread = false; // made by a language monitor's code (MonitorCallScope)
};

} // namespace plat
