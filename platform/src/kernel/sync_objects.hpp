// Events, semaphores and mutexes: the waitable objects behind CreateEvent, CreateSemaphore and
// CreateMutex. Their fields are guarded by SyncLock.
#pragma once

#include <functional>
#include <memory>

#include "name_lock.hpp"
#include "waitable.hpp"

namespace plat {

class EventObject : public Waitable {
  public:
    EventObject(bool manualReset, bool signaled) : manualReset(manualReset), signaled(signaled) {}
    ObjectKind Kind() const override { return ObjectKind::Event; }
    bool IsSignaled(DWORD) const override { return signaled; }
    bool Acquire(DWORD) override {
        if (!manualReset) signaled = false;
        return false;
    }
    const bool manualReset;
    bool signaled;
};

class SemaphoreObject : public Waitable {
  public:
    SemaphoreObject(LONG count, LONG maximum) : count(count), maximum(maximum) {}
    ObjectKind Kind() const override { return ObjectKind::Semaphore; }
    bool IsSignaled(DWORD) const override { return count > 0; }
    bool Acquire(DWORD) override {
        --count;
        return false;
    }
    LONG count;
    const LONG maximum;
};

// A mutex belongs to the thread that acquired it, recursively. When that thread ends without
// releasing it, the next wait that gets it reports WAIT_ABANDONED. A named mutex also holds its
// name on the machine root (nameLock) so that other processes can see that it exists.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
  public:
    ObjectKind Kind() const override { return ObjectKind::Mutex; }
    bool IsSignaled(DWORD threadId) const override { return owner == 0 || owner == threadId; }
    bool Acquire(DWORD threadId) override;
    // Called for each mutex still owned by a thread that ends.
    void Abandon(DWORD threadId);

    DWORD owner = 0;
    DWORD recursion = 0;
    bool abandoned = false;
    std::unique_ptr<NameLock> nameLock;
};

// Records a mutex as owned by the calling thread / forgets it again (under SyncLock).
void NoteMutexOwned(const std::shared_ptr<MutexObject>& mutex);
void NoteMutexReleased(const MutexObject* mutex);

// The in-process table of named objects: events, semaphores and mutexes share one namespace.
// Returns the existing object of that name (existed = true), or the one make() built. A name
// held by an object of another kind gives nullptr with ERROR_INVALID_HANDLE; make() may also
// give nullptr with the last error set.
std::shared_ptr<Waitable> CreateOrOpenNamed(const std::u16string& name, ObjectKind kind,
                                            const std::function<std::shared_ptr<Waitable>()>& make,
                                            bool& existed);

} // namespace plat
