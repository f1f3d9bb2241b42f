// WaitForSingleObject / WaitForMultipleObjects through the clock's timed-wait primitive.
#include <vector>

#include "plat/clock.hpp"
#include "thread_state.hpp"
#include "threads.hpp"
#include "waitable.hpp"

namespace plat {

std::mutex& SyncLock() {
    static auto* lock = new std::mutex; // lives until the process ends: threads may still wait
    return *lock;
}

std::condition_variable& SyncChanged() {
    static auto* cv = new std::condition_variable;
    return *cv;
}

std::shared_ptr<Waitable> WaitableOf(HANDLE h) {
    // The current-thread pseudo handle stands for the calling thread's own object, if it has one.
    if (h == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)))
        if (ThreadObject* own = CurrentThreadState().object) return own->shared_from_this();
    auto object = std::dynamic_pointer_cast<Waitable>(LookupHandle(h));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

namespace {

DWORD Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, DWORD timeout) {
    DWORD self = CurrentThreadId();
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (all) {
            for (const auto& o : objects)
                if (!o->IsSignaled(self)) return false;
            bool abandoned = false;
            for (const auto& o : objects)
                abandoned |= o->Acquire(self);
            result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
            return true;
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i]->IsSignaled(self)) continue;
            bool abandoned = objects[i]->Acquire(self);
            result = static_cast<DWORD>((abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0) + i);
            return true;
        }
        return false;
    };
    auto clock = CurrentClock();
    std::unique_lock<std::mutex> lock(SyncLock());
    bool satisfied = clock->WaitFor(lock, SyncChanged(), timeout, ready);
    lock.unlock();
    // Taking a signal (a mutex, a semaphore count) can let other waiters go on.
    if (satisfied) SyncChanged().notify_all();
    return satisfied ? result : WAIT_TIMEOUT;
}

} // namespace
} // namespace plat

using namespace plat;

PLATAPI DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
    auto object = WaitableOf(h);
    if (!object) return WAIT_FAILED;
    return Wait({object}, false, milliseconds);
}

PLATAPI DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                     DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = WaitableOf(handles[i]);
        if (!object) return WAIT_FAILED;
        // Waiting for all of one object twice could never be granted at once.
        if (waitAll) {
            for (const auto& o : objects) {
                if (o == object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
        objects.push_back(std::move(object));
    }
    return Wait(objects, waitAll != FALSE, milliseconds);
}
